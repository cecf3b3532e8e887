// Game-data tables: loading into gpGlobals, the new-game state, and the toolkit's writers and
// JSON form.
#include "data/global.h"
#include "tests/testutil.h"
#include "tools/kit/base64.h"
#include "tools/kit/json.h"
#include "tools/kit/tables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace
{

// Deterministic filler so every byte of every table differs from its neighbours.
void FillBytes(void* p, size_t n, DWORD seed)
{
    // A linear congruential generator, of which only the top byte is used because the low bits of
    // such a sequence repeat after a few steps. The same seed and size give the same bytes on each
    // call, which lets a test call MakeTables again to get its expected values.
    LPBYTE b = static_cast<LPBYTE>(p);
    for (size_t i = 0; i < n; i++)
    {
        seed = seed * 1664525u + 1013904223u;
        b[i] = static_cast<BYTE>(seed >> 24);
    }
}

// Overwrites the records as raw bytes, so T must be a plain structure without pointers or members
// that own memory.
template <typename T> void FillVector(std::vector<T>& v, size_t n, DWORD seed)
{
    v.resize(n);
    FillBytes(v.data(), n * sizeof(T), seed);
}

// The variable tables get different record counts and each table its own seed, so a loader that
// mixes up two tables or their counts is caught by the comparisons.
KITTABLES MakeTables()
{
    KITTABLES t;
    FillVector(t.rgEventObject, 40, 1);
    FillBytes(t.rgScene.data(), sizeof(t.rgScene), 2);
    FillBytes(t.rgObject.data(), sizeof(t.rgObject), 3);
    FillVector(t.rgScriptEntry, 70, 4);
    FillVector(t.rgStore, 3, 5);
    FillVector(t.rgEnemy, 7, 6);
    FillVector(t.rgEnemyTeam, 4, 7);
    FillBytes(&t.PlayerRoles, sizeof(t.PlayerRoles), 8);
    FillVector(t.rgMagic, 9, 9);
    FillVector(t.rgBattleField, 2, 10);
    FillVector(t.rgLevelUpMagic, 5, 11);
    FillBytes(t.rgwBattleEffectIndex, sizeof(t.rgwBattleEffectIndex), 12);
    FillBytes(&t.EnemyPos, sizeof(t.EnemyPos), 13);
    FillBytes(t.rgLevelUpExp, sizeof(t.rgLevelUpExp), 14);
    return t;
}

// The two table archives of a generated data set, with the non-table chunks filled too.
struct ARCHIVES
{
    std::vector<KITBYTES> sss, data;
};

ARCHIVES MakeArchives(const KITTABLES& t)
{
    // KIT_WriteTableChunks picks the tables that belong to the archive named and returns its
    // chunks by index. The chunks filled below hold no table; in data.mkf chunk c gets c * 3 bytes
    // of value c, for example 21 bytes of 7 in chunk 7.
    ARCHIVES a{KIT_WriteTableChunks(t, "sss.mkf"), KIT_WriteTableChunks(t, "data.mkf")};
    a.sss[3] = {8, 0, 0, 0, 12, 0, 0, 0};
    for (int c : {7, 9, 10, 12})
        a.data[static_cast<size_t>(c)] = KITBYTES(static_cast<size_t>(c * 3), BYTE(c));
    return a;
}

// A data folder holding the two table archives and empty stand-ins for the other six
// archives the globals open; the test runs inside it.
class TablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = TEST_MakeTempDir();
        m_old = fs::current_path();
        // The archives are opened by bare name, so the working folder decides which data set is
        // loaded. It is process-wide state and has to be put back in TearDown.
        fs::current_path(m_dir);
        for (const char* name : {"fbp.mkf", "mgo.mkf", "ball.mkf", "f.mkf", "fire.mkf", "rgm.mkf"})
            Write(name, {});
    }
    void TearDown() override
    {
        // Runs before the folder is left and removed, since the globals hold the archives open. It
        // also runs after a test that has already freed the globals or never set them up in this
        // process, so QEL_FreeGlobals must accept both.
        QEL_FreeGlobals();
        fs::current_path(m_old);
        TEST_RemoveTree(m_dir);
    }
    static void Write(const char* name, const std::vector<KITBYTES>& chunks)
    {
        std::string error;
        // A failed ASSERT leaves only this helper, not the test that called it; the test is still
        // marked as failed but goes on.
        ASSERT_TRUE(KIT_WriteFile(name, KIT_BuildMKF(chunks), &error)) << error;
    }
    static void WriteArchives(const ARCHIVES& a)
    {
        Write("sss.mkf", a.sss);
        Write("data.mkf", a.data);
    }
    static void StartNewGame()
    {
        // The globals must exist before game data can be loaded into them. Slot 0 asks for a new
        // game instead of a saved one.
        ASSERT_EQ(QEL_InitGlobals(), 0);
        QEL_InitGameData(0);
    }

    std::string m_dir;
    fs::path m_old;
};

// The size n counts records, not bytes. Whole records are compared, so a field that was loaded to
// the wrong place shows even if no test names it.
template <typename T> bool SameBytes(const T* a, const T* b, size_t n)
{
    return memcmp(a, b, n * sizeof(T)) == 0;
}

TEST_F(TablesTest, WrittenDataSetLoadsIntoGlobals)
{
    const KITTABLES t = MakeTables();
    WriteArchives(MakeArchives(t));
    StartNewGame();
    const GAMEDATA& g = gpGlobals->g;

    // The counts are not stored as such in the test data: they have to come out of the chunk
    // sizes, for example 40 event objects from 40 * 32 bytes.
    EXPECT_EQ(g.nEventObject, 40);
    EXPECT_EQ(g.nScriptEntry, 70);
    EXPECT_EQ(g.nStore, 3);
    EXPECT_EQ(g.nEnemy, 7);
    EXPECT_EQ(g.nEnemyTeam, 4);
    EXPECT_EQ(g.nMagic, 9);
    EXPECT_EQ(g.nBattleField, 2);
    EXPECT_EQ(g.nLevelUpMagic, 5);
    EXPECT_TRUE(SameBytes(g.lprgEventObject, t.rgEventObject.data(), 40));
    EXPECT_TRUE(SameBytes(g.rgScene, t.rgScene.data(), MAX_SCENES));
    EXPECT_TRUE(SameBytes(g.rgObject, t.rgObject.data(), MAX_OBJECTS));
    EXPECT_TRUE(SameBytes(g.lprgScriptEntry, t.rgScriptEntry.data(), 70));
    EXPECT_TRUE(SameBytes(g.lprgStore, t.rgStore.data(), 3));
    EXPECT_TRUE(SameBytes(g.lprgEnemy, t.rgEnemy.data(), 7));
    EXPECT_TRUE(SameBytes(g.lprgEnemyTeam, t.rgEnemyTeam.data(), 4));
    EXPECT_TRUE(SameBytes(&g.PlayerRoles, &t.PlayerRoles, 1));
    EXPECT_TRUE(SameBytes(g.lprgMagic, t.rgMagic.data(), 9));
    EXPECT_TRUE(SameBytes(g.lprgBattleField, t.rgBattleField.data(), 2));
    EXPECT_TRUE(SameBytes(g.lprgLevelUpMagic, t.rgLevelUpMagic.data(), 5));
    // The two-dimensional table is compared as one flat run of 20 WORDs, starting from its first
    // element.
    EXPECT_TRUE(SameBytes(&g.rgwBattleEffectIndex[0][0], &t.rgwBattleEffectIndex[0][0], 20));
    EXPECT_TRUE(SameBytes(&g.EnemyPos, &t.EnemyPos, 1));
    EXPECT_TRUE(SameBytes(g.rgLevelUpExp, t.rgLevelUpExp, MAX_LEVELS));
}

// A marker at a documented byte offset of a chunk must come out of the named field.
TEST_F(TablesTest, FieldsSitAtTheirByteOffsets)
{
    struct CASE
    {
        GAMETABLE iTable;
        size_t uiOffset; // within the chunk
        // Reads the field under test from the loaded data as a WORD, which keeps the bit pattern
        // of signed fields too.
        std::function<WORD(const GAMEDATA&)> get;
    };
    // Offsets are written as record size times index plus the place in the record: 32 + 14 is byte
    // 14 of the second event object. The player roles are stored field by field, with six WORDs to
    // a row, so 12 * 6 + 2 * 3 = 78 is row 6, role 3. In the enemy positions (5 * 1 + 2) * 4 + 2 =
    // 30 is the y of pos[1][2], with five 4-byte points to a row.
    const CASE cases[] = {
        {kTableEventObject, 32 + 14, [](const GAMEDATA& g) { return g.lprgEventObject[1].wTriggerMode; }},
        {kTableEventObject, 28, [](const GAMEDATA& g) { return g.lprgEventObject[0].nSpriteFramesAuto; }},
        {kTableScene, 8 * 5 + 6, [](const GAMEDATA& g) { return g.rgScene[5].wEventObjectIndex; }},
        {kTableObject, 14 * 2 + 12, [](const GAMEDATA& g) { return g.rgObject[2].item.wFlags; }},
        {kTableObject, 14 * 3 + 10, [](const GAMEDATA& g) { return g.rgObject[3].magic.wReserved3; }},
        {kTableObject, 14 * 4 + 8, [](const GAMEDATA& g) { return g.rgObject[4].poison.wEnemyScript; }},
        {kTableScriptEntry, 8 + 6, [](const GAMEDATA& g) { return g.lprgScriptEntry[1].rgwOperand[2]; }},
        {kTableStore, 18 + 16, [](const GAMEDATA& g) { return g.lprgStore[1].rgwItems[8]; }},
        {kTableEnemy, 40, [](const GAMEDATA& g) { return g.lprgEnemy[0].nStealItem; }},
        {kTableEnemy, 70 + 56, [](const GAMEDATA& g) { return g.lprgEnemy[1].wElemResistance[1]; }},
        {kTableEnemy, 68, [](const GAMEDATA& g) { return g.lprgEnemy[0].wCollectValue; }},
        {kTableEnemyTeam, 10 + 8, [](const GAMEDATA& g) { return g.lprgEnemyTeam[1].rgwEnemy[4]; }},
        {kTablePlayerRoles, 12 * 6 + 2 * 3, [](const GAMEDATA& g) { return g.PlayerRoles.rgwLevel[3]; }},
        {kTablePlayerRoles, 12 * (11 + 4) + 2 * 5,
         [](const GAMEDATA& g) { return g.PlayerRoles.rgwEquipment[4][5]; }},
        {kTablePlayerRoles, 12 * (23 + 2) + 2,
         [](const GAMEDATA& g) { return g.PlayerRoles.rgwElementalResistance[2][1]; }},
        {kTablePlayerRoles, 12 * 31, [](const GAMEDATA& g) { return g.PlayerRoles.rgwCoveredBy[0]; }},
        {kTablePlayerRoles, 12 * (32 + 31) + 2 * 4,
         [](const GAMEDATA& g) { return g.PlayerRoles.rgwMagic[31][4]; }},
        {kTablePlayerRoles, 12 * 74 + 2 * 5,
         [](const GAMEDATA& g) { return g.PlayerRoles.rgwDyingSound[5]; }},
        {kTableMagic, 32 + 24, [](const GAMEDATA& g) { return g.lprgMagic[1].wCostMP; }},
        {kTableBattleField, 10,
         [](const GAMEDATA& g) { return static_cast<WORD>(g.lprgBattleField[0].rgsMagicEffect[4]); }},
        {kTableLevelUpMagic, 20 + 4 * 2 + 2,
         [](const GAMEDATA& g) { return g.lprgLevelUpMagic[1].m[2].wMagic; }},
        {kTableBattleEffectIndex, 4 * 3 + 2, [](const GAMEDATA& g) { return g.rgwBattleEffectIndex[3][1]; }},
        {kTableEnemyPos, (5 * 1 + 2) * 4 + 2, [](const GAMEDATA& g) { return g.EnemyPos.pos[1][2].y; }},
        {kTableLevelUpExp, 198, [](const GAMEDATA& g) { return g.rgLevelUpExp[99]; }},
    };
    for (const CASE& c : cases)
    {
        const GAMETABLEINFO& info = g_rgGameTables[c.iTable];
        SCOPED_TRACE(std::string(info.lpszName) + " +" + std::to_string(c.uiOffset));
        ARCHIVES a = MakeArchives(KITTABLES{});
        // Variable tables get two records, so offsets into the second one exist.
        std::vector<KITBYTES>& chunks = strcmp(info.lpszArchive, "sss.mkf") == 0 ? a.sss : a.data;
        KITBYTES& body = chunks[info.uiChunk];
        // An nFixed of zero marks a table whose record count follows from its chunk. The default
        // tables leave it empty, so it is replaced by two blank records; fixed tables already have
        // their full size.
        if (info.nFixed == 0) body.assign(2 * info.cbRecord, 0);
        // Both marker bytes must fall inside the chunk, or the writes below would run past its
        // end.
        ASSERT_LT(c.uiOffset + 1, body.size());
        // Low byte first, so the WORD reads back as 0xA234. The two bytes differ and the top bit
        // is set, so swapped bytes or a field read one byte off do not pass.
        body[c.uiOffset] = 0x34;
        body[c.uiOffset + 1] = 0xA2;
        WriteArchives(a);
        StartNewGame();
        EXPECT_EQ(c.get(gpGlobals->g), 0xA234);
        // The next round rewrites the archives and sets the globals up again, so the present ones
        // have to go first.
        QEL_FreeGlobals();
    }
}

TEST_F(TablesTest, NewGameState)
{
    KITTABLES t = MakeTables();
    // Gives the roles the levels 3, 10, 17 and so on. As they all differ, an experience entry that
    // took another role's level would be noticed.
    for (int r = 0; r < MAX_PLAYER_ROLES; r++) t.PlayerRoles.rgwLevel[r] = static_cast<WORD>(3 + 7 * r);
    WriteArchives(MakeArchives(t));
    StartNewGame();
    const GLOBALVARS& gv = *gpGlobals;
    EXPECT_EQ(gv.wNumScene, 1);
    EXPECT_EQ(gv.dwCash, 0u);
    EXPECT_EQ(gv.rgInventory[0].wItem, 0);
    EXPECT_EQ(gv.wMaxPartyMemberIndex, 0);
    EXPECT_EQ(gv.rgParty[0].wPlayerRole, 0);
    EXPECT_EQ(gv.wChaseRange, 1);
    EXPECT_EQ(gv.bBattleSpeed, 2);
    EXPECT_EQ(gv.bCurrentSaveSlot, 0);
    EXPECT_TRUE(gv.fGameStart);
    EXPECT_TRUE(gv.fEnteringScene);
    EXPECT_FALSE(gv.fNeedToFadeIn);
    // The eight experience tables of a new game, each with one entry per role. All must start at
    // the role's own level with no points, which the loop below checks for each pair of role and
    // table.
    const EXPERIENCE* rgExp[] = {gv.Exp.rgPrimaryExp,   gv.Exp.rgHealthExp,     gv.Exp.rgMagicExp,
                                 gv.Exp.rgAttackExp,    gv.Exp.rgMagicPowerExp, gv.Exp.rgDefenseExp,
                                 gv.Exp.rgDexterityExp, gv.Exp.rgFleeExp};
    for (int r = 0; r < MAX_PLAYER_ROLES; r++)
        for (const EXPERIENCE* e : rgExp)
        {
            EXPECT_EQ(e[r].wLevel, 3 + 7 * r);
            EXPECT_EQ(e[r].wExp, 0);
        }
}

TEST_F(TablesTest, SecondNewGameReloadsOnlyTheDynamicTables)
{
    // The event objects, scenes, objects and player roles change in play and are read again for a
    // new game. The enemies, stores and magic are loaded once and stay in memory.
    const KITTABLES t = MakeTables();
    WriteArchives(MakeArchives(t));
    StartNewGame();
    GLOBALVARS& gv = *gpGlobals;
    // Kept to show later that the table is still in the same memory, not freed and loaded again
    // with equal contents.
    const LPENEMY lpEnemy = gv.g.lprgEnemy;

    // Play changes both kinds of table and some game state.
    gv.g.lprgEventObject[3].x ^= 0xFFFF;
    gv.g.rgScene[0].wMapNum ^= 0xFFFF;
    // Flipping all bits with ^= 0xFFFF changes the value whatever the filler put there, so the
    // later comparison with the file's bytes cannot pass by chance. Index 6 is the last WORD of
    // the 14-byte object record.
    gv.g.rgObject[9].rgwData[6] ^= 0xFFFF;
    gv.g.PlayerRoles.rgwHP[0] ^= 0xFFFF;
    gv.g.lprgEnemy[0].wHealth = 1;
    gv.g.lprgStore[0].rgwItems[0] = 2;
    gv.g.lprgMagic[0].wCostMP = 3;
    gv.dwCash = 500;
    gv.rgInventory[0] = {7, 2, 1};
    gv.rgPlayerStatus[1][kStatusSleep] = 4;
    gv.wPartyDirection = kDirNorth;
    gv.fEnteringScene = FALSE;

    // The second call works on globals that are already loaded, with no QEL_FreeGlobals in
    // between.
    QEL_InitGameData(0);
    EXPECT_TRUE(SameBytes(gv.g.lprgEventObject, t.rgEventObject.data(), 40));
    EXPECT_TRUE(SameBytes(gv.g.rgScene, t.rgScene.data(), MAX_SCENES));
    EXPECT_TRUE(SameBytes(gv.g.rgObject, t.rgObject.data(), MAX_OBJECTS));
    EXPECT_TRUE(SameBytes(&gv.g.PlayerRoles, &t.PlayerRoles, 1));
    // The edits made above survive in the static tables: the values 1, 2 and 3 are the test's own,
    // not those of the archive. Code that alters these tables during play would carry the change
    // into the next game.
    EXPECT_EQ(gv.g.lprgEnemy, lpEnemy);
    EXPECT_EQ(gv.g.lprgEnemy[0].wHealth, 1);
    EXPECT_EQ(gv.g.lprgStore[0].rgwItems[0], 2);
    EXPECT_EQ(gv.g.lprgMagic[0].wCostMP, 3);
    EXPECT_EQ(gv.dwCash, 0u);
    EXPECT_EQ(gv.rgInventory[0].wItem, 0);
    EXPECT_EQ(gv.rgPlayerStatus[1][kStatusSleep], 0);
    EXPECT_EQ(gv.wPartyDirection, kDirNorth); // kept across new games
    EXPECT_TRUE(gv.fEnteringScene);
}

TEST_F(TablesTest, UnreadableSlotStartsNewGameButKeepsTheSlot)
{
    WriteArchives(MakeArchives(MakeTables()));
    ASSERT_EQ(QEL_InitGlobals(), 0);
    // The slot is 1 after QEL_InitGlobals alone, so the 3 found below can only come from the load
    // request.
    EXPECT_EQ(gpGlobals->bCurrentSaveSlot, 1);
    // The folder holds no saved game, so slot 3 cannot be read and the new-game state is set up
    // instead. Unlike a new game asked for with slot 0, the slot number stays at the one
    // requested.
    QEL_InitGameData(3);
    EXPECT_EQ(gpGlobals->bCurrentSaveSlot, 3);
    EXPECT_EQ(gpGlobals->wNumScene, 1);
    EXPECT_TRUE(gpGlobals->fEnteringScene);
    // MakeTables is called again here; its fixed seeds give the same bytes as those written to the
    // archive above.
    EXPECT_TRUE(SameBytes(gpGlobals->g.lprgEventObject, MakeTables().rgEventObject.data(), 40));
}

TEST_F(TablesTest, CountsAndOddChunkSizes)
{
    const KITTABLES t = MakeTables();
    ARCHIVES a = MakeArchives(t);
    // 100 bytes of event objects: three records, the spare four bytes ignored.
    a.sss[0].resize(100);
    a.data[0].clear();       // no stores
    // Leaves chunks 0 to 5, so the loader is asked for chunks the archive does not have. Their
    // tables must come out empty or zero rather than stop the game.
    a.data.resize(6);        // no level-up magic, battle effect index, positions, thresholds
    // Ten scenes of 8 bytes each. The loader accepts a short scene table and leaves the entries
    // from index 10 on at zero.
    a.sss[1].resize(8 * 10); // short scene table
    // The player roles, unlike the scenes, are not read at all when the chunk is too long, so the
    // level checked below is zero and not the filler's value.
    a.data[3].push_back(0);  // player roles one byte too long: not read
    WriteArchives(a);
    StartNewGame();
    const GAMEDATA& g = gpGlobals->g;
    EXPECT_EQ(g.nEventObject, 3);
    EXPECT_TRUE(SameBytes(g.lprgEventObject, t.rgEventObject.data(), 3));
    EXPECT_EQ(g.nStore, 0);
    // An empty table still has a valid pointer; only its count says that there is nothing to read.
    EXPECT_NE(g.lprgStore, nullptr);
    EXPECT_EQ(g.nLevelUpMagic, 0);
    EXPECT_EQ(g.rgLevelUpExp[0], 0);
    EXPECT_TRUE(SameBytes(g.rgScene, t.rgScene.data(), 10));
    EXPECT_EQ(g.rgScene[10].wMapNum, 0);
    EXPECT_EQ(g.PlayerRoles.rgwLevel[0], 0);

    // The rest of a short table is zero again at the next new game, not left from play.
    gpGlobals->g.rgScene[20].wMapNum = 9;
    // Scene 20 lies past the ten in the chunk, so reading the chunk alone would not touch it. The
    // 9 goes away only because the reload clears the whole table.
    QEL_InitGameData(0);
    EXPECT_EQ(g.rgScene[20].wMapNum, 0);
}

TEST_F(TablesTest, TableBeyondSixteenBitNumbersIsRefused)
{
    ARCHIVES a = MakeArchives(KITTABLES{});
    // 0x10001 is 65537 records, one more than the 65536 that a 16-bit number can tell apart.
    a.sss[4].assign(0x10001 * sizeof(SCRIPTENTRY), 0);
    WriteArchives(a);
    // Opening the archives succeeds; the size is checked only when the tables are loaded.
    ASSERT_EQ(QEL_InitGlobals(), 0);

    GAMEDATA g{};
    // Starts at a value that names no table, so the check below proves that the loader wrote the
    // number of the table it refused.
    GAMETABLE iTable = kTableCount;
    EXPECT_EQ(QEL_LoadStaticTables(&g, gpGlobals->f.fpSSS, gpGlobals->f.fpDATA, &iTable), -1);
    EXPECT_EQ(iTable, kTableScriptEntry);
    // The event objects are not among the static tables, so this load must leave their pointer
    // null.
    EXPECT_EQ(g.lprgEventObject, nullptr);

    // EXPECT_EXIT runs the statement in a child process, so the exit ends the child and the test
    // goes on. The text is a regular expression, hence the escaped brackets.
    EXPECT_EXIT(
        QEL_InitGameData(0), ::testing::ExitedWithCode(255),
        "FATAL ERROR: QEL_InitGlobalGameData\\(\\): \"sss.mkf\" chunk 4 holds more SCRIPTENTRY records than "
        "65536!");
}

TEST_F(TablesTest, MissingArchiveIsFatal)
{
    WriteArchives(MakeArchives(KITTABLES{}));
    // Takes away one of the empty archives from SetUp; both table archives are there. The globals
    // are set up only in the child process, so TearDown here frees globals that were never made.
    fs::remove("rgm.mkf");
    EXPECT_EXIT(QEL_InitGlobals(), ::testing::ExitedWithCode(255), "File not found: rgm.mkf!");
}

// --- JSON form -------------------------------------------------------------------------------

TEST(TablesJson, RoundTripIsByteIdentical)
{
    // The odd sizes below cannot be told by whole records alone. The JSON form has to carry the
    // extra or short bytes as well, or the rebuilt archive would differ.
    ARCHIVES a = MakeArchives(MakeTables());
    a.sss[0].resize(a.sss[0].size() + 5, 0xEE); // spare bytes after the last record
    // The full table is 900 bytes, 75 rows of six WORDs.
    a.data[3].resize(899);                      // a fixed table that is one byte short
    a.data.push_back({1, 2, 3});                // a chunk past the known ones
    const std::string text = KIT_FormatJson(KIT_TablesToJson(a.sss, a.data));

    std::vector<KITBYTES> sss, data;
    std::string error;
    // Goes through the formatted text and the parser, not just the JSON value in memory, so losses
    // in printing are found too.
    ASSERT_TRUE(KIT_TablesFromJson(KITJSON::parse(text), &sss, &data, &error)) << error;
    // Comparing the built archives covers the number of chunks and their lengths along with their
    // contents.
    EXPECT_EQ(KIT_BuildMKF(sss), KIT_BuildMKF(a.sss));
    EXPECT_EQ(KIT_BuildMKF(data), KIT_BuildMKF(a.data));
}

TEST(TablesJson, ReadableRecords)
{
    KITTABLES t;
    t.rgEnemy.resize(1);
    t.rgEnemy[0].wHealth = 120;
    t.rgEnemy[0].wElemResistance[2] = 7;
    // The effects are signed, so -10 must be written as -10 and not as 65526, which has the same
    // 16 bits.
    t.rgBattleField = {BATTLEFIELD{3, {-10, 0, 0, 0, 5}}};
    t.rgLevelUpExp[1] = 40;
    const KITJSON j =
        KIT_TablesToJson(KIT_WriteTableChunks(t, "sss.mkf"), KIT_WriteTableChunks(t, "data.mkf"));
    // An archive is an array in which the position is the chunk number, so index 1 is chunk 1.
    const KITJSON& enemy = j["data.mkf"][1];
    EXPECT_EQ(enemy["table"], "ENEMY");
    EXPECT_EQ(enemy["records"][0]["wHealth"], 120);
    EXPECT_EQ(enemy["records"][0]["wElemResistance"], KITJSON::parse("[0, 0, 7, 0, 0]"));
    EXPECT_EQ(j["data.mkf"][5]["records"][0]["rgsMagicEffect"][0], -10);
    // A record that is a single number appears as that number, without an object around it.
    EXPECT_EQ(j["data.mkf"][14]["records"][1], 40);
    EXPECT_EQ(j["data.mkf"][13]["records"][0]["pos"][4][4], KITJSON::parse(R"({"x": 0, "y": 0})"));
    // This chunk holds no table, so its bytes are kept as base64. The text is empty because the
    // chunks come straight from KIT_WriteTableChunks and not from MakeArchives, which fills the
    // chunk.
    EXPECT_EQ(j["sss.mkf"][3]["base64"], "");
}

TEST(TablesJson, BadInputIsRefusedWithTheFieldNamed)
{
    KITTABLES t;
    // Two records, so the first case can damage record 1 and show that the message names the right
    // one.
    t.rgEnemy.resize(2);
    const KITJSON good =
        KIT_TablesToJson(KIT_WriteTableChunks(t, "sss.mkf"), KIT_WriteTableChunks(t, "data.mkf"));
    struct CASE
    {
        std::function<void(KITJSON&)> edit;
        const char* message;
    };
    // Each edit breaks one thing, and the message has to lead to it by archive, chunk, record and
    // field. The number range joins signed and unsigned 16-bit values, -32768 to 65535, so 65536
    // is the first value above it.
    const CASE cases[] = {
        {[](KITJSON& j) { j["data.mkf"][1]["records"][1]["wHealth"] = 65536; },
         "data.mkf chunk 1 record 1.wHealth: 65536 is outside -32768 to 65535"},
        {[](KITJSON& j) { j["data.mkf"][1]["records"][0]["wHelath"] = 1; },
         "data.mkf chunk 1 record 0: unknown field \"wHelath\""},
        {[](KITJSON& j) { j["data.mkf"][1]["records"][0].erase("wDualMove"); },
         "data.mkf chunk 1 record 0.wDualMove: missing"},
        {[](KITJSON& j) {
             // The braces make a JSON array of two numbers where the field has five elements.
             j["data.mkf"][1]["records"][0]["wElemResistance"] = {1, 2};
         },
         "data.mkf chunk 1 record 0.wElemResistance: expected an array of 5"},
        {[](KITJSON& j) { j["data.mkf"][3]["records"][0]["rgwMagic"][31][5] = "x"; },
         "data.mkf chunk 3 record 0.rgwMagic[31][5]: expected an integer"},
        {[](KITJSON& j) {
             // Replaces the base64 form with an empty list of records. Even without a record in
             // it, the list is refused for a chunk that has no table.
             j["sss.mkf"][3] = {{"chunk", 3}, {"records", KITJSON::array()}};
         },
         "sss.mkf chunk 3: holds no table"},
        {[](KITJSON& j) { j["sss.mkf"][1]["table"] = "OBJECT"; }, "sss.mkf chunk 1: holds the SCENE table"},
        {[](KITJSON& j) { j["sss.mkf"][2]["chunk"] = 5; }, "sss.mkf chunk 2: \"chunk\" must be 2"},
        {[](KITJSON& j) { j["data.mkf"][9]["base64"] = "AB$="; },
         "data.mkf chunk 9: \"base64\" is not valid"},
        {[](KITJSON& j) { j.erase("format"); }, "not a table dump"},
    };
    for (const CASE& c : cases)
    {
        // Works on a copy, so the damage of one case does not reach the next.
        KITJSON j = good;
        c.edit(j);
        std::vector<KITBYTES> sss, data;
        std::string error;
        EXPECT_FALSE(KIT_TablesFromJson(j, &sss, &data, &error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(TablesJson, Base64)
{
    // Lengths 0 to 4 cover all remainders of division by three: one byte left over gives two
    // padding signs, two bytes give one, and none gives no padding.
    for (const char* s : {"", "a", "ab", "abc", "abcd"})
    {
        const KITBYTES b(s, s + strlen(s));
        KITBYTES back;
        ASSERT_TRUE(KIT_Base64Decode(KIT_Base64Encode(b), &back));
        EXPECT_EQ(back, b);
    }
    EXPECT_EQ(KIT_Base64Encode({'a', 'b'}), "YWI=");
    KITBYTES out;
    // In turn: padding left out, padding before the last character, three padding signs, text
    // after the padding, and a line break inside. The decoder is strict and skips none of these.
    for (const char* bad : {"YWI", "YW=I", "Y===", "YWI=YWI=", "YW\nI"})
        EXPECT_FALSE(KIT_Base64Decode(bad, &out)) << bad;
}

// The commands: dump, edit one field, rebuild, and only that field's bytes change.
TEST(TablesCommand, DumpEditRebuild)
{
    const std::string dir = TEST_MakeTempDir();
    const ARCHIVES a = MakeArchives(MakeTables());
    std::string error;
    ASSERT_TRUE(KIT_WriteFile(dir + "/sss.mkf", KIT_BuildMKF(a.sss), &error));
    ASSERT_TRUE(KIT_WriteFile(dir + "/data.mkf", KIT_BuildMKF(a.data), &error));

    const TESTRUN dump = TEST_Run({TEST_Program("holtra-data"), "tables", "."}, dir);
    ASSERT_EQ(dump.iStatus, 0) << dump.strStderr;
    KITJSON j = KITJSON::parse(dump.strStdout);
    // Changes the third enemy only. The number goes into the parsed dump, which is formatted again
    // before the build reads it.
    j["data.mkf"][1]["records"][2]["wHealth"] = 4321;
    TEST_WriteFile(dir + "/edited.json", KIT_FormatJson(j));

    const TESTRUN build = TEST_Run({TEST_Program("holtra-data"), "tables-build", "edited.json", "out"}, dir);
    ASSERT_EQ(build.iStatus, 0) << build.strStderr;
    // The edit was in data.mkf, so the other archive must come back byte for byte.
    EXPECT_EQ(TEST_ReadFile(dir + "/out/sss.mkf"), TEST_ReadFile(dir + "/sss.mkf"));
    std::vector<KITBYTES> data = a.data;
    // The place of the edited field in chunk 1: two whole records, then the field's offset. 4321
    // is 0x10E1, stored low byte first as 0xE1 and 0x10.
    const size_t at = 2 * sizeof(ENEMY) + offsetof(ENEMY, wHealth);
    data[1][at] = 4321 & 0xFF;
    data[1][at + 1] = 4321 >> 8;
    const KITBYTES expected = KIT_BuildMKF(data);
    EXPECT_EQ(TEST_ReadFile(dir + "/out/data.mkf"), std::string(expected.begin(), expected.end()));

    // The text stops after the key, so it fails in the JSON parser before any table is looked at.
    // The command must end with status 1 and an error that begins with its own name and the
    // file's.
    TEST_WriteFile(dir + "/broken.json", "{\"format\": ");
    const TESTRUN bad = TEST_Run({TEST_Program("holtra-data"), "tables-build", "broken.json", "out"}, dir);
    EXPECT_EQ(bad.iStatus, 1);
    EXPECT_EQ(bad.strStderr.rfind("holtra-data: broken.json: ", 0), 0u) << bad.strStderr;
    TEST_RemoveTree(dir);
}

// The demo data set, written by the toolkit, dumps and rebuilds to the same archives.
TEST(TablesCommand, DemoDataSetRoundTrips)
{
    TEST_SKIP_WITHOUT_DEMO();
    const std::string demo = std::string(HOLTRA_BINARY_DIR) + "/demo-data";
    if (!fs::exists(demo + "/sss.mkf") || !fs::exists(demo + "/data.mkf"))
        GTEST_SKIP() << "no demo data set built";
    const std::string dir = TEST_MakeTempDir();
    // The demo folder is only read. The dump and the rebuilt archives go to the temporary folder,
    // so other tests that use the demo data are not affected.
    const TESTRUN dump = TEST_Run({TEST_Program("holtra-data"), "tables", demo}, dir);
    ASSERT_EQ(dump.iStatus, 0) << dump.strStderr;
    TEST_WriteFile(dir + "/demo.json", dump.strStdout);
    const TESTRUN build = TEST_Run({TEST_Program("holtra-data"), "tables-build", "demo.json", "out"}, dir);
    ASSERT_EQ(build.iStatus, 0) << build.strStderr;
    // Comparing inside EXPECT_TRUE keeps the contents of two whole archives out of the failure
    // message.
    EXPECT_TRUE(TEST_ReadFile(dir + "/out/sss.mkf") == TEST_ReadFile(demo + "/sss.mkf"));
    EXPECT_TRUE(TEST_ReadFile(dir + "/out/data.mkf") == TEST_ReadFile(demo + "/data.mkf"));
    TEST_RemoveTree(dir);
}

} // namespace
