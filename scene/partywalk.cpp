// The scripted party walks: blocking loops of 100 ms frames that keep the world running.
#include "scene/scene.h"

#include "core/input.h"
#include "core/play.h"
#include "data/global.h"
#include "video/video.h"

#include <cstdlib>

namespace
{
void QEL_WaitForFrame(Uint32* lpdwDeadline)
{
    QEL_ProcessEvent();
    while (SDL_GetTicks() <= *lpdwDeadline)
    {
        QEL_ProcessEvent();
        SDL_Delay(1);
    }
    *lpdwDeadline = SDL_GetTicks() + 100;
}

// This frame's move toward the offsets: at most 2 * speed across and speed up or down.
void QEL_PartyStep(int xOffset, int yOffset, INT iSpeed, int* lpdx, int* lpdy)
{
    *lpdx = std::abs(xOffset) <= 2 * iSpeed ? xOffset : (xOffset < 0 ? -2 : 2) * iSpeed;
    *lpdy = std::abs(yOffset) <= iSpeed ? yOffset : (yOffset < 0 ? -1 : 1) * iSpeed;
}

void QEL_MoveViewport(int dx, int dy)
{
    gpGlobals->viewport = QEL_XY(QEL_X(gpGlobals->viewport) + dx, QEL_Y(gpGlobals->viewport) + dy);
}

// The loop of both walks. A plain walk records the position left behind and the direction
// held so far, and sets the walking frames; a ride records where it arrives with the new
// direction, carries the object along and leaves the party's frames alone.
void QEL_WalkParty(INT x, INT y, INT h, INT iSpeed, LPEVENTOBJECT lpRide, bool fRide)
{
    // A walk that could never close the distance would never end.
    if (iSpeed <= 0) return;
    const QEL_POS target = QEL_TilePos(x, y, h);
    QEL_POS pos = QEL_GetPartyPos();
    int xOffset = QEL_X(target) - QEL_X(pos), yOffset = QEL_Y(target) - QEL_Y(pos);
    Uint32 t = 0;
    while (xOffset != 0 || yOffset != 0)
    {
        QEL_WaitForFrame(&t);
        if (!fRide) QEL_ShiftTrail(pos, gpGlobals->wPartyDirection);
        gpGlobals->wPartyDirection = static_cast<WORD>(QEL_DirToward(xOffset, yOffset));
        int dx, dy;
        QEL_PartyStep(xOffset, yOffset, iSpeed, &dx, &dy);
        QEL_MoveViewport(dx, dy);
        if (fRide)
        {
            QEL_ShiftTrail(QEL_GetPartyPos(), gpGlobals->wPartyDirection);
            if (lpRide != nullptr)
            {
                lpRide->x = static_cast<WORD>(lpRide->x + dx);
                lpRide->y = static_cast<WORD>(lpRide->y + dy);
            }
        }
        else
            QEL_UpdatePartyGestures(TRUE);

        QEL_GameUpdate(FALSE);
        QEL_MakeScene();
        VIDEO_UpdateScreen(nullptr);

        pos = QEL_GetPartyPos();
        xOffset = QEL_X(target) - QEL_X(pos);
        yOffset = QEL_Y(target) - QEL_Y(pos);
    }
    if (!fRide) QEL_UpdatePartyGestures(FALSE);
}
} // namespace

void QEL_PartyWalkTo(INT x, INT y, INT h, INT iSpeed)
{
    QEL_WalkParty(x, y, h, iSpeed, nullptr, false);
}

void QEL_PartyRideEventObject(WORD wEventObjectID, INT x, INT y, INT h, INT iSpeed)
{
    // An object number past the table moves the party alone.
    const bool fObject = wEventObjectID != 0 && wEventObjectID <= gpGlobals->g.nEventObject &&
                         gpGlobals->g.lprgEventObject != nullptr;
    QEL_WalkParty(x, y, h, iSpeed, fObject ? &gpGlobals->g.lprgEventObject[wEventObjectID - 1] : nullptr,
                  true);
}
