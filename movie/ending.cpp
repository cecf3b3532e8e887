// The ending: movies, pictures walked in and scrolled in with music, and the animated pan.
#include "audio/rixplay.h"
#include "audio/sound.h"
#include "core/play.h"
#include "core/util.h"
#include "data/global.h"
#include "movie/aviplay.h"
#include "movie/rngplay.h"
#include "scene/scene.h"
#include "video/palette.h"
#include "video/video.h"

#include <algorithm>

namespace
{

constexpr WORD kFbpAnimUpper = 69, kFbpAnimLower = 70;
constexpr WORD kMgoAnimOverlay = 571, kMgoAnimFigure = 572, kMgoPetals = 635;
constexpr DWORD kOverlayMax = 64000, kFigureMax = 6000;
// The overlay chunk carries a second bitmap of its own at this offset, after its sprite set.
constexpr DWORD kOverlayBitmapOffset = 33860;

void QEL_ClearScreen()
{
    // This only fills the surface with index 0, whose colour depends on the palette; it does not
    // present the result itself.
    SDL_FillRect(gpScreen, nullptr, 0);
}

// Music from a CD track when one plays, else the RIX song.
void QEL_PlayEndingMusic(INT iTrack, INT iSong)
{
    if (!SOUND_PlayCDA(iTrack)) RIX_Play(iSong, TRUE, 0);
}

} // namespace

void QEL_EndingAnimation()
{
    std::vector<BYTE> upper(QEL_FBP_SIZE), lower(QEL_FBP_SIZE);
    QEL_LoadFBP(kFbpAnimUpper, upper.data());
    QEL_LoadFBP(kFbpAnimLower, lower.data());

    // The overlay's sprite set must end before its extra bitmap; each part is checked alone.
    std::vector<BYTE> overlay(kOverlayMax + QEL_SPRITE_PADDING, 0);
    const INT nOverlay =
        QEL_MKFDecompressChunk(overlay.data(), kOverlayMax, kMgoAnimOverlay, gpGlobals->f.fpMGO);
    // Both point into the overlay buffer, which must outlive the loop below, and stay null when
    // their part fails its check.
    LPCBITMAPRLE lpOverlayTop = nullptr, lpOverlayBottom = nullptr;
    if (nOverlay > 0)
    {
        const DWORD cbSet =
            std::min<DWORD>(static_cast<DWORD>(nOverlay) + QEL_SPRITE_PADDING, kOverlayBitmapOffset);
        if (QEL_SpriteIsValid(overlay.data(), cbSet)) lpOverlayTop = QEL_SpriteGetFrame(overlay.data(), 0);
        // The size test comes first because the subtraction is unsigned and would wrap for a chunk
        // that ends before the offset.
        if (static_cast<DWORD>(nOverlay) > kOverlayBitmapOffset &&
            QEL_RLEIsValid(overlay.data() + kOverlayBitmapOffset,
                           static_cast<DWORD>(nOverlay) - kOverlayBitmapOffset))
            lpOverlayBottom = overlay.data() + kOverlayBitmapOffset;
    }
    const std::vector<BYTE> figure = QEL_LoadMGOSprite(kMgoAnimFigure, kFigureMax);

    gpGlobals->wScreenWave = 2;
    INT yFigure = 180;
    for (int i = 0; i < 400; i++)
    {
        // A pan upwards at half a row a frame, the overlay scrolling down with it.
        const int h = i / 2;
        // At i = 100, h is 50: rows 0 to 149 of the lower picture go to screen rows 50 to 199, and
        // rows 150 to 199 of the upper one to rows 0 to 49.
        QEL_CopyPictureRows(lower.data(), QEL_FBP_WIDTH, 0, h, QEL_FBP_HEIGHT - h);
        QEL_CopyPictureRows(upper.data(), QEL_FBP_WIDTH, QEL_FBP_HEIGHT - h, 0, h);
        // The wave is applied before the overlay and the figure are drawn, so only the background
        // is bent.
        QEL_ApplyWave(gpScreen);
        // The two overlay parts stay 200 rows apart and move a row a frame, twice the speed of the
        // pan: the top one from -400 to -1, the bottom one from -200 to 199.
        QEL_RLEBlitToSurface(lpOverlayTop, gpScreen, QEL_XY(0, i - 400));
        QEL_RLEBlitToSurface(lpOverlayBottom, gpScreen, QEL_XY(0, i - 200));
        // The figure rises on odd frames, from 180 to 80 by frame 199, and then stays there.
        if (i & 1) yFigure--;
        if (yFigure < 80) yFigure = 80;
        if (!figure.empty())
            QEL_RLEBlitToSurface(
                QEL_SpriteGetFrame(figure.data(), static_cast<INT>((SDL_GetTicks() / 50) % 4)), gpScreen,
                QEL_XY(220, yFigure));
        VIDEO_UpdateScreen(nullptr);
        if (gpGlobals->fNeedToFadeIn)
        {
            QEL_FadeIn(gpGlobals->wNumPalette, gpGlobals->fNightPalette, 1);
            gpGlobals->fNeedToFadeIn = FALSE;
        }
        UTIL_Delay(50);
    }
    gpGlobals->wScreenWave = 0;
}

void QEL_EndingScreen()
{
    RIX_Play(26, TRUE, 0);
    QEL_RNGPlay(gpGlobals->iCurPlayingRNG, 110, 150, 7);
    // RNG frames only change the previous picture, so this call continues on what the first left
    // on gpScreen; drawing between the two would show through. The speeds give 114 ms and then 88
    // ms a frame.
    QEL_RNGPlay(gpGlobals->iCurPlayingRNG, 151, 999, 9);
    QEL_FadeOut(2);

    RIX_Play(25, TRUE, 0);
    QEL_ShowFBP(75, 0);
    QEL_FadeIn(5, FALSE, 1);
    QEL_ScrollFBP(74, 15, TRUE);
    QEL_FadeOut(1);

    QEL_ClearScreen();
    QEL_SetPalette(4, FALSE);
    QEL_EndingAnimation();
    gpGlobals->wNumPalette = 4;
    RIX_Play(0, FALSE, 1.0f);
    QEL_ColorFade(7, 15, FALSE);

    QEL_PlayEndingMusic(2, 17);
    // The pixels that a movie's frames skip keep their old value, so leftovers of the last scene
    // would stay visible without this.
    QEL_ClearScreen();
    QEL_SetPalette(0, FALSE);
    QEL_RNGPlay(11, 0, 999, 7);
    QEL_FadeOut(2);

    QEL_ClearScreen();
    QEL_SetPalette(8, FALSE);
    QEL_RNGPlay(10, 0, 999, 6);

    QEL_EndingSetEffectSprite(0);
    // A fade of 10 means 96 steps of 110 ms, about 10.6 s before any drawing time.
    QEL_ShowFBP(77, 10);
    VIDEO_BackupScreen();
    QEL_EndingSetEffectSprite(kMgoPetals);
    QEL_ShowFBP(76, 7);
    QEL_SetPalette(5, FALSE);
    QEL_ShowFBP(73, 7);
    QEL_ScrollFBP(72, 15, TRUE);
    QEL_ShowFBP(71, 7);
    QEL_ShowFBP(68, 7);
    // The first showing of 68 leaves the sprite's last frame on gpScreen. With the sprite now off,
    // the second showing starts from that screen and walks those pixels into the plain picture.
    QEL_EndingSetEffectSprite(0);
    QEL_ShowFBP(68, 6);

    QEL_WaitForKey(0);
    RIX_Play(0, FALSE, 0.5f);
    UTIL_Delay(500);

    QEL_PlayEndingMusic(13, 9);
    // Nine pictures, each 220 steps of 800 / 15 = 53 ms, nearly 12 s. Each one pushes out the
    // picture before it, still on gpScreen.
    for (WORD w = 67; w >= 59; w--) QEL_ScrollFBP(w, 15, TRUE);

    RIX_Play(0, FALSE, 3.0f);
    QEL_FadeOut(3);
}
