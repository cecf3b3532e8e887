/*
 * Reads and writes whole files and builds, opens, splits and edits MKF archives on top of them. An
 * archive goes through KIT_OpenArchive, which checks the chunk table before the engine's reader
 * gets the handle; changing one chunk means reading all of them and writing a new archive. Most
 * functions return false or null on failure and put the reason in *error. Two lookups at the end
 * match an archive by its file name, whatever folder it is in.
 */
#include "tools/kit/kitfile.h"
#include "tools/kit/archives.h"

#include "data/qelcommon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

// Any failure of stat counts as missing, not just an absent file. Links are followed, so a link to
// a file is regular.
KITFILEKIND KIT_FileKind(const std::string& path)
{
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return kFileMissing;
    if (S_ISREG(st.st_mode)) return kFileRegular;
    if (S_ISDIR(st.st_mode)) return kFileDir;
    return kFileOther;
}

// Reads in pieces until nothing more comes, because a pipe has no size to ask for beforehand;
// ferror then tells a read error from the end of the data.
static bool KIT_ReadStream(FILE* fp, KITBYTES* data)
{
    data->clear();
    BYTE buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), fp)) > 0) data->insert(data->end(), buffer, buffer + n);
    return !ferror(fp);
}

bool KIT_ReadFile(const std::string& path, KITBYTES* data, std::string* error)
{
    if (path == "-")
    {
        if (KIT_ReadStream(stdin, data)) return true;
        *error = "standard input: read error";
        return false;
    }
    if (KIT_FileKind(path) == kFileDir)
    {
        *error = path + ": a folder, not a file";
        return false;
    }
    FILE* fp = fopen(path.c_str(), "rb");
    if (fp == nullptr)
    {
        *error = path + ": " + strerror(errno);
        return false;
    }
    const bool ok = KIT_ReadStream(fp, data);
    fclose(fp);
    if (!ok) *error = path + ": read error";
    return ok;
}

static bool KIT_WriteStream(FILE* fp, const KITBYTES& data)
{
    // An empty body counts as written without calling fwrite, since its data pointer may be null.
    return data.empty() || fwrite(data.data(), 1, data.size(), fp) == data.size();
}

bool KIT_WriteFile(const std::string& path, const KITBYTES& data, std::string* error)
{
    if (path == "-")
    {
        // Output is buffered, so a write error may show only at the flush.
        if (KIT_WriteStream(stdout, data) && fflush(stdout) == 0) return true;
        *error = "standard output: write error";
        return false;
    }
    const KITFILEKIND kind = KIT_FileKind(path);
    if (kind == kFileDir)
    {
        *error = path + ": a folder, not a file";
        return false;
    }
    // A device or a pipe cannot be replaced by renaming; it is written as it stands.
    const bool direct = kind == kFileOther;
    // The temporary file lies in the target's own folder, so the rename stays within one file
    // system; the process number keeps two running programs from sharing it.
    const std::string tmp = direct ? path : path + ".tmp" + std::to_string(getpid());
    FILE* fp = fopen(tmp.c_str(), "wb");
    if (fp == nullptr)
    {
        *error = path + ": " + strerror(errno);
        return false;
    }
    bool ok = KIT_WriteStream(fp, data);
    // Closing comes first in the expression, so the file is closed even after a failed write; it
    // also flushes, and may be the first step to notice a full disk.
    ok = (fclose(fp) == 0) && ok;
    if (ok && !direct && rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok)
    {
        *error = path + ": " + (errno != 0 ? strerror(errno) : "write error");
        if (!direct) remove(tmp.c_str());
    }
    return ok;
}

bool KIT_WriteFileIfChanged(const std::string& path, const KITBYTES& data, std::string* error,
                            bool* lpfWritten)
{
    if (lpfWritten != nullptr) *lpfWritten = false;
    KITBYTES old;
    std::string ignored;
    // An old file that cannot be read is not an error here: the code goes on and tries to write.
    if (KIT_FileKind(path) == kFileRegular && KIT_ReadFile(path, &old, &ignored) && old == data) return true;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent, and there is nothing to create.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec)
    {
        *error = parent.string() + ": " + ec.message();
        return false;
    }
    if (!KIT_WriteFile(path, data, error)) return false;
    if (lpfWritten != nullptr) *lpfWritten = true;
    return true;
}

// More files than any archive or sprite set of the game holds; a stray huge number is an error.
static constexpr unsigned long kMaxNumberedFiles = 1000000;

bool KIT_NumberedFiles(const std::string& dir, const char* ext, std::map<unsigned long, std::string>* files,
                       std::string* error)
{
    namespace fs = std::filesystem;
    files->clear();
    if (KIT_FileKind(dir) == kFileMissing) return true;
    const size_t extLen = strlen(ext);
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
    {
        const std::string name = e.path().filename().string();
        // At most 7 digits may stand before the extension, which keeps std::stoul in range and
        // still lets 1000000 through to the limit below.
        if (!e.is_regular_file() || name.size() <= extLen || name.size() > extLen + 7 ||
            name.compare(name.size() - extLen, extLen, ext) != 0)
            continue;
        const size_t digits = name.size() - extLen;
        // Required because std::stoul would take a leading sign or stop quietly at the first
        // letter.
        if (!std::all_of(name.begin(), name.begin() + static_cast<long>(digits),
                         [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const unsigned long n = std::stoul(name.substr(0, digits));
        if (n >= kMaxNumberedFiles)
        {
            *error = e.path().string() + ": number too large";
            return false;
        }
        if (files->count(n) != 0)
        {
            *error = e.path().string() + ": number " + std::to_string(n) + " given twice";
            return false;
        }
        (*files)[n] = e.path().string();
    }
    // A folder that cannot be opened sets ec and gives an empty loop, so the failure is noticed
    // only here.
    if (ec) *error = dir + ": " + ec.message();
    return !ec;
}

// The table has one offset more than there are chunks, and the first offset equals the table's
// length. Chunks of 3 and 5 bytes give a table of 12 bytes with the offsets 12, 15 and 20.
KITBYTES KIT_BuildMKF(const std::vector<KITBYTES>& chunks)
{
    KITBYTES out;
    DWORD offset = static_cast<DWORD>(4 * (chunks.size() + 1));
    for (const KITBYTES& c : chunks)
    {
        QEL_PutLE32(out, offset);
        offset += static_cast<DWORD>(c.size());
    }
    // The closing offset marks the end of the last chunk; without it that chunk would have no
    // size.
    QEL_PutLE32(out, offset);
    for (const KITBYTES& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

// An empty chunk is a success with no bytes; a negative size or a short read is a failure.
bool KIT_ReadMKFChunk(FILE* fp, DWORD uiChunkNum, KITBYTES* chunk)
{
    const INT size = QEL_MKFGetChunkSize(uiChunkNum, fp);
    chunk->clear();
    if (size < 0) return false;
    if (size == 0) return true;
    chunk->resize(size);
    return QEL_MKFReadChunk(chunk->data(), static_cast<DWORD>(size), uiChunkNum, fp) == size;
}

std::string KIT_ArchiveProblem(const KITBYTES& file)
{
    if (file.size() < 4) return "too short to hold a chunk table (" + std::to_string(file.size()) + " bytes)";
    const DWORD first = QEL_GetLE32(file.data());
    // The table's entries take 4 bytes each, the closing one included: a first offset of 12 means
    // three entries and two chunks, and 4 means an archive without chunks.
    if (first < 4 || first % 4 != 0)
        return "first offset " + std::to_string(first) + " is not the length of a chunk table";
    if (first > file.size())
        return "truncated: the table of " + std::to_string(first / 4 - 1) + " chunks ends at " +
               std::to_string(first) + ", past the end of the file (" + std::to_string(file.size()) +
               " bytes)";
    return "";
}

// The caller closes the returned handle.
FILE* KIT_OpenArchive(const std::string& path, std::string* error)
{
    KITBYTES file;
    if (!KIT_ReadFile(path, &file, error)) return nullptr;
    const std::string problem = KIT_ArchiveProblem(file);
    if (!problem.empty())
    {
        *error = path + ": not an MKF archive: " + problem;
        return nullptr;
    }
    // Standard input or a pipe can be read once only: the engine's reader gets a copy it can seek in.
    FILE* fp = KIT_FileKind(path) == kFileRegular ? fopen(path.c_str(), "rb") : tmpfile();
    // The copy is rewound after writing, so that reading starts at its first byte.
    if (fp != nullptr && KIT_FileKind(path) != kFileRegular &&
        (fwrite(file.data(), 1, file.size(), fp) != file.size() || fseek(fp, 0, SEEK_SET) != 0))
    {
        fclose(fp);
        fp = nullptr;
    }
    if (fp == nullptr) *error = path + ": " + strerror(errno);
    return fp;
}

// On a broken chunk the ones read before it remain in *chunks, so the result counts only when this
// returns true.
bool KIT_ReadMKF(const std::string& path, std::vector<KITBYTES>* chunks, std::string* error)
{
    FILE* fp = KIT_OpenArchive(path, error);
    if (fp == nullptr) return false;
    chunks->clear();
    const INT count = QEL_MKFGetChunkCount(fp);
    for (INT i = 0; i < count; i++)
    {
        KITBYTES chunk;
        if (!KIT_ReadMKFChunk(fp, static_cast<DWORD>(i), &chunk))
        {
            *error = path + ": chunk " + std::to_string(i) + " lies outside the archive";
            fclose(fp);
            return false;
        }
        chunks->push_back(std::move(chunk));
    }
    fclose(fp);
    return true;
}

bool KIT_ReplaceChunk(const std::string& archive, DWORD n, const KITBYTES& body, std::string* error)
{
    std::vector<KITBYTES> chunks;
    // A missing archive starts as an empty list, while one that exists but cannot be read stops
    // here and is left as it is.
    if (KIT_FileKind(archive) != kFileMissing && !KIT_ReadMKF(archive, &chunks, error)) return false;
    // Replacing chunk 5 of a 3-chunk archive grows it to 6, with chunks 3 and 4 empty.
    if (chunks.size() <= n) chunks.resize(static_cast<size_t>(n) + 1);
    chunks[n] = body;
    return KIT_WriteFile(archive, KIT_BuildMKF(chunks), error);
}

bool KIT_SplitChunkSource(const std::string& source, std::string* path, DWORD* chunk)
{
    // The last colon decides, so the path may contain others. Both sides must be non-empty, and at
    // most 7 digits may follow, which fits a DWORD: "a.mkf:12" gives chunk 12.
    const size_t colon = source.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == source.size() || source.size() - colon > 8)
        return false;
    if (!std::all_of(source.begin() + static_cast<long>(colon) + 1, source.end(),
                     [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    *path = source.substr(0, colon);
    *chunk = static_cast<DWORD>(std::stoul(source.substr(colon + 1)));
    return true;
}

// A source without a valid chunk number is read as a plain file.
bool KIT_ReadChunkSource(const std::string& source, KITBYTES* bytes, std::string* error)
{
    std::string path;
    DWORD n = 0;
    if (!KIT_SplitChunkSource(source, &path, &n)) return KIT_ReadFile(source, bytes, error);
    FILE* fp = KIT_OpenArchive(path, error);
    if (fp == nullptr) return false;
    const bool ok = KIT_ReadMKFChunk(fp, n, bytes);
    fclose(fp);
    if (!ok) *error = source + ": no such chunk";
    return ok;
}

// The result points into the shared archive table, so the caller must not free it.
const KITARCHIVEINFO* KIT_FindArchive(const std::string& path)
{
    std::string name = std::filesystem::path(path).filename().string();
    // Taking the character as unsigned matters: std::tolower is undefined for negative values,
    // which bytes from 0x80 up can become as char.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const KITARCHIVEINFO& a : g_rgKitArchives)
        if (name == a.lpszName) return &a;
    return nullptr;
}

// Palette 0 is the answer for each archive or chunk not named here.
int KIT_ShownPalette(const std::string& archive, int chunk)
{
    const KITARCHIVEINFO* info = KIT_FindArchive(archive);
    const std::string name = info != nullptr ? info->lpszName : "";
    if (name == "fbp.mkf")
    {
        if (chunk == 3 || chunk == 4) return 1;
        if (chunk == 69 || chunk == 70) return 4;
        if (chunk == 76 || chunk == 77) return 8;
        // This range also covers 69 and 70, so the test for those two has to stay above it.
        if (chunk >= 59 && chunk <= 75) return 5;
    }
    if (name == "mgo.mkf")
    {
        if (chunk == 71 || chunk == 73) return 1;
        if (chunk == 571 || chunk == 572) return 4;
        if (chunk == 635) return 5;
    }
    if (name == "rng.mkf")
    {
        if (chunk == 6) return 3;
        if (chunk == 10) return 8;
    }
    return 0;
}
