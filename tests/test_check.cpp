// The data-set checker on the built demo and on copies of it broken in typical ways.
#include "tools/kit/check.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/rix.h"
#include "tools/kit/rle.h"
#include "tools/kit/wave.h"
#include "tools/kit/yj2enc.h"

#include "data/global.h"
#include "data/qelcommon.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

// The built demo is shared by the tests and only read. Anything that breaks data works on a copy.
static const std::string g_strDemo = HOLTRA_BINARY_DIR "/demo-data";

// Gives one line per finding and an empty string for none. MapTablesFollowTheLoader counts the
// line ends to count findings, so a formatted finding must stay on one line.
static std::string Listing(const std::vector<KITFINDING>& findings)
{
    std::string s;
    for (const KITFINDING& f : findings) s += KIT_FormatFinding(f) + "\n";
    return s;
}

// Whole-archive edits on a copy of the demo.
struct DEMOCOPY
{
    // Set by the fixture and joined to file names with a slash.
    std::string strDir;

    // A failure is recorded with EXPECT, because googletest's ASSERT macros only work in functions
    // that return void. The caller therefore goes on and may get an empty list.
    std::vector<KITBYTES> Read(const std::string& name) const
    {
        std::vector<KITBYTES> chunks;
        std::string error;
        EXPECT_TRUE(KIT_ReadMKF(strDir + "/" + name, &chunks, &error)) << error;
        return chunks;
    }
    // The offset table is built anew from the chunks, so the archive's frame is always well
    // formed. A case that needs a bad offset or a cut file edits the raw bytes through File and
    // WriteFile instead.
    void Write(const std::string& name, const std::vector<KITBYTES>& chunks) const
    {
        WriteFile(name, KIT_BuildMKF(chunks));
    }
    KITBYTES File(const std::string& name) const
    {
        KITBYTES data;
        std::string error;
        EXPECT_TRUE(KIT_ReadFile(strDir + "/" + name, &data, &error)) << error;
        return data;
    }
    // A failed ASSERT leaves only this function, not its caller, so callers that must stop have to
    // ask for HasFatalFailure.
    void WriteFile(const std::string& name, const KITBYTES& data) const
    {
        std::string error;
        ASSERT_TRUE(KIT_WriteFile(strDir + "/" + name, data, &error)) << error;
    }
    // Copies record number index out of a chunk that is an array of T. The bytes are copied with
    // memcpy because a chunk's data has no promised alignment for T. A record that does not fit
    // fails the test and comes back zeroed.
    template <typename T> T Record(const std::string& name, size_t chunk, size_t index = 0) const
    {
        const std::vector<KITBYTES> c = Read(name);
        T r{};
        if (chunk < c.size() && (index + 1) * sizeof(T) <= c[chunk].size())
            memcpy(&r, c[chunk].data() + index * sizeof(T), sizeof(T));
        else
            ADD_FAILURE() << name << ":" << chunk << " has no record " << index;
        return r;
    }
    // Overwrites one record in place and keeps the chunk's size. An index past the end fails
    // before anything is written, and a chunk number past the end throws from at().
    template <typename T>
    void SetRecord(const std::string& name, size_t chunk, size_t index, const T& r) const
    {
        std::vector<KITBYTES> c = Read(name);
        ASSERT_LE((index + 1) * sizeof(T), c.at(chunk).size());
        memcpy(c[chunk].data() + index * sizeof(T), &r, sizeof(T));
        Write(name, c);
    }
};

class CheckTest : public testing::Test
{
protected:
    DEMOCOPY m_copy;
    // Each test gets a fresh copy, so damage never carries over. The skip comes first, before the
    // demo folder is looked at.
    void SetUp() override
    {
        TEST_SKIP_WITHOUT_DEMO();
        ASSERT_TRUE(fs::exists(g_strDemo + "/sss.mkf")) << "the demo data set is not built";
        m_copy.strDir = TEST_MakeTempDir();
        fs::copy(g_strDemo, m_copy.strDir,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp skipped or failed early. The folder name is still empty
        // then, and there is nothing to remove.
        if (!m_copy.strDir.empty()) TEST_RemoveTree(m_copy.strDir);
    }
};

// The baseline for the broken copies: as the demo has neither errors nor warnings, a finding on a
// copy comes from the break made in it.
TEST(Check, DemoHasNoFindings)
{
    TEST_SKIP_WITHOUT_DEMO();
    const std::vector<KITFINDING> findings = KIT_CheckDataSet(g_strDemo);
    EXPECT_TRUE(findings.empty()) << Listing(findings);
}

struct BREAKCASE
{
    // Also the source of the test's name through CaseName, so two cases must differ in their
    // letters or digits.
    const char* lpszWhat;
    // Breaks the copy and names where the finding must appear.
    std::function<void(const DEMOCOPY&, std::string* file, int* chunk)> fnBreak;
    // True when the checker must report an error, false for a warning. The wrong severity counts
    // as not caught.
    bool fError;
};

// Googletest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would show the struct as raw bytes.
static void PrintTo(const BREAKCASE& c, std::ostream* os)
{
    *os << c.lpszWhat;
}

// The list is built while tests are registered, before any fixture exists. Only the lambdas touch
// files, and they run later inside the test, so the demo may be absent at this point.
static std::vector<BREAKCASE> BreakCases()
{
    return {
        {"truncated archive",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             KITBYTES b = d.File("fbp.mkf");
             // The file opens with a table of 32-bit offsets, one per chunk plus one for the end,
             // and the first offset is also the table's size. A first offset of 40 means 10
             // entries and so 9 chunks.
             const size_t n = QEL_GetLE32(&b[0]) / 4 - 1;
             b.resize(b.size() - 100);
             // The cut of 100 bytes can take in several small chunks at the end. The finding is
             // due on the first one whose end, offset i + 1, lies past the shortened file.
             size_t i = 0;
             while (i < n && QEL_GetLE32(&b[4 * (i + 1)]) <= b.size()) i++;
             d.WriteFile("fbp.mkf", b);
             *file = "fbp.mkf";
             *chunk = static_cast<int>(i);
         },
         true},
        {"decreasing offset",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             KITBYTES b = d.File("mgo.mkf");
             // Chunk 5 runs from offset 5 to offset 6, so putting offset 6 two bytes before offset
             // 5 gives it a length of -2.
             QEL_SetLE32(&b[4 * 6], QEL_GetLE32(&b[4 * 5]) - 2);
             d.WriteFile("mgo.mkf", b);
             *file = "mgo.mkf";
             *chunk = 5;
         },
         true},
        {"palette of the wrong size",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             std::vector<KITBYTES> c = d.Read("pat.mkf");
             c[3].resize(1000);
             d.Write("pat.mkf", c);
             *file = "pat.mkf";
             *chunk = 3;
         },
         true},
        {"sprite frame offset out of range",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             // The sprite is looked up in the role table, so the damaged chunk is one that the
             // data really uses.
             const WORD sprite = d.Record<PLAYERROLES>("data.mkf", 3).rgwSpriteNum[0];
             std::vector<KITBYTES> c = d.Read("mgo.mkf");
             FILE* fp = fopen((d.strDir + "/mgo.mkf").c_str(), "rb");
             ASSERT_NE(fp, nullptr);
             KITBYTES set(static_cast<size_t>(QEL_MKFGetDecompressedSize(sprite, fp)));
             ASSERT_EQ(QEL_MKFDecompressChunk(set.data(), static_cast<DWORD>(set.size()), sprite, fp),
                       static_cast<INT>(set.size()));
             // Closed before Write replaces the same file.
             fclose(fp);
             set[2] = 0xFF; // frame 1 at word offset 0xFFxx
             set[3] = 0xFF;
             // Packed again properly, so decompression succeeds and only the sprite set inside is
             // wrong.
             c[sprite] = KIT_EncodeYJ2(set);
             d.Write("mgo.mkf", c);
             *file = "mgo.mkf";
             *chunk = sprite;
         },
         true},
        {"UI piece larger than the screen",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             // Frame 0 claims 16000 x 1 pixels, all transparent: valid runs, an impossible size.
             std::vector<KITBYTES> c = d.Read("data.mkf");
             std::vector<KITIMAGE> frames;
             ASSERT_TRUE(KIT_DecodeSpriteSet(c[9].data(), c[9].size(), &frames));
             std::vector<KITBYTES> rle;
             // The other frames are encoded again unchanged, because the set is rebuilt as a whole
             // around the new frame 0.
             for (const KITIMAGE& f : frames) rle.push_back(KIT_EncodeRLE(f));
             const std::vector<BYTE> px(16000, 0);
             rle[0] = KIT_EncodeRLE(16000, 1, px.data(), 0);
             c[9] = KIT_BuildSpriteSet(rle);
             d.Write("data.mkf", c);
             *file = "data.mkf";
             *chunk = 9;
         },
         true},
        {"walking sprite number beyond the archive",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             PLAYERROLES r = d.Record<PLAYERROLES>("data.mkf", 3);
             // The number is at fault and not the sprite archive, so the finding belongs to the
             // table that holds it.
             r.rgwSpriteNum[0] = 9999;
             d.SetRecord("data.mkf", 3, 0, r);
             *file = "data.mkf";
             *chunk = 3;
         },
         true},
        {"role name beyond the objects",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             PLAYERROLES r = d.Record<PLAYERROLES>("data.mkf", 3);
             r.rgwName[0] = MAX_OBJECTS + 5;
             d.SetRecord("data.mkf", 3, 0, r);
             *file = "data.mkf";
             *chunk = 3;
         },
         true},
        {"item name beyond word.dat",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             // Shortened so that the first item of store 0 has no name: drawn as nothing.
             const WORD item = d.Record<STORE>("data.mkf", 0).rgwItems[0];
             // Item 0 would cut word.dat down to nothing and test something else.
             ASSERT_NE(item, 0);
             KITBYTES words = d.File("word.dat");
             // Words are 10 bytes each, so this keeps words 0 to item - 1. For item 100 the file
             // ends at byte 1000, just where that item's own name would begin.
             words.resize(10 * static_cast<size_t>(item));
             d.WriteFile("word.dat", words);
             *file = "data.mkf";
             *chunk = 0;
         },
         false},
        {"event object script beyond the script table",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             EVENTOBJECT e = d.Record<EVENTOBJECT>("sss.mkf", 0);
             // Entries are numbered from 0, so with 200 of them the last is 199 and this script
             // number is 203.
             e.wTriggerScript = static_cast<WORD>(d.Read("sss.mkf")[4].size() / sizeof(SCRIPTENTRY) + 3);
             d.SetRecord("sss.mkf", 0, 0, e);
             *file = "sss.mkf";
             *chunk = 0;
         },
         true},
        {"unknown opcode",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             const size_t n = d.Read("sss.mkf")[4].size() / sizeof(SCRIPTENTRY);
             // The last entry is changed, so the checker has to read the table right to its end.
             SCRIPTENTRY s = d.Record<SCRIPTENTRY>("sss.mkf", 4, n - 1);
             s.wOperation = 0x0032;
             d.SetRecord("sss.mkf", 4, n - 1, s);
             *file = "sss.mkf";
             *chunk = 4;
         },
         true},
        {"dialog opcode in an auto script",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             const std::vector<KITBYTES> c = d.Read("sss.mkf");
             WORD entry = 0;
             // Takes the first event object that has an auto script, 0 meaning none. The size test
             // admits whole records only.
             for (size_t i = 0; entry == 0 && (i + 1) * sizeof(EVENTOBJECT) <= c[0].size(); i++)
                 entry = d.Record<EVENTOBJECT>("sss.mkf", 0, i).wAutoScript;
             ASSERT_NE(entry, 0) << "no event object with an auto script";
             // The first entry of that script becomes the dialog opcode. The finding is due on the
             // script table, chunk 4, not on the event object that starts the script.
             d.SetRecord("sss.mkf", 4, entry, SCRIPTENTRY{0x003C, {0, 0, 0}});
             *file = "sss.mkf";
             *chunk = 4;
         },
         true},
        {"map tile beyond its tile set",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             std::vector<KITBYTES> c = d.Read("map.mkf");
             FILE* fp = fopen((d.strDir + "/map.mkf").c_str(), "rb");
             ASSERT_NE(fp, nullptr);
             KITBYTES map(65536);
             ASSERT_EQ(QEL_MKFDecompressChunk(map.data(), static_cast<DWORD>(map.size()), 1, fp), 65536);
             fclose(fp);
             map[0] = 0xFF; // cell (0, 0, 0): bottom frame 511
             // Bit 0x10 of the second byte is the ninth bit of the frame number: 0xFF + 256 = 511.
             // It is OR-ed in to keep the cell's other bits.
             map[1] |= 0x10;
             c[1] = KIT_EncodeYJ2(map);
             d.Write("map.mkf", c);
             *file = "map.mkf";
             *chunk = 1;
         },
         true},
        {"scene table larger than the engine reads",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             std::vector<KITBYTES> c = d.Read("sss.mkf");
             // The added record is all zeros, so size is the only thing wrong. One more scene is
             // already too many because the demo's table fills the limit exactly.
             c[1].resize(c[1].size() + sizeof(SCENE));
             d.Write("sss.mkf", c);
             *file = "sss.mkf";
             *chunk = 1;
         },
         true},
        // Fillers may stay where nothing plays them; a number the game plays must sound.
        {"fixed sound that is silence",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             std::vector<KITBYTES> c = d.Read("sounds.mkf");
             std::string error;
             // A definition without layers still builds into a valid wave file, so the finding is
             // about its content and not its format.
             ASSERT_TRUE(KIT_BuildSoundWave(KITSOUNDDEF(), &c.at(45), &error)) << error;
             d.Write("sounds.mkf", c);
             *file = "sounds.mkf";
             *chunk = 45;
         },
         false},
        {"role's attack sound that is silence",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             const WORD n = d.Record<PLAYERROLES>("data.mkf", 3).rgwAttackSound[0];
             ASSERT_NE(n, 0);
             std::vector<KITBYTES> c = d.Read("sounds.mkf");
             std::string error;
             // Unlike the fixed sound above, this one has a layer and a length, so the checker
             // must judge how loud the wave is.
             KITSOUNDDEF quiet;
             quiet.layers.push_back(KITSYNTHLAYER());
             quiet.layers[0].dLength = 1.0;
             quiet.dPeak = 0.0005; // a second of sine far below hearing
             ASSERT_TRUE(KIT_BuildSoundWave(quiet, &c.at(n), &error)) << error;
             d.Write("sounds.mkf", c);
             *file = "sounds.mkf";
             *chunk = n;
         },
         false},
        {"song a script plays that has no notes",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             const std::vector<KITBYTES> sss = d.Read("sss.mkf");
             WORD song = 0;
             // Looks for the first opcode 0x0043 whose operand is above 5 and not 9: an operand of
             // 4 is passed over, one of 12 is taken. The search starts at entry 1.
             for (size_t i = 1; song == 0 && (i + 1) * sizeof(SCRIPTENTRY) <= sss[4].size(); i++)
             {
                 const SCRIPTENTRY e = d.Record<SCRIPTENTRY>("sss.mkf", 4, i);
                 if (e.wOperation == 0x0043 && e.rgwOperand[0] > 5 && e.rgwOperand[0] != 9)
                     song = e.rgwOperand[0];
             }
             ASSERT_NE(song, 0) << "no script plays a song of its own";
             std::vector<KITBYTES> c = d.Read("mus.mkf");
             std::string error;
             // The song is a well-formed file that merely has no notes, hence a warning.
             ASSERT_TRUE(KIT_BuildRix(KIT_SilentSong(70), &c.at(song), &error)) << error;
             d.Write("mus.mkf", c);
             *file = "mus.mkf";
             *chunk = song;
         },
         false},
        {"missing file",
         [](const DEMOCOPY& d, std::string* file, int* chunk)
         {
             // Chunk -1 stands for a finding on the file as a whole.
             fs::remove(d.strDir + "/word.dat");
             *file = "word.dat";
             *chunk = -1;
         },
         true},
    };
}

// Each broken copy is a case of its own, so one that is missed does not hide the others.
class BrokenCopy : public CheckTest, public testing::WithParamInterface<BREAKCASE>
{
};

TEST_P(BrokenCopy, IsCaught)
{
    const BREAKCASE& c = GetParam();
    std::string file;
    // Neither a chunk number nor the -1 of a whole file, so a case that forgets to name its chunk
    // cannot match by chance.
    int chunk = -2;
    c.fnBreak(m_copy, &file, &chunk);
    // An ASSERT that fails inside the lambda returns from the lambda only. Without this check the
    // test would go on with a copy that was never properly broken.
    if (HasFatalFailure()) return;
    const std::vector<KITFINDING> findings = KIT_CheckDataSet(m_copy.strDir);
    bool found = false;
    for (const KITFINDING& f : findings)
        found |= f.strFile == file && f.iChunk == chunk && f.fError == c.fError;
    EXPECT_TRUE(found) << "expected " << (c.fError ? "an error" : "a warning") << " at " << file << ":"
                       << chunk << ", got:\n"
                       << Listing(findings);
}

// "truncated archive" -> TruncatedArchive
static std::string CaseName(const testing::TestParamInfo<BREAKCASE>& info)
{
    // Googletest accepts only letters, digits and underscores in these names. Any other character
    // is dropped and the next letter becomes a capital, so "role's attack" gives RoleSAttack. The
    // casts matter because isalnum and toupper are undefined for negative char values.
    std::string name;
    bool fUpper = true;
    for (const char* p = info.param.lpszWhat; *p != '\0'; p++)
    {
        if (!isalnum(static_cast<unsigned char>(*p)))
        {
            fUpper = true;
            continue;
        }
        name += fUpper ? static_cast<char>(toupper(static_cast<unsigned char>(*p))) : *p;
        fUpper = false;
    }
    return name;
}

// Each case can be run alone by its name, such as Check/BrokenCopy.IsCaught/TruncatedArchive.
INSTANTIATE_TEST_SUITE_P(Check, BrokenCopy, testing::ValuesIn(BreakCases()), CaseName);

TEST_F(CheckTest, CommandPrintsFindingsAndFailsOnErrors)
{
    const std::string program = TEST_Program("holtra-data");
    // Findings go to standard output and the summary line to standard error, so the two are
    // checked apart.
    TESTRUN r = TEST_Run({program, "check", m_copy.strDir}, "");
    EXPECT_EQ(r.iStatus, 0) << r.strStdout << r.strStderr;
    EXPECT_NE(r.strStderr.find(m_copy.strDir + ": 0 errors, 0 warnings\n"), std::string::npos) << r.strStderr;

    std::vector<KITBYTES> c = m_copy.Read("pat.mkf");
    // Two unrelated breaks are made before the second run, which must report both instead of
    // stopping at the first.
    c[0].resize(700);
    m_copy.Write("pat.mkf", c);
    // Event objects are named by the number scripts give them, from 1.
    EVENTOBJECT e = m_copy.Record<EVENTOBJECT>("sss.mkf", 0);
    // 0xFFF0 is the 65520 expected in the message, and record 0 appears there as event object 1.
    e.wTriggerScript = 0xFFF0;
    m_copy.SetRecord("sss.mkf", 0, 0, e);
    r = TEST_Run({program, "check", m_copy.strDir}, "");
    EXPECT_EQ(r.iStatus, 1);
    EXPECT_NE(r.strStdout.find("pat.mkf:0: palette of 700 bytes"), std::string::npos) << r.strStdout;
    EXPECT_NE(r.strStdout.find("sss.mkf:0: event object 1 trigger script: script 65520"), std::string::npos)
        << r.strStdout;
    // The leading colon and space pin the count, so "12 errors" would not pass as "2 errors".
    EXPECT_NE(r.strStderr.find(": 2 errors, 0 warnings\n"), std::string::npos) << r.strStderr;

    // A folder where a required file belongs is named as such; the engine stops on it.
    fs::remove(m_copy.strDir + "/m.msg");
    // The name still exists, so a test for mere existence would not notice. The two earlier breaks
    // are still in place and would give status 1 anyway, so it is the message below that proves
    // this case.
    fs::create_directory(m_copy.strDir + "/m.msg");
    r = TEST_Run({program, "check", m_copy.strDir}, "");
    EXPECT_EQ(r.iStatus, 1);
    EXPECT_NE(r.strStdout.find("m.msg: not a regular file"), std::string::npos) << r.strStdout;
}

// A damaged chunk is one finding, on the chunk, however many scenes, scripts and objects name it.
TEST_F(CheckTest, ADamagedChunkIsOneFinding)
{
    struct DAMAGE
    {
        const char* lpszArchive;
        WORD wChunk;
        // Whether the archive's chunks are packed. A packed set must be expanded before its
        // offsets can be changed.
        bool fYJ2;
    };
    const WORD sprite = m_copy.Record<PLAYERROLES>("data.mkf", 3).rgwSpriteNum[0];
    for (const DAMAGE& d : {DAMAGE{"gop.mkf", 1, false}, DAMAGE{"mgo.mkf", sprite, true}})
    {
        SCOPED_TRACE(d.lpszArchive);
        std::vector<KITBYTES> c = m_copy.Read(d.lpszArchive);
        // Kept to undo the damage at the end of the round. Otherwise the second round would also
        // count the first one's error.
        const std::vector<KITBYTES> original = c;
        KITBYTES set = c.at(d.wChunk);
        std::string error;
        if (d.fYJ2)
        {
            // The limit of 1 MiB only bounds the expanded size.
            ASSERT_TRUE(KIT_DecodeYJ2(c[d.wChunk], 1u << 20, &set, &error)) << error;
        }
        set[2] = 0xFF; // frame 1 far outside the set
        set[3] = 0xFF;
        c[d.wChunk] = d.fYJ2 ? KIT_EncodeYJ2(set) : set;
        m_copy.Write(d.lpszArchive, c);
        const std::vector<KITFINDING> findings = KIT_CheckDataSet(m_copy.strDir);
        int errors = 0;
        for (const KITFINDING& f : findings)
            if (f.fError)
            {
                errors++;
                // Warnings are left out of the count, but each error must lie on the damaged
                // chunk. An error on a scene or role that names the chunk would fail here.
                EXPECT_TRUE(f.strFile == d.lpszArchive && f.iChunk == d.wChunk) << Listing(findings);
            }
        EXPECT_EQ(errors, 1) << Listing(findings);
        m_copy.Write(d.lpszArchive, original);
    }
}

// A tile table is judged as the map loader reads it: a short one loads with empty ground behind
// it (a warning), one that runs past the table does not load (an error).
TEST_F(CheckTest, MapTablesFollowTheLoader)
{
    const std::vector<KITBYTES> original = m_copy.Read("map.mkf");
    KITBYTES table;
    std::string error;
    ASSERT_TRUE(KIT_DecodeYJ2(original.at(1), 1u << 20, &table, &error)) << error;
    // Both sizes below are measured against a full table, so the starting one must be exactly
    // that.
    ASSERT_EQ(table.size(), 65536u);
    struct MAPCASE
    {
        size_t size;
        std::string finding;
    };
    for (const MAPCASE& m : {MAPCASE{60000, "map.mkf:1: warning: tile table expands to 60000 of 65536 bytes"},
                             MAPCASE{65540, "map.mkf:1: tile table is corrupt or expands past the 65536"}})
    {
        SCOPED_TRACE(m.size);
        std::vector<KITBYTES> c = original;
        KITBYTES t = table;
        // Cuts the last 5536 bytes in the first case and adds 4 zero bytes in the second. The
        // table is then packed again correctly, so its expanded size is the only fault.
        t.resize(m.size, 0);
        c[1] = KIT_EncodeYJ2(t);
        m_copy.Write("map.mkf", c);
        const std::string listing = Listing(KIT_CheckDataSet(m_copy.strDir));
        EXPECT_NE(listing.find(m.finding), std::string::npos) << listing;
        // Only the table's own finding: the short map loads for every scene that names it.
        EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1) << listing;
    }
}
