/*
 * Turns object numbers, archive chunks and party data into values and drawings the menu screens
 * can use without checks of their own. Records are reached through one range-checked lookup, and
 * pictures are validated before they are drawn. List cursors and party indexes are clamped to
 * their bounds. The functions keep no state between calls: they read the global game data and the
 * current key state, and a caller that needs a cursor or highlight colour holds it and passes it
 * in.
 */
#include "ui/menuparts.h"

#include "core/input.h"
#include "core/util.h"
#include "scene/script.h"
#include "text/font.h"
#include "video/video.h"

#include <algorithm>
#include <vector>

namespace
{
// Far more than any description has lines; a script that loops stops here.
constexpr int kMaxDescriptionSteps = 64;
} // namespace

const OBJECT* QEL_MenuObject(WORD wObject)
{
    if (wObject == 0 || wObject >= MAX_OBJECTS) return nullptr;
    return &gpGlobals->g.rgObject[wObject];
}

WORD QEL_MenuItemFlags(WORD wItem)
{
    const OBJECT* o = QEL_MenuObject(wItem);
    return o != nullptr ? o->item.wFlags : 0;
}

BOOL QEL_ReadMenuPicture(FILE* fp, WORD wChunk, LPBYTE lpBuffer, DWORD cbBuffer)
{
    const INT n = QEL_MKFReadChunk(lpBuffer, cbBuffer, wChunk, fp);
    // The count is tested before the cast, since a negative one would become a huge size.
    return n > 0 && QEL_RLEIsValid(lpBuffer, static_cast<DWORD>(n));
}

void QEL_DrawItemPicture(WORD wItem, QEL_POS pos, DWORD cbBuffer)
{
    const OBJECT* o = QEL_MenuObject(wItem);
    if (o == nullptr) return;
    std::vector<BYTE> picture(cbBuffer);
    if (QEL_ReadMenuPicture(gpGlobals->f.fpBALL, o->item.wBitmap, picture.data(), cbBuffer))
        QEL_RLEBlitToSurface(picture.data(), gpScreen, pos);
}

void QEL_RunDescriptionScript(WORD wScript, WORD wLineFlag)
{
    const GAMEDATA& g = gpGlobals->g;
    WORD wLine = 0;
    for (int n = 0; n < kMaxDescriptionSteps && wScript != 0; n++)
    {
        // Checked on every step, because each instruction run below supplies the next entry
        // number.
        if (g.lprgScriptEntry == nullptr || wScript >= g.nScriptEntry) return;
        const WORD wOp = g.lprgScriptEntry[wScript].wOperation;
        if (wOp == 0) return;
        // Only operation 0xFFFF uses up a line number. With wLineFlag 0, a message, another
        // instruction and a second message get 0, 0 and 1.
        wScript = QEL_RunAutoScript(wScript, wOp == 0xFFFF ? static_cast<WORD>(wLineFlag | wLine++) : 0);
    }
}

BOOL QEL_MoveListCursor(int& iCursor, int nEntries, int nColumns, int nRows)
{
    const DWORD dwKey = g_InputState.dwKeyPress;
    if (dwKey & kKeyUp)
        iCursor -= nColumns;
    else if (dwKey & kKeyDown)
        iCursor += nColumns;
    else if (dwKey & kKeyLeft)
        iCursor--;
    else if (dwKey & kKeyRight)
        iCursor++;
    else if (dwKey & kKeyPgUp)
        iCursor -= nColumns * nRows;
    else if (dwKey & kKeyPgDn)
        iCursor += nColumns * nRows;
    else if (dwKey & kKeyMenu)
        return FALSE;
    // With 7 entries in 3 columns, moving down from 5 gives 8, which is cut to 6. The outer max
    // comes last so that an empty list gives 0 and not -1.
    iCursor = std::max(0, std::min(iCursor, nEntries - 1));
    return TRUE;
}

int QEL_MenuLastMember()
{
    // Callers loop up to and including this index over arrays with MAX_PLAYERS_IN_PARTY entries,
    // so a larger stored value must be cut here.
    return std::min<int>(gpGlobals->wMaxPartyMemberIndex, MAX_PLAYERS_IN_PARTY - 1);
}

WORD QEL_MenuMemberRole(int i)
{
    const WORD r = gpGlobals->rgParty[i].wPlayerRole;
    // The result can index the role arrays directly. The party slot i is not checked and must lie
    // between 0 and QEL_MenuLastMember().
    return r < MAX_PLAYER_ROLES ? r : 0;
}

void QEL_DrawPlayerStrengths(WORD wPlayerRole, int x, int y, int dy, NUMCOLOR color)
{
    const WORD rgw[] = {QEL_GetPlayerAttackStrength(wPlayerRole), QEL_GetPlayerMagicStrength(wPlayerRole),
                        QEL_GetPlayerDefense(wPlayerRole), QEL_GetPlayerDexterity(wPlayerRole),
                        QEL_GetPlayerFleeRate(wPlayerRole)};
    for (WORD w : rgw)
    {
        QEL_DrawNumber(w, 4, QEL_XY(x, y), color, kNumAlignRight);
        y += dy;
    }
}

void QEL_DrawMenuWord(WORD wWord, QEL_POS pos, BYTE bColor, BOOL fShadow, BOOL fUpdate)
{
    LPCSTR lpsz = QEL_GetWord(wWord);
    if (lpsz != nullptr) QEL_DrawText(lpsz, pos, bColor, fShadow, fUpdate);
}

void QEL_UpdateScreenRect(int x, int y, int w, int h)
{
    const SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                           static_cast<Uint16>(h)};
    VIDEO_UpdateScreen(&rect);
}

void QEL_WaitForMenuKey(BYTE& bHighlight, const std::function<void(BYTE)>& fnRedraw)
{
    QEL_ClearKeyState();
    Uint32 dwNext = SDL_GetTicks() + 100;
    while (g_InputState.dwKeyPress == 0)
    {
        UTIL_Delay(1);
        // The signed difference stays correct when the tick counter wraps around.
        if (static_cast<Sint32>(SDL_GetTicks() - dwNext) < 0) continue;
        dwNext = SDL_GetTicks() + 100;
        bHighlight = static_cast<BYTE>(bHighlight + 1);
        // The colour is stepped before the redraw, so the caller's variable holds the colour last
        // passed to fnRedraw.
        if (bHighlight >= QEL_MENUITEM_COLOR_SELECTED_FIRST + QEL_MENUITEM_COLOR_SELECTED_TOTALNUM)
            bHighlight = QEL_MENUITEM_COLOR_SELECTED_FIRST;
        fnRedraw(bHighlight);
    }
}

BYTE QEL_MenuCyclingColor()
{
    return static_cast<BYTE>(QEL_MENUITEM_COLOR_SELECTED_FIRST +
                             (SDL_GetTicks() / 100) % QEL_MENUITEM_COLOR_SELECTED_TOTALNUM);
}
