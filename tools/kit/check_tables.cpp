// Checks of the game-data tables: their sizes, their loading, and what their records name.
#include "tools/kit/checker.h"

#include <algorithm>
#include <cstring>

// Table chunks against the engine's record sizes: fixed tables larger than their buffer are not
// read at all; shorter ones leave zeros; variable tables are counted from the size.
void CHECK_TableSizes(const std::function<const KITBYTES*(const char*, int)>& raw,
                      std::vector<KITFINDING>& out)
{
    // Chunks come through the raw callback and findings go to out, so this check needs neither a
    // CHECKER nor loaded tables.
    for (const GAMETABLEINFO& t : g_rgGameTables)
    {
        const int chunk = static_cast<int>(t.uiChunk);
        const KITBYTES* p = raw(t.lpszArchive, chunk);
        // An absent or empty chunk has no size to judge and is passed over without a finding.
        if (p == nullptr || p->empty()) continue;
        const size_t size = p->size();
        // A nonzero nFixed means the table has a set number of records; zero means the count
        // follows from the chunk size.
        if (t.nFixed != 0)
        {
            // For 10 records of 20 bytes, want is 200: a chunk of 201 bytes is reported as not
            // read at all, one of 199 as partly zero, and exactly 200 gives no finding.
            const size_t want = static_cast<size_t>(t.nFixed) * t.cbRecord;
            if (size > want)
                out.push_back({t.lpszArchive, chunk,
                               std::string(t.lpszName) + " table of " + CHECK_Num(size) +
                                   " bytes is larger than the " + CHECK_Num(want) +
                                   " the engine reads (nothing is read)",
                               true});
            else if (size < want)
                out.push_back({t.lpszArchive, chunk,
                               std::string(t.lpszName) + " table of " + CHECK_Num(size) +
                                   " bytes is shorter than " + CHECK_Num(want) + " (the rest stays zero)",
                               false});
        }
        else
        {
            // This test and the next are independent, so one table can yield both findings. With
            // 32-byte records a 100-byte chunk holds 3 whole records and 4 stray bytes.
            if (size % t.cbRecord != 0)
                out.push_back({t.lpszArchive, chunk,
                               std::string(t.lpszName) + " table of " + CHECK_Num(size) +
                                   " bytes is not a whole number of " + CHECK_Num(t.cbRecord) +
                                   "-byte records",
                               false});
            // The division rounds down, so a partial record at the end does not count towards the
            // limit.
            if (size / t.cbRecord > t.nMaxCount)
                out.push_back(
                    {t.lpszArchive, chunk,
                     std::string(t.lpszName) + " table holds more records than " + CHECK_Num(t.nMaxCount),
                     true});
        }
    }
    // Event objects have a second limit besides the one in the table list: they must also fit the
    // array of a saved game.
    const KITBYTES* events = raw("sss.mkf", 0);
    if (events != nullptr && events->size() / sizeof(EVENTOBJECT) > static_cast<size_t>(MAX_EVENT_OBJECTS))
        out.push_back({"sss.mkf", 0,
                       CHECK_Num(events->size() / sizeof(EVENTOBJECT)) +
                           " event objects do not fit a saved game (" + CHECK_Num(MAX_EVENT_OBJECTS) +
                           " at most)",
                       true});
}

// The tables through the engine's loader; false (after a finding) when one cannot be loaded.
bool CHECK_LoadTables(GAMEDATA* g, FILE* fpSSS, FILE* fpDATA, std::vector<KITFINDING>& out)
{
    // Clearing first is what makes the rest of a short table read as zero. It also wipes
    // everything already in g, so other tables may only be loaded after this call.
    memset(g, 0, sizeof(GAMEDATA));
    GAMETABLE iFailed;
    // iFailed is read only when the loader reports failure, and then serves as the index of the
    // table in g_rgGameTables.
    if (QEL_LoadStaticTables(g, fpSSS, fpDATA, &iFailed) != 0)
    {
        out.push_back({g_rgGameTables[iFailed].lpszArchive, static_cast<int>(g_rgGameTables[iFailed].uiChunk),
                       std::string(g_rgGameTables[iFailed].lpszName) + " table cannot be loaded", true});
        // The contents of g may be incomplete at this point, so a caller must not use them after
        // false.
        return false;
    }
    return true;
}

void CHECKER::CheckTableSizes()
{
    // Binds the size check to this object's own archives and list of findings. It does not depend
    // on LoadTables.
    CHECK_TableSizes([this](const char* archive, int chunk) { return Raw(archive, chunk); }, m_rgFindings);
}

// Must run before CheckTables and CheckScripts, which both return at once while m_fTablesLoaded is
// unset.
void CHECKER::LoadTables()
{
    FILE* fpSSS = Arc("sss.mkf").fp;
    FILE* fpDATA = Arc("data.mkf").fp;
    // Both archives are needed; if either is not open, the flag stays as it was and the table
    // checks are skipped.
    if (fpSSS == nullptr || fpDATA == nullptr) return;
    m_pData.reset(new GAMEDATA());
    if (!CHECK_LoadTables(m_pData.get(), fpSSS, fpDATA, m_rgFindings))
    {
        // Drops the half-filled data so that nothing can read it later.
        m_pData.reset();
        return;
    }
    // Has to follow CHECK_LoadTables, which clears the whole structure. The flag is set last, when
    // both groups of tables have been through the loader.
    QEL_LoadNewGameTables(m_pData.get(), fpSSS, fpDATA);
    m_fTablesLoaded = true;
}

// Checks records against each other and against the archives. Scripts named in the records are
// passed to RefScript together with the loop they run in, the same mode by which WalkScript judges
// opcodes.
void CHECKER::CheckTables()
{
    if (!m_fTablesLoaded) return;
    const GAMEDATA& g = *m_pData;

    // Player roles: role 0 is the party of every new game.
    const PLAYERROLES& r = g.PlayerRoles;
    for (int i = 0; i < MAX_PLAYER_ROLES; i++)
    {
        const std::string who = "role " + CHECK_Num(i);
        // Other roles count as used once they have a name or a walking sprite; unused ones are
        // skipped so that their zeros raise no findings.
        const bool fUsed = i == 0 || r.rgwName[i] != 0 || r.rgwSpriteNum[i] != 0;
        if (!fUsed) continue;
        RefWalkSprite("data.mkf", 3, who, r.rgwSpriteNum[i], i == 0);
        // A count of 0 is taken as 3 frames per direction. With four directions the set then needs
        // 12 frames, and a count of 4 needs 16.
        const int walk = r.rgwWalkFrames[i] == 0 ? 3 : r.rgwWalkFrames[i];
        if (const int frames = r.rgwSpriteNum[i] != 0 ? SpriteFrames("mgo.mkf", r.rgwSpriteNum[i]) : -1;
            frames >= 0 && frames < 4 * walk)
            Warn("mgo.mkf", r.rgwSpriteNum[i],
                 who + " walks with " + CHECK_Num(walk) + " frames per direction, the set has " +
                     CHECK_Num(frames));
        // The tests run from the number to the archive to the frame count, and each is tried only
        // if the one before passed, so a role gets at most one finding about its battle sprite.
        if (r.rgwSpriteNumInBattle[i] >= kBattleSprites)
            Error("data.mkf", 3,
                  who + ": battle sprite " + CHECK_Num(r.rgwSpriteNumInBattle[i]) + " is not below " +
                      CHECK_Num(kBattleSprites));
        else if (!NonEmpty("f.mkf", r.rgwSpriteNumInBattle[i]))
            Warn("f.mkf", r.rgwSpriteNumInBattle[i], who + ": battle sprite is missing (not drawn)");
        else if (const int frames = SpriteFrames("f.mkf", r.rgwSpriteNumInBattle[i]);
                 frames >= 0 && frames < 11)
            Warn("f.mkf", r.rgwSpriteNumInBattle[i],
                 who + ": battle sprite has " + CHECK_Num(frames) + " frames, 11 are shown");
        if (r.rgwAvatar[i] != 0 && !NonEmpty("rgm.mkf", r.rgwAvatar[i]))
            Warn("data.mkf", 3, who + ": portrait " + CHECK_Num(r.rgwAvatar[i]) + " (rgm.mkf) is missing");
        // A name is an object number, and the same number picks the word shown. The bound must
        // hold before rgObject is indexed in the other branch.
        if (r.rgwName[i] >= MAX_OBJECTS)
            Error("data.mkf", 3,
                  who + ": name " + CHECK_Num(r.rgwName[i]) + " is beyond the " + CHECK_Num(MAX_OBJECTS) +
                      " objects");
        else
        {
            if (r.rgwName[i] >= m_nWords)
                Warn("data.mkf", 3, who + ": name word " + CHECK_Num(r.rgwName[i]) + " is beyond word.dat");
            // The object record is read through its player view here, which is where a role's two
            // scripts are kept.
            const OBJECT_PLAYER& p = g.rgObject[r.rgwName[i]].player;
            RefScript("sss.mkf", 2, who + " friend-death script", p.wScriptOnFriendDeath, kModeTrigger);
            RefScript("sss.mkf", 2, who + " dying script", p.wScriptOnDying, kModeTrigger);
        }
        // Role tables are laid out by attribute first and role second, so the slot is the first
        // index and the role the second.
        for (int s = 0; s < MAX_PLAYER_EQUIPMENTS; s++)
            RefItem("data.mkf", 3, who + " equipment", r.rgwEquipment[s][i]);
        for (int s = 0; s < MAX_PLAYER_EQUIPMENTS; s++)
            if (const WORD item = r.rgwEquipment[s][i];
                item != 0 && item < MAX_OBJECTS && g.rgObject[item].item.wScriptOnEquip == 0)
                Warn("data.mkf", 3,
                     who + ": equipped item " + CHECK_Num(item) + " has no equip script (gives no bonus)");
        for (int m = 0; m < MAX_PLAYER_MAGICS; m++) RefMagic("data.mkf", 3, who + " magic", r.rgwMagic[m][i]);
        RefMagic("data.mkf", 3, who + " cooperative magic", r.rgwCooperativeMagic[i]);
        if (r.rgwWalkFrames[i] != 0 && r.rgwWalkFrames[i] != 3 && r.rgwWalkFrames[i] != 4)
            Warn("data.mkf", 3,
                 who + ": walk frames " + CHECK_Num(r.rgwWalkFrames[i]) + " (0, 3 or 4 expected)");
        if (r.rgwCoveredBy[i] >= MAX_PLAYER_ROLES)
            Error("data.mkf", 3,
                  who + ": covered by role " + CHECK_Num(r.rgwCoveredBy[i]) + ", not below " +
                      CHECK_Num(MAX_PLAYER_ROLES));
        // Each pointer names one whole row of sounds, from which this role's entry is taken.
        for (const PLAYERS* s : {&r.rgwDeathSound, &r.rgwAttackSound, &r.rgwWeaponSound, &r.rgwCriticalSound,
                                 &r.rgwMagicSound, &r.rgwCoverSound, &r.rgwDyingSound})
            RefSound("data.mkf", 3, who, (*s)[i]);
    }
    if (r.rgwDexterity[0] == 0)
        Error("data.mkf", 3, "role 0: dexterity 0 (the battle time unit divides by it)");

    for (int i = 0; i < g.nStore; i++)
        for (WORD item : g.lprgStore[i].rgwItems)
        {
            // The first 0 ends a store's list, so later slots are not looked at.
            if (item == 0) break;
            RefItem("data.mkf", 0, "store " + CHECK_Num(i), item);
        }

    if (g.nBattleField == 0)
        Error("data.mkf", 5, "no battle field record (field 0 is used before any 0x004A)");

    for (int i = 0; i < g.nLevelUpMagic; i++)
        for (int k = 0; k < MAX_LEVELUP_MAGIC_ROLES; k++)
            RefMagic("data.mkf", 6, "level-up entry " + CHECK_Num(i), g.lprgLevelUpMagic[i].m[k].wMagic);

    // Battle effect index rows reach frames of data.mkf 10.
    const KITBYTES* effects = Raw("data.mkf", 10);
    // Filled in by CheckSpriteSet. The null and empty tests come first in the condition because
    // the chunk is dereferenced for that call.
    int nEffects = 0;
    if (effects != nullptr && !effects->empty() && CheckSpriteSet("data.mkf", 10, *effects, &nEffects, false))
        for (int s = 0; s < NUM_BATTLE_EFFECT_INDEX; s++)
        {
            // These are the farthest frames each index can reach. Index values of 2 and 2 give
            // cast = 44 and weapon = 8, so the set needs at least 45 frames, as frames count from
            // 0.
            const int cast = 10 * g.rgwBattleEffectIndex[s][0] + 24;
            const int weapon = 3 * g.rgwBattleEffectIndex[s][1] + 2;
            if (cast >= nEffects || weapon >= nEffects)
                Warn("data.mkf", 11,
                     "battle sprite " + CHECK_Num(s) + " effects reach frame " +
                         CHECK_Num(std::max(cast, weapon)) + " of the " + CHECK_Num(nEffects) +
                         " in data.mkf chunk 10");
        }

    if (g.rgLevelUpExp[MAX_LEVELS - 1] == 0)
        Error("data.mkf", 14,
              "experience for level " + CHECK_Num(MAX_LEVELS - 1) + " is 0 (the level-up loop never ends)");

    // Scenes own contiguous ranges of event objects, ended by the next record.
    int last = 0;
    // Afterwards last is both the number of the last used scene and the array index of the record
    // behind it. If only indexes 0, 1 and 4 are in use, last is 5 and rgScene[5] is the record
    // that ends scene 5.
    for (int s = 0; s < MAX_SCENES; s++)
    {
        const SCENE& sc = g.rgScene[s];
        if (sc.wMapNum != 0 || sc.wScriptOnEnter != 0 || sc.wScriptOnTeleport != 0) last = s + 1;
    }
    if (last == 0) Error("sss.mkf", 1, "scene 1 is empty (a new game starts there)");
    for (int s = 0; s < MAX_SCENES; s++)
    {
        const SCENE& sc = g.rgScene[s];
        const std::string who = "scene " + CHECK_Num(s + 1);
        // An index equal to nEventObject is allowed: it marks an empty range at the end. The
        // message adds 1 because event objects are numbered from 1 while the index counts from 0.
        if (sc.wEventObjectIndex > g.nEventObject)
            Error("sss.mkf", 1,
                  who + ": its event objects start at number " + CHECK_Num(sc.wEventObjectIndex + 1) +
                      ", beyond the " + CHECK_Num(g.nEventObject) + " event objects");
        // Records behind the closing one get only the bound test above. The closing record itself,
        // s == last, goes on to the order test because it ends the last scene's range.
        if (s > last) continue;
        // Starts may repeat, which gives a scene without event objects, but may not fall: with
        // starts of 0, 12 and 9, the third scene is reported.
        if (s > 0 && sc.wEventObjectIndex < g.rgScene[s - 1].wEventObjectIndex)
        {
            Error("sss.mkf", 1, who + ": event objects start before those of the scene before it");
            continue;
        }
        // The closing record is no scene of its own, so its map and scripts are not checked.
        if (s >= last) continue;
        // A gap between used scenes matters only if something enters it (checked there).
        if (s > 0 && sc.wMapNum == 0 && sc.wScriptOnEnter == 0 && sc.wScriptOnTeleport == 0) continue;
        // A scene's range ends where the next record starts, and the final slot of the array has
        // no next record.
        if (s + 1 == MAX_SCENES)
            Warn("sss.mkf", 1, "scene " + CHECK_Num(MAX_SCENES) + " has no record to end its event objects");
        if (MapFails(sc.wMapNum))
            Error("sss.mkf", 1, who + ": map " + CHECK_Num(sc.wMapNum) + " cannot be loaded");
        RefScript("sss.mkf", 1, who + " enter script", sc.wScriptOnEnter, kModeTrigger);
        RefScript("sss.mkf", 1, who + " teleport script", sc.wScriptOnTeleport, kModeTrigger);
    }
    // The closing record must start exactly at the count for the last scene to own all remaining
    // objects. With 40 event objects the index should be 40, shown as number 41. Testing last
    // against MAX_SCENES keeps the index inside the array.
    if (last > 0 && last < MAX_SCENES && g.rgScene[last].wEventObjectIndex != g.nEventObject)
        Warn("sss.mkf", 1,
             "scene " + CHECK_Num(last + 1) +
                 " (after the last used scene) should start its event objects at number " +
                 CHECK_Num(g.nEventObject + 1) + ", after the last one");

    for (int i = 0; i < g.nEventObject; i++)
    {
        const EVENTOBJECT& e = g.lprgEventObject[i];
        const std::string who = "event object " + CHECK_Num(i + 1);
        RefScript("sss.mkf", 0, who + " trigger script", e.wTriggerScript, kModeTrigger);
        RefScript("sss.mkf", 0, who + " auto script", e.wAutoScript, kModeAuto);
        // Searching probes cell reference points (32x + 16h, 16y + 8h) only.
        const bool fOnCell = e.x % 16 == 0 && e.y % 8 == 0 && (e.x / 16) % 2 == (e.y / 8) % 2;
        // Only the searching modes need the position on a cell. On a cell, x / 16 and y / 8 are
        // both even or both odd: (48, 24) gives 3 and 3 and passes, while (48, 16) gives 3 and 2
        // and is reported.
        if (e.wTriggerMode >= kTriggerSearchNear && e.wTriggerMode <= kTriggerSearchFar && !fOnCell)
            Warn("sss.mkf", 0,
                 who + " at (" + CHECK_Num(e.x) + ", " + CHECK_Num(e.y) +
                     ") is off the cell reference points searching probes");
        if (e.wTriggerMode > kTriggerTouchFarthest)
            Warn("sss.mkf", 0, who + ": trigger mode " + CHECK_Num(e.wTriggerMode) + " is not 0 to 8");
        // Sprite 0 means the object has no picture, so there is no set to check.
        if (e.wSpriteNum != 0)
        {
            RefWalkSprite("sss.mkf", 0, who, e.wSpriteNum, false);
            const int frames = SpriteFrames("mgo.mkf", e.wSpriteNum);
            // A negative count means no usable number of frames, and nSpriteFrames of 0 asks for
            // no turning, so both skip the test. Otherwise four directions are needed: 3 frames
            // each take a set of 12.
            if (frames >= 0 && e.nSpriteFrames != 0 && frames < 4 * e.nSpriteFrames)
                Warn("mgo.mkf", e.wSpriteNum,
                     who + " turns with " + CHECK_Num(e.nSpriteFrames) +
                         " frames per direction, the set has " + CHECK_Num(frames));
        }
    }

    // Every object that can hold a script is checked as the view its references give it; the
    // objects nothing refers to are left alone.
}
