// The word and message library: loading from streams, word trimming, built-in words, message
// bounds on hostile offset tables, and the dialog defaults.
#include "text/font.h"
#include "text/text.h"
#include "tests/testutil.h"
#include "tools/kit/kitfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Builds small word, message and archive files in memory, feeds them to QEL_LoadText and checks
// what QEL_GetWord and QEL_GetMsg then return. Offsets encodes the message table as little-endian
// 32-bit values, Load packs it and the icons into streams, and Word and Msg turn the returned
// pointers into comparable optionals. Loaded text lives in the global g_TextLib, so a load comes
// before lookups and the Text fixture frees it after each of its tests. The last two tests need
// the demo data: one loads it in process, the other starts the program with one text file left
// out.
static KITBYTES Offsets(const std::vector<DWORD>& v)
{
    KITBYTES out;
    for (const DWORD d : v) QEL_PutLE32(out, d);
    return out;
}

// A stream holding the bytes, closed by the caller.
static FILE* Stream(const std::string& bytes)
{
    FILE* fp = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), fp);
    // Writing leaves the position at the end, so without this the loader would read nothing.
    rewind(fp);
    return fp;
}

struct TEXTFILES
{
    std::string words;
    std::string messages;
    std::optional<KITBYTES> offsets; // "sss.mkf" chunk 3; none leaves it out
    KITBYTES icons;                  // "data.mkf" chunk 12
};

static INT Load(const TEXTFILES& t)
{
    // Chunks are numbered by position: three empty ones put the offset table at index 3, and
    // twelve put the icons at index 12. Without offsets the archive ends after chunk 2.
    std::vector<KITBYTES> sss(3);
    if (t.offsets) sss.push_back(*t.offsets);
    std::vector<KITBYTES> data(12);
    data.push_back(t.icons);
    const KITBYTES sssFile = KIT_BuildMKF(sss), dataFile = KIT_BuildMKF(data);
    FILE* fpWord = Stream(t.words);
    FILE* fpMsg = Stream(t.messages);
    FILE* fpSSS = Stream(std::string(sssFile.begin(), sssFile.end()));
    FILE* fpDATA = Stream(std::string(dataFile.begin(), dataFile.end()));
    const INT r = QEL_LoadText(fpWord, fpMsg, fpSSS, fpDATA);
    // The streams are closed before any test looks anything up, so lookups have to work from what
    // the load kept in memory.
    for (FILE* fp : {fpWord, fpMsg, fpSSS, fpDATA}) fclose(fp);
    return r;
}

class Text : public testing::Test
{
protected:
    // Both the loaded text and the encoding flag are globals, so a Big5 setting left behind would
    // change the built-in words seen by a later test.
    void TearDown() override
    {
        QEL_FreeText();
        fIsBig5 = FALSE;
    }
};

// Keeps a null result (no such word) apart from an empty string (a blank record), which a plain
// std::string could not do.
static std::optional<std::string> Word(WORD n)
{
    LPCSTR w = QEL_GetWord(n);
    return w ? std::optional<std::string>(w) : std::nullopt;
}

static std::optional<std::string> Msg(WORD n)
{
    LPCSTR m = QEL_GetMsg(n);
    return m ? std::optional<std::string>(m) : std::nullopt;
}

TEST_F(Text, WordsAreTrimmedRecords)
{
    // Each piece fills one 10-byte record except the last. Literals are split after \xFB because a
    // hex escape takes in every hex digit that follows, so a joined "\xFB1" would be read as one
    // escape.
    const std::string words = std::string("\xD7\xB4\xCC\xAC      ") + // two characters and blanks
                              "\xC3\xFB"
                              "1       " + // odd length ending in '1'
                              "\xC3\xFB"
                              "12      " +                     // even length keeps its digits
                              "          " +                   // blanks only
                              "\t  \xC3\xFB\x1F \x01  " +      // trimmed 1-32 at both ends
                              std::string("ab\0cd     ", 10) + // a zero ends the word
                              "1         " +                   // a lone '1' is dropped
                              "\xB0\xA1\xB0";                  // short last record
    // Seven full records and 3 bytes make 73, which counts as 8 words. The explicit length carries
    // the bytes past the embedded zero.
    ASSERT_EQ(Load({std::string(words.data(), 73), "", Offsets({0}), {}}), 0);
    EXPECT_EQ(g_TextLib.nWords, 8);
    const std::optional<std::string> expected[] = {
        "\xD7\xB4\xCC\xAC",
        "\xC3\xFB",
        "\xC3\xFB"
        "12",
        "",
        "\xC3\xFB",
        "ab",
        "",
        "\xB0\xA1\xB0",
        std::nullopt,
    };
    // The ninth entry has index 8, equal to nWords, so the loop also checks the first number past
    // the end.
    for (WORD n = 0; n < std::size(expected); n++) EXPECT_EQ(Word(n), expected[n]) << "word " << n;
    EXPECT_EQ(Word(9999), std::nullopt);
}

TEST_F(Text, TwentyFiveByteFileHasThreeWords)
{
    ASSERT_EQ(Load({"0123456789abcdefghijKLMNO", "", Offsets({0}), {}}), 0);
    EXPECT_EQ(g_TextLib.nWords, 3);
    EXPECT_EQ(Word(2), "KLMNO");
    EXPECT_EQ(Word(3), std::nullopt);
}

TEST_F(Text, BuiltInWordsFollowTheEncoding)
{
    ASSERT_EQ(Load({"", "", Offsets({0}), {}}), 0);
    EXPECT_EQ(g_TextLib.nWords, 0);
    EXPECT_EQ(Word(0), std::nullopt);
    struct
    {
        BOOL fBig5;
        WORD n;
        std::optional<std::string> word;
    } cases[] = {
        {FALSE, 10000, "\xD5\xBD\xB6\xB7\xCB\xD9\xB6\xC8"},
        {FALSE, 10003, "\xC8\xFD"},
        {FALSE, 10005, "\xCE\xE5"},
        {TRUE, 10000, "\xBE\xD4\xB0\xAB\xB3\x74\xAB\xD7"},
        {TRUE, 10001, "\xA4\x40"},
        {TRUE, 10004, "\xA5\x7C"},
        {FALSE, 10006, std::nullopt},
        {TRUE, 0xFFFF, std::nullopt},
    };
    for (const auto& c : cases)
    {
        // Set after the load, so the built-in word must be picked by the flag's value at lookup
        // time.
        fIsBig5 = c.fBig5;
        EXPECT_EQ(Word(c.n), c.word) << c.n << (c.fBig5 ? " Big5" : " GB2312");
    }
}

TEST_F(Text, MessagesStayInsideTheMessageFile)
{
    // The file is 5 + 300 + 3 = 308 bytes. Message n runs from offset n up to offset n + 1, so
    // eight offsets give seven messages, and a bad offset spoils both messages that touch it: 9999
    // rules out 4 and 5, while 6 is still readable.
    const std::string msgs = "hello" + std::string(300, 'x') + "end";
    // 0: "hello"; 1: empty; 2: 300 bytes, cut; 3: decreasing; 4: past the file; 5: "end".
    ASSERT_EQ(Load({"", msgs, Offsets({0, 5, 5, 305, 100, 9999, 305, 308}), {}}), 0);
    EXPECT_EQ(g_TextLib.nMsgs, 7);
    EXPECT_EQ(Msg(0), "hello");
    EXPECT_EQ(Msg(1), "");
    EXPECT_EQ(Msg(2), std::string(254, 'x'));
    EXPECT_EQ(Msg(3), std::nullopt); // 305 -> 100
    EXPECT_EQ(Msg(4), std::nullopt); // 100 -> 9999
    EXPECT_EQ(Msg(5), std::nullopt); // 9999 -> 305
    EXPECT_EQ(Msg(6), "end");
    EXPECT_EQ(Msg(7), std::nullopt); // nMsgs itself
    EXPECT_EQ(Msg(0xFFFF), std::nullopt);
}

TEST_F(Text, LongMessagesAreCutAtACharacterBoundary)
{
    // Double-byte characters after an odd number of single bytes: the 254th byte would be a
    // lead byte, so the cut falls before it.
    const std::string gb = "\xD2\xBB";
    std::string odd = "a";
    while (odd.size() < 300) odd += gb;
    std::string even;
    while (even.size() < 300) even += gb;
    ASSERT_EQ(Load({"", odd + even, Offsets({0, static_cast<DWORD>(odd.size()),
                                            static_cast<DWORD>(odd.size() + even.size())}),
                    {}}),
              0);
    // One single byte and 126 pairs make 253; a 254th byte would be half a character. The even
    // text has no such leftover, as 127 pairs fill 254 exactly.
    EXPECT_EQ(Msg(0), odd.substr(0, 253));
    EXPECT_EQ(Msg(1), even.substr(0, 254));
}

TEST_F(Text, OffsetTableShapes)
{
    struct
    {
        const char* lpszCase;
        std::optional<KITBYTES> offsets;
        int nMsgs;
        std::optional<std::string> first;
    } cases[] = {
        {"two bytes past the last offset",
         []
         {
             // Three offsets and two stray bytes are 14 bytes. Only whole 4-byte entries count, so
             // there are still three offsets and two messages.
             KITBYTES b = Offsets({0, 2, 4});
             b.push_back(9);
             b.push_back(9);
             return b;
         }(),
         2, "ab"},
        {"one offset: no messages", Offsets({0}), 0, std::nullopt},
        {"three bytes", KITBYTES{0, 0, 0}, 0, std::nullopt},
        {"missing chunk", std::nullopt, 0, std::nullopt},
    };
    for (const auto& c : cases)
    {
        // Each pass loads over the previous one without QEL_FreeText, so the count and message 0
        // must come from the newest table. Tables with fewer than two whole offsets must give 0,
        // not a negative count.
        ASSERT_EQ(Load({"", "abcd", c.offsets, {}}), 0) << c.lpszCase;
        EXPECT_EQ(g_TextLib.nMsgs, c.nMsgs) << c.lpszCase;
        EXPECT_EQ(Msg(0), c.first) << c.lpszCase;
    }
}

TEST_F(Text, DialogDefaultsAndIcons)
{
    const KITBYTES icons = {2, 0, 7, 7, 7};
    ASSERT_EQ(Load({"", "", Offsets({0}), icons}), 0);
    const TEXTLIB& t = g_TextLib;
    EXPECT_EQ(t.nCurrentDialogLine, 0);
    EXPECT_EQ(t.bCurrentFontColor, 0x4F);
    EXPECT_EQ(t.posIcon, 0u);
    EXPECT_EQ(t.posDialogTitle, QEL_XY(12, 8));
    EXPECT_EQ(t.posDialogText, QEL_XY(44, 26));
    EXPECT_EQ(t.bDialogPosition, kDialogUpper);
    EXPECT_EQ(t.bIcon, 0);
    EXPECT_EQ(t.iDelayTime, 3);
    EXPECT_FALSE(t.fUserSkip);
    EXPECT_EQ(KITBYTES(t.bufDialogIcons, t.bufDialogIcons + icons.size()), icons);
    EXPECT_EQ(t.bufDialogIcons[icons.size()], 0);

    // A set larger than the field is not read at all.
    ASSERT_EQ(Load({"", "", Offsets({0}), KITBYTES(QEL_DIALOG_ICONS_SIZE + 1, 5)}), 0);
    // The first load put 2 in this byte, so a zero also shows that the old icons do not survive a
    // load whose own set is skipped.
    EXPECT_EQ(g_TextLib.bufDialogIcons[0], 0);

    // Freeing twice, and looking up afterwards, is harmless.
    QEL_FreeText();
    QEL_FreeText();
    EXPECT_EQ(g_TextLib.lpWordBuf, nullptr);
    EXPECT_EQ(Word(0), std::nullopt);
    EXPECT_EQ(Msg(0), std::nullopt);
}

TEST_F(Text, DemoSetLoadsWholeThroughTheEngine)
{
    TEST_SKIP_WITHOUT_DEMO();
    const std::string demo = HOLTRA_BINARY_DIR "/demo-data/";
    FILE* fpWord = fopen((demo + "word.dat").c_str(), "rb");
    FILE* fpMsg = fopen((demo + "m.msg").c_str(), "rb");
    FILE* fpSSS = fopen((demo + "sss.mkf").c_str(), "rb");
    FILE* fpDATA = fopen((demo + "data.mkf").c_str(), "rb");
    ASSERT_TRUE(fpWord && fpMsg && fpSSS && fpDATA);
    ASSERT_EQ(QEL_LoadText(fpWord, fpMsg, fpSSS, fpDATA), 0);
    for (FILE* fp : {fpWord, fpMsg, fpSSS, fpDATA}) fclose(fp);
    EXPECT_GT(g_TextLib.nWords, 61);
    EXPECT_GT(g_TextLib.nMsgs, 0);
    for (int n = 0; n < g_TextLib.nMsgs; n++) EXPECT_NE(QEL_GetMsg(static_cast<WORD>(n)), nullptr) << n;
    // A missing word would also differ from "", but the nWords check above already rules that out
    // for word 3.
    EXPECT_NE(Word(3), "");
    // The dialog icons are a sprite set.
    EXPECT_TRUE(QEL_SpriteIsValid(g_TextLib.bufDialogIcons, sizeof(g_TextLib.bufDialogIcons)));
}

TEST(TextStartUp, MissingTextFileIsFatalAfterAFullShutdown)
{
    TEST_SKIP_WITHOUT_DEMO();
    namespace fs = std::filesystem;
    // The directory links to every demo file but one, so the named file is the only thing the
    // program lacks.
    for (const char* missing : {"m.msg", "word.dat"})
    {
        const std::string dir = TEST_MakeTempDir();
        for (const fs::directory_entry& e : fs::directory_iterator(HOLTRA_BINARY_DIR "/demo-data"))
            if (e.path().filename() != missing)
                fs::create_symlink(e.path(), fs::path(dir) / e.path().filename());
        const TESTRUN r = TEST_Run({TEST_Program("holtra")}, dir);
        EXPECT_EQ(r.iStatus, 255) << missing;
        EXPECT_NE(r.strStderr.find(std::string("\nFATAL ERROR: File not found: ") + missing + "!\n"),
                  std::string::npos)
            << r.strStderr;
        TEST_RemoveTree(dir);
    }
}
