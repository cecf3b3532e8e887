// The resource cache of the exploration screen: the current scene's map, the sprite sets of
// its event objects, and the walking sprite sets of the party and one follower. Other modules
// raise load flags; the main loop calls QEL_LoadResources once per frame.
#pragma once

#include "common.h"
#include "data/global.h"
#include "data/map.h"
#include "data/qelcommon.h"

typedef enum tagLOADRESFLAG
{
    kLoadScene = (1 << 0),        // the map and event-object sprites of scene wNumScene
    kLoadPlayerSprite = (1 << 1), // the party's and the follower's walking sprites
} LOADRESFLAG;

// Allocates the zero-filled cache (fatal when memory runs out); an existing cache is kept.
void QEL_InitResources();
// Frees everything the cache holds and the cache itself; safe when it was never made.
void QEL_FreeResources();

// ORs flags into the pending reloads; ignored without a cache.
void QEL_SetLoadFlags(BYTE bFlags);
// Opens "map.mkf" and "gop.mkf" (fatal when missing, even with no flags raised), performs the
// pending reloads from the game state in gpGlobals, clears the flags and closes the archives.
// A scene whose map cannot be loaded is fatal. A sprite set that does not decompress to a valid
// set is kept as a null entry. Nothing happens without a cache.
void QEL_LoadResources();

// Unpacks a sprite-set chunk of an archive into a zero-padded buffer (owned by the caller) and
// returns its unpacked size; *lppSprite is null when the size is not positive or the bytes are
// not a valid sprite set.
INT QEL_LoadSpriteChunk(FILE* fp, WORD wChunk, LPSPRITE* lppSprite);

LPQELMAP QEL_GetCurrentMap();
// Party members 0 to 2, then the follower; null for anything else or not loaded.
LPSPRITE QEL_GetPlayerSprite(BYTE bPlayerIndex);
// The sprite set of event object wEventObjectID (1-based, global numbering) when it belongs to
// the current scene, else null.
LPSPRITE QEL_GetEventObjectSprite(WORD wEventObjectID);

// The event objects of scene s (1-based) as the element range [first, last), kept inside the
// loaded objects; the last scene ends with the table and a scene number outside 1-300 is empty.
void QEL_SceneEventObjectRange(int s, int* lpiFirst, int* lpiLast);
// The same for any scene table and object count (a saved game's scenes, say).
void QEL_EventObjectRange(const SCENE* rgScene, int s, int nEventObject, int* lpiFirst, int* lpiLast);

void QEL_FreeEventObjectSprites();
void QEL_FreePlayerSprites();
