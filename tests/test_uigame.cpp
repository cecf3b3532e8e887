// The opening, slot, confirm, on/off, battle-speed and in-game menus on the demo data set, driven
// by scripted keys: what each returns or keeps for every way out, cancel included, and that the
// screen underneath comes back. Their pictures are golden pictures of tests/scenarios/.
#include "audio/sound.h"
#include "core/input.h"
#include "data/global.h"
#include "tests/gameflow.h"
#include "tests/testsession.h"
#include "tests/testutil.h"
#include "ui/uigame.h"
#include "video/video.h"

#include <functional>
#include <vector>

namespace
{

class Menus : public testing::Test
{
protected:
    void SetUp() override
    {
        TEST_SKIP_WITHOUT_DEMO();
        m_session = std::make_unique<TESTSESSION>(TESTSESSION_DEMO_DIR);
        ASSERT_TRUE(m_session->Started());
        QEL_InitGameData(0);
        SDL_FillRect(gpScreen, nullptr, 5);
    }
    void TearDown() override { m_session.reset(); }

    // Runs fn with the keys pressed 200 ms apart, the first at dwFirst.
    static void Play(const std::function<void()>& fn, const std::vector<SDLKey>& keys, Uint32 dwFirst = 200)
    {
        GAMEFLOW_Reset(0);
        QEL_ClearKeyState();
        GAMEFLOW_PressKeys(keys, dwFirst, 200);
        ASSERT_EQ(GAMEFLOW_Run(fn, 60000), kGameFlowReturned);
    }
    static std::vector<BYTE> Screen() { return TEST_ScreenPixels(); }

    std::unique_ptr<TESTSESSION> m_session;
};

constexpr SDLKey kOK = SDLK_RETURN, kCancel = SDLK_ESCAPE, kUp = SDLK_UP, kDown = SDLK_DOWN,
                 kLeft = SDLK_LEFT, kRight = SDLK_RIGHT;

} // namespace

TEST_F(Menus, TwoChoiceDialogsAndTheSlotChooser)
{
    const struct
    {
        const char* name;
        std::function<INT()> menu;
        std::vector<SDLKey> keys;
        INT iResult;
    } rgCases[] = {
        {"confirm: no by default", [] { return QEL_ConfirmMenu(); }, {kOK}, FALSE},
        {"confirm: yes", [] { return QEL_ConfirmMenu(); }, {kRight, kOK}, TRUE},
        {"confirm: left wraps to yes", [] { return QEL_ConfirmMenu(); }, {kLeft, kOK}, TRUE},
        {"confirm: cancel", [] { return QEL_ConfirmMenu(); }, {kRight, kCancel}, FALSE},
        {"switch on: stays on", [] { return QEL_SwitchMenu(TRUE); }, {kOK}, TRUE},
        {"switch on: off", [] { return QEL_SwitchMenu(TRUE); }, {kLeft, kOK}, FALSE},
        {"switch on: cancel keeps on", [] { return QEL_SwitchMenu(TRUE); }, {kLeft, kCancel}, TRUE},
        {"switch off: stays off", [] { return QEL_SwitchMenu(FALSE); }, {kOK}, FALSE},
        {"switch off: on", [] { return QEL_SwitchMenu(FALSE); }, {kDown, kOK}, TRUE},
        {"switch off: cancel keeps off", [] { return QEL_SwitchMenu(FALSE); }, {kCancel}, FALSE},
        {"slot: the default", [] { return QEL_SaveSlotMenu(3); }, {kOK}, 3},
        {"slot: next", [] { return QEL_SaveSlotMenu(3); }, {kDown, kOK}, 4},
        {"slot: last wraps to first", [] { return QEL_SaveSlotMenu(5); }, {kDown, kOK}, 1},
        {"slot: no default starts at 1", [] { return QEL_SaveSlotMenu(0); }, {kUp, kOK}, 5},
        {"slot: cancel", [] { return QEL_SaveSlotMenu(2); }, {kDown, kCancel}, 0xFFFF},
    };
    for (const auto& c : rgCases)
    {
        const std::vector<BYTE> before = Screen();
        INT iResult = -1;
        Play([&] { iResult = c.menu(); }, c.keys);
        EXPECT_EQ(iResult, c.iResult) << c.name;
        EXPECT_EQ(Screen(), before) << c.name << ": the boxes are gone";
    }
}

TEST_F(Menus, OpeningMenu)
{
    const struct
    {
        const char* name;
        std::vector<SDLKey> keys;
        INT iResult;
    } rgCases[] = {
        {"new game", {kOK}, 0},
        {"the menu key is a new game", {kCancel}, 0},
        {"load slot 1", {kDown, kOK, kOK}, 1},
        {"load slot 3", {kDown, kOK, kDown, kDown, kOK}, 3},
        // A cancelled slot chooser returns with the cursor on load.
        {"back on load", {kDown, kOK, kCancel, kOK, kDown, kOK}, 2},
    };
    for (const auto& c : rgCases)
    {
        INT iResult = -1;
        // The background fades in over 0.6 s before the menu reads keys.
        Play([&] { iResult = QEL_OpeningMenu(); }, c.keys, 1000);
        EXPECT_EQ(iResult, c.iResult) << c.name;
    }
}

#if !HOLTRA_CLASSIC_BATTLE
TEST_F(Menus, BattleSpeedIsKeptUnlessCancelled)
{
    const struct
    {
        BYTE bBefore;
        std::vector<SDLKey> keys;
        BYTE bAfter;
    } rgCases[] = {
        {2, {kOK}, 2}, {2, {kRight, kRight, kOK}, 4}, {1, {kLeft, kOK}, 5}, {3, {kRight, kCancel}, 3},
        {9, {kOK}, 1}, // a speed out of range starts the cursor on the first
    };
    for (const auto& c : rgCases)
    {
        gpGlobals->bBattleSpeed = c.bBefore;
        const std::vector<BYTE> before = Screen();
        Play(QEL_BattleSpeedMenu, c.keys);
        EXPECT_EQ(gpGlobals->bBattleSpeed, c.bAfter) << int(c.bBefore);
        EXPECT_EQ(Screen(), before);
    }
}
#endif

TEST_F(Menus, InGameMenuFollowsItsCursorAndRestoresTheScreen)
{
    const std::vector<BYTE> before = Screen();
    gpGlobals->iCurMainMenuItem = 3;
    // Up from the system entry rests on the inventory; cancel closes the menu there.
    Play(QEL_InGameMenu, {kUp, kCancel});
    EXPECT_EQ(gpGlobals->iCurMainMenuItem, 2);
    EXPECT_EQ(Screen(), before);
    // Opened again it starts there: down reaches the system menu, whose cancel goes back to the
    // in-game menu, and a second cancel closes it.
    gpGlobals->iCurSystemMenuItem = 0;
    Play(QEL_InGameMenu, {kDown, kOK, kDown, kCancel, kCancel});
    EXPECT_EQ(gpGlobals->iCurMainMenuItem, 3);
    EXPECT_EQ(gpGlobals->iCurSystemMenuItem, 1);
    EXPECT_EQ(Screen(), before);
}

TEST_F(Menus, SystemChoicesCloseTheWholeMenuEvenWhenTheirDialogIsCancelled)
{
    const std::vector<BYTE> before = Screen();
    gpGlobals->iCurMainMenuItem = 3;
    gpGlobals->iCurSystemMenuItem = 3; // sound
    g_fNoSound = FALSE;
    // Sound, its switch cancelled: the whole menu closes (a menu still open would wait for keys
    // and time out).
    Play(QEL_InGameMenu, {kOK, kOK, kCancel});
    EXPECT_FALSE(g_fNoSound);
    Play(QEL_InGameMenu, {kOK, kOK, kLeft, kOK});
    EXPECT_TRUE(g_fNoSound);
    Play(QEL_InGameMenu, {kOK, kOK, kRight, kOK});
    EXPECT_FALSE(g_fNoSound);
    // Quit declined: nothing happens and the menu is closed.
    gpGlobals->iCurSystemMenuItem = HOLTRA_CLASSIC_BATTLE ? 4 : 5;
    Play(QEL_InGameMenu, {kOK, kOK, kOK});
    EXPECT_EQ(Screen(), before);
}

TEST_F(Menus, CashPanelShowsTheAmountUntilDeleted)
{
    const std::vector<BYTE> before = Screen();
    LPBOX lpBox = QEL_ShowCash(1234);
    ASSERT_NE(lpBox, nullptr);
    EXPECT_NE(Screen(), before);
    QEL_DeleteBox(lpBox);
    EXPECT_EQ(Screen(), before);
}
