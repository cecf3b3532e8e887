// script commands: the script table of a data set as text in the assembler's form, and back.
#include "tools/command.h"
#include "tools/kit/check.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/script.h"
#include "tools/kit/tables.h"
#include "tools/kit/text.h"

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace
{
// Turns the script table into assembler text and assembles such text back into a data set. Export
// loads the engine's tables, collects the words and stored messages as names for the disassembler
// and writes its text. Import assembles the source, puts the table in chunk 4 of "sss.mkf" and,
// when the source brings messages, merges them with the stored ones into "m.msg" and chunk 3. Both
// directions read the stored messages through CMD_ReadStoredMessages. Import does its encoding and
// checks in memory, so bad input is reported before a file is written.
std::string CMD_Path(const std::string& dir, const char* name)
{
    return (fs::path(dir) / name).string();
}

// The messages of a data set as stored; none when it has no message file.
bool CMD_ReadStoredMessages(const std::string& dir, std::vector<std::string>* messages, std::string* error)
{
    messages->clear();
    const std::string msgPath = CMD_Path(dir, "m.msg"), sssPath = CMD_Path(dir, "sss.mkf");
    // A set without "m.msg" succeeds with an empty list; the archive is not even opened then.
    if (KIT_FileKind(msgPath) == kFileMissing) return true;
    KITBYTES msgFile, offsets;
    if (!KIT_ReadFile(msgPath, &msgFile, error)) return false;
    FILE* fp = KIT_OpenArchive(sssPath, error);
    if (fp == nullptr) return false;
    const bool ok = KIT_ReadMKFChunk(fp, 3, &offsets);
    // Closed before the result is looked at, so that the failing return does not leave the archive
    // open.
    fclose(fp);
    if (!ok)
    {
        *error = sssPath + ": chunk 3 (message offsets) cannot be read";
        return false;
    }
    // On failure the message gets the archive and chunk in front, because the text lies in "m.msg"
    // but the offsets that cut it up come from chunk 3.
    if (KIT_ReadMessages(msgFile, offsets, messages, error)) return true;
    *error = sssPath + ":3: " + *error;
    return false;
}

// The disassembler reads the tables through a pointer in names, so data has to outlive that call.
// Errors of the message file are held back until the tables are freed.
int CMD_ScriptExport(const KITCALL& call)
{
    const std::string& dir = call.args[0];
    std::string error;
    FILE* fpSSS = KIT_OpenArchive(CMD_Path(dir, "sss.mkf"), &error);
    if (fpSSS == nullptr) return CMD_Fail(error);
    FILE* fpDATA = KIT_OpenArchive(CMD_Path(dir, "data.mkf"), &error);
    if (fpDATA == nullptr)
    {
        fclose(fpSSS);
        return CMD_Fail(error);
    }
    auto data = std::make_unique<GAMEDATA>();
    // The table structure starts out zeroed, as the calloc of the scene command leaves it for the
    // same loader.
    memset(data.get(), 0, sizeof(GAMEDATA));
    GAMETABLE iFailed;
    // iFailed is set by the loader and read only when it reports a failure.
    const bool fLoaded = QEL_LoadStaticTables(data.get(), fpSSS, fpDATA, &iFailed) == 0;
    if (fLoaded) QEL_LoadNewGameTables(data.get(), fpSSS, fpDATA);
    fclose(fpSSS);
    fclose(fpDATA);
    if (!fLoaded)
        return CMD_Fail(CMD_Path(dir, g_rgGameTables[iFailed].lpszArchive) + ": the " +
                        g_rgGameTables[iFailed].lpszName + " table cannot be loaded");

    KITSCRIPTNAMES names;
    names.lpData = data.get();
    KITBYTES wordFile;
    // The word file is optional: when it cannot be read, the names simply hold no words and the
    // export goes on.
    if (KIT_ReadFile(CMD_Path(dir, "word.dat"), &wordFile, &error))
    {
        names.fBig5 = KIT_WordFileIsBig5(wordFile);
        for (const std::string& w : KIT_ReadWordFile(wordFile))
            names.words.push_back(KIT_ToUtf8Lossy(KIT_EngineWord(w), names.fBig5));
    }
    // The result is kept for later: returning here would skip the release of the tables.
    const bool fMessages = CMD_ReadStoredMessages(dir, &names.messages, &error);
    const std::string text = KIT_DisassembleScripts(names);
    QEL_FreeStaticTables(data.get());
    if (!fMessages) return CMD_Fail(error);
    // Without a second argument the text goes to "-", standard output.
    if (!KIT_WriteFile(call.Given(1) ? call.args[1] : "-", KITBYTES(text.begin(), text.end()), &error))
        return CMD_Fail(error);
    return 0;
}

// Replaces the script table and the messages the source defines, and carries the other chunks of
// an existing archive over. A source without new messages touches neither "m.msg" nor chunk 3.
int CMD_ScriptImport(const KITCALL& call)
{
    const std::string &in = call.args[0], &dir = call.args[1];
    KITBYTES source;
    std::string error;
    if (!KIT_ReadFile(in, &source, &error)) return CMD_Fail(error);
    KITSCRIPT script;
    if (!KIT_AssembleScripts(std::string(source.begin(), source.end()), in, nullptr, nullptr, true, &script,
                             &error))
        return CMD_Fail(error);

    const std::string sssPath = CMD_Path(dir, "sss.mkf"), msgPath = CMD_Path(dir, "m.msg");
    std::vector<KITBYTES> chunks;
    if (KIT_FileKind(sssPath) != kFileMissing && !KIT_ReadMKF(sssPath, &chunks, &error))
        return CMD_Fail(error);
    // Chunks 3 and 4 are assigned by index, so at least 5 must exist. When there is no archive
    // yet, those not filled below are written empty.
    if (chunks.size() < 5) chunks.resize(5);
    chunks[4] = KIT_WriteTable(script.rgEntry);
    // The folder argument was only checked as a folder, so an existing "sss.mkf" inside it is
    // tested here and needs --force.
    if (!CMD_CanWrite(call, sssPath, &error)) return CMD_Fail(error);

    // New messages take the first numbers; the set's own messages past them stay.
    KITBYTES msgFile;
    if (!script.rgMessage.empty())
    {
        std::vector<std::string> messages;
        if (!CMD_ReadStoredMessages(dir, &messages, &error)) return CMD_Fail(error);
        KITBYTES wordFile;
        std::string ignored;
        // A missing word file means GB2312; its read error goes to a separate string and is
        // dropped.
        const bool fBig5 =
            KIT_ReadFile(CMD_Path(dir, "word.dat"), &wordFile, &ignored) && KIT_WordFileIsBig5(wordFile);
        // Grows the list but never shrinks it. With 100 stored messages and 3 new ones, numbers 0
        // to 2 are replaced and 3 to 99 stay; with 1 stored and 3 new the list grows to 3.
        if (messages.size() < script.rgMessage.size()) messages.resize(script.rgMessage.size());
        for (size_t n = 0; n < script.rgMessage.size(); n++)
        {
            const bool ok = fBig5 ? KIT_Utf8ToBig5(script.rgMessage[n], &messages[n], &error)
                                  : KIT_Utf8ToGB2312(script.rgMessage[n], &messages[n], &error);
            // rgMessageLine runs parallel to rgMessage and leads a text that cannot be encoded
            // back to its source line.
            if (!ok) return CMD_Fail(in + ":" + std::to_string(script.rgMessageLine[n]) + ": " + error);
        }
        // Produces the message file and its offsets together; the two have to be written as a
        // pair, as the offsets fit only this file.
        if (!KIT_BuildMessages(messages, &msgFile, &chunks[3], &error)) return CMD_Fail(in + ": " + error);
        if (!CMD_PassesCheck(KIT_CheckMessageFiles(msgFile, chunks[3], fBig5), msgPath)) return kExitData;
        if (!CMD_CanWrite(call, msgPath, &error)) return CMD_Fail(error);
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return CMD_Fail(dir + ": " + ec.message());
    // Written before the archive, so a failure here leaves the old "sss.mkf" untouched.
    if (!script.rgMessage.empty() && !KIT_WriteFile(msgPath, msgFile, &error)) return CMD_Fail(error);
    if (!KIT_WriteFile(sssPath, KIT_BuildMKF(chunks), &error)) return CMD_Fail(error);
    return 0;
}

const KITCOMMAND kGroup = {
    .name = "script",
    .summary = "the script table of \"sss.mkf\" as assembler text, and back",
    .help = "  One instruction a line: a mnemonic and its operands; @labels mark entries that the tables\n"
            "  use or that are jumped to, a comment names who uses them; 'say \"TEXT\"' is a message line\n"
            "  with a new message, 'msg N' one that shows message N; 'op 0xNNNN ...' is an opcode no\n"
            "  script loop runs. An import of an unchanged export rebuilds the table byte for byte.\n",
};
// The alias equals the name of the group. CMD_Find looks through names before aliases, so a search
// for "script" gives the group.
const KITCOMMAND kExport = {
    .name = "script export",
    .args = {{"DIR", kArgInDir}, {"OUT.txt", kArgOut, true}},
    .summary = "write every script of DIR as assembler text (to standard output by default)",
    .run = CMD_ScriptExport,
    .aliases = {"script"},
};
const KITCOMMAND kImport = {
    .name = "script import",
    .args = {{"SRC.txt", kArgIn}, {"OUTDIR", kArgOutDir}},
    .summary =
        "assemble SRC.txt into chunk 4 of OUTDIR/sss.mkf; say lines become messages 0 on of OUTDIR/m.msg",
    .run = CMD_ScriptImport,
    .aliases = {"script-build"},
};
} // namespace

CMD_REGISTER(kGroup);
CMD_REGISTER(kExport);
CMD_REGISTER(kImport);
