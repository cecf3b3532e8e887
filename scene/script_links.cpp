// Stand-ins for what scripts call in modules that are still being built: the world frame does
// nothing, the key wait and the scene fade do what they must, and the menus that would have to
// answer end the program naming themselves, so nothing answers silently in their place. A
// module that defines one of these functions deletes its stand-in here (the link reports both).
#include "scene/script_links.h"

#include "core/input.h"
#include "core/util.h"
#include "video/palette.h"

void QEL_GameUpdate(BOOL) {}

void QEL_WaitForKey(WORD wTimeOut)
{
    const Uint32 end = SDL_GetTicks() + wTimeOut;
    QEL_ClearKeyState();
    for (;;)
    {
        if (wTimeOut != 0 && static_cast<Sint32>(SDL_GetTicks() - end) >= 0) return;
        UTIL_Delay(5);
        if (g_InputState.dwKeyPress & (kKeyMenu | kKeySearch)) return;
    }
}

void QEL_SceneFade(INT iPaletteNum, BOOL fNight, INT iStep)
{
    if (iStep < 0)
        QEL_FadeOut(1);
    else
        QEL_FadeIn(iPaletteNum, fNight, 1);
}

BOOL QEL_ConfirmMenu()
{
    TerminateOnError("SCRIPT: the confirm menu is not built yet");
}

void QEL_DrawOpeningMenuBackground()
{
    TerminateOnError("SCRIPT: the opening menu background is not built yet");
}
