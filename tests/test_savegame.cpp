// Saved games: every saved field survives a save and load, the battle speed rules of each
// build, refused slot files (short, long, corrupt) and the slot files of the new-game path.
#include "core/util.h"
#include "data/bytes.h"
#include "data/global.h"
#include "data/res.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>

namespace
{
// Saves a hand-filled game state to a slot file, inspects or damages the bytes, loads them back
// and compares the result with what was saved. The shared state is the global gpGlobals record:
// the fixture tests allocate a bare one themselves, while the later slot tests let QEL_InitGlobals
// build it from demo archives in the working folder. Most tests run in the same order: fill the
// state, save, overwrite some fields with marker values, then load, so that a restored field can
// be told from one that was left alone.
constexpr int kEvents = 40;

// Fills n bytes with a pattern that differs per offset and seed.
void Pattern(void* p, size_t n, unsigned seed)
{
    auto* b = static_cast<BYTE*>(p);
    // The + 1 keeps each byte between 1 and 251, so a field that is lost and reads back as zero
    // cannot match. With seed 1 the first bytes are 2, 9 and 16.
    for (size_t i = 0; i < n; i++) b[i] = static_cast<BYTE>((i * 7 + seed) % 251 + 1);
}

// Gives a test a zeroed state record with 40 event objects and a path for slot 2 in a new
// temporary folder. The engine's own setup is not run, so what a test needs beyond that it must
// fill in itself, usually through FillState.
class SaveGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // calloc leaves pointers null and counts at zero, and it pairs with the free in TearDown.
        gpGlobals = static_cast<LPGLOBALVARS>(calloc(1, sizeof(GLOBALVARS)));
        gpGlobals->g.nEventObject = kEvents;
        gpGlobals->g.lprgEventObject = static_cast<LPEVENTOBJECT>(calloc(kEvents, sizeof(EVENTOBJECT)));
        m_strDir = TEST_MakeTempDir();
        m_strSlot = m_strDir + "/2.rpg";
    }
    void TearDown() override
    {
        // The array goes first because its pointer lives in the record freed next. A test may swap
        // the array, but the pointer left here must still come from malloc or calloc.
        free(gpGlobals->g.lprgEventObject);
        free(gpGlobals);
        gpGlobals = nullptr;
        TEST_RemoveTree(m_strDir);
    }

    // A game state with every saved field set; the party, inventory and roles kept valid.
    static void FillState()
    {
        GLOBALVARS& gv = *gpGlobals;
        gv.viewport = QEL_XY(0x1234, 0x0567);
        gv.wMaxPartyMemberIndex = 2;
        gv.wNumScene = 77;
        gv.fNightPalette = TRUE;
        gv.wPartyDirection = kDirEast;
        gv.wNumMusic = 9;
        gv.wNumBattleMusic = 10;
        gv.wNumBattleField = 11;
        gv.wScreenWave = 12;
        gv.sWaveProgression = 5;
        gv.bBattleSpeed = 4;
        gv.wCollectValue = 13;
        gv.wLayer = 14;
        gv.wChaseRange = 3;
        gv.wChasespeedChangeCycles = 15;
        gv.nFollower = 2;
        gv.dwCash = 0x01020304;
        Pattern(gv.rgParty, sizeof(gv.rgParty), 1);
        // The pattern has just put arbitrary words in the role fields, and a load refuses a member
        // role of 6. The three members get roles 0, 2 and 4, matching the highest member index of
        // 2 set above.
        for (int i = 0; i < 3; i++) gv.rgParty[i].wPlayerRole = static_cast<WORD>(i * 2);
        Pattern(gv.rgTrail, sizeof(gv.rgTrail), 2);
        Pattern(&gv.Exp, sizeof(gv.Exp), 3);
        Pattern(&gv.g.PlayerRoles, sizeof(gv.g.PlayerRoles), 4);
        // Patterned words can be far above the object range, and loading refuses such equipment
        // and magic numbers. The remainder keeps them varied but below MAX_OBJECTS.
        for (auto& slot : gv.g.PlayerRoles.rgwEquipment)
            for (WORD& w : slot) w %= MAX_OBJECTS;
        for (auto& entry : gv.g.PlayerRoles.rgwMagic)
            for (WORD& w : entry) w %= MAX_OBJECTS;
        Pattern(gv.rgPoisonStatus, sizeof(gv.rgPoisonStatus), 5);
        // Items run from 1 to 200 and amounts from 1 to 99, then start again: index 98 holds 99
        // and index 99 holds 1. An amount of 100 would make the slot unloadable. Entry 200 stays
        // empty and ends the list.
        for (int i = 0; i < 200; i++)
            gv.rgInventory[i] = {static_cast<WORD>(i + 1), static_cast<USHORT>(i % 99 + 1),
                                 static_cast<USHORT>(i % 3)};
        Pattern(gv.g.rgScene, sizeof(gv.g.rgScene), 6);
        Pattern(gv.g.rgObject, sizeof(gv.g.rgObject), 7);
        // Only the first kEvents objects are patterned, even when a test has installed a longer
        // array, so the array must already hold at least that many.
        Pattern(gv.g.lprgEventObject, kEvents * sizeof(EVENTOBJECT), 8);
    }

    std::string Bytes() const { return TEST_ReadFile(m_strSlot); }
    void Write(const std::string& bytes) const { TEST_WriteFile(m_strSlot, bytes); }

    std::string m_strDir, m_strSlot;
};

TEST_F(SaveGame, RoundTripRestoresEveryField)
{
    FillState();
    auto saved = std::make_unique<GLOBALVARS>(*gpGlobals);
    // The copy in saved is shallow: its event pointer still leads to the live array, which is
    // wiped below. The objects therefore need a copy of their own to compare against.
    std::vector<EVENTOBJECT> events(gpGlobals->g.lprgEventObject, gpGlobals->g.lprgEventObject + kEvents);
    QEL_SaveGame(m_strSlot.c_str(), 321);

    const std::string b = Bytes();
    ASSERT_EQ(b.size(), sizeof(SAVEDGAME));
    // The save counter is a little-endian word at offset 0: 321 is stored as 0x41, 0x01. The casts
    // to BYTE matter where char is signed, as the low byte of 384 on the next line is 0x80 and
    // would otherwise extend to a negative number.
    EXPECT_EQ(static_cast<BYTE>(b[0]) | static_cast<BYTE>(b[1]) << 8, 321);
    EXPECT_EQ(static_cast<BYTE>(b[10]) | static_cast<BYTE>(b[11]) << 8, 384); // night palette
    // These six bytes lie between the follower count at 32 and the cash at 40, and are written as
    // zero.
    EXPECT_EQ(b.substr(34, 6), std::string(6, '\0'));
    // The slot has room for more event objects than the 40 in use, and the rest of the file after
    // them must be zero rather than leftover memory.
    const size_t used = offsetof(SAVEDGAME, rgEventObject) + kEvents * sizeof(EVENTOBJECT);
    EXPECT_EQ(b.find_first_not_of('\0', used), std::string::npos);
    // The save goes through a file with this suffix, which must be gone once the save has
    // succeeded.
    EXPECT_FALSE(access((m_strSlot + ".tmp").c_str(), F_OK) == 0);

    // Wipe the state, then load it back.
    GLOBALVARS& gv = *gpGlobals;
    // The pointer is set aside because clearing the whole record would lose the array. The array
    // and its count are put back before the load, which fills the existing objects.
    LPEVENTOBJECT lpEvents = gv.g.lprgEventObject;
    memset(lpEvents, 0, kEvents * sizeof(EVENTOBJECT));
    memset(&gv, 0, sizeof(gv));
    gv.g.lprgEventObject = lpEvents;
    gv.g.nEventObject = kEvents;
    // Neither marker may survive: the load has to clear the flag and set the wave progression to
    // zero.
    gv.fEnteringScene = TRUE;
    gv.sWaveProgression = 9;
    ASSERT_EQ(QEL_LoadGame(m_strSlot.c_str()), 0);

    EXPECT_EQ(gv.viewport, saved->viewport);
    EXPECT_EQ(gv.wMaxPartyMemberIndex, 2);
    EXPECT_EQ(gv.wNumScene, 77);
    EXPECT_TRUE(gv.fNightPalette);
    EXPECT_EQ(gv.wPartyDirection, kDirEast);
    EXPECT_EQ(gv.wNumMusic, 9);
    EXPECT_EQ(gv.wNumBattleMusic, 10);
    EXPECT_EQ(gv.wNumBattleField, 11);
    EXPECT_EQ(gv.wScreenWave, 12);
    // Neither the 5 held when saving nor the 9 set before loading comes back; a loaded game starts
    // with no wave progression.
    EXPECT_EQ(gv.sWaveProgression, 0);
    EXPECT_EQ(gv.wCollectValue, 13);
    EXPECT_EQ(gv.wLayer, 14);
    EXPECT_EQ(gv.wChaseRange, 3);
    EXPECT_EQ(gv.wChasespeedChangeCycles, 15);
    EXPECT_EQ(gv.nFollower, 2);
    EXPECT_EQ(gv.dwCash, 0x01020304u);
#if HOLTRA_CLASSIC_BATTLE
    // The state held speed 4 when it was saved, yet this build writes 2 into the slot. The other
    // build stores and restores the 4.
    EXPECT_EQ(b[22], 2);
#else
    EXPECT_EQ(gv.bBattleSpeed, 4);
#endif
    EXPECT_EQ(memcmp(gv.rgParty, saved->rgParty, sizeof(gv.rgParty)), 0);
    EXPECT_EQ(memcmp(gv.rgTrail, saved->rgTrail, sizeof(gv.rgTrail)), 0);
    EXPECT_EQ(memcmp(&gv.Exp, &saved->Exp, sizeof(gv.Exp)), 0);
    EXPECT_EQ(memcmp(&gv.g.PlayerRoles, &saved->g.PlayerRoles, sizeof(PLAYERROLES)), 0);
    EXPECT_EQ(memcmp(gv.rgInventory, saved->rgInventory, sizeof(gv.rgInventory)), 0);
    EXPECT_EQ(memcmp(gv.g.rgScene, saved->g.rgScene, sizeof(gv.g.rgScene)), 0);
    EXPECT_EQ(memcmp(gv.g.rgObject, saved->g.rgObject, sizeof(gv.g.rgObject)), 0);
    EXPECT_EQ(memcmp(lpEvents, events.data(), kEvents * sizeof(EVENTOBJECT)), 0);
    // Poisons are saved, but a loaded game starts without them; the scene is resumed.
    EXPECT_NE(b.substr(offsetof(SAVEDGAME, rgPoisonStatus), 4), std::string(4, '\0'));
    for (const auto& slot : gv.rgPoisonStatus)
        for (const POISONSTATUS& p : slot) EXPECT_EQ(p.wPoisonID, 0);
    EXPECT_FALSE(gv.fEnteringScene);
}

TEST_F(SaveGame, LoadCompressesTheInventory)
{
    FillState();
    // Entry 0 holds item 1, and with no amount left it is dropped on load. The others move down by
    // one, so item 2 lands at index 0, item 200 at index 198, and index 199 becomes empty.
    gpGlobals->rgInventory[0].nAmount = 0;
    QEL_SaveGame(m_strSlot.c_str(), 1);
    ASSERT_EQ(QEL_LoadGame(m_strSlot.c_str()), 0);
    EXPECT_EQ(gpGlobals->rgInventory[0].wItem, 2);
    EXPECT_EQ(gpGlobals->rgInventory[199].wItem, 0);
}

TEST_F(SaveGame, BattleSpeedFromTheSlot)
{
    FillState();
    QEL_SaveGame(m_strSlot.c_str(), 1);
    std::string b = Bytes();
    struct Case
    {
        BYTE lo, hi;
        int speed;
    };
    // Speeds 1 to 5 are kept, while 0 and 6 fall back to 2. The row 5, 1 stores the word 0x0105
    // and still gives 5, so only the low byte counts.
    for (const Case& c : {Case{4, 0, 4}, Case{1, 0, 1}, Case{5, 1, 5}, Case{0, 0, 2}, Case{6, 0, 2}})
    {
        b[22] = static_cast<char>(c.lo);
        b[23] = static_cast<char>(c.hi);
        Write(b);
        // No row expects 3, so a load that left the speed alone would show up here, and in the
        // classic build it proves that the field was not applied.
        gpGlobals->bBattleSpeed = 3;
        ASSERT_EQ(QEL_LoadGame(m_strSlot.c_str()), 0);
#if HOLTRA_CLASSIC_BATTLE
        EXPECT_EQ(gpGlobals->bBattleSpeed, 3); // the classic build ignores the field
#else
        EXPECT_EQ(gpGlobals->bBattleSpeed, c.speed) << int(c.lo);
#endif
    }
}

TEST_F(SaveGame, UnsoundSlotsAreRefusedWithoutChanges)
{
    FillState();
    QEL_SaveGame(m_strSlot.c_str(), 1);
    const std::string good = Bytes();
    // Returns a copy of the good slot with one little-endian word replaced, so each row that uses
    // it has a single reason to be refused.
    auto withWord = [&](size_t offset, WORD w)
    {
        std::string b = good;
        QEL_SetLE16(reinterpret_cast<LPBYTE>(&b[offset]), w);
        return b;
    };
    const size_t inv = offsetof(SAVEDGAME, rgInventory);
    const size_t roles = offsetof(SAVEDGAME, PlayerRoles);
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Several rows sit just past a limit: the party index and follower count saved here are both
    // 2, so 3 is one too many, and scene 301 and amount 100 are likewise too high.
    const Case cases[] = {
        {"empty", ""},
        {"party index 3", withWord(6, 3)},
        {"too many followers", withWord(32, 3)},
        {"member role 6", withWord(offsetof(SAVEDGAME, rgParty) + 2 * sizeof(PARTY), 6)},
        {"scene 0", withWord(8, 0)},
        {"scene 301", withWord(8, 301)},
        {"item 600", withWord(inv, 600)},
        {"amount 100", withWord(inv + 2, 100)},
        {"equipment 600", withWord(roles + offsetof(PLAYERROLES, rgwEquipment) + 6, 600)},
        {"magic 0xFFFF", withWord(roles + offsetof(PLAYERROLES, rgwMagic), 0xFFFF)},
    };
    // These differ from the 77 and 0x01020304 in the slot. A load that copied some fields before
    // finding the bad one would change them and fail the checks below.
    gpGlobals->wNumScene = 5;
    gpGlobals->dwCash = 42;
    for (const Case& c : cases)
    {
        Write(c.bytes);
        EXPECT_EQ(QEL_LoadGame(m_strSlot.c_str()), -1) << c.name;
        EXPECT_EQ(gpGlobals->wNumScene, 5) << c.name;
        EXPECT_EQ(gpGlobals->dwCash, 42u) << c.name;
    }
    // Past the first empty slot the inventory is not read.
    Write(withWord(inv + 250 * sizeof(INVENTORY), 0xFFFF));
    // The filled entries end at index 199, so the empty entry 200 stops the check before it
    // reaches the bad item at 250.
    EXPECT_EQ(QEL_LoadGame(m_strSlot.c_str()), 0);
    EXPECT_EQ(QEL_LoadGame((m_strDir + "/missing.rpg").c_str()), -1);
}

TEST_F(SaveGame, ShortAndLongSlotsReadAsTheRecord)
{
    FillState();
    QEL_SaveGame(m_strSlot.c_str(), 1);
    const std::string good = Bytes();
    // Bytes missing from the end count as zero and surplus bytes are ignored. A slot cut to 40
    // bytes ends right before the cash, which therefore loads as 0, while the scene number at byte
    // 8 is still read.
    struct Case
    {
        const char* name;
        std::string bytes;
        DWORD dwCash; // cash sits at bytes 40-43
    } cases[] = {
        {"one byte short", good.substr(0, good.size() - 1), gpGlobals->dwCash},
        {"header only: the rest reads as zero", good.substr(0, 40), 0},
        {"one byte more: the record is read", good + '\x7F', gpGlobals->dwCash},
    };
    for (const Case& c : cases)
    {
        Write(c.bytes);
        // The rows took their expected cash from the state before this loop began, so overwriting
        // it here does not alter what they expect.
        gpGlobals->dwCash = 42;
        gpGlobals->wNumScene = 5;
        ASSERT_EQ(QEL_LoadGame(m_strSlot.c_str()), 0) << c.name;
        EXPECT_EQ(gpGlobals->wNumScene, QEL_GetLE16(reinterpret_cast<LPCBYTE>(&good[8]))) << c.name;
        EXPECT_EQ(gpGlobals->dwCash, c.dwCash) << c.name;
    }
}

TEST_F(SaveGame, FailedWriteKeepsTheOldSave)
{
    FillState();
    QEL_SaveGame(m_strSlot.c_str(), 5);
    const std::string before = Bytes();
    // The temporary file cannot be created when its name is taken by a folder.
    ASSERT_EQ(mkdir((m_strSlot + ".tmp").c_str(), 0700), 0);
    // Cash and counter both differ from the first save, so a slot that had been rewritten, even in
    // part, could not equal the earlier bytes.
    gpGlobals->dwCash = 1;
    QEL_SaveGame(m_strSlot.c_str(), 6);
    EXPECT_EQ(Bytes(), before);
    rmdir((m_strSlot + ".tmp").c_str());
    QEL_SaveGame((m_strDir + "/no/such/folder/1.rpg").c_str(), 1); // silently nothing
}

TEST_F(SaveGame, MoreEventObjectsThanTheSlotHolds)
{
    // The array from SetUp is too short for this test. TearDown will free the replacement through
    // the same pointer.
    free(gpGlobals->g.lprgEventObject);
    const int n = MAX_EVENT_OBJECTS + 3;
    gpGlobals->g.nEventObject = n;
    gpGlobals->g.lprgEventObject = static_cast<LPEVENTOBJECT>(calloc(n, sizeof(EVENTOBJECT)));
    FillState();
    // Index MAX_EVENT_OBJECTS - 1 is the last object the slot can hold, and index
    // MAX_EVENT_OBJECTS is the first that does not fit.
    gpGlobals->g.lprgEventObject[MAX_EVENT_OBJECTS - 1].x = 11;
    gpGlobals->g.lprgEventObject[MAX_EVENT_OBJECTS].x = 22;
    QEL_SaveGame(m_strSlot.c_str(), 1);
    ASSERT_EQ(Bytes().size(), sizeof(SAVEDGAME));
    // Both values change after the save. The first must return to 11, while the second must stay
    // 33: a 22 would mean it had been stored, and a 0 that the load had cleared it.
    gpGlobals->g.lprgEventObject[MAX_EVENT_OBJECTS - 1].x = 0;
    gpGlobals->g.lprgEventObject[MAX_EVENT_OBJECTS].x = 33;
    ASSERT_EQ(QEL_LoadGame(m_strSlot.c_str()), 0);
    EXPECT_EQ(gpGlobals->g.lprgEventObject[MAX_EVENT_OBJECTS - 1].x, 11);
    EXPECT_EQ(gpGlobals->g.lprgEventObject[MAX_EVENT_OBJECTS].x, 33); // not in the slot: kept
}

// The toolkit's JSON form rebuilds a slot byte for byte, and names what the engine refuses.
TEST_F(SaveGame, ToolkitDumpAndBuild)
{
    FillState();
    QEL_SaveGame(m_strSlot.c_str(), 17);
    const std::string tool = TEST_Program("holtra-data");
    const TESTRUN dump = TEST_Run({tool, "save", "dump", m_strSlot}, m_strDir);
    ASSERT_EQ(dump.iStatus, 0) << dump.strStderr;
    EXPECT_NE(dump.strStdout.find("\"wSavedTimes\": 17"), std::string::npos);
    TEST_WriteFile(m_strDir + "/save.json", dump.strStdout);
    const TESTRUN build = TEST_Run({tool, "save", "build", "save.json", "copy.rpg"}, m_strDir);
    ASSERT_EQ(build.iStatus, 0) << build.strStderr;
    EXPECT_TRUE(TEST_ReadFile(m_strDir + "/copy.rpg") == Bytes());

    std::string bad = dump.strStdout;
    const size_t at = bad.find("\"wNumScene\": 77");
    // Without this check a changed JSON layout would pass npos to replace, which throws instead of
    // giving a clear test failure.
    ASSERT_NE(at, std::string::npos);
    bad.replace(at, strlen("\"wNumScene\": 77"), "\"wNumScene\": 0");
    TEST_WriteFile(m_strDir + "/bad.json", bad);
    const TESTRUN warned = TEST_Run({tool, "save", "build", "bad.json", "bad.rpg"}, m_strDir);
    // The toolkit still builds a slot with scene 0, which the engine would refuse to load, and
    // only warns about it on the error stream.
    EXPECT_EQ(warned.iStatus, 0);
    EXPECT_NE(warned.strStderr.find("scene number"), std::string::npos);

    struct Case
    {
        const char* name;
        std::vector<std::string> args;
        const char* message;
    };
    TEST_WriteFile(m_strDir + "/short.rpg", "xx");
    TEST_WriteFile(m_strDir + "/empty.json", "{}");
    // Each row's arguments follow the word save on the command line. Unlike the warning above,
    // these are errors and must give a nonzero exit status.
    for (const Case& c : {Case{"short slot", {"dump", "short.rpg"}, "not a saved game"},
                          Case{"missing keys", {"build", "empty.json", "x.rpg"}, "missing"},
                          Case{"no mode", {"show"}, "usage"}})
    {
        std::vector<std::string> argv = {tool, "save"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const TESTRUN r = TEST_Run(argv, m_strDir);
        EXPECT_NE(r.iStatus, 0) << c.name;
        EXPECT_NE(r.strStderr.find(c.message), std::string::npos) << c.name << ": " << r.strStderr;
    }
}

// A game folder of links to some demo files, the working folder while it lives.
struct SLOTFOLDER
{
    std::string strDir = TEST_MakeTempDir();
    std::string strOld;
    explicit SLOTFOLDER(std::initializer_list<const char*> files)
    {
        const std::string demo = HOLTRA_BINARY_DIR "/demo-data";
        for (const char* f : files) EXPECT_EQ(symlink((demo + "/" + f).c_str(), (strDir + "/" + f).c_str()), 0);
        char cwd[4096];
        // The previous working folder has to be read before chdir, because the destructor needs it
        // to go back.
        strOld = getcwd(cwd, sizeof(cwd)) != nullptr ? cwd : ".";
        EXPECT_EQ(chdir(strDir.c_str()), 0);
    }
    ~SLOTFOLDER()
    {
        // The process leaves the folder before it is deleted, so later tests do not run from a
        // folder that no longer exists.
        EXPECT_EQ(chdir(strOld.c_str()), 0);
        TEST_RemoveTree(strDir);
    }
};

// The new-game path loads "./N.rpg" from the game folder and falls back to a new game.
TEST(SaveGameSlots, InitGameDataLoadsTheNamedSlot)
{
    TEST_SKIP_WITHOUT_DEMO();
    // Freeing null does nothing, so this works whether or not a record is left over.
    // QEL_InitGlobals then creates the one used here.
    free(gpGlobals);
    gpGlobals = nullptr;
    const SLOTFOLDER folder({"fbp.mkf", "mgo.mkf", "ball.mkf", "data.mkf", "f.mkf", "fire.mkf", "rgm.mkf", "sss.mkf"});
    const std::string& dir = folder.strDir;

    ASSERT_EQ(QEL_InitGlobals(), 0);
    QEL_InitGameData(0);
    gpGlobals->wNumScene = 3;
    gpGlobals->dwCash = 777;
    QEL_AddItemToInventory(5, 2);
    // The name comes out as ./3.rpg, the slot that QEL_InitGameData(3) loads below.
    QEL_SaveGame(va("%s%d%s", "./", 3, ".rpg"), 1);
    EXPECT_EQ(TEST_ReadFile(dir + "/3.rpg").size(), sizeof(SAVEDGAME));

    QEL_InitGameData(3);
    EXPECT_EQ(gpGlobals->bCurrentSaveSlot, 3);
    EXPECT_EQ(gpGlobals->dwCash, 777u);
    EXPECT_EQ(gpGlobals->wNumScene, 3);
    EXPECT_EQ(QEL_GetItemAmount(5), 2);
    EXPECT_FALSE(gpGlobals->fEnteringScene);
    EXPECT_TRUE(gpGlobals->fGameStart);

    // The next counter is one past the largest of the slots present.
    QEL_SaveGame("./4.rpg", 7);
    QEL_SaveGame("./1.rpg", 3);
    // Slots 3, 4 and 1 now hold counters 1, 7 and 3, so the result is 7 + 1 = 8.
    EXPECT_EQ(QEL_NextSavedTimes(), 8);
    remove("./4.rpg");

    QEL_InitGameData(4); // missing: a new game that remembers slot 4
    EXPECT_EQ(gpGlobals->bCurrentSaveSlot, 4);
    EXPECT_EQ(gpGlobals->dwCash, 0u);
    EXPECT_EQ(gpGlobals->wNumScene, 1);
    EXPECT_TRUE(gpGlobals->fEnteringScene);

    QEL_FreeGlobals();
}

// A slot that names a map or sprite the data set lacks is refused like any bad slot, with the
// reason the toolkit prints, instead of stopping the program at the scene load.
TEST(SaveGameSlots, SlotNamingWhatTheDataSetLacksIsRefused)
{
    TEST_SKIP_WITHOUT_DEMO();
    free(gpGlobals);
    gpGlobals = nullptr;
    const SLOTFOLDER folder({"fbp.mkf", "mgo.mkf", "ball.mkf", "data.mkf", "f.mkf", "fire.mkf", "rgm.mkf",
                             "sss.mkf", "map.mkf", "gop.mkf"});
    const std::string& dir = folder.strDir;
    ASSERT_EQ(QEL_InitGlobals(), 0);
    QEL_InitGameData(0);
    QEL_SaveGame("./2.rpg", 1);
    std::unique_ptr<SAVEDGAME> good(new SAVEDGAME{});
    ASSERT_EQ(QEL_ReadSavedGame("./2.rpg", good.get()), 0);
    const int iScene = good->wNumScene;
    int first, last;
    // The range is half open: first belongs to the scene and last does not. Scene numbers start at
    // 1, which is why the rows below index rgScene with iScene - 1.
    QEL_EventObjectRange(good->rgScene, iScene, gpGlobals->g.nEventObject, &first, &last);
    int iObject = first;
    while (iObject < last && good->rgEventObject[iObject].wSpriteNum == 0) iObject++;
    ASSERT_LT(iObject, last) << "the demo's first scene shows an event object with a sprite";

    const struct
    {
        const char* lpszReason; // nullptr: the slot loads
        std::function<void(SAVEDGAME&)> fnBreak;
    } cases[] = {
        {nullptr, [](SAVEDGAME&) {}},
        {"names map 999", [&](SAVEDGAME& g) { g.rgScene[iScene - 1].wMapNum = 999; }},
        {"names map 0", [&](SAVEDGAME& g) { g.rgScene[iScene - 1].wMapNum = 0; }},
        {"names sprite 9999", [&](SAVEDGAME& g) { g.rgEventObject[iObject].wSpriteNum = 9999; }},
        {"party member 1 walks with sprite 9999",
         [](SAVEDGAME& g) { g.PlayerRoles.rgwSpriteNum[g.rgParty[0].wPlayerRole] = 9999; }},
        {"the follower walks with sprite 9999",
         [](SAVEDGAME& g)
         {
             // nPartyMember is the index of the last member, so the follower's entry comes right
             // after it. For a follower wPlayerRole is itself the sprite number, whereas a
             // member's role is looked up in rgwSpriteNum, as in the row above.
             g.nFollower = 1;
             g.rgParty[g.nPartyMember + 1].wPlayerRole = 9999;
         }},
    };
    for (const auto& c : cases)
    {
        // Each row breaks a new copy, so damage from one row cannot carry over to the next.
        std::unique_ptr<SAVEDGAME> slot(new SAVEDGAME(*good));
        SAVEDGAME& g = *slot;
        c.fnBreak(g);
        TEST_WriteFile(dir + "/3.rpg", std::string(reinterpret_cast<const char*>(&g), sizeof(g)));
        FILE* fpMap = fopen("map.mkf", "rb");
        FILE* fpGop = fopen("gop.mkf", "rb");
        // The check is called directly first, to see its reason text; QEL_LoadGame below reports
        // no more than success or failure.
        const LPCSTR why = QEL_CheckSavedGameData(&g, &gpGlobals->g, fpMap, fpGop, gpGlobals->f.fpMGO);
        const std::string strWhy = why != nullptr ? why : "";
        fclose(fpMap);
        fclose(fpGop);
        const char* name = c.lpszReason != nullptr ? c.lpszReason : "good slot";
        const std::string want = c.lpszReason != nullptr ? c.lpszReason : "";
        EXPECT_EQ(why == nullptr, c.lpszReason == nullptr) << name << ": " << strWhy;
        // For the good slot the wanted text is empty and is found in any string, so that row rests
        // on the null comparison above.
        EXPECT_NE(strWhy.find(want), std::string::npos) << name << ": " << strWhy;
        gpGlobals->dwCash = 4321;
        // A refused slot must leave the cash at 4321, while an accepted one replaces it with the
        // slot's own amount.
        EXPECT_EQ(QEL_LoadGame("./3.rpg"), c.lpszReason == nullptr ? 0 : -1) << name;
        EXPECT_EQ(gpGlobals->dwCash, c.lpszReason == nullptr ? g.dwCash : 4321u) << name;
        // The toolkit names the same reason for the slot in its data set's folder.
        const TESTRUN r = TEST_Run({TEST_Program("holtra-data"), "save", "dump", "3.rpg"}, dir);
        EXPECT_EQ(r.strStderr.find("refuses") != std::string::npos, c.lpszReason != nullptr) << r.strStderr;
        EXPECT_NE(r.strStderr.find(want), std::string::npos) << name << ": " << r.strStderr;
    }

    QEL_FreeGlobals();
}
} // namespace
