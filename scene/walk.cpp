// One step at a time: the player's walk from the input direction and the steps of event objects.
#include "scene/scene.h"

#include "core/input.h"
#include "data/global.h"

#include <cstdlib>

namespace
{
// Event object ID (1-based) to its record, or null for 0 and numbers past the table.
LPEVENTOBJECT QEL_EventObject(WORD wEventObjectID)
{
    if (wEventObjectID == 0 || wEventObjectID > gpGlobals->g.nEventObject ||
        gpGlobals->g.lprgEventObject == nullptr)
        return nullptr;
    return &gpGlobals->g.lprgEventObject[wEventObjectID - 1];
}
} // namespace

void QEL_ShiftTrail(QEL_POS pos, WORD wDirection)
{
    TRAIL* rgTrail = gpGlobals->rgTrail;
    for (int i = MAX_PARTY_ENTRIES - 1; i > 0; i--) rgTrail[i] = rgTrail[i - 1];
    rgTrail[0] = {static_cast<WORD>(QEL_X(pos)), static_cast<WORD>(QEL_Y(pos)), wDirection};
}

void QEL_UpdateParty()
{
    GLOBALVARS& gv = *gpGlobals;
    const QELDIRECTION dir = g_InputState.dir;
    if (dir == kDirUnknown)
    {
        QEL_UpdatePartyGestures(FALSE);
        return;
    }

    // The party turns even when it cannot move.
    gv.wPartyDirection = static_cast<WORD>(dir);
    const QEL_POS src = QEL_GetPartyPos();
    const int dx = QEL_DirStepX(dir) * 8, dy = QEL_DirStepY(dir) * 8;
    if (QEL_CheckObstacle(QEL_XY(QEL_X(src) + dx, QEL_Y(src) + dy), TRUE, 0))
    {
        QEL_UpdatePartyGestures(FALSE);
        return;
    }

    QEL_ShiftTrail(src, static_cast<WORD>(dir));
    gv.viewport = QEL_XY(QEL_X(gv.viewport) + dx, QEL_Y(gv.viewport) + dy);
    QEL_UpdatePartyGestures(TRUE);
}

void QEL_NPCWalkOneStep(WORD wEventObjectID, INT iSpeed)
{
    const LPEVENTOBJECT p = QEL_EventObject(wEventObjectID);
    if (p == nullptr) return;
    p->x = static_cast<WORD>(p->x + QEL_DirStepX(p->wDirection) * iSpeed);
    p->y = static_cast<WORD>(p->y + QEL_DirStepY(p->wDirection) * iSpeed);

    // A 3-frame walker steps through four frame numbers (drawn as 0, 1, 0, 2).
    if (p->nSpriteFrames != 0)
        p->wCurrentFrameNum =
            static_cast<WORD>((p->wCurrentFrameNum + 1) % (p->nSpriteFrames == 3 ? 4 : p->nSpriteFrames));
    else if (p->nSpriteFramesAuto != 0)
        p->wCurrentFrameNum = static_cast<WORD>((p->wCurrentFrameNum + 1) % p->nSpriteFramesAuto);
}

BOOL QEL_NPCWalkTo(WORD wEventObjectID, INT x, INT y, INT h, INT iSpeed)
{
    // Scripts repeat a walk until it reports arrival; an object that does not exist has
    // nowhere to go, so it arrives at once instead of holding the script forever.
    const LPEVENTOBJECT p = QEL_EventObject(wEventObjectID);
    if (p == nullptr) return TRUE;

    const QEL_POS target = QEL_TilePos(x, y, h);
    const int xOffset = QEL_X(target) - static_cast<SHORT>(p->x),
              yOffset = QEL_Y(target) - static_cast<SHORT>(p->y);
    p->wDirection = static_cast<WORD>(QEL_DirToward(xOffset, yOffset));

    if (std::abs(xOffset) < 2 * iSpeed || std::abs(yOffset) < 2 * iSpeed)
    {
        p->x = static_cast<WORD>(QEL_X(target));
        p->y = static_cast<WORD>(QEL_Y(target));
    }
    else
        QEL_NPCWalkOneStep(wEventObjectID, iSpeed);

    if (p->x == static_cast<WORD>(QEL_X(target)) && p->y == static_cast<WORD>(QEL_Y(target)))
    {
        p->wCurrentFrameNum = 0;
        return TRUE;
    }
    return FALSE;
}
