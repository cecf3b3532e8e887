// archive commands: list the chunks of an MKF archive, export them to a folder, import them back.
#include "tools/command.h"
#include "tools/kit/kitfile.h"

#include "data/qelcommon.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace
{
// Prints one row per chunk and keeps going past a bad one, so the listing is complete even when
// the command then fails. The exit status is decided after the loop from the count of bad rows.
int CMD_List(const KITCALL& call)
{
    const std::string& path = call.args[0];
    std::string error;
    FILE* fp = KIT_OpenArchive(path, &error);
    if (fp == nullptr) return CMD_Fail(error);
    const INT count = QEL_MKFGetChunkCount(fp);
    printf("%d chunks\n", count);
    int bad = 0;
    for (INT i = 0; i < count; i++)
    {
        const INT size = QEL_MKFGetChunkSize(static_cast<DWORD>(i), fp);
        if (size < 0)
        {
            printf("%6d  invalid\n", i);
            bad++;
        }
        else
            printf("%6d  %d\n", i, size);
    }
    // Closed before the bad count is looked at, so both returns below leave no open handle.
    fclose(fp);
    if (bad > 0) return CMD_Fail(path + ": " + std::to_string(bad) + " chunks lie outside the archive");
    return 0;
}

// Reads the whole archive into memory before touching the folder. An archive that can't be read
// therefore leaves the chunk files already in DIR as they were.
int CMD_Extract(const KITCALL& call)
{
    const std::string &path = call.args[0], &dir = call.args[1];
    std::vector<KITBYTES> chunks;
    std::string error;
    if (!KIT_ReadMKF(path, &chunks, &error)) return CMD_Fail(error);
    // Chunk files left from another archive would be packed with these ones.
    if (!CMD_ClearNumberedFiles(call, dir, ".bin", "chunk files", &error)) return CMD_Fail(error);
    std::error_code ec;
    // An existing folder is no error here, and missing parent folders are made as well.
    fs::create_directories(dir, ec);
    if (ec) return CMD_Fail(dir + ": " + ec.message());
    // Every index is written, empty chunks included, under its plain decimal number without
    // padding: chunk 12 becomes 12.bin. The first failed write ends the export and leaves the
    // earlier files in place.
    for (size_t i = 0; i < chunks.size(); i++)
        if (!KIT_WriteFile((fs::path(dir) / (std::to_string(i) + ".bin")).string(), chunks[i], &error))
            return CMD_Fail(error);
    return 0;
}

int CMD_Pack(const KITCALL& call)
{
    const std::string &dir = call.args[0], &out = call.args[1];
    std::map<unsigned long, std::string> files;
    std::string error;
    if (!KIT_NumberedFiles(dir, ".bin", &files, &error)) return CMD_Fail(error);
    if (files.empty()) return CMD_Fail(dir + ": no chunk files (0.bin, 1.bin, ...)");

    // The map is sorted by number, so its last key is the highest chunk. Files 0.bin and 3.bin
    // give four chunks, with 1 and 2 left empty. The check for an empty map has to come first,
    // since rbegin() has nothing to point at there.
    std::vector<KITBYTES> chunks(files.rbegin()->first + 1);
    // Size of the offset table: four bytes per chunk plus one closing offset, so 3 chunks take 16
    // bytes. The sum is 64 bits wide so that it can pass the 32-bit limit without wrapping before
    // the test in the loop sees it.
    uint64_t total = 4 * (chunks.size() + 1);
    for (const auto& [n, path] : files)
    {
        if (!KIT_ReadFile(path, &chunks[n], &error)) return CMD_Fail(error);
        total += chunks[n].size();
        if (total > 0xFFFFFFFFull) return CMD_Fail(out + ": archive would exceed 4 GiB");
    }
    if (!KIT_WriteFile(out, KIT_BuildMKF(chunks), &error)) return CMD_Fail(error);
    return 0;
}

const KITCOMMAND kGroup = {
    .name = "archive",
    .summary = "MKF archives: list their chunks, export them to a folder and import them back",
    .help = "  An archive is a table of little-endian offsets followed by the chunk bodies; export writes\n"
            "  chunk n to DIR/n.bin and import packs DIR/0.bin, 1.bin, ... back byte for byte.\n",
};
const KITCOMMAND kList = {
    .name = "archive list",
    .args = {{"ARCHIVE", kArgIn}},
    .summary = "list the chunks of an archive with their sizes",
    .help = "  Fails when a chunk's span lies outside the file; a file that is no archive is refused.\n",
    .run = CMD_List,
    .aliases = {"list"},
};
// CMD_Extract doesn't look at --force itself; it passes the call on to CMD_ClearNumberedFiles.
const KITCOMMAND kExport = {
    .name = "archive export",
    .args = {{"ARCHIVE", kArgIn}, {"DIR", kArgOutDir}},
    .options = {{"--force", nullptr, "remove the chunk files (N.bin) DIR already holds first"}},
    .summary = "write chunk n of an archive to DIR/n.bin",
    .help = "  A folder holding chunk files already is refused, so that import never mixes in stale ones.\n",
    .run = CMD_Extract,
    .aliases = {"extract"},
};
const KITCOMMAND kImport = {
    .name = "archive import",
    .args = {{"DIR", kArgInDir}, {"ARCHIVE", kArgOut}},
    .summary = "build an archive from DIR/0.bin, 1.bin, ... (a missing number is an empty chunk)",
    .help = "  Other files in DIR are ignored.\n",
    .run = CMD_Pack,
    .aliases = {"pack"},
};
} // namespace

CMD_REGISTER(kGroup);
CMD_REGISTER(kList);
CMD_REGISTER(kExport);
CMD_REGISTER(kImport);
