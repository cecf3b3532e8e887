// The checker's frame: the archives read as the engine reads them, YJ_2 chunks decoded once, the
// checks run in the engine's order; and the public entry points.
#include "tools/kit/checker.h"

#include "data/bytes.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

bool CHECK_PairDrawable(BYTE lead, BYTE trail, bool fBig5)
{
    if (fBig5) return lead >= 0xA1 && ((trail >= 0x40 && trail <= 0x7E) || trail >= 0xA1);
    return lead >= 0xA1 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE;
}

std::string CHECK_Hex(unsigned v)
{
    char buf[16];
    snprintf(buf, sizeof(buf), "0x%04X", v);
    return buf;
}

std::string CHECK_Num(long long v)
{
    return std::to_string(v);
}

std::string CHECK_RequiredAbsent(const std::string& path)
{
    std::error_code ec;
    return std::string(fs::exists(path, ec) ? "not a regular file" : "missing") +
           " (the engine stops with \"File not found\")";
}

// Reads the archive with the engine's reader and checks its offset table on the side: the
// engine counts chunks from the first offset alone and refuses spans that run backwards or
// out of the file, so those are what a broken archive looks like to it.
void CHECKER::LoadArchive(const KITARCHIVEINFO& info)
{
    const std::string name = info.lpszName;
    CHECKARCHIVE& a = Arc(name);
    const std::string path = (fs::path(m_strDir) / name).string();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
    {
        if (info.fRequired)
            Error(name, -1, CHECK_RequiredAbsent(path));
        else
            Warn(name, -1, "missing (the engine carries on without it)");
        return;
    }
    KITBYTES file;
    std::string error;
    if (!KIT_ReadFile(path, &file, &error))
    {
        Error(name, -1, error);
        return;
    }
    a.fPresent = true;
    a.fp = fopen(path.c_str(), "rb");
    if (a.fp == nullptr)
    {
        Error(name, -1, "cannot be opened");
        return;
    }

    const auto at = [&](size_t i) { return QEL_GetLE32(&file[4 * i]); };
    if (file.size() < 4)
    {
        Error(name, -1, "too short to hold a chunk table (" + CHECK_Num(file.size()) + " bytes)");
        return;
    }
    const DWORD first = at(0);
    if (first < 4 || first % 4 != 0)
    {
        Error(name, -1, "first offset " + CHECK_Num(first) + " is not the length of a chunk table");
        return;
    }
    const size_t nTable = first / 4 - 1;
    if (first > file.size())
    {
        Error(name, -1,
              "truncated: the table of " + CHECK_Num(nTable) + " chunks ends at " + CHECK_Num(first) +
                  ", past the end of the file (" + CHECK_Num(file.size()) + " bytes)");
    }
    else
    {
        size_t firstPast = nTable;
        for (size_t i = 0; i < nTable; i++)
        {
            const DWORD begin = at(i), end = at(i + 1);
            if (end < begin)
                Error(name, static_cast<int>(i),
                      "offset decreases from " + CHECK_Num(begin) + " to " + CHECK_Num(end));
            else if (end > file.size() && firstPast == nTable)
                firstPast = i;
        }
        if (firstPast < nTable)
            Error(name, static_cast<int>(firstPast),
                  "truncated: " +
                      (firstPast + 1 == nTable
                           ? "the last chunk ends"
                           : "chunks " + CHECK_Num(firstPast) + " to " + CHECK_Num(nTable - 1) + " end") +
                      " past the end of the file (" + CHECK_Num(file.size()) + " bytes)");
        else if (at(nTable) < file.size())
            Warn(name, -1,
                 CHECK_Num(file.size() - at(nTable)) + " bytes after the last chunk are never read");
    }

    ReadChunks(a);
}

void CHECKER::ReadChunks(CHECKARCHIVE& a)
{
    a.nChunks = QEL_MKFGetChunkCount(a.fp);
    a.rgSize.assign(a.nChunks, -1);
    a.rgRaw.assign(a.nChunks, KITBYTES());
    for (int i = 0; i < a.nChunks; i++)
    {
        a.rgSize[i] = QEL_MKFGetChunkSize(static_cast<DWORD>(i), a.fp);
        if (a.rgSize[i] >= 0 && !KIT_ReadMKFChunk(a.fp, static_cast<DWORD>(i), &a.rgRaw[i])) a.rgSize[i] = -1;
    }
}

// Decompressed-size caps of the engine's fixed buffers; sprite sets are bounded by their table.
int CHECKER::DecodeCap(const std::string& name, int n) const
{
    if (name == "fbp.mkf") return kFBPSize;
    if (name == "mgo.mkf")
    {
        if (n == 71 || n == 73) return 32000;
        if (n == 571 || n == 635) return 64000;
        if (n == 572) return 6000;
    }
    return kMaxSpriteSet;
}

// Decompresses a chunk of a YJ_2 archive with the engine's decoder; null (after one finding) for
// a chunk that does not decode to exactly the length its header announces within the cap.
const KITBYTES* CHECKER::Decoded(const std::string& name, int n)
{
    CHECKARCHIVE& a = Arc(name);
    auto it = a.decoded.find(n);
    if (it != a.decoded.end()) return it->second ? &*it->second : nullptr;
    std::optional<KITBYTES>& slot = a.decoded[n];
    const KITBYTES* raw = Raw(name, n);
    if (raw == nullptr || raw->empty()) return nullptr;
    const int cap = DecodeCap(name, n);
    const INT header = QEL_MKFGetDecompressedSize(static_cast<DWORD>(n), a.fp);
    if (header < 0 || header > cap)
    {
        Error(name, n,
              "decompressed size " + CHECK_Num(static_cast<DWORD>(header)) + " exceeds the " +
                  CHECK_Num(cap) +
                  (cap == kMaxSpriteSet ? " bytes a sprite set can address"
                                        : " bytes the engine reads it into"));
        return nullptr;
    }
    KITBYTES out(static_cast<size_t>(header) + 1);
    INT r = QEL_MKFDecompressChunk(out.data(), static_cast<DWORD>(header), static_cast<DWORD>(n), a.fp);
    if (r == -2)
    {
        Error(name, n, "YJ_2 data writes more bytes than the " + CHECK_Num(header) + " its header announces");
        return nullptr;
    }
    if (r < 0)
    {
        Error(name, n, "YJ_2 data is corrupt");
        return nullptr;
    }
    // One byte less must not be enough, or the stream stopped short of its header length.
    if (header > 0 &&
        QEL_MKFDecompressChunk(out.data(), static_cast<DWORD>(header - 1), static_cast<DWORD>(n), a.fp) != -2)
    {
        Error(name, n, "YJ_2 data ends before the " + CHECK_Num(header) + " bytes its header announces");
        return nullptr;
    }
    out.resize(static_cast<size_t>(header));
    slot = std::move(out);
    return &*slot;
}

std::vector<KITFINDING> CHECKER::Run()
{
    for (const KITARCHIVEINFO& info : g_rgKitArchives) LoadArchive(info);
    CheckFixedChunks();
    CheckPalettes();
    CheckPictures();
    CheckMaps();
    CheckFixedSprites();
    CheckMovies();
    CheckSounds();
    CheckTableSizes();
    CheckText();
    LoadTables();
    CheckTables();
    CheckScripts();
    return TakeFindings();
}

// Findings about the same thing reached along several paths are reported once.
std::vector<KITFINDING> CHECKER::TakeFindings()
{
    std::vector<KITFINDING> out;
    std::set<std::string> seen;
    for (KITFINDING& f : m_rgFindings)
    {
        if (seen.insert(KIT_FormatFinding(f)).second) out.push_back(std::move(f));
    }
    m_rgFindings.clear();
    return out;
}

std::vector<KITFINDING> CHECKER::RunOnChunk(const std::string& name, int n, const KITBYTES& body)
{
    // The chunk in an archive of its own, every chunk before it empty.
    std::vector<KITBYTES> chunks(static_cast<size_t>(n) + 1);
    chunks[static_cast<size_t>(n)] = body;
    m_memArchive = KIT_BuildMKF(chunks);
    CHECKARCHIVE& a = Arc(name);
    a.fp = fmemopen(m_memArchive.data(), m_memArchive.size(), "rb");
    if (a.fp == nullptr) return {{name, n, "cannot be checked (no memory)", true}};
    a.fPresent = true;
    ReadChunks(a);
    CheckPalettes();
    CheckPictures();
    CheckFixedSprites();
    // Fixed numbers the lone archive lacks are no finding of this chunk.
    std::erase_if(m_rgFindings, [&](const KITFINDING& f) { return f.strFile != name || f.iChunk != n; });
    return TakeFindings();
}

std::vector<KITFINDING> KIT_CheckPictureChunk(const std::string& archive, int chunk, const KITBYTES& body)
{
    if (chunk < 0 || body.empty()) return {};
    CHECKER check("");
    return check.RunOnChunk(archive, chunk, body);
}

std::vector<KITFINDING> KIT_CheckDataSet(const std::string& strDir)
{
    CHECKER check(strDir);
    return check.Run();
}

std::vector<KITFINDING> KIT_CheckWordFile(const KITBYTES& words)
{
    std::vector<KITFINDING> out;
    CHECK_WordFile(words, out);
    return out;
}

std::vector<KITFINDING> KIT_CheckMessageFiles(const KITBYTES& msgFile, const KITBYTES& offsets, bool fBig5)
{
    // The offsets as the text library reads them: whole offsets of a chunk of at least two.
    const size_t nTable = offsets.size() >= 8 ? offsets.size() / 4 : 0;
    std::vector<DWORD> table(std::max<size_t>(nTable, 1), 0);
    for (size_t i = 0; i < nTable; i++) table[i] = QEL_GetLE32(&offsets[4 * i]);
    std::vector<KITFINDING> out;
    CHECK_Messages(table.data(), nTable > 0 ? static_cast<int>(nTable - 1) : 0, msgFile.data(),
                   static_cast<DWORD>(msgFile.size()), fBig5, out);
    return out;
}

std::vector<KITFINDING> KIT_CheckTableArchives(const std::vector<KITBYTES>& sss,
                                               const std::vector<KITBYTES>& data)
{
    std::vector<KITFINDING> out;
    const auto raw = [&](const char* archive, int chunk) -> const KITBYTES*
    {
        const std::vector<KITBYTES>& chunks = strcmp(archive, "sss.mkf") == 0 ? sss : data;
        return chunk >= 0 && static_cast<size_t>(chunk) < chunks.size() ? &chunks[static_cast<size_t>(chunk)]
                                                                        : nullptr;
    };
    CHECK_TableSizes(raw, out);
    // The loader reads files: the archives are handed to it from memory.
    KITBYTES sssFile = KIT_BuildMKF(sss), dataFile = KIT_BuildMKF(data);
    FILE* fpSSS = fmemopen(sssFile.data(), sssFile.size(), "rb");
    FILE* fpDATA = fmemopen(dataFile.data(), dataFile.size(), "rb");
    std::unique_ptr<GAMEDATA> g(new GAMEDATA());
    if (fpSSS != nullptr && fpDATA != nullptr && CHECK_LoadTables(g.get(), fpSSS, fpDATA, out))
        QEL_FreeStaticTables(g.get());
    if (fpSSS != nullptr) fclose(fpSSS);
    if (fpDATA != nullptr) fclose(fpDATA);
    return out;
}

std::string KIT_FormatFinding(const KITFINDING& f)
{
    std::string s = f.strFile;
    if (f.iChunk >= 0) s += ":" + std::to_string(f.iChunk);
    s += ": ";
    if (!f.fError) s += "warning: ";
    return s + f.strProblem;
}
