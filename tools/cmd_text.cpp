// words and messages commands: the texts of a data set as numbered UTF-8 lines, and back.
#include "tools/command.h"
#include "tools/kit/check.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/text.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Exports the words and messages of a data set as numbered UTF-8 lines and builds the files again
// from such lines. The exports decode the stored entries and share CMD_WriteUtf8; the imports
// share CMD_ReadText, which parses and encodes, then build the file in memory and check it before
// writing. Words live in one file, while messages need "m.msg" and the offsets in chunk 3 of
// "sss.mkf" together. The word file also decides how messages are decoded.
std::string CMD_Path(const std::string& dir, const char* name)
{
    return (fs::path(dir) / name).string();
}

// The word file decides the encoding of both files; without one the set is taken as GB2312.
bool CMD_IsBig5(const std::string& dir)
{
    KITBYTES words;
    std::string ignored;
    // Any read failure counts as not Big5, and its message is dropped because a set without a word
    // file is allowed.
    return KIT_ReadFile(CMD_Path(dir, "word.dat"), &words, &ignored) && KIT_WordFileIsBig5(words);
}

// Decodes each entry with the given encoding, in order, so that its place in the list becomes its
// number in the text. Without a second argument the text goes to standard output.
int CMD_WriteUtf8(const KITCALL& call, const std::vector<std::string>& entries, bool fBig5)
{
    std::vector<std::string> utf8;
    for (const std::string& e : entries) utf8.push_back(KIT_ToUtf8Lossy(e, fBig5));
    const std::string text = KIT_FormatNumberedText(utf8);
    std::string error;
    if (!KIT_WriteFile(call.Given(1) ? call.args[1] : "-", KITBYTES(text.begin(), text.end()), &error))
        return CMD_Fail(error);
    return 0;
}

// The path is handed to both the parser and the encoder for their error messages. If parsing fails
// the encoder is not run.
bool CMD_ReadText(const std::string& path, std::vector<std::string>* gb, std::string* error)
{
    KITBYTES bytes;
    if (!KIT_ReadFile(path, &bytes, error)) return false;
    std::vector<std::string> utf8;
    return KIT_ParseNumberedText(std::string(bytes.begin(), bytes.end()), path, &utf8, error) &&
           KIT_EncodeEntries(utf8, path, gb, error);
}

// The encoding is taken from the same bytes as the entries, so the file is read only once.
int CMD_Words(const KITCALL& call)
{
    KITBYTES file;
    std::string error;
    if (!KIT_ReadFile(CMD_Path(call.args[0], "word.dat"), &file, &error)) return CMD_Fail(error);
    return CMD_WriteUtf8(call, KIT_ReadWordFile(file), KIT_WordFileIsBig5(file));
}

// The finished file is checked first and permission to replace is asked last, so faulty text is
// reported even when the target exists and --force is missing.
int CMD_WordsBuild(const KITCALL& call)
{
    const std::string &in = call.args[0], out = CMD_Path(call.args[1], "word.dat");
    std::vector<std::string> gb;
    std::string error;
    KITBYTES file;
    if (!CMD_ReadText(in, &gb, &error)) return CMD_Fail(error);
    if (!KIT_BuildWordFile(gb, &file, &error)) return CMD_Fail(in + ": " + error);
    if (!CMD_PassesCheck(KIT_CheckWordFile(file), out)) return kExitData;
    // The write is tried only if the target may be replaced; either failure leaves its reason in
    // error.
    if (!CMD_CanWrite(call, out, &error) || !KIT_WriteFile(out, file, &error)) return CMD_Fail(error);
    return 0;
}

// The offsets in chunk 3 cut "m.msg" into entries, so both files are required here, unlike in the
// script export, which goes on without a message file.
int CMD_Messages(const KITCALL& call)
{
    const std::string msgPath = CMD_Path(call.args[0], "m.msg"), sssPath = CMD_Path(call.args[0], "sss.mkf");
    KITBYTES msgFile, offsets;
    std::string error;
    if (!KIT_ReadFile(msgPath, &msgFile, &error)) return CMD_Fail(error);
    FILE* fp = KIT_OpenArchive(sssPath, &error);
    if (fp == nullptr) return CMD_Fail(error);
    const bool ok = KIT_ReadMKFChunk(fp, 3, &offsets);
    // The archive is closed before the result is tested, so both outcomes release it.
    fclose(fp);
    if (!ok) return CMD_Fail(sssPath + ": chunk 3 (message offsets) cannot be read");
    std::vector<std::string> messages;
    if (!KIT_ReadMessages(msgFile, offsets, &messages, &error)) return CMD_Fail(sssPath + ":3: " + error);
    return CMD_WriteUtf8(call, messages, CMD_IsBig5(call.args[0]));
}

// Builds the text and its offsets in one step, then replaces "m.msg" and only chunk 3 of the
// archive. The whole archive is read and rebuilt to do so.
int CMD_MessagesBuild(const KITCALL& call)
{
    const std::string& in = call.args[0];
    std::vector<std::string> gb;
    std::string error;
    KITBYTES msgFile, offsets;
    if (!CMD_ReadText(in, &gb, &error)) return CMD_Fail(error);
    if (!KIT_BuildMessages(gb, &msgFile, &offsets, &error)) return CMD_Fail(in + ": " + error);
    if (!CMD_PassesCheck(KIT_CheckMessageFiles(msgFile, offsets, CMD_IsBig5(call.args[1])),
                         CMD_Path(call.args[1], "m.msg")))
        return kExitData;

    // The offsets go into chunk 3 of the set's "sss.mkf", an edit in place: its other chunks are kept.
    const std::string msgPath = CMD_Path(call.args[1], "m.msg"), sssPath = CMD_Path(call.args[1], "sss.mkf");
    std::vector<KITBYTES> chunks;
    // A missing archive is allowed and leaves the list empty, but one that exists and cannot be
    // read stops the command, as its other chunks would be lost.
    if (KIT_FileKind(sssPath) != kFileMissing && !KIT_ReadMKF(sssPath, &chunks, &error))
        return CMD_Fail(error);
    // An archive with 5 or more chunks keeps its count. With none, chunks 0, 1, 2 and 4 are
    // created empty beside the offsets.
    if (chunks.size() < 5) chunks.resize(5);
    chunks[3] = offsets;
    // Only "m.msg" is tested against --force. The archive is merely edited, so its being there is
    // the normal case and not an obstacle.
    if (!CMD_CanWrite(call, msgPath, &error)) return CMD_Fail(error);
    std::error_code ec;
    fs::create_directories(call.args[1], ec);
    if (ec) return CMD_Fail(call.args[1] + ": " + ec.message());
    // The message file goes first: if it cannot be written, the archive still has its old offsets.
    if (!KIT_WriteFile(msgPath, msgFile, &error)) return CMD_Fail(error);
    if (!KIT_WriteFile(sssPath, KIT_BuildMKF(chunks), &error)) return CMD_Fail(error);
    return 0;
}

// Shared by the help of both groups, since words and messages use the same text form.
const char* const kTextForm =
    "  The text form is one entry a line, \"NUMBER TEXT\" (UTF-8, \\xNN for a raw byte); numbers left\n"
    "  out are empty entries, a line starting with '#' is a comment. Import encodes as GB2312.\n";

const KITCOMMAND kWords = {
    .name = "words",
    .summary = "the words of \"word.dat\" (names of objects, items, magic) as numbered UTF-8 lines, and back",
    .help = kTextForm,
};
// The alias repeats the group's name; CMD_Find prefers names, so it returns the group for "words".
const KITCOMMAND kWordsExport = {
    .name = "words export",
    .args = {{"DIR", kArgInDir}, {"OUT.txt", kArgOut, true}},
    .summary = "write DIR/word.dat as numbered UTF-8 lines (to standard output by default)",
    .run = CMD_Words,
    .aliases = {"words"},
};
const KITCOMMAND kWordsImport = {
    .name = "words import",
    .args = {{"TEXTFILE", kArgIn}, {"DIR", kArgOutDir}},
    .summary = "build DIR/word.dat (GB2312) from numbered UTF-8 lines",
    .run = CMD_WordsBuild,
    .aliases = {"words-build"},
};
const KITCOMMAND kMessages = {
    .name = "messages",
    .summary = "the messages of \"m.msg\" (with their offsets in chunk 3 of \"sss.mkf\") as numbered UTF-8 "
               "lines, and back",
    .help = kTextForm,
};
const KITCOMMAND kMessagesExport = {
    .name = "messages export",
    .args = {{"DIR", kArgInDir}, {"OUT.txt", kArgOut, true}},
    .summary = "write the messages of DIR as numbered UTF-8 lines (to standard output by default)",
    .run = CMD_Messages,
    .aliases = {"messages"},
};
const KITCOMMAND kMessagesImport = {
    .name = "messages import",
    .args = {{"TEXTFILE", kArgIn}, {"DIR", kArgOutDir}},
    .summary = "build DIR/m.msg and chunk 3 of DIR/sss.mkf (GB2312) from numbered UTF-8 lines",
    .help = "  The other chunks of DIR/sss.mkf are kept; --force is needed to replace DIR/m.msg.\n",
    .run = CMD_MessagesBuild,
    .aliases = {"messages-build"},
};
} // namespace

CMD_REGISTER(kWords);
CMD_REGISTER(kWordsExport);
CMD_REGISTER(kWordsImport);
CMD_REGISTER(kMessages);
CMD_REGISTER(kMessagesExport);
CMD_REGISTER(kMessagesImport);
