/*
 * Draws the boxes, menus and numbers of the interface from one sprite set. QEL_LoadUI must succeed
 * before anything is drawn; it publishes the set only after checking it, and the drawing code
 * looks frames up through QEL_UIFrame. Boxes are tiled from frames and can save the screen under
 * them, which QEL_DeleteBox puts back. QEL_ReadMenu runs its own loop of input and redrawing until
 * an entry is chosen or the menu is cancelled, and tells an optional callback which entry is
 * current.
 */
#include "ui/ui.h"
#include "ui/ui_seam.h"

#include "core/input.h"
#include "data/global.h"
#include "text/font.h"
#include "text/words.h"
#include "video/video.h"

#include <algorithm>
#include <new>

LPSPRITE gpSpriteUI = nullptr;
DWORD g_dwSpriteUISize = 0;

INT QEL_LoadUI(FILE* fpDATA)
{
    // Dropping the old set first avoids a leak on reload; it also means that a failed load leaves
    // no set at all.
    QEL_FreeUI();
    const INT iSize = QEL_MKFGetChunkSize(9, fpDATA);
    if (iSize < 0) return -1;
    // Zero padding after the chunk makes a final table entry at its end an empty frame.
    const DWORD dwBuf = static_cast<DWORD>(iSize) + QEL_SPRITE_PADDING;
    LPSPRITE buf = static_cast<LPSPRITE>(calloc(dwBuf, 1));
    if (buf == nullptr) return -1;
    // The frames are blitted without further checks, so a set that would read outside the
    // chunk is refused here, and so is one with a piece larger than the screen.
    if (QEL_MKFReadChunk(buf, dwBuf, 9, fpDATA) != iSize || !QEL_SpriteIsValid(buf, dwBuf) ||
        !QEL_SpriteFramesFit(buf, QEL_FBP_WIDTH, QEL_FBP_HEIGHT))
    {
        free(buf);
        return -1;
    }
    gpSpriteUI = buf;
    // The stored size is that of the chunk alone, without the padding.
    g_dwSpriteUISize = static_cast<DWORD>(iSize);
    return 0;
}

INT QEL_InitUI()
{
    return QEL_LoadUI(gpGlobals != nullptr ? gpGlobals->f.fpDATA : nullptr);
}

void QEL_FreeUI()
{
    free(gpSpriteUI);
    // Cleared so that a second call is harmless: free accepts null.
    gpSpriteUI = nullptr;
    g_dwSpriteUISize = 0;
}

LPCBITMAPRLE QEL_UIFrame(INT iFrame)
{
    return QEL_SpriteGetFrame(gpSpriteUI, iFrame);
}

static WORD QEL_UIWidth(INT iFrame)
{
    return static_cast<WORD>(QEL_RLEGetWidth(QEL_UIFrame(iFrame)));
}

static WORD QEL_UIHeight(INT iFrame)
{
    return static_cast<WORD>(QEL_RLEGetHeight(QEL_UIFrame(iFrame)));
}

// The part of (pos, w x h) that lies on gpScreen; width or height 0 when none does.
static SDL_Rect QEL_BoxScreenRect(QEL_POS pos, WORD wWidth, WORD wHeight)
{
    // Clipping keeps the far edge in place: a box at x = -10 with width 50 gives x0 = 0, x1 = 40
    // and a width of 40.
    const int x0 = std::max<int>(QEL_X(pos), 0), y0 = std::max<int>(QEL_Y(pos), 0);
    const int x1 = std::min<int>(QEL_X(pos) + wWidth, gpScreen->w);
    const int y1 = std::min<int>(QEL_Y(pos) + wHeight, gpScreen->h);
    SDL_Rect rect = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), 0, 0};
    if (x1 > x0 && y1 > y0)
    {
        rect.w = static_cast<Uint16>(x1 - x0);
        rect.h = static_cast<Uint16>(y1 - y0);
    }
    return rect;
}

// A BOX holding what gpScreen shows under (pos, w x h), or null when it cannot be made. Only
// the part on the screen is kept: the pieces' sizes come from the data, and a box can never
// cover more than the screen.
static LPBOX QEL_SaveBoxArea(QEL_POS pos, WORD wWidth, WORD wHeight)
{
    if (gpScreen == nullptr) return nullptr;
    LPBOX box = static_cast<LPBOX>(calloc(1, sizeof(BOX)));
    if (box == nullptr) return nullptr;
    // The unclipped position and size are kept; QEL_DeleteBox clips them again to find where the
    // saved part belongs.
    box->pos = pos;
    box->wWidth = wWidth;
    box->wHeight = wHeight;
    SDL_Rect rect = QEL_BoxScreenRect(pos, wWidth, wHeight);
    // A box wholly off the screen is still a valid result, only with no saved area. Width and
    // height are set together, so testing one is enough.
    if (rect.w == 0) return box;
    const SDL_PixelFormat* f = gpScreen->format;
    SDL_Surface* save =
        SDL_CreateRGBSurface(gpScreen->flags, rect.w, rect.h, 8, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (save == nullptr)
    {
        free(box);
        return nullptr;
    }
    // With the palette in use on the screen, the blit can copy colour indexes unchanged instead of
    // matching colours.
    SDL_SetPalette(save, SDL_LOGPAL | SDL_PHYSPAL, VIDEO_GetPalette(), 0, 256);
    SDL_BlitSurface(gpScreen, &rect, save, nullptr);
    box->lpSavedArea = save;
    return box;
}

// Draws a frame of nRows by nColumns middle pieces inside a border. The result is owned by the
// caller and goes to QEL_DeleteBox. Null means either that no saving was asked for, and the box is
// drawn, or that saving failed, and nothing is drawn.
LPBOX QEL_CreateBox(QEL_POS pos, INT nRows, INT nColumns, INT iStyle, BOOL fSaveScreen)
{
    if (nRows < 0) nRows = 0;
    if (nColumns < 0) nColumns = 0;
    // Each style is a block of 9 frames, 3 rows of 3. In style 1 the right piece of the middle row
    // is 9 + 3 + 2 = 14.
    auto piece = [iStyle](int i, int j) { return iStyle * 9 + i * 3 + j; };

    // The width is taken from the top row and the height from the left column, so pieces elsewhere
    // must not be larger than these if the saved area is to cover the whole box.
    const WORD wWidth = static_cast<WORD>(QEL_UIWidth(piece(0, 0)) + nColumns * QEL_UIWidth(piece(0, 1)) +
                                          QEL_UIWidth(piece(0, 2)));
    const WORD wHeight = static_cast<WORD>(QEL_UIHeight(piece(0, 0)) + nRows * QEL_UIHeight(piece(1, 0)) +
                                           QEL_UIHeight(piece(2, 0)));

    LPBOX box = nullptr;
    if (fSaveScreen)
    {
        // Has to come before the drawing, or the box itself would be saved.
        box = QEL_SaveBoxArea(pos, wWidth, wHeight);
        if (box == nullptr) return nullptr;
    }

    int y = QEL_Y(pos);
    for (int i = 0; i < nRows + 2; i++)
    {
        // The first and last rows use the border pieces and those between repeat the middle one.
        // With nRows = 0 the top is followed directly by the bottom.
        const int m = i == 0 ? 0 : (i == nRows + 1 ? 2 : 1);
        int x = QEL_X(pos);
        for (int j = 0; j < nColumns + 2; j++)
        {
            const int n = j == 0 ? 0 : (j == nColumns + 1 ? 2 : 1);
            QEL_RLEBlitToSurface(QEL_UIFrame(piece(m, n)), gpScreen, QEL_XY(x, y));
            x += QEL_UIWidth(piece(m, n));
        }
        y += QEL_UIHeight(piece(m, 0));
    }
    return box;
}

LPBOX QEL_CreateSingleLineBox(QEL_POS pos, INT nLen, BOOL fSaveScreen)
{
    if (nLen < 0) nLen = 0;
    const WORD wWidth = static_cast<WORD>(QEL_UIWidth(QEL_SPRITENUM_SINGLELINE_LEFT) +
                                          QEL_UIWidth(QEL_SPRITENUM_SINGLELINE_RIGHT) +
                                          nLen * QEL_UIWidth(QEL_SPRITENUM_SINGLELINE_MID));
    const WORD wHeight = QEL_UIHeight(QEL_SPRITENUM_SINGLELINE_LEFT);

    LPBOX box = nullptr;
    if (fSaveScreen)
    {
        box = QEL_SaveBoxArea(pos, wWidth, wHeight);
        if (box == nullptr) return nullptr;
    }

    int x = QEL_X(pos);
    const int y = QEL_Y(pos);
    // Draws one piece and moves x past it, so the calls below must run from left to right.
    auto draw = [&x, y](INT iFrame)
    {
        QEL_RLEBlitToSurface(QEL_UIFrame(iFrame), gpScreen, QEL_XY(x, y));
        x += QEL_UIWidth(iFrame);
    };
    draw(QEL_SPRITENUM_SINGLELINE_LEFT);
    for (int i = 0; i < nLen; i++) draw(QEL_SPRITENUM_SINGLELINE_MID);
    draw(QEL_SPRITENUM_SINGLELINE_RIGHT);
    return box;
}

void QEL_DeleteBox(LPBOX lpBox)
{
    if (lpBox == nullptr) return;
    if (lpBox->lpSavedArea != nullptr && gpScreen != nullptr)
    {
        // The same clipping as at saving gives the same corner, provided the screen size has not
        // changed. Overlapping boxes must be deleted in reverse order of creation, or an older
        // picture covers a newer one.
        SDL_Rect dst = QEL_BoxScreenRect(lpBox->pos, lpBox->wWidth, lpBox->wHeight);
        SDL_BlitSurface(lpBox->lpSavedArea, nullptr, gpScreen, &dst);
    }
    // SDL_FreeSurface accepts null, which is the case for a box that was wholly off the screen.
    SDL_FreeSurface(lpBox->lpSavedArea);
    free(lpBox);
}

static void QEL_DrawMenuLabel(const MENUITEM& item, BYTE bColor, BOOL fShadow)
{
    LPCSTR label = QEL_GetWord(item.wNumWord);
    if (label != nullptr) QEL_DrawText(label, item.pos, bColor, fShadow, TRUE);
}

static BYTE QEL_CyclingColor()
{
    // The colour depends on the clock alone: it steps every 100 ms and needs no state, so entries
    // drawn in the same step match.
    return static_cast<BYTE>(QEL_MENUITEM_COLOR_SELECTED_FIRST +
                             (SDL_GetTicks() / 100) % QEL_MENUITEM_COLOR_SELECTED_TOTALNUM);
}

static INT s_nMenusReading = 0;

INT QEL_MenusReadingForTest()
{
    return s_nMenusReading;
}

WORD QEL_ReadMenu(LPITEMCHANGED_CALLBACK lpfnMenuItemChanged, LPMENUITEM rgMenuItem, INT nMenuItem,
                  WORD wDefaultItem, BYTE bLabelColor)
{
    if (rgMenuItem == nullptr || nMenuItem <= 0) return QEL_MENU_CANCELLED;
    // Counted for tests that wait for a menu before they press its keys.
    struct READING
    {
        // Tied to the scope, so the count drops again at whichever return ends the menu; menus
        // running inside one another add up.
        READING() { s_nMenusReading++; }
        ~READING() { s_nMenusReading--; }
    } reading;
    // The default is a position in rgMenuItem, not a wValue; one past the end selects the first
    // entry.
    INT iCurrent = wDefaultItem < nMenuItem ? wDefaultItem : 0;

    for (INT i = 0; i < nMenuItem; i++)
    {
        const BYTE bColor = rgMenuItem[i].fEnabled ? bLabelColor
                            : i == iCurrent        ? QEL_MENUITEM_COLOR_SELECTED_INACTIVE
                                                   : QEL_MENUITEM_COLOR_INACTIVE;
        QEL_DrawMenuLabel(rgMenuItem[i], bColor, TRUE);
    }
    // Told once before any key, so that a panel following the cursor starts out filled.
    if (lpfnMenuItemChanged != nullptr) lpfnMenuItemChanged(rgMenuItem[iCurrent].wValue);

    auto plain = [&](INT i) { return rgMenuItem[i].fEnabled ? bLabelColor : QEL_MENUITEM_COLOR_INACTIVE; };
    // The old label is repainted while iCurrent still points at it, then the new one is
    // highlighted and reported. In a menu with one entry both are the same, and the callback still
    // runs.
    auto move = [&](INT iNew)
    {
        QEL_DrawMenuLabel(rgMenuItem[iCurrent], plain(iCurrent), FALSE);
        iCurrent = iNew;
        QEL_DrawMenuLabel(
            rgMenuItem[iCurrent],
            rgMenuItem[iCurrent].fEnabled ? QEL_CyclingColor() : QEL_MENUITEM_COLOR_SELECTED_INACTIVE, FALSE);
        if (lpfnMenuItemChanged != nullptr) lpfnMenuItemChanged(rgMenuItem[iCurrent].wValue);
    };

    while (true)
    {
        // Cleared before the events are read, so a key that opened the menu or was handled in the
        // last pass does not act again.
        QEL_ClearKeyState();
        if (rgMenuItem[iCurrent].fEnabled) QEL_DrawMenuLabel(rgMenuItem[iCurrent], QEL_CyclingColor(), FALSE);
        QEL_ProcessEvent();

        const DWORD dwKey = g_InputState.dwKeyPress;
        if (dwKey & (kKeyDown | kKeyRight))
        {
            // Wraps at the end: with 3 entries, 2 goes to (2 + 1) % 3 = 0.
            move((iCurrent + 1) % nMenuItem);
        }
        else if (dwKey & (kKeyUp | kKeyLeft))
        {
            // nMenuItem is added first because % would give -1 for entry 0; with 3 entries, 0 goes
            // to (0 + 2) % 3 = 2.
            move((iCurrent + nMenuItem - 1) % nMenuItem);
        }
        else if (dwKey & kKeyMenu)
        {
            // The highlight is taken off, since the label stays on the screen after the return.
            QEL_DrawMenuLabel(rgMenuItem[iCurrent], plain(iCurrent), FALSE);
            return QEL_MENU_CANCELLED;
        }
        else if ((dwKey & kKeySearch) && rgMenuItem[iCurrent].fEnabled)
        {
            QEL_DrawMenuLabel(rgMenuItem[iCurrent], QEL_MENUITEM_COLOR_CONFIRMED, FALSE);
            // Only an enabled entry gets here; on a disabled one the search key does nothing and
            // the loop goes on.
            return rgMenuItem[iCurrent].wValue;
        }
        SDL_Delay(50);
    }
}

void QEL_DrawNumber(UINT iNum, UINT nLength, QEL_POS pos, NUMCOLOR color, NUMALIGN align)
{
    // Each colour has ten frames in a row, starting with the digit 0; other colours than blue and
    // cyan use those from 19.
    const INT iFirst = color == kNumColorBlue ? 29 : color == kNumColorCyan ? 56 : 19;

    UINT nDigits = 0;
    for (UINT v = iNum; v > 0; v /= 10) nDigits++;
    // Zero has no digits by the count above but is drawn as one 0.
    if (nDigits == 0) nDigits = 1;
    // A number too long for the field loses its leading digits: 12345 in a field of 4 shows 2345.
    if (nDigits > nLength) nDigits = nLength;

    // Where the units digit goes; 64-bit so a huge field length cannot overflow.
    int64_t x = static_cast<int64_t>(QEL_X(pos)) - 6;
    // For 42 in a field of 6 at x = 100, the units digit goes to 106 when left-aligned, 118 when
    // centred and 130 when right-aligned; the tens digit stands 6 pixels to its left.
    switch (align)
    {
        case kNumAlignLeft:
            x += static_cast<int64_t>(nDigits) * 6;
            break;
        case kNumAlignMid:
            x += (static_cast<int64_t>(nLength) + nDigits) * 3;
            break;
        case kNumAlignRight:
            x += static_cast<int64_t>(nLength) * 6;
            break;
    }

    // Digits come out of the number units first, so the drawing runs from right to left.
    for (UINT i = 0; i < nDigits; i++, x -= 6, iNum /= 10)
    {
        // Skipping only this digit still moves x and iNum on, so later digits that fall inside the
        // range are drawn in their right places.
        if (x < -32768 || x > 32767) continue; // outside what a screen position can say
        QEL_RLEBlitToSurface(QEL_UIFrame(iFirst + static_cast<INT>(iNum % 10)), gpScreen,
                             QEL_XY(static_cast<int>(x), QEL_Y(pos)));
    }
}
