// Saved games: the fixed-size slot file image and its save and load.
#pragma once

#include "data/global.h"

// The slot file, byte for byte.
typedef struct tagSAVEDGAME
{
    WORD wSavedTimes; // save counter: the slot saved last carries the highest
    WORD wViewportX;
    WORD wViewportY;
    WORD nPartyMember; // index of the last party member, not a count
    WORD wNumScene;
    WORD wPaletteOffset; // 0x180 for the night palette, else 0
    WORD wPartyDirection;
    WORD wNumMusic;
    WORD wNumBattleMusic;
    WORD wNumBattleField;
    WORD wScreenWave;
    WORD wBattleSpeed;
    WORD wCollectValue;
    WORD wLayer;
    WORD wChaseRange;
    WORD wChasespeedChangeCycles;
    WORD nFollower;
    WORD rgwReserved2[3];
    DWORD dwCash;
    PARTY rgParty[MAX_PARTY_ENTRIES];
    TRAIL rgTrail[MAX_PARTY_ENTRIES];
    ALLEXPERIENCE Exp;
    PLAYERROLES PlayerRoles;
    POISONSTATUS rgPoisonStatus[MAX_POISONS][MAX_PARTY_ENTRIES];
    INVENTORY rgInventory[MAX_INVENTORY];
    SCENE rgScene[MAX_SCENES];
    OBJECT rgObject[MAX_OBJECTS];
    EVENTOBJECT rgEventObject[MAX_EVENT_OBJECTS];
} SAVEDGAME, *LPSAVEDGAME;

static_assert(sizeof(SAVEDGAME) == 190064);
static_assert(offsetof(SAVEDGAME, rgwReserved2) == 34 && offsetof(SAVEDGAME, dwCash) == 40);
static_assert(offsetof(SAVEDGAME, rgParty) == 44 && offsetof(SAVEDGAME, rgTrail) == 94);
static_assert(offsetof(SAVEDGAME, Exp) == 124 && offsetof(SAVEDGAME, PlayerRoles) == 508);
static_assert(offsetof(SAVEDGAME, rgPoisonStatus) == 1408 && offsetof(SAVEDGAME, rgInventory) == 1728);
static_assert(offsetof(SAVEDGAME, rgScene) == 3264 && offsetof(SAVEDGAME, rgObject) == 5664);
static_assert(offsetof(SAVEDGAME, rgEventObject) == 14064);

constexpr WORD NIGHT_PALETTE_OFFSET = 0x180;

// Writes the current game into a slot file, through a temporary file beside it renamed over
// the slot, so a failed write keeps the old save. Failures are silent.
void QEL_SaveGame(LPCSTR szFileName, WORD wSavedTimes);

// Restores a game from a slot file. 0 on success; -1, with nothing changed, when the file
// cannot be opened, is not a sound slot (counts or indices out of range) or names a map or
// sprite the data set lacks (QEL_CheckSavedGameData with "./map.mkf", "./gop.mkf" and
// gpGlobals' "mgo.mkf"), so a new game starts instead of the program stopping later.
INT QEL_LoadGame(LPCSTR szFileName);

constexpr int NUM_SAVE_SLOTS = 5;

// The save counter of slot file "./N.rpg" (its first two bytes); 0 when it cannot be read.
WORD QEL_GetSlotSavedTimes(INT iSlot);

// The counter for the next save: one more than the largest counter (the first two bytes) of
// the slot files "./1.rpg" to "./5.rpg"; a slot that cannot be read counts as 0.
WORD QEL_NextSavedTimes();

// Reads a slot file as the game loads it: a shorter file leaves the rest of the record zero, a
// longer one gives its first 190064 bytes. 0 for a file of a slot's size, 1 for one of another
// size (read all the same), -1 when it cannot be opened.
INT QEL_ReadSavedGame(LPCSTR szFileName, LPSAVEDGAME lpSave);

// NULL when the slot's counts and indices are all usable, else a short reason.
LPCSTR QEL_CheckSavedGame(const SAVEDGAME* lpSave);

// NULL when the data set holds what the slot names for its scene to be shown: the scene's map
// with its tile set, a sprite set with a size for each event object of the scene and for each
// party member and the follower (the resource cache stops the program on any of them missing).
// lpData gives the data set's event-object count (objects past the slot's room come from it);
// a null archive skips what it would be needed for. Else a reason, in a buffer the next call
// overwrites. Call it on a slot that passed QEL_CheckSavedGame.
LPCSTR QEL_CheckSavedGameData(const SAVEDGAME* lpSave, const GAMEDATA* lpData, FILE* fpMapMKF,
                              FILE* fpGopMKF, FILE* fpMGO);

// Event objects a slot holds for a data set of n objects (the record has room for 5500).
inline int QEL_SavedEventObjectCount(int nEventObject)
{
    return nEventObject < 0 ? 0 : (nEventObject > MAX_EVENT_OBJECTS ? MAX_EVENT_OBJECTS : nEventObject);
}
