/*
 * Runs each menu the same way: build an array of items, draw boxes that save the pixels beneath,
 * present that rectangle, block in QEL_ReadMenu, then act on the returned item value. Boxes are
 * deleted in the reverse of their creation order and the rectangle is presented again, since
 * neither drawing nor deleting a box updates the window. The in-game menu leads to the system
 * menu, whose entries use the slot chooser and the two-choice dialogs. Cursor positions, the
 * current slot and the battle speed live in gpGlobals, the sound switches in g_fNoMusic and
 * g_fNoSound. Item values mostly start at 1 while the default passed to QEL_ReadMenu is an index
 * from 0, hence the many subtractions of 1.
 */
#include "ui/uigame.h"

#include "audio/rixplay.h"
#include "audio/sound.h"
#include "core/main.h"
#include "core/play.h"
#include "core/util.h"
#include "data/global.h"
#include "movie/aviplay.h"
#include "text/font.h"
#include "text/text.h"
#include "ui/magicmenu.h"
#include "video/palette.h"
#include "video/video.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr WORD kWordNewGame = 7, kWordLoadGame = 8, kWordOff = 17, kWordOn = 18, kWordNo = 19, kWordYes = 20;
constexpr WORD kWordCash = 21, kWordFirstSlot = 43, kWordBattleSpeed = 10000;
constexpr WORD kFbpOpeningMenu = 2;
constexpr WORD kInventoryUse = 1, kInventoryEquip = 2;

// System menu values; the classic build has no battle speed, and quit takes its place.
constexpr WORD kSystemSave = 1, kSystemLoad = 2, kSystemMusic = 3, kSystemSound = 4;
#if HOLTRA_CLASSIC_BATTLE
constexpr WORD kSystemQuit = 5;
constexpr INT nSystemRows = 4;
#else
constexpr WORD kSystemBattleSpeed = 5, kSystemQuit = 6;
// One less than the number of items, as in the other framed menus here: six items use 5 middle
// rows, and the in-game menu's four items use 3.
constexpr INT nSystemRows = 5;
#endif

constexpr MENUITEM Item(WORD wValue, WORD wWord, int x, int y, BOOL fEnabled = TRUE)
{
    return {wValue, wWord, fEnabled, QEL_XY(x, y)};
}

void QEL_UpdateRect(int x, int y, int w, int h)
{
    const SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                           static_cast<Uint16>(h)};
    VIDEO_UpdateScreen(&rect);
}

// The two-choice dialogs: two one-line boxes, the menu, the boxes gone again.
WORD QEL_TwoChoiceMenu(WORD wFirstWord, WORD wSecondWord, WORD wDefault)
{
    // The values 0 and 1 equal the item indexes, so wDefault and the result use the same
    // numbering; cancelling gives 0xFFFF.
    MENUITEM rgItems[2] = {Item(0, wFirstWord, 145, 110), Item(1, wSecondWord, 220, 110)};
    LPBOX lpLeft = QEL_CreateSingleLineBox(QEL_XY(130, 100), 2, TRUE);
    LPBOX lpRight = QEL_CreateSingleLineBox(QEL_XY(205, 100), 2, TRUE);
    QEL_UpdateRect(130, 100, 125, 50);
    const WORD w = QEL_ReadMenu(nullptr, rgItems, 2, wDefault, QEL_MENUITEM_COLOR);
    // The right box saved its pixels after the left one was drawn, so the reverse order is what
    // restores any pixels they share.
    QEL_DeleteBox(lpRight);
    QEL_DeleteBox(lpLeft);
    QEL_UpdateRect(130, 100, 125, 50);
    return w;
}

LPCSTR QEL_SlotFileName(INT iSlot)
{
    return va("%s%d%s", "./", iSlot, ".rpg");
}

void QEL_SystemSave()
{
    const INT iSlot = QEL_SaveSlotMenu(gpGlobals->bCurrentSaveSlot);
    // The chooser returns the cancel value widened to INT, so it has to be tested before the
    // narrowing to BYTE, which would turn 0xFFFF into slot 255.
    if (iSlot == QEL_MENU_CANCELLED) return;
    gpGlobals->bCurrentSaveSlot = static_cast<BYTE>(iSlot);
    const WORD wSavedTimes = QEL_NextSavedTimes();
    QEL_SaveGame(QEL_SlotFileName(iSlot), wSavedTimes);
}

void QEL_SystemLoad()
{
    const INT iSlot = QEL_SaveSlotMenu(gpGlobals->bCurrentSaveSlot);
    if (iSlot == QEL_MENU_CANCELLED) return;
    // Music and picture go out before the game data is replaced, and the palette is still black
    // when QEL_InitGameData starts.
    RIX_Play(0, FALSE, 1.0f);
    QEL_FadeOut(1);
    gpGlobals->bCurrentSaveSlot = static_cast<BYTE>(iSlot);
    QEL_InitGameData(iSlot);
}

void QEL_SystemMusic()
{
    // The dialog starts on the current state and hands it back on cancel, so cancelling runs the
    // same branch as choosing that state again: the song is requested once more when music is on,
    // and stopped again when it is off.
    if (!QEL_SwitchMenu(!g_fNoMusic))
    {
        g_fNoMusic = TRUE;
        RIX_Play(0, FALSE, 0);
        return;
    }
    // Asked while still switched off, the scene's song is not taken for the one already
    // sounding and starts again from its beginning.
    RIX_Play(gpGlobals->wNumMusic, TRUE, 0);
    g_fNoMusic = FALSE;
}

} // namespace

void QEL_SystemQuit()
{
    // No and cancel both return to the caller. After a yes, the fades come before QEL_Shutdown
    // because they still work on the music and the palette.
    if (!QEL_ConfirmMenu()) return;
    RIX_Play(0, FALSE, 2.0f);
    QEL_FadeOut(2);
    QEL_Shutdown();
    exit(0);
}

void QEL_DrawOpeningMenuBackground()
{
    // Without its picture the menu runs over whatever the screen shows.
    std::vector<BYTE> picture(QEL_FBP_SIZE);
    if (QEL_LoadFBP(kFbpOpeningMenu, picture.data())) QEL_FBPBlitToSurface(picture.data(), gpScreen);
    VIDEO_UpdateScreen(nullptr);
}

INT QEL_OpeningMenu()
{
    MENUITEM rgItems[2] = {Item(0, kWordNewGame, 125, 95), Item(1, kWordLoadGame, 125, 112)};
    RIX_Play(4, TRUE, 1.0f);
    QEL_DrawOpeningMenuBackground();
    // The picture is already on the screen at this point; the fade changes only the palette.
    QEL_FadeIn(0, FALSE, 1);

    WORD wDefault = 0;
    for (;;)
    {
        const WORD w = QEL_ReadMenu(nullptr, rgItems, 2, wDefault, QEL_MENUITEM_COLOR);
        if (w == 1)
        {
            // The item value 1 is "load". The chooser puts back the pixels under its boxes when
            // cancelled, so the loop can read this menu again without redrawing the background.
            const INT iSlot = QEL_SaveSlotMenu(1);
            if (iSlot == QEL_MENU_CANCELLED)
            {
                // Puts the cursor back on "load" instead of "new game".
                wDefault = 1;
                continue;
            }
            RIX_Play(0, FALSE, 1.0f);
            QEL_FadeOut(1);
            return iSlot;
        }
        // A new game, chosen or by the menu key.
        RIX_Play(0, FALSE, 1.0f);
        QEL_FadeOut(1);
        QEL_PlayAVI("./3.avi");
        return 0;
    }
}

INT QEL_SaveSlotMenu(WORD wDefaultSlot)
{
    // Slot i + 1 occupies a band 38 pixels high: its box is at y = 7 + 38 * i, the label 10 below
    // that and the counter 14 below. The fifth slot (i = 4) therefore has them at 159, 169 and
    // 173. The item value is the slot number itself, so the menu's result can be returned
    // unchanged.
    MENUITEM rgItems[NUM_SAVE_SLOTS];
    LPBOX rgBoxes[NUM_SAVE_SLOTS];
    for (int i = 0; i < NUM_SAVE_SLOTS; i++)
    {
        rgBoxes[i] = QEL_CreateSingleLineBox(QEL_XY(195, 7 + 38 * i), 6, TRUE);
        rgItems[i] = Item(static_cast<WORD>(i + 1), static_cast<WORD>(kWordFirstSlot + i), 210, 17 + 38 * i);
    }
    // Drawn after the boxes because the counters lie on top of them. The field has four cells, so
    // a count above 9999 would show only its lowest four digits.
    for (int i = 0; i < NUM_SAVE_SLOTS; i++)
        QEL_DrawNumber(QEL_GetSlotSavedTimes(i + 1), 4, QEL_XY(270, 21 + 38 * i), kNumColorYellow,
                       kNumAlignRight);
    QEL_UpdateRect(195, 7, 120, 190);
    // Slots count from 1 and menu indexes from 0. A wDefaultSlot of 0 wraps to 0xFFFF, which is no
    // index of this menu.
    const WORD w = QEL_ReadMenu(nullptr, rgItems, NUM_SAVE_SLOTS, static_cast<WORD>(wDefaultSlot - 1),
                                QEL_MENUITEM_COLOR);
    for (int i = NUM_SAVE_SLOTS - 1; i >= 0; i--) QEL_DeleteBox(rgBoxes[i]);
    QEL_UpdateRect(195, 7, 120, 190);
    return w;
}

BOOL QEL_ConfirmMenu()
{
    // Comparing with 1 makes cancel (0xFFFF) count as no; the cursor starts on no as well.
    return QEL_TwoChoiceMenu(kWordNo, kWordYes, 0) == 1;
}

BOOL QEL_SwitchMenu(BOOL fEnabled)
{
    const WORD w = QEL_TwoChoiceMenu(kWordOff, kWordOn, fEnabled ? 1 : 0);
    // Cancel must be tested first, as otherwise 0xFFFF would compare unequal to 1 and switch the
    // setting off.
    return w == QEL_MENU_CANCELLED ? fEnabled : w == 1;
}

LPBOX QEL_ShowCash(DWORD dwCash)
{
    // The window is not updated here; the caller presents the area. When the pixels cannot be
    // saved nothing is drawn and the result is null, which QEL_DeleteBox accepts.
    LPBOX lpBox = QEL_CreateSingleLineBox(QEL_XY(0, 0), 5, TRUE);
    if (lpBox == nullptr) return nullptr;
    LPCSTR lpszCash = QEL_GetWord(kWordCash);
    if (lpszCash != nullptr) QEL_DrawText(lpszCash, QEL_XY(10, 10), 0, FALSE, FALSE);
    // Six cells of 6 pixels, x 49 to 84. Larger sums lose their leading digits: 1234567 shows as
    // 234567.
    QEL_DrawNumber(dwCash, 6, QEL_XY(49, 14), kNumColorYellow, kNumAlignRight);
    return lpBox;
}

void QEL_InGameMenu_OnItemChange(WORD wCurrentItem)
{
    // Stores the index that the next opening passes as its default: kMainMenuInventory is 3 and is
    // kept as 2.
    gpGlobals->iCurMainMenuItem = wCurrentItem - 1;
}

void QEL_SystemMenu_OnItemChange(WORD wCurrentItem)
{
    // This relies on the system values running from 1 without gaps in item order, which is why
    // quit is 5 in one build and 6 in the other.
    gpGlobals->iCurSystemMenuItem = wCurrentItem - 1;
}

void QEL_BattleSpeedMenu()
{
    MENUITEM rgItems[5];
    for (int n = 1; n <= 5; n++)
        rgItems[n - 1] =
            Item(static_cast<WORD>(n), static_cast<WORD>(kWordBattleSpeed + n), 120 + 25 * n, 110);
    LPBOX lpBox = QEL_CreateSingleLineBox(QEL_XY(131, 100), 8, TRUE);
    QEL_UpdateRect(131, 100, 165, 50);
    // The stored speed counts from 1, so speed 3 starts the cursor at index 2.
    const WORD w =
        QEL_ReadMenu(nullptr, rgItems, 5, static_cast<WORD>(gpGlobals->bBattleSpeed - 1), QEL_MENUITEM_COLOR);
    QEL_DeleteBox(lpBox);
    QEL_UpdateRect(131, 100, 165, 50);
    if (w != QEL_MENU_CANCELLED) gpGlobals->bBattleSpeed = static_cast<BYTE>(w);
}

BOOL QEL_SystemMenu()
{
    const MENUITEM rgItems[] = {
        Item(kSystemSave, 11, 53, 72),
        Item(kSystemLoad, 12, 53, 90),
        Item(kSystemMusic, 13, 53, 108),
        Item(kSystemSound, 14, 53, 126),
#if !HOLTRA_CLASSIC_BATTLE
        Item(kSystemBattleSpeed, kWordBattleSpeed, 53, 144),
#endif
        Item(kSystemQuit, 15, 53, 72 + 18 * (kSystemQuit - 1)),
    };
    constexpr INT nItems = sizeof(rgItems) / sizeof(rgItems[0]);
    MENUITEM rgMenu[nItems];
    // QEL_ReadMenu takes a pointer to non-const items, so it gets a writable copy.
    std::copy(std::begin(rgItems), std::end(rgItems), rgMenu);

    LPBOX lpBox = QEL_CreateBox(QEL_XY(40, 60), nSystemRows, 3, 0, TRUE);
    QEL_UpdateRect(40, 60, 100, 135);
    const WORD w = QEL_ReadMenu(QEL_SystemMenu_OnItemChange, rgMenu, nItems,
                                static_cast<WORD>(gpGlobals->iCurSystemMenuItem), QEL_MENUITEM_COLOR);
    if (w == QEL_MENU_CANCELLED)
    {
        QEL_DeleteBox(lpBox);
        QEL_UpdateRect(40, 60, 100, 135);
        return FALSE;
    }
    switch (w)
    {
        case kSystemSave:
            QEL_SystemSave();
            break;
        case kSystemLoad:
            QEL_SystemLoad();
            break;
        case kSystemMusic:
            QEL_SystemMusic();
            break;
        case kSystemSound:
            // The flag means "no sound" while the dialog speaks of "on", hence the negation on the
            // way in and out. Cancel leaves the flag as it was.
            g_fNoSound = !QEL_SwitchMenu(!g_fNoSound);
            break;
#if !HOLTRA_CLASSIC_BATTLE
        case kSystemBattleSpeed:
            QEL_BattleSpeedMenu();
            break;
#endif
        case kSystemQuit:
            QEL_SystemQuit();
            break;
        default:
            break;
    }
    // The box stays up while a choice runs its own dialogs, which save and restore pixels on top
    // of it, so it can go only after they have closed.
    QEL_DeleteBox(lpBox);
    QEL_UpdateRect(40, 60, 100, 135);
    return TRUE;
}

void QEL_InventoryMenu()
{
    // A cancelled choice is kept too: 0xFFFF makes the first item the next default.
    static WORD wLastChoice = 0;
    MENUITEM rgItems[2] = {Item(kInventoryUse, 23, 43, 73), Item(kInventoryEquip, 22, 43, 91)};
    QEL_CreateBox(QEL_XY(30, 60), 1, 1, 0, FALSE);
    QEL_UpdateRect(30, 60, 75, 60);
    // The kept value counts from 1: after "equip" (2) the cursor starts at index 1. Being static,
    // the choice lasts until the program ends and is not reset by loading a game.
    wLastChoice = QEL_ReadMenu(nullptr, rgItems, 2, static_cast<WORD>(wLastChoice - 1), QEL_MENUITEM_COLOR);
    if (wLastChoice == kInventoryUse)
        QEL_GameUseItem();
    else if (wLastChoice == kInventoryEquip)
        QEL_GameEquipItem();
}

void QEL_InGameMenu()
{
    MENUITEM rgItems[4] = {
        Item(kMainMenuStatus, 3, 16, 50),
        Item(kMainMenuMagic, 4, 16, 68),
        Item(kMainMenuInventory, 5, 16, 86),
        Item(kMainMenuSystem, 6, 16, 104),
    };
    LPBOX lpCash = QEL_ShowCash(gpGlobals->dwCash);
    LPBOX lpMenu = QEL_CreateBox(QEL_XY(3, 37), 3, 1, 0, TRUE);
    // One rectangle covers both the cash panel and the menu, so they appear together.
    QEL_UpdateRect(0, 0, 150, 185);

    for (;;)
    {
        // The callback keeps iCurMainMenuItem in step with the cursor, so both a return from the
        // system menu and the next opening start on the item last used.
        const WORD w = QEL_ReadMenu(QEL_InGameMenu_OnItemChange, rgItems, 4,
                                    static_cast<WORD>(gpGlobals->iCurMainMenuItem), QEL_MENUITEM_COLOR);
        if (w == QEL_MENU_CANCELLED) break;
        if (w == kMainMenuStatus)
        {
            QEL_PlayerStatus();
            break;
        }
        if (w == kMainMenuMagic)
        {
            QEL_MagicMenu();
            break;
        }
        if (w == kMainMenuInventory)
        {
            QEL_InventoryMenu();
            break;
        }
        if (w == kMainMenuSystem)
        {
            // Only a cancelled system menu comes back to this menu. Its box is gone by then and
            // the cash panel and menu are still on the screen, so nothing is redrawn. A completed
            // choice closes everything.
            if (QEL_SystemMenu()) break;
            continue;
        }
    }

    QEL_DeleteBox(lpMenu);
    QEL_DeleteBox(lpCash);
    QEL_UpdateRect(0, 0, 150, 185);
}
