/*
 * Loads and owns the current scene's map, the sprites of its event objects and those of the party
 * and follower, in one heap block that lives from QEL_InitResources to QEL_FreeResources. Callers
 * gather requests with QEL_SetLoadFlags; QEL_LoadResources then carries them out and clears them.
 * A load frees the earlier set first, so pointers lent by the getters hold only until the next
 * load or free of that kind. Sprite sets are decompressed and checked in QEL_LoadSpriteChunk, and
 * a corrupt one ends up as a null entry.
 */
#include "data/res.h"

#include "core/util.h"
#include "data/global.h"

namespace
{
constexpr int kPlayerSprites = 4; // party members 0 to 2, then the follower

// Allocated zeroed, so every pointer starts null and the free functions can run before anything is
// loaded.
struct RESOURCES
{
    BYTE bLoadFlags;
    LPQELMAP lpMap;
    LPSPRITE* lppEventObjectSprites;
    int nEventObject;
    LPSPRITE rglpPlayerSprite[kPlayerSprites];
};

RESOURCES* gpResources = nullptr;

// A sprite set of "mgo.mkf"; a chunk without a size is fatal through UTIL_malloc.
LPSPRITE QEL_LoadSpriteSet(WORD wChunk)
{
    // Stays null when the chunk has a size but its data is corrupt, so only a missing chunk is
    // fatal.
    LPSPRITE lpSprite = nullptr;
    if (QEL_LoadSpriteChunk(gpGlobals->f.fpMGO, wChunk, &lpSprite) <= 0) UTIL_malloc(0);
    return lpSprite;
}

void QEL_LoadScene(FILE* fpMapMKF, FILE* fpGopMKF)
{
    if (gpGlobals->fEnteringScene)
    {
        gpGlobals->wScreenWave = 0;
        gpGlobals->sWaveProgression = 0;
    }

    // Must run before nEventObject is overwritten below, since it frees as many entries as the old
    // count says.
    QEL_FreeEventObjectSprites();
    QEL_FreeMap(gpResources->lpMap);
    gpResources->lpMap = nullptr;

    // Scene numbers start at 1. One out of range gives map 0, which is never loaded and so ends in
    // the error below.
    const int s = gpGlobals->wNumScene;
    const int iMapNum = s >= 1 && s <= MAX_SCENES ? gpGlobals->g.rgScene[s - 1].wMapNum : 0;
    if (iMapNum != 0) gpResources->lpMap = QEL_LoadMap(iMapNum, fpMapMKF, fpGopMKF);
    if (gpResources->lpMap == nullptr)
    {
        UTIL_CloseFile(fpMapMKF);
        UTIL_CloseFile(fpGopMKF);
        TerminateOnError("QEL_LoadResources(): Fail to load map #%d (scene #%d) !", iMapNum, s);
    }

    int first, last;
    QEL_SceneEventObjectRange(s, &first, &last);
    gpResources->nEventObject = last - first;
    if (gpResources->nEventObject > 0)
    {
        gpResources->lppEventObjectSprites = static_cast<LPSPRITE*>(
            UTIL_calloc(static_cast<size_t>(gpResources->nEventObject), sizeof(LPSPRITE)));
        for (int i = 0; i < gpResources->nEventObject; i++)
        {
            EVENTOBJECT& obj = gpGlobals->g.lprgEventObject[first + i];
            // Sprite number 0 means no picture: the entry stays null and nSpriteFramesAuto keeps
            // its value.
            if (obj.wSpriteNum == 0) continue;
            const LPSPRITE lpSprite = QEL_LoadSpriteSet(obj.wSpriteNum);
            gpResources->lppEventObjectSprites[i] = lpSprite;
            if (lpSprite != nullptr) obj.nSpriteFramesAuto = QEL_SpriteGetNumFrames(lpSprite);
        }
    }

    gpGlobals->partyoffset = QEL_XY(160, 112);
}

void QEL_LoadPlayerSprites()
{
    QEL_FreePlayerSprites();

    // Members fill the entries from 0 and the follower takes the next; a member count read
    // from a saved game never reaches past the four entries.
    const int iLast = gpGlobals->wMaxPartyMemberIndex;
    // Kept after the loop to place the follower: with iLast 1 the members take entries 0 and 1 and
    // the follower 2. With iLast 7 the loop stops at 4, which is not 8, so no follower is loaded.
    int i = 0;
    for (; i <= iLast && i < kPlayerSprites; i++)
    {
        const WORD wPlayerID = gpGlobals->rgParty[i].wPlayerRole;
        assert(wPlayerID < MAX_PLAYER_ROLES);
        gpResources->rglpPlayerSprite[i] =
            QEL_LoadSpriteSet(gpGlobals->g.PlayerRoles.rgwSpriteNum[wPlayerID]);
    }

    // A follower entry holds a sprite number, not a role; only one follower is drawn.
    if (gpGlobals->nFollower != 0 && i == iLast + 1 && i < kPlayerSprites)
        gpResources->rglpPlayerSprite[i] = QEL_LoadSpriteSet(gpGlobals->rgParty[i].wPlayerRole);
}
} // namespace

// The range is half-open and always lies within the array. With n = 20, a scene starting at 10
// whose successor starts at 25 gets 10 to 20; if the successor starts at 5, it gets the empty
// range 10 to 10.
void QEL_EventObjectRange(const SCENE* rgScene, int s, int nEventObject, int* lpiFirst, int* lpiLast)
{
    if (s < 1 || s > MAX_SCENES)
    {
        *lpiFirst = *lpiLast = 0;
        return;
    }
    const int n = nEventObject > 0 ? nEventObject : 0;
    int first = rgScene[s - 1].wEventObjectIndex;
    // The last scene has no successor to end it, so it runs to the end of the array.
    int last = s < MAX_SCENES ? rgScene[s].wEventObjectIndex : n;
    if (first > n) first = n;
    if (last > n) last = n;
    if (last < first) last = first;
    *lpiFirst = first;
    *lpiLast = last;
}

void QEL_SceneEventObjectRange(int s, int* lpiFirst, int* lpiLast)
{
    const int n = gpGlobals->g.lprgEventObject != nullptr ? gpGlobals->g.nEventObject : 0;
    QEL_EventObjectRange(gpGlobals->g.rgScene, s, n, lpiFirst, lpiLast);
}

// The result is the size from the header, not proof of success: a positive value with a null
// *lppSprite means corrupt data. On success the caller owns the set and releases it with free().
INT QEL_LoadSpriteChunk(FILE* fp, WORD wChunk, LPSPRITE* lppSprite)
{
    *lppSprite = nullptr;
    const INT iSize = QEL_MKFGetDecompressedSize(wChunk, fp);
    if (iSize <= 0) return iSize;
    // A YJ_2 block yields at most about 54 bytes per input byte (a 67-byte match costs at least
    // ten bits), so a header claiming more than 64 times the chunk is corrupt and must not size
    // an allocation.
    const INT iChunk = QEL_MKFGetChunkSize(wChunk, fp);
    // For a 900-byte chunk, a claimed 64000 gives 1000 and is refused.
    if (iChunk > 0 && iSize / 64 > iChunk) return iSize;
    // Zeroed lazily: a size header far above what the stream holds costs no page it never fills.
    const LPSPRITE lpSprite =
        static_cast<LPSPRITE>(UTIL_calloc(1, static_cast<size_t>(iSize) + QEL_SPRITE_PADDING));
    // The decoder is given iSize without the padding, so the last four bytes stay zero for the
    // check below.
    const INT iResult = QEL_MKFDecompressChunk(lpSprite, static_cast<DWORD>(iSize), wChunk, fp);
    if (iResult <= 0 || !QEL_SpriteIsValid(lpSprite, static_cast<DWORD>(iResult) + QEL_SPRITE_PADDING))
        free(lpSprite);
    else
        *lppSprite = lpSprite;
    return iSize;
}

void QEL_InitResources()
{
    if (gpResources != nullptr) return;
    gpResources = static_cast<RESOURCES*>(UTIL_calloc(1, sizeof(RESOURCES)));
}

void QEL_FreeResources()
{
    if (gpResources == nullptr) return;
    QEL_FreePlayerSprites();
    QEL_FreeEventObjectSprites();
    QEL_FreeMap(gpResources->lpMap);
    // Goes last, because the calls above still reach their data through gpResources.
    free(gpResources);
    gpResources = nullptr;
}

void QEL_SetLoadFlags(BYTE bFlags)
{
    // Requests add up until the next load; one made before QEL_InitResources is dropped.
    if (gpResources != nullptr) gpResources->bLoadFlags |= bFlags;
}

void QEL_LoadResources()
{
    if (gpResources == nullptr || gpGlobals == nullptr) return;

    FILE* fpMapMKF = UTIL_OpenRequiredFile("map.mkf");
    FILE* fpGopMKF = UTIL_OpenRequiredFile("gop.mkf");

    if (gpResources->bLoadFlags & kLoadScene) QEL_LoadScene(fpMapMKF, fpGopMKF);
    if (gpResources->bLoadFlags & kLoadPlayerSprite) QEL_LoadPlayerSprites();

    gpResources->bLoadFlags = 0;
    UTIL_CloseFile(fpMapMKF);
    UTIL_CloseFile(fpGopMKF);
}

LPQELMAP QEL_GetCurrentMap()
{
    return gpResources != nullptr ? gpResources->lpMap : nullptr;
}

LPSPRITE QEL_GetPlayerSprite(BYTE bPlayerIndex)
{
    if (gpResources == nullptr || bPlayerIndex >= kPlayerSprites) return nullptr;
    return gpResources->rglpPlayerSprite[bPlayerIndex];
}

LPSPRITE QEL_GetEventObjectSprite(WORD wEventObjectID)
{
    if (gpResources == nullptr || gpGlobals == nullptr) return nullptr;
    const int s = gpGlobals->wNumScene;
    if (s < 1 || s > MAX_SCENES) return nullptr;
    // IDs start at 1 across all scenes. If the scene starts at index 10, ID 11 gives entry 0,
    // while ID 10 wraps to 65535 and fails the count check.
    const WORD wIndex = static_cast<WORD>(wEventObjectID - gpGlobals->g.rgScene[s - 1].wEventObjectIndex - 1);
    if (wIndex >= gpResources->nEventObject) return nullptr;
    return gpResources->lppEventObjectSprites[wIndex];
}

void QEL_FreeEventObjectSprites()
{
    if (gpResources == nullptr) return;
    if (gpResources->lppEventObjectSprites != nullptr)
        for (int i = 0; i < gpResources->nEventObject; i++) free(gpResources->lppEventObjectSprites[i]);
    free(gpResources->lppEventObjectSprites);
    // Clearing pointer and count together makes a repeated call harmless and lets the getter
    // refuse every index.
    gpResources->lppEventObjectSprites = nullptr;
    gpResources->nEventObject = 0;
}

void QEL_FreePlayerSprites()
{
    if (gpResources == nullptr) return;
    for (LPSPRITE& lpSprite : gpResources->rglpPlayerSprite)
    {
        free(lpSprite);
        lpSprite = nullptr;
    }
}
