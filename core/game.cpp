#include "core/game.h"
#include "core/game_seam.h"

#include "audio/rixplay.h"
#include "core/input.h"
#include "core/play.h"
#include "data/global.h"
#include "data/res.h"
#include "scene/scene.h"
#include "ui/magicmenu.h"
#include "ui/uigame.h"
#include "video/video.h"

void QEL_GameMain()
{
    gpGlobals->bCurrentSaveSlot = static_cast<BYTE>(QEL_OpeningMenu());
    QEL_InitGameData(gpGlobals->bCurrentSaveSlot);

    Uint32 dwDeadline = SDL_GetTicks();
    for (;;)
    {
        if (gpGlobals->fGameStart)
        {
            QEL_SetLoadFlags(kLoadScene | kLoadPlayerSprite);
            // A new game leaves the music to the scene's enter script.
            if (!gpGlobals->fEnteringScene) RIX_Play(gpGlobals->wNumMusic, TRUE, 1.0f);
            gpGlobals->fNeedToFadeIn = TRUE;
            gpGlobals->dwFrameNum = 0;
            gpGlobals->fGameStart = FALSE;
        }

        QEL_LoadResources();
        // Keys pressed while the last frame ran are forgotten; those of the wait are kept.
        QEL_ClearKeyState();
        QEL_ProcessEvent();
        // A late frame is followed at once by the next one, never by a burst of them.
        while (static_cast<Sint32>(SDL_GetTicks() - dwDeadline) <= 0)
        {
            QEL_ProcessEvent();
            SDL_Delay(1);
        }
        dwDeadline = SDL_GetTicks() + QEL_FrameTime(100);
        QEL_StartFrame();
    }
}

static DWORD s_dwFramesStarted = 0;

DWORD QEL_FramesStartedForTest()
{
    return s_dwFramesStarted;
}

void QEL_StartFrame()
{
    s_dwFramesStarted++;
    QEL_GameUpdate(TRUE);
    // A script moved the party to another scene: the rest waits for the next frame.
    if (gpGlobals->fEnteringScene) return;

    QEL_UpdateParty();
    QEL_MakeScene();
    VIDEO_UpdateScreen(nullptr);

    // One action per frame, the first pending key in this order.
    const DWORD dwKey = g_InputState.dwKeyPress;
    if (dwKey & kKeyMenu)
        QEL_InGameMenu();
    else if (dwKey & kKeyUseItem)
        QEL_GameUseItem();
    else if (dwKey & kKeyStatus)
        QEL_PlayerStatus();
    else if (dwKey & kKeySearch)
        QEL_Search();
    else if (dwKey & kKeyThrowItem)
        QEL_GameEquipItem();
    else if (dwKey & kKeyForce)
        QEL_MagicMenu();
    else if (dwKey & kKeyFlee)
        QEL_SystemQuit();

    // A counter already at 0 wraps to 65535 and leaves the range alone.
    if (--gpGlobals->wChasespeedChangeCycles == 0) gpGlobals->wChaseRange = 1;
}
