// The explored world: composing one frame of the scene (map layers, wave, depth-sorted sprites
// with the tiles that stand in front of them), the obstacle test, the party's walking frames,
// and every walk: the player's step, NPC steps and the scripted walks of party and NPCs.
#pragma once

#include "common.h"
#include "data/qelcommon.h"

constexpr int MAX_SPRITE_TO_DRAW = 2048;

typedef struct tagSPRITE_TO_DRAW
{
    LPCBITMAPRLE lpSpriteFrame;
    QEL_POS pos; // x: screen x of the left edge; y: the sort key (base line + iLayer)
    int iLayer;  // height of the base above the drawing position
} SPRITE_TO_DRAW;

// The party leader's map position: viewport + partyoffset, x and y added as signed 16-bit.
QEL_POS QEL_GetPartyPos();

// The map pixel of tile (x, y, h).
constexpr QEL_POS QEL_TilePos(INT x, INT y, INT h)
{
    return QEL_XY(32 * x + 16 * h, 16 * y + 8 * h);
}
// The tile whose diamond holds map pixel (x, y); the column and row may lie one past the map.
void QEL_GetTileUnder(INT x, INT y, INT* lpx, INT* lpy, INT* lph);

// One step of size s in a direction moves x by QEL_DirStepX * s and y by QEL_DirStepY * s;
// other direction values do not move.
constexpr INT QEL_DirStepX(WORD wDirection)
{
    return wDirection == kDirSouth || wDirection == kDirWest ? -2 : wDirection < kDirUnknown ? 2 : 0;
}
constexpr INT QEL_DirStepY(WORD wDirection)
{
    return wDirection == kDirWest || wDirection == kDirNorth ? -1 : wDirection < kDirUnknown ? 1 : 0;
}
// The direction toward an offset: west or north upward (y < 0), south or east otherwise.
constexpr QELDIRECTION QEL_DirToward(INT xOffset, INT yOffset)
{
    if (yOffset < 0) return xOffset < 0 ? kDirWest : kDirNorth;
    return xOffset < 0 ? kDirSouth : kDirEast;
}

// Draws the whole scene into gpScreen; presents it only for a pending fade-in.
void QEL_MakeScene();
// Applies the current wave to a 320x200 surface and advances it; a wave whose amplitude leaves
// 1-255 ends.
void QEL_ApplyWave(SDL_Surface* lpSurface);
// TRUE when map pixel pos is blocked: outside the map, a blocked tile, or (with
// fCheckEventObjects) near a blocking event object of the scene other than wSelfObject.
BOOL QEL_CheckObstacle(QEL_POS pos, BOOL fCheckEventObjects, WORD wSelfObject);
// Standing or walking frames for this frame; walking also places the members and the follower.
void QEL_UpdatePartyGestures(BOOL fWalking);

// Moves the trail back one entry and records pos and wDirection as the newest.
void QEL_ShiftTrail(QEL_POS pos, WORD wDirection);
// One frame of walking from the input direction.
void QEL_UpdateParty();
// One step of an event object in its direction (speed 0 only advances its animation).
void QEL_NPCWalkOneStep(WORD wEventObjectID, INT iSpeed);
// One step toward tile (x, y, h); TRUE once the object stands on it (and for no such object).
BOOL QEL_NPCWalkTo(WORD wEventObjectID, INT x, INT y, INT h, INT iSpeed);
// Walks the party to tile (x, y, h), one frame of 100 ms per step, through anything.
void QEL_PartyWalkTo(INT x, INT y, INT h, INT iSpeed);
// Moves the party and the event object together to tile (x, y, h).
void QEL_PartyRideEventObject(WORD wEventObjectID, INT x, INT y, INT h, INT iSpeed);
