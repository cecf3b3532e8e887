// Text commands: print the words and messages of a data set as UTF-8 and build them back.
#include "tools/commands.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/text.h"

#include <filesystem>

namespace fs = std::filesystem;

static std::string CMD_Path(const char* dir, const char* name)
{
    return (fs::path(dir) / name).string();
}

// The word file decides the encoding of both files; without one the set is taken as GB2312.
static bool CMD_IsBig5(const char* dir)
{
    KITBYTES words;
    std::string ignored;
    return KIT_ReadFile(CMD_Path(dir, "word.dat"), &words, &ignored) && KIT_WordFileIsBig5(words);
}

static std::string CMD_FormatUtf8(const std::vector<std::string>& entries, bool fBig5)
{
    std::vector<std::string> utf8;
    for (const std::string& e : entries) utf8.push_back(KIT_ToUtf8Lossy(e, fBig5));
    return KIT_FormatNumberedText(utf8);
}

static bool CMD_ReadText(const char* path, std::vector<std::string>* gb, std::string* error)
{
    KITBYTES bytes;
    if (!KIT_ReadFile(path, &bytes, error)) return false;
    std::vector<std::string> utf8;
    return KIT_ParseNumberedText(std::string(bytes.begin(), bytes.end()), path, &utf8, error) &&
           KIT_EncodeEntries(utf8, path, gb, error);
}

int CMD_Words(int argc, char** argv)
{
    if (argc != 1) return CMD_Fail("usage: holtra-data words DIR");
    KITBYTES file;
    std::string error;
    if (!KIT_ReadFile(CMD_Path(argv[0], "word.dat"), &file, &error)) return CMD_Fail(error);
    fputs(CMD_FormatUtf8(KIT_ReadWordFile(file), KIT_WordFileIsBig5(file)).c_str(), stdout);
    return 0;
}

int CMD_WordsBuild(int argc, char** argv)
{
    if (argc != 2) return CMD_Fail("usage: holtra-data words-build TEXTFILE DIR");
    std::vector<std::string> gb;
    std::string error;
    KITBYTES file;
    if (!CMD_ReadText(argv[0], &gb, &error)) return CMD_Fail(error);
    if (!KIT_BuildWordFile(gb, &file, &error)) return CMD_Fail(std::string(argv[0]) + ": " + error);
    if (!KIT_WriteFile(CMD_Path(argv[1], "word.dat"), file, &error)) return CMD_Fail(error);
    return 0;
}

int CMD_Messages(int argc, char** argv)
{
    if (argc != 1) return CMD_Fail("usage: holtra-data messages DIR");
    const std::string msgPath = CMD_Path(argv[0], "m.msg"), sssPath = CMD_Path(argv[0], "sss.mkf");
    KITBYTES msgFile, offsets;
    std::string error;
    if (!KIT_ReadFile(msgPath, &msgFile, &error)) return CMD_Fail(error);
    FILE* fp = fopen(sssPath.c_str(), "rb");
    if (fp == nullptr) return CMD_Fail(sssPath + ": " + strerror(errno));
    const bool ok = KIT_ReadMKFChunk(fp, 3, &offsets);
    fclose(fp);
    if (!ok) return CMD_Fail(sssPath + ": chunk 3 (message offsets) cannot be read");
    std::vector<std::string> messages;
    if (!KIT_ReadMessages(msgFile, offsets, &messages, &error)) return CMD_Fail(sssPath + ":3: " + error);
    fputs(CMD_FormatUtf8(messages, CMD_IsBig5(argv[0])).c_str(), stdout);
    return 0;
}

int CMD_MessagesBuild(int argc, char** argv)
{
    if (argc != 2) return CMD_Fail("usage: holtra-data messages-build TEXTFILE DIR");
    std::vector<std::string> gb;
    std::string error;
    KITBYTES msgFile, offsets;
    if (!CMD_ReadText(argv[0], &gb, &error)) return CMD_Fail(error);
    if (!KIT_BuildMessages(gb, &msgFile, &offsets, &error))
        return CMD_Fail(std::string(argv[0]) + ": " + error);

    // The offsets go into chunk 3 of the set's "sss.mkf"; its other chunks are kept.
    const std::string sssPath = CMD_Path(argv[1], "sss.mkf");
    std::vector<KITBYTES> chunks;
    if (fs::exists(sssPath) && !KIT_ReadMKF(sssPath, &chunks, &error)) return CMD_Fail(error);
    if (chunks.size() < 5) chunks.resize(5);
    chunks[3] = offsets;
    if (!KIT_WriteFile(CMD_Path(argv[1], "m.msg"), msgFile, &error)) return CMD_Fail(error);
    if (!KIT_WriteFile(sssPath, KIT_BuildMKF(chunks), &error)) return CMD_Fail(error);
    return 0;
}
