// The palette fades that keep the scene running: the world frames on, without input, while the
// colours change.
#include "core/input.h"
#include "core/play.h"
#include "data/global.h"
#include "scene/scene.h"
#include "video/palette.h"
#include "video/video.h"

namespace
{
// One frame of the world with the player's keys and directions forgotten, drawn and presented.
void QEL_SceneFrameWithoutInput()
{
    QEL_ClearKeyState();
    g_InputState.dir = kDirUnknown;
    g_InputState.prevdir = kDirUnknown;
    QEL_GameUpdate(FALSE);
    QEL_MakeScene();
    VIDEO_UpdateScreen(nullptr);
}

void QEL_WaitForStep(Uint32 dwDeadline)
{
    QEL_ProcessEvent();
    while (static_cast<Sint32>(SDL_GetTicks() - dwDeadline) < 0)
    {
        QEL_ProcessEvent();
        SDL_Delay(5);
    }
}
} // namespace

void QEL_SceneFade(INT iPaletteNum, BOOL fNight, INT iStep)
{
    const SDL_Color* p = QEL_GetPalette(iPaletteNum, fNight);
    if (p == nullptr) return;
    SDL_Color target[256], work[256];
    memcpy(target, p, sizeof(target));
    gpGlobals->fNeedToFadeIn = FALSE;

    if (iStep == 0) iStep = 1;
    // In: 0, step, 2 step ... up to 63; out: 63, 63 + step ... down to 0.
    for (int level = iStep > 0 ? 0 : 63; level >= 0 && level <= 63; level += iStep)
    {
        const Uint32 dwDeadline = SDL_GetTicks() + 100;
        QEL_SceneFrameWithoutInput();
        QEL_ScalePalette(target, level, work);
        VIDEO_SetPalette(work);
        QEL_WaitForStep(dwDeadline);
    }
}

void QEL_PaletteFade(INT iPaletteNum, BOOL fNight, BOOL fUpdateScene)
{
    const SDL_Color* p = QEL_GetPalette(iPaletteNum, fNight);
    const SDL_Color* cur = VIDEO_GetPalette();
    if (p == nullptr || cur == nullptr) return;
    SDL_Color target[256], source[256], work[256];
    memcpy(target, p, sizeof(target));
    memcpy(source, cur, sizeof(source));
    for (int i = 0; i < 32; i++)
    {
        const Uint32 dwDeadline = SDL_GetTicks() + (fUpdateScene ? 100 : 25);
        QEL_MixPalette(source, target, i, work);
        VIDEO_SetPalette(work);
        if (fUpdateScene) QEL_SceneFrameWithoutInput();
        QEL_WaitForStep(dwDeadline);
    }
}
