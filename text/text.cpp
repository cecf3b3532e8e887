/*
 * Runs the dialog boxes: places a box, types its lines out character by character and waits for
 * keys between pages. The state lives in g_TextLib and carries over between calls, so the order is
 * QEL_StartDialog, QEL_ShowDialogText per line, then QEL_ClearDialog or QEL_EndDialog. The line
 * counter ties them together: zero means a fresh page, where a title may come and the screen is
 * backed up, while a full page waits, restores the backup and starts again. Centre-window messages
 * bypass the counter and finish in a single call.
 */
#include "text/text.h"

#include "battle/battle.h"
#include "core/input.h"
#include "core/util.h"
#include "data/global.h"
#include "scene/script.h"
#include "text/font.h"
#include "ui/ui.h"
#include "video/palette.h"
#include "video/video.h"

#include <memory>
#include <new>

INT QEL_InitText()
{
    FILE* fpMsg = UTIL_OpenRequiredFile("m.msg");
    FILE* fpWord = UTIL_OpenRequiredFile("word.dat");
    const INT r = QEL_LoadText(fpWord, fpMsg, gpGlobals != nullptr ? gpGlobals->f.fpSSS : nullptr,
                               gpGlobals != nullptr ? gpGlobals->f.fpDATA : nullptr);
    // Both files can be closed now because QEL_LoadText has read them into memory.
    UTIL_CloseFile(fpWord);
    UTIL_CloseFile(fpMsg);
    return r;
}

// In a battle the picture is presented once per script, before its first dialog shows.
static void QEL_PresentBattleOnce()
{
    if (gpGlobals == nullptr || !gpGlobals->fInBattle || g_fUpdatedInBattle) return;
    VIDEO_UpdateScreen(nullptr);
    g_fUpdatedInBattle = TRUE;
}

static BOOL QEL_IsCentrePlace(BYTE bPlace)
{
    return bPlace == kDialogCenter || bPlace == kDialogCenterWindow;
}

// Reads the face picture into lpBuf; TRUE when it is a drawable bitmap.
static BOOL QEL_ReadFace(INT iNumCharFace, LPBYTE lpBuf)
{
    if (gpGlobals == nullptr) return FALSE;
    const INT n =
        QEL_MKFReadChunk(lpBuf, QEL_FACE_BUFFER_SIZE, static_cast<DWORD>(iNumCharFace), gpGlobals->f.fpRGM);
    return n > 0 && QEL_RLEIsValid(lpBuf, static_cast<DWORD>(n));
}

void QEL_StartDialog(BYTE bDialogLocation, BYTE bFontColor, INT iNumCharFace, BOOL fPlayingRNG)
{
    TEXTLIB& t = g_TextLib;
    QEL_PresentBattleOnce();
    t.bIcon = 0;
    t.posIcon = 0;
    t.nCurrentDialogLine = 0;
    t.posDialogTitle = QEL_XY(12, 8);
    t.fUserSkip = FALSE;
    if (bFontColor != 0) t.bCurrentFontColor = bFontColor;

    if (fPlayingRNG && iNumCharFace)
    {
        // QEL_ShowDialogText makes no backup of its own while fPlayingRNG is set, so the picture
        // that later pages restore is saved here, before the face is drawn.
        VIDEO_BackupScreen();
        t.fPlayingRNG = TRUE;
    }

    switch (bDialogLocation)
    {
        case kDialogUpper:
        case kDialogLower:
            if (iNumCharFace > 0)
            {
                const bool fUpper = bDialogLocation == kDialogUpper;
                // A failed allocation or read only leaves the picture out; the text still takes
                // the positions meant for a face.
                std::unique_ptr<BYTE[]> face(new (std::nothrow) BYTE[QEL_FACE_BUFFER_SIZE]);
                if (face && QEL_ReadFace(iNumCharFace, face.get()))
                {
                    const DWORD w = QEL_RLEGetWidth(face.get()), h = QEL_RLEGetHeight(face.get());
                    // Centred on (48, 55) or (270, 144): a face 80 pixels wide starts at x 8 in
                    // the upper box and 230 in the lower.
                    int x = (fUpper ? 48 : 270) - static_cast<int>(w / 2);
                    int y = (fUpper ? 55 : 144) - static_cast<int>(h / 2);
                    if (fUpper)
                    {
                        if (x < 0) x = 0;
                        if (y < 0) y = 0;
                    }
                    QEL_RLEBlitToSurface(face.get(), gpScreen, QEL_XY(x, y));
                    if (fUpper)
                    {
                        const SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y),
                                               static_cast<Uint16>(w), static_cast<Uint16>(h)};
                        VIDEO_UpdateScreen(&rect);
                    }
                    else
                    {
                        VIDEO_UpdateScreen(nullptr);
                    }
                }
                t.posDialogTitle = fUpper ? QEL_XY(80, 8) : QEL_XY(4, 108);
                t.posDialogText = fUpper ? QEL_XY(96, 26) : QEL_XY(20, 126);
            }
            else
            {
                t.posDialogTitle = bDialogLocation == kDialogUpper ? QEL_XY(12, 8) : QEL_XY(12, 108);
                t.posDialogText = bDialogLocation == kDialogUpper ? QEL_XY(44, 26) : QEL_XY(44, 126);
            }
            break;
        case kDialogCenter:
            t.posDialogText = QEL_XY(80, 40);
            break;
        case kDialogCenterWindow:
            t.posDialogText = QEL_XY(160, 40);
            break;
        default:
            break;
    }
    t.bDialogPosition = bDialogLocation;
}

// The decimal number at lpsz (digits only), saturating so a long run of digits cannot overflow.
static INT QEL_ReadDigits(LPCSTR lpsz)
{
    // Growth stops above 100000, so the result is at most 1000009 and still fits an INT after a
    // caller multiplies it by 80; "1234567" reads as 123456.
    INT v = 0;
    for (; *lpsz >= '0' && *lpsz <= '9'; lpsz++) v = v > 100000 ? v : v * 10 + (*lpsz - '0');
    return v;
}

static BOOL QEL_IsTitleLine(LPCSTR lpszText, size_t len)
{
    const BYTE* b = reinterpret_cast<const BYTE*>(lpszText);
    if (len >= 1 && b[len - 1] == ':') return TRUE;
    if (len < 2) return FALSE;
    const BYTE b1 = b[len - 2], b2 = b[len - 1];
    return (b1 == 0xA1 && (b2 == 0x47 || b2 == 0xC3)) || (b1 == 0xA3 && b2 == 0xBA);
}

static void QEL_ShowCentreWindow(LPCSTR lpszText)
{
    const TEXTLIB& t = g_TextLib;
    const int len = static_cast<int>(strlen(lpszText));
    const int x = QEL_X(t.posDialogText), y = QEL_Y(t.posDialogText);
    // Half of 8 pixels per byte. Six bytes at x 160 give boxX 136, a box length of 3, text at 144
    // and a rectangle 80 wide. An odd length rounds the box up, so the text moves 4 pixels right
    // to stay in its middle.
    const int boxX = x - 4 * len;
    LPBOX box = QEL_CreateSingleLineBox(QEL_XY(boxX, y), (len + 1) / 2, TRUE);
    QEL_DrawText(lpszText, QEL_XY(boxX + 4 * (len % 2) + 8, y + 10), 0, FALSE, FALSE);
    const int w = 2 * (176 - boxX);
    const SDL_Rect rect = {static_cast<Sint16>(boxX), static_cast<Sint16>(y),
                           static_cast<Uint16>(w > 0 ? (w < 0xFFFF ? w : 0xFFFF) : 0), 64};
    VIDEO_UpdateScreen(&rect);
    QEL_DialogWaitForKey();
    QEL_DeleteBox(box);
    VIDEO_UpdateScreen(&rect);
    // The line counter is still zero, so this does not wait for a second key. It also resets the
    // place, so another centre-window message needs a new QEL_StartDialog.
    QEL_EndDialog();
}

void QEL_ShowDialogText(LPCSTR lpszText)
{
    TEXTLIB& t = g_TextLib;
    if (lpszText == nullptr) lpszText = "";
    QEL_ClearKeyState();
    t.bIcon = 0;
    QEL_PresentBattleOnce();

    if (t.nCurrentDialogLine > 3)
    {
        // The box is full: the next line opens a new one.
        QEL_DialogWaitForKey();
        t.nCurrentDialogLine = 0;
        // Wipes the old page by bringing back the backup; the counter must be zero again so that
        // the line below is treated as a first line.
        VIDEO_RestoreScreen();
        VIDEO_UpdateScreen(nullptr);
    }

    if (t.bDialogPosition == kDialogCenterWindow)
    {
        // A running battle of the time-charging rules tells it on its message line instead.
        if (gpGlobals != nullptr && gpGlobals->fInBattle && g_Battle.BattleResult == kBattleResultOnGoing &&
            !QEL_BattleIsTurnBased())
            QEL_BattleUIShowText(lpszText, 1400);
        else
            QEL_ShowCentreWindow(lpszText);
        return;
    }

    const size_t len = strlen(lpszText);
    if (t.nCurrentDialogLine == 0)
    {
        if (t.bDialogPosition != kDialogCenter && QEL_IsTitleLine(lpszText, len))
        {
            // A title is not counted, so the next line still finds the counter at zero. The backup
            // made then includes the title, which therefore stays on later pages.
            QEL_DrawText(lpszText, t.posDialogTitle, 0x8C, TRUE, TRUE);
            return;
        }
        if (!t.fPlayingRNG) VIDEO_BackupScreen();
    }

    int x = QEL_X(t.posDialogText);
    const int y = QEL_Y(t.posDialogText) + 18 * t.nCurrentDialogLine;
    size_t i = 0;
    while (i < len)
    {
        const char c = lpszText[i];
        switch (c)
        {
            case '-':
                // Each mark toggles between its own colour and 0x4F. The colour is kept in
                // g_TextLib, so an unclosed mark also colours the following lines. In "-there-"
                // the first '-' sets 0x8D and the second returns to 0x4F.
                t.bCurrentFontColor = t.bCurrentFontColor == 0x8D ? 0x4F : 0x8D;
                i++;
                continue;
            case '"':
                t.bCurrentFontColor = t.bCurrentFontColor == 0x2D ? 0x4F : 0x2D;
                i++;
                continue;
            case '(':
                t.bIcon = 2;
                i++;
                continue;
            case ')':
                t.bIcon = 1;
                i++;
                continue;
            case '$':
                // "$50" sets 50 * 10 / 7 = 71, a delay of 71 * 8 = 568 per character. The step is
                // '$' and two more bytes, cut at the end of the line, however many digits were
                // read.
                t.iDelayTime = QEL_ReadDigits(lpszText + i + 1) * 10 / 7;
                i = i + 3 < len ? i + 3 : len;
                continue;
            case '~':
                // "~70" delays 70 * 80 / 7 = 800 and ends the line: the rest is not shown, and
                // with the counter at zero QEL_ClearDialog waits for no key.
                UTIL_Delay(static_cast<unsigned>(QEL_ReadDigits(lpszText + i + 1) * 80 / 7));
                t.nCurrentDialogLine = 0;
                t.fUserSkip = FALSE;
                return;
            case '\\':
                i++;
                if (i >= len) continue;
                break;
            default:
                break;
        }

        // One character: a single byte below 0x80, else a two-byte character.
        char ch[3] = {lpszText[i], 0, 0};
        // A lead byte at the very end is passed alone; QEL_DrawTextOnSurface draws nothing for it,
        // though x still moves on by 8.
        const bool fWide = static_cast<BYTE>(lpszText[i]) >= 0x80 && i + 1 < len;
        if (fWide) ch[1] = lpszText[i + 1];
        i += fWide ? 2 : 1;
        QEL_DrawText(ch, QEL_XY(x, y), t.bCurrentFontColor, TRUE, TRUE);
        x += fWide ? 16 : 8;

        if (!t.fUserSkip)
        {
            // Cleared before each delay, so only a key pressed during it counts. One press types
            // the rest without delays, including later lines, until a key wait or another reset
            // clears fUserSkip.
            QEL_ClearKeyState();
            UTIL_Delay(static_cast<unsigned>(t.iDelayTime > 0 ? t.iDelayTime * 8 : 0));
            if (g_InputState.dwKeyPress & (kKeySearch | kKeyMenu)) t.fUserSkip = TRUE;
        }
    }

    t.posIcon = QEL_XY(x, y);
    t.nCurrentDialogLine++;
}

void QEL_DialogWaitForKey()
{
    TEXTLIB& t = g_TextLib;
    const bool fCentre = QEL_IsCentrePlace(t.bDialogPosition);

    SDL_Color rgPalette[256];
    const SDL_Color* scene =
        gpGlobals != nullptr ? QEL_GetPalette(gpGlobals->wNumPalette, gpGlobals->fNightPalette) : nullptr;
    if (scene == nullptr) scene = VIDEO_GetPalette();
    // Two copies are needed: the loop rotates rgPalette, while rgScene keeps the colours to put
    // back afterwards.
    memcpy(rgPalette, scene, sizeof(rgPalette));
    SDL_Color rgScene[256];
    memcpy(rgScene, rgPalette, sizeof(rgScene));

    if (!fCentre)
    {
        // The icon set comes from the data as read; one that does not hold together draws nothing.
        LPCBITMAPRLE icon = QEL_SpriteIsValid(t.bufDialogIcons, sizeof(t.bufDialogIcons))
                                ? QEL_SpriteGetFrame(t.bufDialogIcons, t.bIcon)
                                : nullptr;
        if (icon != nullptr)
        {
            QEL_RLEBlitToSurface(icon, gpScreen, t.posIcon);
            const SDL_Rect rect = {QEL_X(t.posIcon), QEL_Y(t.posIcon), 16, 16};
            VIDEO_UpdateScreen(&rect);
        }
    }

    QEL_ClearKeyState();
    while (true)
    {
        UTIL_Delay(100);
        if (!fCentre)
        {
            const SDL_Color first = rgPalette[0xF9];
            // Each pass moves the six entries down by one, 0xF9 wrapping round to 0xFE, so the
            // colours are back in place after six passes.
            for (int i = 0xF9; i < 0xFE; i++) rgPalette[i] = rgPalette[i + 1];
            rgPalette[0xFE] = first;
            VIDEO_SetPalette(rgPalette);
        }
        if (g_InputState.dwKeyPress != 0) break;
    }

    if (!fCentre) VIDEO_SetPalette(rgScene);
    QEL_ClearKeyState();
    t.fUserSkip = FALSE;
}

void QEL_ClearDialog(BOOL fWaitForKey)
{
    TEXTLIB& t = g_TextLib;
    // With only a title shown the counter is zero, so there is no wait.
    if (t.nCurrentDialogLine > 0 && fWaitForKey) QEL_DialogWaitForKey();
    t.nCurrentDialogLine = 0;
    // Only the centre place falls back to the upper defaults; other boxes keep their place and
    // colour for the next page.
    if (t.bDialogPosition == kDialogCenter)
    {
        t.posDialogTitle = QEL_XY(12, 8);
        t.posDialogText = QEL_XY(44, 26);
        t.bCurrentFontColor = 0x4F;
        t.bDialogPosition = kDialogUpper;
    }
}

void QEL_EndDialog()
{
    TEXTLIB& t = g_TextLib;
    // Must come before the resets: the wait reads bDialogPosition to decide whether to show the
    // icon and rotate the palette.
    QEL_ClearDialog(TRUE);
    t.posDialogTitle = QEL_XY(12, 8);
    t.posDialogText = QEL_XY(44, 26);
    t.bCurrentFontColor = 0x4F;
    t.bDialogPosition = kDialogUpper;
    t.fUserSkip = FALSE;
    t.fPlayingRNG = FALSE;
}

void QEL_DialogSetDelayTime(INT iDelayTime)
{
    g_TextLib.iDelayTime = iDelayTime;
}

BOOL QEL_IsInDialog()
{
    // Also FALSE while only a title is shown, and after a '~' line.
    return g_TextLib.nCurrentDialogLine != 0;
}

BOOL QEL_DialogIsPlayingRNG()
{
    return g_TextLib.fPlayingRNG;
}
