// Full-screen pictures shown with a brightness walk or scrolled in, with the effect sprite on top.
#include "core/util.h"
#include "data/global.h"
#include "movie/aviplay.h"
#include "scene/scene.h"
#include "video/palette.h"
#include "video/video.h"

#include <algorithm>

namespace
{

constexpr DWORD kEffectSpriteMax = 64000;
constexpr WORD kFbpNoRedraw = 68; // its last showing keeps the effect sprite's final frame
constexpr int rgIndex[6] = {0, 3, 1, 5, 2, 4};

// The effect sprite chosen at the start of an effect; empty when none is set or it is broken.
std::vector<BYTE> QEL_LoadEffectSprite()
{
    if (g_wCurEffectSprite == 0) return {};
    return QEL_LoadMGOSprite(g_wCurEffectSprite, kEffectSpriteMax);
}

void QEL_DrawEffectSprite(const std::vector<BYTE>& sprite)
{
    if (sprite.empty()) return;
    const WORD n = QEL_SpriteGetNumFrames(sprite.data());
    if (n == 0) return;
    QEL_RLEBlitToSurface(QEL_SpriteGetFrame(sprite.data(), static_cast<INT>((SDL_GetTicks() / 150) % n)),
                         gpScreen, QEL_XY(0, 0));
}

} // namespace

void QEL_EndingSetEffectSprite(WORD wSpriteNum)
{
    g_wCurEffectSprite = wSpriteNum;
}

void QEL_ShowFBP(WORD wChunkNum, WORD wFade)
{
    std::vector<BYTE> picture(QEL_FBP_SIZE);
    QEL_LoadFBP(wChunkNum, picture.data());
    const std::vector<BYTE> effect = QEL_LoadEffectSprite();

    if (wFade != 0)
    {
        VIDEO_BackupScreen();
        LPBYTE bak = static_cast<LPBYTE>(gpScreenBak->pixels);
        const INT iPitch = gpScreenBak->pitch;
        const INT nBytes = iPitch * gpScreenBak->h;
        const unsigned uWait = (static_cast<unsigned>(wFade) + 1) * 10;
        // Colour ramps (high nibbles) change at once; brightness walks a step per round, in
        // six interleaved passes over the pixels.
        for (int j = 0; j < 16; j++)
            for (int phase : rgIndex)
            {
                for (INT k = phase; k < nBytes; k += 6)
                {
                    const INT x = k % iPitch, y = k / iPitch;
                    if (x >= QEL_FBP_WIDTH) continue;
                    bak[k] = VIDEO_RampFadePixel(picture[y * QEL_FBP_WIDTH + x], bak[k], j);
                }
                VIDEO_RestoreScreen();
                QEL_DrawEffectSprite(effect);
                VIDEO_UpdateScreen(nullptr);
                UTIL_Delay(uWait);
            }
    }
    if (wChunkNum != kFbpNoRedraw) QEL_FBPBlitToSurface(picture.data(), gpScreen);
    VIDEO_UpdateScreen(nullptr);
}

void QEL_ScrollFBP(WORD wChunkNum, WORD wScrollSpeed, BOOL fScrollDown)
{
    std::vector<BYTE> picture(QEL_FBP_SIZE);
    if (!QEL_LoadFBP(wChunkNum, picture.data())) return;
    const std::vector<BYTE> effect = QEL_LoadEffectSprite();
    VIDEO_BackupScreen();
    const LPCBYTE old = static_cast<LPCBYTE>(gpScreenBak->pixels);
    const INT iOldPitch = gpScreenBak->pitch;
    const unsigned uWait = 800u / (wScrollSpeed == 0 ? 1u : wScrollSpeed);

    // 200 steps slide the picture in; 20 more show it finished, still waving and animated.
    for (int i = 0; i < 220; i++)
    {
        const int m = std::min(i, QEL_FBP_HEIGHT);
        if (fScrollDown)
        {
            QEL_CopyPictureRows(old, iOldPitch, 0, m, QEL_FBP_HEIGHT - m);
            QEL_CopyPictureRows(picture.data(), QEL_FBP_WIDTH, QEL_FBP_HEIGHT - m, 0, m);
        }
        else
        {
            QEL_CopyPictureRows(old, iOldPitch, m, 0, QEL_FBP_HEIGHT - m);
            QEL_CopyPictureRows(picture.data(), QEL_FBP_WIDTH, 0, QEL_FBP_HEIGHT - m, m);
        }
        QEL_ApplyWave(gpScreen);
        QEL_DrawEffectSprite(effect);
        VIDEO_UpdateScreen(nullptr);
        if (gpGlobals->fNeedToFadeIn)
        {
            QEL_FadeIn(gpGlobals->wNumPalette, gpGlobals->fNightPalette, 1);
            gpGlobals->fNeedToFadeIn = FALSE;
        }
        UTIL_Delay(uWait);
    }
    QEL_FBPBlitToSurface(picture.data(), gpScreen);
    VIDEO_UpdateScreen(nullptr);
}
