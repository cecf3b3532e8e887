/*
 * Puts the trademark and title screens on gpScreen and picks one of the built-in screens from the
 * last five characters of a movie name. Pictures and sprites are expanded from their archives by
 * two loaders that the ending and the picture effects also use, and both need gpGlobals. A picture
 * goes through a flat 320-byte-pitch buffer and is then copied by rows, while a sprite is checked
 * on loading and drawn from its frames. The title screen keeps its own timing and input loop, and
 * changes the loaded title bitmap in memory to reveal it.
 */
#include "movie/aviplay.h"

#include "audio/rixplay.h"
#include "audio/sound.h"
#include "core/input.h"
#include "core/util.h"
#include "data/global.h"
#include "movie/rngplay.h"
#include "video/palette.h"
#include "video/video.h"

#include <algorithm>

WORD g_wCurEffectSprite = 0;

namespace
{

constexpr WORD kFbpTitleUpper = 3, kFbpTitleLower = 4;
constexpr WORD kMgoTitle = 71, kMgoCranes = 73;
constexpr DWORD kTitleSpriteMax = 32000;
constexpr int kCranes = 9, kCraneFrames = 8;
constexpr Uint32 kTitleFrameMs = 85, kTitleFadeMs = 15000;

struct CRANE
{
    INT x, y, iFrame;
};

// The height field of a bitmap's header, behind the optional 02 00 00 00 marker.
LPBYTE QEL_RLEHeightField(LPBYTE lpBitmap)
{
    const bool fMarker = lpBitmap[0] == 2 && lpBitmap[1] == 0 && lpBitmap[2] == 0 && lpBitmap[3] == 0;
    return lpBitmap + (fMarker ? 6 : 2);
}

// The low byte goes first: 300 (0x012C) is stored as 2C 01. Only the header changes, so the pixel
// data must still hold at least wHeight rows.
void QEL_SetRLEHeight(LPBYTE lpBitmap, WORD wHeight)
{
    LPBYTE p = QEL_RLEHeightField(lpBitmap);
    p[0] = static_cast<BYTE>(wHeight & 0xFF);
    p[1] = static_cast<BYTE>(wHeight >> 8);
}

// Palette scaled by t / 15000, each component truncated.
void QEL_TitlePalette(const SDL_Color rgFull[256], Uint32 t, SDL_Color rgOut[256])
{
    for (int i = 0; i < 256; i++)
    {
        // With t at 7500 a component of 200 becomes 100. t must not exceed 15000, or the quotient
        // could pass 255 and be cut off by the cast.
        rgOut[i].r = static_cast<Uint8>(rgFull[i].r * t / kTitleFadeMs);
        rgOut[i].g = static_cast<Uint8>(rgFull[i].g * t / kTitleFadeMs);
        rgOut[i].b = static_cast<Uint8>(rgFull[i].b * t / kTitleFadeMs);
        rgOut[i].unused = 0;
    }
}

} // namespace

bool QEL_LoadFBP(WORD wChunkNum, BYTE lpBuffer[QEL_FBP_SIZE])
{
    // Clearing first means that a picture which expands to fewer bytes ends in index 0, and that
    // the buffer is defined even without gpGlobals.
    memset(lpBuffer, 0, QEL_FBP_SIZE);
    if (gpGlobals == nullptr) return false;
    if (QEL_MKFDecompressChunk(lpBuffer, QEL_FBP_SIZE, wChunkNum, gpGlobals->f.fpFBP) > 0) return true;
    // A failed expansion may have written part of the picture.
    memset(lpBuffer, 0, QEL_FBP_SIZE);
    return false;
}

std::vector<BYTE> QEL_LoadMGOSprite(WORD wChunkNum, DWORD cbMax)
{
    if (gpGlobals == nullptr) return {};
    std::vector<BYTE> sprite(cbMax + QEL_SPRITE_PADDING, 0);
    const INT n = QEL_MKFDecompressChunk(sprite.data(), cbMax, wChunkNum, gpGlobals->f.fpMGO);
    // The zeroed padding behind the data counts as part of the set, so the check covers n bytes
    // plus the padding, not the whole buffer.
    if (n <= 0 || !QEL_SpriteIsValid(sprite.data(), static_cast<DWORD>(n) + QEL_SPRITE_PADDING)) return {};
    return sprite;
}

// Nothing is clipped: both row ranges must lie inside their pictures. A count of 0 copies nothing,
// which lets callers pass an empty part of a split screen.
void QEL_CopyPictureRows(LPCBYTE lpSrc, INT iSrcPitch, INT iSrcRow, INT iDstRow, INT nRows)
{
    LPBYTE dst = static_cast<LPBYTE>(gpScreen->pixels);
    for (INT k = 0; k < nRows; k++)
        memcpy(dst + (iDstRow + k) * gpScreen->pitch, lpSrc + (iSrcRow + k) * iSrcPitch, QEL_FBP_WIDTH);
}

int QEL_PlayAVI(const char* szFilename)
{
    if (szFilename == nullptr) return 0;
    const size_t n = strlen(szFilename);
    // Each tail compared below is five characters long, so a shorter name would put the pointer
    // before the string. The comparison is case-sensitive and ignores what comes before: "11.avi"
    // also matches "1.avi".
    if (n < 5) return 0;
    const char* tail = szFilename + n - 5;
    if (strcmp(tail, "1.avi") == 0)
        QEL_TrademarkScreen();
    else if (strcmp(tail, "2.avi") == 0)
        QEL_SplashScreen();
    else if (strcmp(tail, "6.avi") == 0)
        QEL_EndingScreen();
    return 0;
}

void QEL_TrademarkScreen()
{
    QEL_SetPalette(3, FALSE);
    // Frame 1000 is only an upper bound, as playback stops at the first frame it cannot show.
    // Speed 25 gives 800 / 25 = 32 ms a frame.
    QEL_RNGPlay(6, 0, 1000, 25);
    UTIL_Delay(1000);
    QEL_FadeOut(1);
}

void QEL_SplashScreen()
{
    const SDL_Color* lpPalette = QEL_GetPalette(1, FALSE);
    if (lpPalette == nullptr)
    {
        fprintf(stderr, "ERROR: QEL_SplashScreen(): palette == NULL\n");
        return;
    }
    SDL_Color rgFull[256], rgCurrent[256];
    // Each fade step scales this copy, not the previous step's result, so the truncation does not
    // add up.
    memcpy(rgFull, lpPalette, sizeof(rgFull));

    std::vector<BYTE> upper(QEL_FBP_SIZE), lower(QEL_FBP_SIZE);
    QEL_LoadFBP(kFbpTitleUpper, upper.data());
    QEL_LoadFBP(kFbpTitleLower, lower.data());

    // A title or crane set that is missing or broken is simply not drawn.
    std::vector<BYTE> title = QEL_LoadMGOSprite(kMgoTitle, kTitleSpriteMax);
    const std::vector<BYTE> cranes = QEL_LoadMGOSprite(kMgoCranes, kTitleSpriteMax);
    LPBYTE lpTitle = title.empty() ? nullptr : const_cast<LPBYTE>(QEL_SpriteGetFrame(title.data(), 0));
    const WORD wTitleHeight = static_cast<WORD>(QEL_RLEGetHeight(lpTitle));
    WORD wShownHeight = 0;
    // The real height was saved above. From here the header says how many rows are drawn: 0 now,
    // one more each frame.
    if (lpTitle != nullptr) QEL_SetRLEHeight(lpTitle, 0);

    CRANE rgCranes[kCranes];
    for (CRANE& c : rgCranes)
    {
        c.x = RandomLong(300, 600);
        c.y = RandomLong(0, 80);
        c.iFrame = RandomLong(0, kCraneFrames);
    }

    const BOOL fCD = SOUND_PlayCDA(7);
    if (!fCD) RIX_Play(5, TRUE, 2.0f);

    // Pending events are taken in before the keys are cleared, so that a key pressed earlier does
    // not end the title at once.
    QEL_ProcessEvent();
    QEL_ClearKeyState();
    const Uint32 dwStart = SDL_GetTicks();
    Uint32 t = 0;
    INT p = 200;
    DWORD dwFrame = 0;

    for (;;)
    {
        const Uint32 dwFrameStart = SDL_GetTicks();
        t = dwFrameStart - dwStart;
        if (t < kTitleFadeMs)
        {
            QEL_TitlePalette(rgFull, t, rgCurrent);
            VIDEO_SetPalette(rgCurrent);
        }

        // The view pans up from the lower picture to the upper one, a row a frame.
        if (p > 1) p--;
        // On the first frame p is 199: row 199 of the upper picture lands on screen row 0 and rows
        // 0 to 198 of the lower one fill the rest. p stops at 1 after 199 frames, about 17 s.
        QEL_CopyPictureRows(upper.data(), QEL_FBP_WIDTH, p, 0, QEL_FBP_HEIGHT - p);
        QEL_CopyPictureRows(lower.data(), QEL_FBP_WIDTH, 0, QEL_FBP_HEIGHT - p, p);

        for (CRANE& c : rgCranes)
        {
            if (dwFrame & 1) c.iFrame = (c.iFrame + 1) % kCraneFrames;
            // During the pan the cranes sink one row on every other frame, half the speed of the
            // background.
            if (p > 1 && (p & 1)) c.y++;
            if (!cranes.empty())
                QEL_RLEBlitToSurface(QEL_SpriteGetFrame(cranes.data(), c.iFrame), gpScreen, QEL_XY(c.x, c.y));
            c.x--;
        }
        dwFrame++;

        if (lpTitle != nullptr)
        {
            if (wShownHeight < wTitleHeight) QEL_SetRLEHeight(lpTitle, ++wShownHeight);
            QEL_RLEBlitToSurface(lpTitle, gpScreen, QEL_XY(255, 10));
        }
        VIDEO_UpdateScreen(nullptr);

        if (g_InputState.dwKeyPress & (kKeyMenu | kKeySearch)) break;
        // Input is pumped while waiting, so a key is noticed after the next frame is drawn. The
        // unsigned difference stays right when the tick counter wraps.
        while (SDL_GetTicks() - dwFrameStart < kTitleFrameMs)
        {
            QEL_ProcessEvent();
            SDL_Delay(1);
        }
    }

    if (lpTitle != nullptr)
    {
        // A key after ten frames leaves only ten rows showing; the saved height brings back the
        // whole title.
        QEL_SetRLEHeight(lpTitle, wTitleHeight);
        QEL_RLEBlitToSurface(lpTitle, gpScreen, QEL_XY(255, 10));
    }
    VIDEO_UpdateScreen(nullptr);

    // A key before the end of the fade finishes it quickly: 250 ms of fade time every 8 ms,
    // up to the full palette.
    if (t < kTitleFadeMs)
    {
        for (;;)
        {
            // From t = 0 this takes 60 steps with 59 waits, about half a second. The minimum makes
            // t land exactly on 15000, which the exit test below relies on.
            t = std::min(t + 250, kTitleFadeMs);
            QEL_TitlePalette(rgFull, t, rgCurrent);
            VIDEO_SetPalette(rgCurrent);
            if (t == kTitleFadeMs) break;
            UTIL_Delay(8);
        }
        UTIL_Delay(500);
    }

    if (!fCD) RIX_Play(0, FALSE, 1.0f);
    QEL_FadeOut(1);
}
