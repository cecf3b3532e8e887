// Words and messages: GB2312 conversion, the file layouts the engine reads, the text form.
#include "tests/testutil.h"
#include "tools/kit/text.h"

#include <gtest/gtest.h>

// Checks the kit's text tools: conversion between UTF-8 and GB2312, building and reading word
// files and message tables, and the numbered text form people edit. Text goes from numbered lines
// to entries, then to GB2312 bytes, then to fixed-size word records or to messages with an offset
// table, and most tests follow it there and back. The last test runs the same path through the
// holtra-data program.
TEST(TextFormats, Gb2312ConversionAndMissingCharacters)
{
    std::string gb, error, back;
    ASSERT_TRUE(KIT_Utf8ToGB2312("状态 HP", &gb, &error)) << error;
    EXPECT_EQ(gb, "\xD7\xB4\xCC\xAC HP");
    ASSERT_TRUE(KIT_GB2312ToUtf8(gb, &back, &error));
    EXPECT_EQ(back, "状态 HP");

    // Characters outside GB2312 (a traditional form, an emoji) are refused by name.
    EXPECT_FALSE(KIT_Utf8ToGB2312("旅人說", &gb, &error));
    EXPECT_NE(error.find("說"), std::string::npos) << error;
    EXPECT_NE(error.find("U+8AAA"), std::string::npos) << error;
    EXPECT_FALSE(KIT_Utf8ToGB2312("ok \xF0\x9F\x99\x82", &gb, &error));
    EXPECT_NE(error.find("U+1F642"), std::string::npos) << error;
    EXPECT_FALSE(KIT_Utf8ToGB2312("\xC3", &gb, &error)); // cut UTF-8
}

TEST(TextFormats, WordFileLayoutAndEngineView)
{
    std::string status, exp, error;
    ASSERT_TRUE(KIT_Utf8ToGB2312("状态", &status, &error));
    ASSERT_TRUE(KIT_Utf8ToGB2312("经验值", &exp, &error));
    KITBYTES file;
    ASSERT_TRUE(KIT_BuildWordFile({"",
                                   "\xC3\xFB"
                                   "1",
                                   exp, status, "12345678AB"},
                                  &file, &error))
        << error;
    // Five words of 10 bytes each, so word n starts at byte 10 * n; that places word 2 at 20 and
    // word 3 at 30.
    ASSERT_EQ(file.size(), 50u);
    EXPECT_EQ(file[30], 0xD7); // word 3 begins the encoding mark: not Big5
    EXPECT_FALSE(KIT_WordFileIsBig5(file));
    // Three characters take 6 bytes, and blanks fill the other 4.
    EXPECT_EQ(std::string(file.begin() + 20, file.begin() + 30), exp + "    ");

    const std::vector<std::string> stored = KIT_ReadWordFile(file);
    ASSERT_EQ(stored.size(), 5u);
    EXPECT_EQ(stored[0], "");
    EXPECT_EQ(stored[1], "\xC3\xFB"
                         "1");
    EXPECT_EQ(stored[3], status);
    // The engine drops the padding digit of an odd-length name but keeps an even one's.
    EXPECT_EQ(KIT_EngineWord(stored[1]), "\xC3\xFB");
    EXPECT_EQ(KIT_EngineWord("\xD7\xB4"
                             "1"),
              "\xD7\xB4");
    EXPECT_EQ(KIT_EngineWord("\xD7\xB4"
                             "12"),
              "\xD7\xB4"
              "12");
    EXPECT_EQ(KIT_EngineWord("  \xD7\xB4  "), "\xD7\xB4");

    // A short last record still counts as a word.
    KITBYTES shortFile(file.begin(), file.begin() + 25);
    // 25 bytes are two full records and 5 bytes of the third. The reader returns those 5 as they
    // are, even though they end in the middle of the third character.
    EXPECT_EQ(KIT_ReadWordFile(shortFile).size(), 3u);
    EXPECT_EQ(KIT_ReadWordFile(shortFile)[2], exp.substr(0, 5));
}

TEST(TextFormats, WordFileRefusesWhatTheEngineWouldMisread)
{
    // The length case has 11 bytes, one over the record size. Outer blanks are refused because
    // trimming would lose them, and a tab counts as one. The three empty words only move the
    // Big5-looking pair to word 3, whose first bytes mark the encoding.
    const struct
    {
        std::vector<std::string> words;
        const char* problem;
    } cases[] = {
        {{"0123456789A"}, "at most 10"},
        {{" lead"}, "blank"},
        {{"tail\t"}, "blank"},
        {{"", "", "", "\xAA\xA1"}, "Big5"},
    };
    for (const auto& c : cases)
    {
        KITBYTES file;
        std::string error;
        EXPECT_FALSE(KIT_BuildWordFile(c.words, &file, &error)) << c.problem;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

TEST(TextFormats, MessagesRoundTripThroughTheOffsetTable)
{
    std::string hello, error;
    ASSERT_TRUE(KIT_Utf8ToGB2312("你好，旅人。", &hello, &error));
    // Covers the edges of the format: an empty message, stored as two equal offsets, and one of
    // exactly 254 bytes, the longest accepted.
    const std::vector<std::string> messages = {hello, "", "-red- $05slow~10", std::string(254, 'x')};
    KITBYTES msg, offsets;
    ASSERT_TRUE(KIT_BuildMessages(messages, &msg, &offsets, &error)) << error;
    // There is one more offset than messages, since the last entry marks the end of the final
    // message and so equals the file size.
    ASSERT_EQ(offsets.size(), 4 * (messages.size() + 1));
    EXPECT_EQ(QEL_GetLE32(&offsets[offsets.size() - 4]), msg.size());
    std::vector<std::string> back;
    ASSERT_TRUE(KIT_ReadMessages(msg, offsets, &back, &error)) << error;
    EXPECT_EQ(back, messages);

    EXPECT_FALSE(KIT_BuildMessages({std::string(255, 'x')}, &msg, &offsets, &error));
    EXPECT_NE(error.find("message 0"), std::string::npos);

    // Offsets that go backwards, leave the file, or hold no end entry.
    const std::vector<KITBYTES> badTables = {
        {4, 0, 0, 0, 2, 0, 0, 0},
        {0, 0, 0, 0, 9, 0, 0, 0},
        {0, 0},
    };
    // Against a 4-byte file, the tables step back from 4 to 2, reach 9, and are too short for even
    // one offset.
    for (const KITBYTES& t : badTables) EXPECT_FALSE(KIT_ReadMessages(KITBYTES(4, 'a'), t, &back, &error));
}

TEST(TextFormats, NumberedTextForm)
{
    std::vector<std::string> entries;
    std::string error;
    // Lines may come in any order. The highest number, 5, makes six entries, and numbers not given
    // become empty. Just one blank after the number is dropped, so entry 1 keeps its second one,
    // while the carriage return is removed.
    ASSERT_TRUE(KIT_ParseNumberedText("# words\n3 状态\n\n1  lead kept\r\n5\n", "w.txt", &entries, &error))
        << error;
    EXPECT_EQ(entries, (std::vector<std::string>{"", " lead kept", "", "状态", "", ""}));
    EXPECT_EQ(KIT_FormatNumberedText({"", "a b", "状态"}), "0\n1 a b\n2 状态\n");

    // A repeated number, no number, a number run into text, and a number too large are all
    // refused.
    for (const char* bad : {"3 a\n3 b\n", "x 1\n", "12a\n", "99999999 a\n"})
    {
        EXPECT_FALSE(KIT_ParseNumberedText(bad, "w.txt", &entries, &error)) << bad;
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the file name.
        EXPECT_EQ(error.rfind("w.txt:", 0), 0u) << error;
    }

    // Raw bytes survive a dump and a rebuild: a Big5-looking pair and a backslash.
    const std::string raw = "\xAA\x40\\ok\x01";
    const std::string dumped = KIT_ToUtf8Lossy(raw, false);
    EXPECT_EQ(dumped.find('\x01'), std::string::npos);
    std::vector<std::string> gb;
    ASSERT_TRUE(KIT_EncodeEntries({dumped, "仙"}, "w.txt", &gb, &error)) << error;
    EXPECT_EQ(gb[0], raw);
    EXPECT_EQ(gb[1], "\xCF\xC9");
    EXPECT_FALSE(KIT_EncodeEntries({"ok", "說"}, "w.txt", &gb, &error));
    EXPECT_NE(error.find("entry 1"), std::string::npos) << error;
}

TEST(TextFormats, CommandsRoundTripAndRefuseMissingCharacters)
{
    const std::string dir = TEST_MakeTempDir();
    const std::string tool = TEST_Program("holtra-data");
    TEST_WriteFile(dir + "/w.txt", "3 状态\n12 X1\n");
    // The file itself holds the escape \x5C, which stands for a backslash byte; the dump below
    // must write it as an escape again.
    TEST_WriteFile(dir + "/m.txt", "# dialog\n0 村长：\n2 \\x5C(\n");
    for (const char* cmd : {"words-build", "messages-build"})
    {
        const std::string src = dir + (cmd[0] == 'w' ? "/w.txt" : "/m.txt");
        const TESTRUN r = TEST_Run({tool, cmd, src, dir}, dir);
        ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    }
    TESTRUN r = TEST_Run({tool, "words", dir}, dir);
    ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    // The source names only 3 and 12, yet the dump prints all thirteen numbers, with empty words
    // as a bare number.
    EXPECT_EQ(r.strStdout, "0\n1\n2\n3 状态\n4\n5\n6\n7\n8\n9\n10\n11\n12 X1\n");
    r = TEST_Run({tool, "messages", dir}, dir);
    ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    EXPECT_EQ(r.strStdout, "0 村长：\n1\n2 \\x5C(\n");

    TEST_WriteFile(dir + "/bad.txt", "0 好\n1 說話\n");
    r = TEST_Run({tool, "messages-build", dir + "/bad.txt", dir}, dir);
    EXPECT_NE(r.iStatus, 0);
    EXPECT_NE(r.strStderr.find("bad.txt: entry 1: character '說' (U+8AAA)"), std::string::npos)
        << r.strStderr;
    TEST_RemoveTree(dir);
}
