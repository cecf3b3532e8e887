// Compiled per variant: only the time-charging battle keeps a battle speed in the slot.
#include "data/savegame.h"

#include "core/util.h"
#include "data/bytes.h"
#include "data/map.h"
#include "data/party.h"
#include "data/res.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

// Turns the live game state into a fixed-size slot record and back, and judges whether a record
// can be used. Loading runs in stages: the file is read into a scratch record, its counts and
// indices are checked, then the map and sprites it names are looked up in the archives. The order
// matters, because the archive lookup uses indices that the first check has proved usable. Only
// after both checks pass is the record copied into gpGlobals. Saving fills a record from the same
// globals and replaces the slot file in one rename.
INT QEL_ReadSavedGame(LPCSTR szFileName, LPSAVEDGAME lpSave)
{
    memset(lpSave, 0, sizeof(SAVEDGAME));
    FILE* fp = fopen(szFileName, "rb");
    if (fp == nullptr) return -1;
    // What the file lacks reads as zero; bytes past the record are not read.
    const size_t n = fread(lpSave, 1, sizeof(SAVEDGAME), fp);
    BYTE extra;
    // Trying for one byte past the record tells a longer file from an exact one: 190064 bytes give
    // 0, 190065 give 1.
    const bool fLonger = fread(&extra, 1, 1, fp) == 1;
    fclose(fp);
    return (n == sizeof(SAVEDGAME) && !fLonger) ? 0 : 1;
}

LPCSTR QEL_CheckSavedGame(const SAVEDGAME* s)
{
    // Must come first, since the role loop below uses this index as its bound into rgParty.
    if (s->nPartyMember >= MAX_PLAYERS_IN_PARTY) return "party member index out of range";
    // The index plus one is the member count, and followers sit behind the members in the same
    // array. The WORDs are added as int, so a huge follower count cannot wrap round to a small
    // sum.
    if (s->nPartyMember + 1 + s->nFollower > MAX_PARTY_ENTRIES) return "too many followers";
    for (int i = 0; i <= s->nPartyMember; i++)
        if (s->rgParty[i].wPlayerRole >= MAX_PLAYER_ROLES) return "party member with an unknown role";
    // Scene numbers start at 1, and later code subtracts 1 to index rgScene, so 0 has to be
    // refused here.
    if (s->wNumScene == 0 || s->wNumScene > MAX_SCENES) return "scene number out of range";
    for (const INVENTORY& slot : s->rgInventory)
    {
        // An item of 0 marks the end of the used slots.
        if (slot.wItem == 0) break;
        if (slot.wItem >= MAX_OBJECTS) return "inventory item out of range";
        if (slot.nAmount > MAX_ITEM_AMOUNT || slot.nAmountInUse > MAX_ITEM_AMOUNT)
            return "inventory amount out of range";
    }
    for (const auto& slot : s->PlayerRoles.rgwEquipment)
        for (WORD w : slot)
            if (w >= MAX_OBJECTS) return "equipment out of range";
    for (const auto& entry : s->PlayerRoles.rgwMagic)
        for (WORD w : entry)
            if (w >= MAX_OBJECTS) return "magic out of range";
    return nullptr;
}

// Reads just the two bytes of the counter, which is the record's first field, so listing slots
// does not load whole records. Slot 3 is "./3.rpg".
WORD QEL_GetSlotSavedTimes(INT iSlot)
{
    FILE* fp = fopen(va("%s%d%s", "./", iSlot, ".rpg"), "rb");
    if (fp == nullptr) return 0;
    BYTE b[2];
    const WORD w = fread(b, 1, 2, fp) == 2 ? QEL_GetLE16(b) : 0;
    fclose(fp);
    return w;
}

WORD QEL_NextSavedTimes()
{
    WORD wMax = 0;
    // Unreadable slots give 0 and so never raise the maximum: counters 4, 9, 0, 0, 0 make the next
    // save 10.
    for (int i = 1; i <= NUM_SAVE_SLOTS; i++) wMax = std::max(wMax, QEL_GetSlotSavedTimes(i));
    return static_cast<WORD>(wMax + 1);
}

// Stops at the first thing that fails, in the order map, event objects, party, follower. It
// indexes the scene, party and role tables without checking the indices again.
LPCSTR QEL_CheckSavedGameData(const SAVEDGAME* s, const GAMEDATA* lpData, FILE* fpMapMKF, FILE* fpGopMKF,
                              FILE* fpMGO)
{
    static char szReason[128];
    const int iScene = s->wNumScene;
    const WORD wMap = s->rgScene[iScene - 1].wMapNum;
    if (fpMapMKF != nullptr && fpGopMKF != nullptr)
    {
        // Map number 0 counts as no map and fails without a load attempt. The map is loaded purely
        // as a test and freed again below.
        LPQELMAP lpMap = wMap != 0 ? QEL_LoadMap(wMap, fpMapMKF, fpGopMKF) : nullptr;
        if (lpMap == nullptr)
        {
            snprintf(szReason, sizeof(szReason), "scene %d names map %u, which cannot be loaded", iScene, wMap);
            return szReason;
        }
        QEL_FreeMap(lpMap);
    }
    if (fpMGO == nullptr) return nullptr;
    // A sprite chunk without a size is what stops the resource cache; a broken set only goes unseen.
    const auto fHasSprite = [fpMGO](WORD wSprite) { return QEL_MKFGetDecompressedSize(wSprite, fpMGO) > 0; };

    int first, last;
    // The range comes from the slot's own scene table, not the live one, and is zero-based; the
    // message adds 1 to give the object's number.
    QEL_EventObjectRange(s->rgScene, iScene, lpData->nEventObject, &first, &last);
    const int nSaved = QEL_SavedEventObjectCount(lpData->nEventObject);
    for (int i = first; i < last; i++)
    {
        // With 5600 objects in the data set, index 5499 is still read from the slot, while 5500
        // and up come from the data set, just as they will after loading.
        const WORD wSprite = i < nSaved ? s->rgEventObject[i].wSpriteNum
                                        : (lpData->lprgEventObject != nullptr ? lpData->lprgEventObject[i].wSpriteNum : 0);
        // Sprite 0 means the object has nothing to draw, so it passes; a party member's sprite
        // gets no such exemption.
        if (wSprite != 0 && !fHasSprite(wSprite))
        {
            snprintf(szReason, sizeof(szReason), "event object %d of scene %d names sprite %u, which mgo.mkf lacks",
                     i + 1, iScene, wSprite);
            return szReason;
        }
    }
    for (int i = 0; i <= s->nPartyMember; i++)
    {
        // The sprite goes through the saved role table, so a role whose sprite changed during play
        // is checked with its current one.
        const WORD wSprite = s->PlayerRoles.rgwSpriteNum[s->rgParty[i].wPlayerRole];
        if (!fHasSprite(wSprite))
        {
            snprintf(szReason, sizeof(szReason), "party member %d walks with sprite %u, which mgo.mkf lacks", i + 1,
                     wSprite);
            return szReason;
        }
    }
    // A follower entry holds a sprite number, not a role.
    const int iFollower = s->nPartyMember + 1;
    if (s->nFollower != 0 && iFollower < MAX_PARTY_ENTRIES && !fHasSprite(s->rgParty[iFollower].wPlayerRole))
    {
        snprintf(szReason, sizeof(szReason), "the follower walks with sprite %u, which mgo.mkf lacks",
                 s->rgParty[iFollower].wPlayerRole);
        return szReason;
    }
    return nullptr;
}

void QEL_SaveGame(LPCSTR szFileName, WORD wSavedTimes)
{
    const GLOBALVARS& gv = *gpGlobals;
    // Zero-filled, so the reserved words and unused event-object entries reach the file as zeros.
    // It lives on the heap because the record is about 190 KB.
    std::unique_ptr<SAVEDGAME> s(new SAVEDGAME{});

    s->wSavedTimes = wSavedTimes;
    s->wViewportX = static_cast<WORD>(QEL_X(gv.viewport));
    s->wViewportY = static_cast<WORD>(QEL_Y(gv.viewport));
    s->nPartyMember = gv.wMaxPartyMemberIndex;
    s->wNumScene = gv.wNumScene;
    s->wPaletteOffset = gv.fNightPalette ? NIGHT_PALETTE_OFFSET : 0;
    s->wPartyDirection = gv.wPartyDirection;
    s->wNumMusic = gv.wNumMusic;
    s->wNumBattleMusic = gv.wNumBattleMusic;
    s->wNumBattleField = gv.wNumBattleField;
    s->wScreenWave = gv.wScreenWave;
#if HOLTRA_CLASSIC_BATTLE
    s->wBattleSpeed = 2;
#else
    s->wBattleSpeed = gv.bBattleSpeed;
#endif
    s->wCollectValue = gv.wCollectValue;
    s->wLayer = gv.wLayer;
    s->wChaseRange = gv.wChaseRange;
    s->wChasespeedChangeCycles = gv.wChasespeedChangeCycles;
    s->nFollower = gv.nFollower;
    s->dwCash = gv.dwCash;
    memcpy(s->rgParty, gv.rgParty, sizeof(s->rgParty));
    memcpy(s->rgTrail, gv.rgTrail, sizeof(s->rgTrail));
    s->Exp = gv.Exp;
    s->PlayerRoles = gv.g.PlayerRoles;
    memcpy(s->rgPoisonStatus, gv.rgPoisonStatus, sizeof(s->rgPoisonStatus));
    memcpy(s->rgInventory, gv.rgInventory, sizeof(s->rgInventory));
    memcpy(s->rgScene, gv.g.rgScene, sizeof(s->rgScene));
    memcpy(s->rgObject, gv.g.rgObject, sizeof(s->rgObject));
    // Clamped to the record's room, so a larger data set cannot write past rgEventObject.
    const int nEvent = QEL_SavedEventObjectCount(gv.g.nEventObject);
    if (nEvent > 0 && gv.g.lprgEventObject != nullptr)
        memcpy(s->rgEventObject, gv.g.lprgEventObject, static_cast<size_t>(nEvent) * sizeof(EVENTOBJECT));

    // Written beside the slot and renamed over it: a full disk or a crash mid-write leaves
    // the previous save intact.
    const std::string tmp = std::string(szFileName) + ".tmp";
    FILE* fp = fopen(tmp.c_str(), "wb");
    if (fp == nullptr) return;
    bool ok = fwrite(s.get(), sizeof(SAVEDGAME), 1, fp) == 1;
    // Buffered bytes may reach the disk only at the close, so its result counts too. The close
    // stands first in the expression so that it runs even after a failed write.
    ok = (fclose(fp) == 0) && ok;
    if (!ok || rename(tmp.c_str(), szFileName) != 0) remove(tmp.c_str());
}

INT QEL_LoadGame(LPCSTR szFileName)
{
    std::unique_ptr<SAVEDGAME> s(new SAVEDGAME{});
    // A short or long file returns 1 and goes on to the checks. An empty file leaves an all-zero
    // record, which fails on scene number 0.
    if (QEL_ReadSavedGame(szFileName, s.get()) < 0 || QEL_CheckSavedGame(s.get()) != nullptr) return -1;

    GLOBALVARS& gv = *gpGlobals;
    // The map archives are opened here only for the check; their absence is fatal elsewhere.
    FILE* fpMap = fopen("./map.mkf", "rb");
    FILE* fpGop = fopen("./gop.mkf", "rb");
    // Checked against the sprite archive gpGlobals already holds open, which is why only the two
    // archives opened here are closed.
    const LPCSTR lpszMissing = QEL_CheckSavedGameData(s.get(), &gv.g, fpMap, fpGop, gv.f.fpMGO);
    UTIL_CloseFile(fpMap);
    UTIL_CloseFile(fpGop);
    // The last way to fail; everything below overwrites the live game, so any new check belongs
    // above this line.
    if (lpszMissing != nullptr) return -1;
    gv.viewport = QEL_XY(s->wViewportX, s->wViewportY);
    gv.wMaxPartyMemberIndex = s->nPartyMember;
    gv.wNumScene = s->wNumScene;
    gv.fNightPalette = s->wPaletteOffset != 0;
    gv.wPartyDirection = s->wPartyDirection;
    gv.wNumMusic = s->wNumMusic;
    gv.wNumBattleMusic = s->wNumBattleMusic;
    gv.wNumBattleField = s->wNumBattleField;
    gv.wScreenWave = s->wScreenWave;
    // Has no field in the slot, so it is reset rather than carried over from the game being
    // replaced.
    gv.sWaveProgression = 0;
    gv.wCollectValue = s->wCollectValue;
    gv.wLayer = s->wLayer;
    gv.wChaseRange = s->wChaseRange;
    gv.wChasespeedChangeCycles = s->wChasespeedChangeCycles;
    gv.nFollower = s->nFollower;
    gv.dwCash = s->dwCash;
#if !HOLTRA_CLASSIC_BATTLE
    const BYTE bSpeed = static_cast<BYTE>(s->wBattleSpeed);
    // Speeds outside 1 to 5 fall back to 2, the value the classic variant stores: a saved 0 or 9
    // becomes 2, a saved 4 stays.
    gv.bBattleSpeed = (bSpeed >= 1 && bSpeed <= 5) ? bSpeed : 2;
#endif

    memcpy(gv.rgParty, s->rgParty, sizeof(gv.rgParty));
    memcpy(gv.rgTrail, s->rgTrail, sizeof(gv.rgTrail));
    gv.Exp = s->Exp;
    gv.g.PlayerRoles = s->PlayerRoles;
    // Poisons are saved but a loaded game starts without them.
    memset(gv.rgPoisonStatus, 0, sizeof(gv.rgPoisonStatus));

    memcpy(gv.rgInventory, s->rgInventory, sizeof(gv.rgInventory));
    memcpy(gv.g.rgScene, s->rgScene, sizeof(gv.g.rgScene));
    memcpy(gv.g.rgObject, s->rgObject, sizeof(gv.g.rgObject));
    // The count comes from the data set; objects past the record's room keep their values.
    const int nEvent = QEL_SavedEventObjectCount(gv.g.nEventObject);
    if (nEvent > 0 && gv.g.lprgEventObject != nullptr)
        memcpy(gv.g.lprgEventObject, s->rgEventObject, static_cast<size_t>(nEvent) * sizeof(EVENTOBJECT));

    gv.fEnteringScene = FALSE;
    // Works on the live inventory, so it has to follow the copy above.
    QEL_CompressInventory();
    return 0;
}
