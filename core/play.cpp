#include "core/play.h"
#include "core/game_seam.h"

#include "core/input.h"
#include "core/util.h"
#include "data/global.h"
#include "data/res.h"
#include "scene/scene.h"
#include "scene/script.h"
#include "video/video.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace
{
// The auto scripts whose instruction is running now, each with the entry it runs. A fade, walk
// or wait started by an auto script keeps the world going, and its frames would start that same
// instruction again inside itself, nested without end; there the script stays where it stands
// until the outer call stores its result. Other objects' scripts, and this one's moved elsewhere
// meanwhile, run as usual.
struct RUNNINGAUTO
{
    WORD wEventObjectID, wEntry;
};
constexpr int kMaxAutoDepth = 32; // auto scripts running inside one another
std::array<RUNNINGAUTO, kMaxAutoDepth> s_rgRunningAuto;
int s_nRunningAuto = 0;

bool QEL_AutoScriptRunning(WORD wEventObjectID, WORD wEntry)
{
    return std::any_of(s_rgRunningAuto.begin(), s_rgRunningAuto.begin() + s_nRunningAuto,
                       [&](const RUNNINGAUTO& r) { return r.wEventObjectID == wEventObjectID && r.wEntry == wEntry; });
}

// The auto script of one object in a world frame; its entry stays when it is running already.
WORD QEL_RunWorldAutoScript(WORD wEntry, WORD wEventObjectID)
{
    if (QEL_AutoScriptRunning(wEventObjectID, wEntry)) return wEntry;
    if (s_nRunningAuto >= kMaxAutoDepth)
        TerminateOnError("SCRIPT: auto scripts run inside one another more than %d deep at %4x (object %d)",
                         kMaxAutoDepth, wEntry, wEventObjectID);
    // Taken off however the script is left (the game-flow driver leaves by an exception).
    struct RUNNING
    {
        RUNNING(WORD wID, WORD wAt) { s_rgRunningAuto[s_nRunningAuto++] = {wID, wAt}; }
        ~RUNNING() { s_nRunningAuto--; }
    } running(wEventObjectID, wEntry);
    return QEL_RunAutoScript(wEntry, wEventObjectID);
}

// |dx| + 2 |dy| in map pixels from the party leader.
int QEL_DistanceFromParty(const EVENTOBJECT& obj)
{
    const QEL_POS party = QEL_GetPartyPos();
    return std::abs(QEL_X(party) - obj.x) + 2 * std::abs(QEL_Y(party) - obj.y);
}

bool QEL_SceneChanged()
{
    return gpGlobals->fEnteringScene || gpGlobals->fGameStart;
}

// An object with walking frames turns to face the party before its touch script runs.
void QEL_FaceParty(EVENTOBJECT& obj)
{
    const QEL_POS party = QEL_GetPartyPos();
    const int dx = QEL_X(party) - obj.x, dy = QEL_Y(party) - obj.y;
    obj.wCurrentFrameNum = 0;
    if (dx > 0)
        obj.wDirection = dy > 0 ? kDirEast : kDirNorth;
    else
        obj.wDirection = dy > 0 ? kDirSouth : kDirWest;
    QEL_UpdatePartyGestures(FALSE);
    QEL_MakeScene();
    VIDEO_UpdateScreen(nullptr);
}

// The touch triggers and the return of hidden objects; false when a script changed the scene.
bool QEL_RunTouchTriggers()
{
    GLOBALVARS& gv = *gpGlobals;
    int first, last;
    QEL_SceneEventObjectRange(gv.wNumScene, &first, &last);
    for (int i = first; i < last; i++)
    {
        EVENTOBJECT& obj = gv.g.lprgEventObject[i];
        if (obj.sVanishTime != 0) continue;
        if (obj.sState < 0)
        {
            // A hidden object comes back once it is well out of sight.
            const int vx = QEL_X(gv.viewport), vy = QEL_Y(gv.viewport);
            if (obj.x < vx || obj.x > vx + 320 || obj.y < vy || obj.y > vy + 320)
            {
                obj.sState = static_cast<SHORT>(-obj.sState);
                obj.wCurrentFrameNum = 0;
            }
        }
        else if (obj.sState > 0 && obj.wTriggerMode >= kTriggerTouchNear &&
                 QEL_DistanceFromParty(obj) <= 32 * obj.wTriggerMode - 113)
        {
            if (obj.nSpriteFrames != 0) QEL_FaceParty(obj);
            QEL_RunTriggerScriptFrom(&obj.wTriggerScript, static_cast<WORD>(i + 1));
            QEL_ClearKeyState();
            if (QEL_SceneChanged()) return false;
        }
    }
    return true;
}

// The party standing inside a blocking object steps out of it, trying the directions from the
// one after the object's own.
void QEL_PushPartyOut(const EVENTOBJECT& obj)
{
    const QEL_POS party = QEL_GetPartyPos();
    for (int k = 1; k <= 4; k++)
    {
        const WORD d = static_cast<WORD>((obj.wDirection + k) % 4);
        const QEL_POS cand = QEL_XY(QEL_X(party) + 8 * QEL_DirStepX(d), QEL_Y(party) + 8 * QEL_DirStepY(d));
        if (!QEL_CheckObstacle(cand, TRUE, 0))
        {
            gpGlobals->viewport = QEL_XY(QEL_X(cand) - QEL_X(gpGlobals->partyoffset),
                                         QEL_Y(cand) - QEL_Y(gpGlobals->partyoffset));
            return;
        }
    }
}
} // namespace

void QEL_GameUpdate(BOOL fTrigger)
{
    GLOBALVARS& gv = *gpGlobals;
    const int s = gv.wNumScene;
    if (s < 1 || s > MAX_SCENES || gv.g.lprgEventObject == nullptr) return;

    if (fTrigger)
    {
        if (gv.fEnteringScene)
        {
            gv.fEnteringScene = FALSE;
            SCENE& scene = gv.g.rgScene[s - 1];
            QEL_RunTriggerScriptFrom(&scene.wScriptOnEnter, 0xFFFF);
            if (QEL_SceneChanged()) return;
            QEL_ClearKeyState();
            QEL_MakeScene();
        }

        // Every object of the game counts its vanish time down, whatever scene it belongs to.
        for (int i = 0; i < gv.g.nEventObject; i++)
        {
            SHORT& t = gv.g.lprgEventObject[i].sVanishTime;
            if (t != 0) t = static_cast<SHORT>(t > 0 ? t - 1 : t + 1);
        }

        if (!QEL_RunTouchTriggers()) return;
    }

    int first, last;
    QEL_SceneEventObjectRange(gv.wNumScene, &first, &last);
    for (int i = first; i < last; i++)
    {
        EVENTOBJECT& obj = gv.g.lprgEventObject[i];
        if (obj.sState > 0 && obj.sVanishTime == 0 && obj.wAutoScript != 0)
        {
            obj.wAutoScript = QEL_RunWorldAutoScript(obj.wAutoScript, static_cast<WORD>(i + 1));
            if (QEL_SceneChanged()) return;
        }
        if (fTrigger && obj.sState >= kObjStateBlocker && obj.wSpriteNum != 0 &&
            QEL_DistanceFromParty(obj) <= 12)
            QEL_PushPartyOut(obj);
    }

    gv.dwFrameNum++;
}

void QEL_Search()
{
    GLOBALVARS& gv = *gpGlobals;
    const QEL_POS p = QEL_GetPartyPos();
    const int px = QEL_X(p), py = QEL_Y(p);
    const int xo = 8 * QEL_DirStepX(gv.wPartyDirection), yo = 8 * QEL_DirStepY(gv.wPartyDirection);

    // The point itself, then for four steps ahead: the next step, and the points beside it.
    int rgProbe[13][2] = {{px, py}};
    for (int k = 0; k < 4; k++)
    {
        const int qx = px + k * xo, qy = py + k * yo;
        rgProbe[1 + 3 * k][0] = qx + xo, rgProbe[1 + 3 * k][1] = qy + yo;
        rgProbe[2 + 3 * k][0] = qx, rgProbe[2 + 3 * k][1] = qy + 2 * yo;
        rgProbe[3 + 3 * k][0] = qx + xo, rgProbe[3 + 3 * k][1] = qy;
    }

    int first, last;
    QEL_SceneEventObjectRange(gv.wNumScene, &first, &last);
    for (int i = 0; i < 13; i++)
    {
        const int x = rgProbe[i][0], y = rgProbe[i][1];
        const int cx = x / 32, cy = y / 16, ch = x % 32 != 0 ? 1 : 0;
        for (int k = first; k < last; k++)
        {
            EVENTOBJECT& obj = gv.g.lprgEventObject[k];
            // Near objects answer only the first 3 probes, normal ones 9, far ones all 13.
            if (obj.sState <= 0 || obj.wTriggerMode < kTriggerSearchNear ||
                obj.wTriggerMode > kTriggerSearchFar || i >= 6 * obj.wTriggerMode - 3)
                continue;
            if (obj.x / 32 != cx || obj.y / 16 != cy || (obj.x % 32 != 0 ? 1 : 0) != ch) continue;

            if (obj.wCurrentFrameNum < 4 * obj.nSpriteFrames)
            {
                obj.wCurrentFrameNum = 0;
                obj.wDirection = static_cast<WORD>((gv.wPartyDirection + 2) % 4);
                const int iMembers = std::min<int>(gv.wMaxPartyMemberIndex, MAX_PARTY_ENTRIES - 1);
                for (int m = 0; m <= iMembers; m++)
                    gv.rgParty[m].wFrame = static_cast<WORD>(3 * gv.wPartyDirection);
                QEL_MakeScene();
                VIDEO_UpdateScreen(nullptr);
            }
            QEL_RunTriggerScriptFrom(&obj.wTriggerScript, static_cast<WORD>(k + 1));
            UTIL_Delay(50);
            QEL_ClearKeyState();
            return;
        }
    }
}

static BOOL s_fWaitingForKey = FALSE;

BOOL QEL_WaitingForKeyForTest()
{
    return s_fWaitingForKey;
}

void QEL_WaitForKey(WORD wTimeOut)
{
    // Shown to tests that press the key once the wait has begun.
    struct WAITING
    {
        WAITING() { s_fWaitingForKey = TRUE; }
        ~WAITING() { s_fWaitingForKey = FALSE; }
    } waiting;
    const Uint32 end = SDL_GetTicks() + wTimeOut;
    QEL_ClearKeyState();
    for (;;)
    {
        if (wTimeOut != 0 && static_cast<Sint32>(SDL_GetTicks() - end) >= 0) return;
        UTIL_Delay(5);
        if (g_InputState.dwKeyPress & (kKeyMenu | kKeySearch)) return;
    }
}
