// Archive commands: list, extract and pack MKF archives.
#include "tools/commands.h"
#include "tools/kit/kitfile.h"

#include "data/qelcommon.h"

#include <cerrno>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

// More chunks than any archive of the game holds; a stray huge file number is an error.
static constexpr unsigned long kMaxPackChunks = 1000000;

int CMD_List(int argc, char** argv)
{
    if (argc != 1) return CMD_Fail("usage: holtra-data list ARCHIVE");
    FILE* fp = fopen(argv[0], "rb");
    if (fp == nullptr) return CMD_Fail(std::string(argv[0]) + ": " + strerror(errno));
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
    fclose(fp);
    if (bad > 0)
        return CMD_Fail(std::string(argv[0]) + ": " + std::to_string(bad) +
                        " chunks lie outside the archive");
    return 0;
}

int CMD_Extract(int argc, char** argv)
{
    if (argc != 2) return CMD_Fail("usage: holtra-data extract ARCHIVE DIR");
    std::vector<KITBYTES> chunks;
    std::string error;
    if (!KIT_ReadMKF(argv[0], &chunks, &error)) return CMD_Fail(error);
    std::error_code ec;
    fs::create_directories(argv[1], ec);
    if (ec) return CMD_Fail(std::string(argv[1]) + ": " + ec.message());
    for (size_t i = 0; i < chunks.size(); i++)
    {
        const std::string path = (fs::path(argv[1]) / (std::to_string(i) + ".bin")).string();
        if (!KIT_WriteFile(path, chunks[i], &error)) return CMD_Fail(error);
    }
    return 0;
}

// Parses "N.bin" with N a plain decimal number; false for any other name.
static bool KIT_ParseChunkFileName(const std::string& name, unsigned long* number)
{
    const size_t dot = name.size() >= 4 ? name.size() - 4 : std::string::npos;
    if (dot == std::string::npos || dot == 0 || name.compare(dot, 4, ".bin") != 0) return false;
    if (dot > 7) return false;
    unsigned long n = 0;
    for (size_t i = 0; i < dot; i++)
    {
        if (name[i] < '0' || name[i] > '9') return false;
        n = n * 10 + static_cast<unsigned long>(name[i] - '0');
    }
    *number = n;
    return true;
}

int CMD_Pack(int argc, char** argv)
{
    if (argc != 2) return CMD_Fail("usage: holtra-data pack DIR ARCHIVE");
    std::error_code ec;
    if (!fs::is_directory(argv[0], ec)) return CMD_Fail(std::string(argv[0]) + ": not a directory");
    std::map<unsigned long, fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(argv[0], ec))
    {
        unsigned long n;
        if (!e.is_regular_file() || !KIT_ParseChunkFileName(e.path().filename().string(), &n)) continue;
        if (n >= kMaxPackChunks) return CMD_Fail(e.path().string() + ": chunk number too large");
        if (files.count(n) != 0)
            return CMD_Fail(e.path().string() + ": chunk " + std::to_string(n) + " given twice");
        files[n] = e.path();
    }
    if (ec) return CMD_Fail(std::string(argv[0]) + ": " + ec.message());
    if (files.empty()) return CMD_Fail(std::string(argv[0]) + ": no chunk files (0.bin, 1.bin, ...)");

    std::vector<KITBYTES> chunks(files.rbegin()->first + 1);
    std::string error;
    uint64_t total = 4 * (chunks.size() + 1);
    for (const auto& [n, path] : files)
    {
        if (!KIT_ReadFile(path.string(), &chunks[n], &error)) return CMD_Fail(error);
        total += chunks[n].size();
        if (total > 0xFFFFFFFFull) return CMD_Fail(std::string(argv[1]) + ": archive would exceed 4 GiB");
    }
    if (!KIT_WriteFile(argv[1], KIT_BuildMKF(chunks), &error)) return CMD_Fail(error);
    return 0;
}
