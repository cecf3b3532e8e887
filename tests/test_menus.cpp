// The item, magic, status and shop menus on the demo data set, driven by scripted keys: the item
// list's cursor, filter and worn entries (also as the battle opens it), the magic list's costs,
// flags and order, purchases that could not be delivered, an empty store, the poisons the status
// screen lists, and data that names nothing or loops. Their pictures and the whole flows are
// scenarios (tests/scenarios/items-*.txt, magic*.txt, shop.txt, status.txt).
#include "core/input.h"
#include "core/play.h"
#include "data/global.h"
#include "tests/gameflow.h"
#include "tests/testsession.h"
#include "tests/testutil.h"
#include "ui/itemmenu.h"
#include "ui/magicmenu.h"
#include "ui/uigame.h"
#include "video/video.h"

#include <functional>
#include <vector>

namespace
{
// Objects of the demo.
constexpr WORD kHerb = 100, kSword = 106, kAmulet = 112, kCharm = 140;
constexpr WORD kWind = 203, kHeal = 205, kCure = 216; // costs 12, 10 and 6 MP
constexpr WORD kHeroine = 1, kVillageStore = 1;

class MenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TEST_SKIP_WITHOUT_DEMO();
        m_session = std::make_unique<TESTSESSION>(TESTSESSION_DEMO_DIR);
        ASSERT_TRUE(m_session->Started());
        QEL_InitGameData(0);
        GLOBALVARS& gv = *gpGlobals;
        gv.wMaxPartyMemberIndex = 2;
        for (WORD i = 0; i < 3; i++) gv.rgParty[i].wPlayerRole = i;
        gv.iCurInvMenuItem = 0;
        SDL_FillRect(gpScreen, nullptr, 5);
    }
    void TearDown() override { m_session.reset(); }

    // Runs fn with the keys pressed 200 ms apart; fails when fn does not return after them.
    static void Play(const std::function<void()>& fn, const std::vector<SDLKey>& keys)
    {
        GAMEFLOW_Reset(0);
        QEL_ClearKeyState();
        GAMEFLOW_PressKeys(keys, 200, 200);
        ASSERT_EQ(GAMEFLOW_Run(fn, 60000), kGameFlowReturned);
    }
    // One step of a non-blocking list with these keys pending.
    template <typename F> static WORD Step(F update, DWORD dwKeys)
    {
        g_InputState.dwKeyPress = dwKeys;
        const WORD w = update();
        QEL_ClearKeyState();
        return w;
    }
    static void Fill(int nEntries, WORD wItem = kHerb)
    {
        for (int i = 0; i < nEntries; i++)
            gpGlobals->rgInventory[i] = {static_cast<WORD>(wItem + i % 20), 1, 0};
    }

    std::unique_ptr<TESTSESSION> m_session;
};

constexpr SDLKey kOK = SDLK_RETURN, kCancel = SDLK_ESCAPE, kDown = SDLK_DOWN;
} // namespace

TEST_F(MenuTest, ItemListCursorMovesByRowsAndPagesAndStaysInTheList)
{
    const struct
    {
        int nEntries, iFrom;
        DWORD dwKey;
        int iTo;
    } rgCases[] = {
        {10, 5, kKeyPgDn, 9}, {10, 5, kKeyDown, 8},  {10, 8, kKeyDown, 9},  {10, 1, kKeyUp, 0},
        {10, 4, kKeyLeft, 3}, {10, 9, kKeyRight, 9}, {40, 30, kKeyPgUp, 9}, {0, 0, kKeyDown, 0},
    };
    for (const auto& c : rgCases)
    {
        QEL_InitGameData(0);
        Fill(c.nEntries);
        gpGlobals->iCurInvMenuItem = c.iFrom;
        QEL_ItemSelectMenuInit(0xFFFF);
        EXPECT_EQ(Step(QEL_ItemSelectMenuUpdate, c.dwKey), 0xFFFF);
        EXPECT_EQ(gpGlobals->iCurInvMenuItem, c.iTo) << c.nEntries << " entries, from " << c.iFrom;
    }
}

TEST_F(MenuTest, OnlyItemsThatPassTheFilterWithAFreePieceCanBeChosen)
{
    const struct
    {
        INVENTORY inv;
        WORD wFilter;
        WORD wChosen;
    } rgCases[] = {
        {{kHerb, 2, 0}, kItemFlagUsable, kHerb},
        {{kHerb, 2, 1}, kItemFlagUsable, kHerb},
        {{kHerb, 2, 2}, kItemFlagUsable, 0xFFFF}, // every piece reserved by battle commands
        {{kSword, 1, 0}, kItemFlagUsable, 0xFFFF},
        {{kSword, 1, 0}, kItemFlagEquipable | kItemFlagUsable, kSword},
    };
    for (const auto& c : rgCases)
    {
        QEL_InitGameData(0);
        gpGlobals->rgInventory[0] = c.inv;
        QEL_ItemSelectMenuInit(c.wFilter);
        EXPECT_EQ(Step(QEL_ItemSelectMenuUpdate, kKeySearch), c.wChosen)
            << c.inv.nAmountInUse << " " << c.wFilter;
    }
    // An empty list chooses nothing; only the menu key leaves it.
    QEL_InitGameData(0);
    QEL_ItemSelectMenuInit(kItemFlagUsable);
    EXPECT_EQ(Step(QEL_ItemSelectMenuUpdate, kKeySearch), 0xFFFF);
    EXPECT_EQ(Step(QEL_ItemSelectMenuUpdate, kKeyMenu), 0);
}

TEST_F(MenuTest, UsableItemsThePartyWearsAreAppendedOutsideBattleOnly)
{
    // The amulet made usable, worn by the heroine.
    gpGlobals->g.rgObject[kAmulet].item.wFlags |= kItemFlagUsable;
    gpGlobals->g.PlayerRoles.rgwEquipment[kBodyPartWear][kHeroine] = kAmulet;
    gpGlobals->rgInventory[0] = {kHerb, 1, 0};

    const INVENTORY& worn = gpGlobals->rgInventory[1];
    gpGlobals->fInBattle = TRUE;
    QEL_ItemSelectMenuInit(kItemFlagUsable);
    EXPECT_EQ(worn.wItem, 0);
    gpGlobals->fInBattle = FALSE;
    QEL_ItemSelectMenuInit(kItemFlagSellable);
    EXPECT_EQ(worn.wItem, 0);

    QEL_ItemSelectMenuInit(kItemFlagUsable);
    EXPECT_EQ(worn.wItem, kAmulet);
    EXPECT_EQ(worn.nAmount, 0);
    EXPECT_EQ(worn.nAmountInUse, 0xFFFF);
    gpGlobals->iCurInvMenuItem = 1;
    EXPECT_EQ(Step(QEL_ItemSelectMenuUpdate, kKeySearch), kAmulet);
    // The next compaction drops it again.
    QEL_CompressInventory();
    EXPECT_EQ(worn.wItem, 0);
}

TEST_F(MenuTest, TheLastPieceUsedUpEndsTheChooserAtTheNextKey)
{
    gpGlobals->rgInventory[0] = {kHerb, 1, 0};
    gpGlobals->g.PlayerRoles.rgwHP[0] = 10;
    // Item, hero; the chooser is still up, and the next key finds the herb gone; then the list.
    Play(QEL_GameUseItem, {kOK, kOK, kDown, kCancel});
    EXPECT_EQ(gpGlobals->g.PlayerRoles.rgwHP[0], 70);
    EXPECT_EQ(QEL_GetItemAmount(kHerb), 0);
}

TEST_F(MenuTest, MagicListEnablesWhatTheRoleCanPayAndUseHereSortedByNumber)
{
    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    for (auto& entry : pr.rgwMagic) entry[kHeroine] = 0;
    pr.rgwMagic[0][kHeroine] = kCure;
    pr.rgwMagic[5][kHeroine] = kHeal;
    pr.rgwMagic[9][kHeroine] = kWind; // for battle only
    const struct
    {
        WORD wMP;
        BOOL fInBattle;
        WORD wDefault;
        WORD wChosen;
    } rgCases[] = {
        {10, FALSE, kHeal, kHeal},  // the cost exactly
        {9, FALSE, kHeal, 0xFFFF},  // one short
        {99, FALSE, 0, 0xFFFF},     // the first entry is the lowest number: the wind
        {99, TRUE, 0, kWind},       // which battle allows
        {99, FALSE, kCharm, 0xFFFF} // a default not in the list starts on the first entry too
    };
    for (const auto& c : rgCases)
    {
        pr.rgwMP[kHeroine] = c.wMP;
        QEL_MagicSelectionMenuInit(kHeroine, c.fInBattle, c.wDefault);
        EXPECT_EQ(Step(QEL_MagicSelectionMenuUpdate, kKeySearch), c.wChosen) << c.wMP << " " << c.wDefault;
    }
    // Right walks the sorted list: wind, heal, cure.
    QEL_MagicSelectionMenuInit(kHeroine, FALSE, 0);
    EXPECT_EQ(Step(QEL_MagicSelectionMenuUpdate, kKeyRight), 0xFFFF);
    EXPECT_EQ(Step(QEL_MagicSelectionMenuUpdate, kKeyRight | kKeySearch), kCure);

    // Without magic the list chooses nothing and only the menu key leaves it.
    for (auto& entry : pr.rgwMagic) entry[kHeroine] = 0;
    QEL_MagicSelectionMenuInit(kHeroine, FALSE, 0);
    EXPECT_EQ(Step(QEL_MagicSelectionMenuUpdate, kKeySearch), 0xFFFF);
    EXPECT_EQ(Step(QEL_MagicSelectionMenuUpdate, kKeyMenu), 0);
}

TEST_F(MenuTest, APurchaseTheInventoryCannotTakeCostsNothingAndAsksNothing)
{
    // A confirm dialog would take the Escape and leave the shop open, which then times out.
    gpGlobals->dwCash = 1000;
    gpGlobals->rgInventory[0] = {kHerb, MAX_ITEM_AMOUNT, 0};
    Play([] { QEL_BuyMenu(kVillageStore); }, {kOK, kCancel});
    EXPECT_EQ(gpGlobals->dwCash, 1000u);
    EXPECT_EQ(QEL_GetItemAmount(kHerb), MAX_ITEM_AMOUNT);

    // All slots held by other items: the herb would find no room.
    for (int i = 0; i < MAX_INVENTORY; i++) gpGlobals->rgInventory[i] = {static_cast<WORD>(300 + i), 1, 0};
    Play([] { QEL_BuyMenu(kVillageStore); }, {kOK, kCancel});
    EXPECT_EQ(gpGlobals->dwCash, 1000u);
    EXPECT_EQ(QEL_GetItemAmount(kHerb), 0);

    // With room it is bought: the herb is the first entry of the store.
    gpGlobals->rgInventory[MAX_INVENTORY - 1] = {};
    Play([] { QEL_BuyMenu(kVillageStore); }, {kOK, SDLK_RIGHT, kOK, kCancel});
    EXPECT_EQ(gpGlobals->dwCash, 980u);
    EXPECT_EQ(QEL_GetItemAmount(kHerb), 1);
}

TEST_F(MenuTest, AnEmptyStoreOrOneThatDoesNotExistCanOnlyBeLeft)
{
    gpGlobals->dwCash = 1000;
    gpGlobals->g.lprgStore[kVillageStore].rgwItems[0] = 0;
    Play([] { QEL_BuyMenu(kVillageStore); }, {kOK, kOK, kCancel});
    Play([] { QEL_BuyMenu(0xFFFF); }, {kOK, kCancel});
    EXPECT_EQ(gpGlobals->dwCash, 1000u);
}

TEST_F(MenuTest, TheStatusScreenListsPoisonsUpToLevelThree)
{
    const WORD kPoison = 300; // the demo's green poison
    auto page = []
    {
        SDL_FillRect(gpScreen, nullptr, 5);
        Play(QEL_PlayerStatus, {kCancel});
        return TEST_ScreenPixels();
    };
    const std::vector<BYTE> clean = page();
    gpGlobals->rgPoisonStatus[3][0].wPoisonID = kPoison;
    for (WORD wLevel : {3, 4})
    {
        gpGlobals->g.rgObject[kPoison].poison.wPoisonLevel = wLevel;
        EXPECT_EQ(page() == clean, wLevel > 3) << "level " << wLevel;
    }
}

TEST_F(MenuTest, ObjectsThatNameNothingAndLoopingDescriptionsAreHarmless)
{
    GAMEDATA& g = gpGlobals->g;
    // A description that jumps to itself, and one past the script table.
    const WORD wLoop = static_cast<WORD>(g.nScriptEntry - 1);
    g.lprgScriptEntry[wLoop] = {0x0003, {wLoop, 0, 0}};
    g.rgObject[kHerb].item.wScriptDesc = wLoop;
    g.rgObject[kCharm].item.wScriptDesc = 0xFFF0;
    g.rgObject[kHeal].magic.wReserved3 = wLoop;
    gpGlobals->rgInventory[0] = {kHerb, 1, 0};
    gpGlobals->rgInventory[1] = {kCharm, 1, 0};
    // Worn items and poisons past the object table.
    g.PlayerRoles.rgwEquipment[0][0] = 9999;
    gpGlobals->rgPoisonStatus[0][0].wPoisonID = 9999;

    QEL_ItemSelectMenuInit(kItemFlagUsable);
    EXPECT_EQ(Step(QEL_ItemSelectMenuUpdate, 0), 0xFFFF);
    EXPECT_EQ(Step(QEL_ItemSelectMenuUpdate, kKeyRight), 0xFFFF);
    QEL_MagicSelectionMenuInit(kHeroine, FALSE, kHeal);
    EXPECT_EQ(Step(QEL_MagicSelectionMenuUpdate, 0), 0xFFFF);
    Play(QEL_PlayerStatus, {kCancel});
    Play([] { QEL_EquipItemMenu(kSword); }, {kCancel});
}

TEST_F(MenuTest, AMagicOnThePartyIsPaidForOnceItsUseScriptSucceeds)
{
    GAMEDATA& g = gpGlobals->g;
    PLAYERROLES& pr = g.PlayerRoles;
    // The use script stops at once (success); the success script heals role 0, who is dead,
    // and so reports failure.
    const WORD wStop = static_cast<WORD>(g.nScriptEntry - 1), wHealDead = static_cast<WORD>(wStop - 1);
    g.lprgScriptEntry[wStop] = {0x0000, {0, 0, 0}};
    g.lprgScriptEntry[wHealDead] = {0x001B, {0, 10, 0}};
    OBJECT_MAGIC& heal = g.rgObject[kHeal].magic;
    heal.wFlags |= kMagicFlagApplyToAll;
    heal.wScriptOnUse = wStop;
    heal.wScriptOnSuccess = wHealDead;
    for (auto& entry : pr.rgwMagic) entry[kHeroine] = 0;
    pr.rgwMagic[0][kHeroine] = kHeal;
    gpGlobals->wMaxPartyMemberIndex = 0;
    gpGlobals->rgParty[0].wPlayerRole = kHeroine;
    pr.rgwHP[0] = 0;

    const struct
    {
        WORD wUseScript;
        WORD wMPLeft;
    } rgCases[] = {{wStop, 89}, {wHealDead, 99}}; // the failing use script costs nothing
    for (const auto& c : rgCases)
    {
        heal.wScriptOnUse = c.wUseScript;
        pr.rgwMP[kHeroine] = 99;
        // The caster, the magic (cast on the whole party at once), then out of the list.
        Play(QEL_MagicMenu, {kOK, kOK, kCancel});
        EXPECT_EQ(pr.rgwMP[kHeroine], c.wMPLeft) << c.wUseScript;
    }
}
