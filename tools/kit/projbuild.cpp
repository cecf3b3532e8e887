// Building: the data set a project describes, each chunk from its sources or, while they are
// unchanged, as stored when the project was unpacked; and the check of the result.
#include "tools/kit/digest.h"
#include "tools/kit/projkinds.h"

#include "video/palchunk.h"

#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace
{
// The data set as unpacked (original/), read on first need.
struct ORIGINALS
{
    std::string dir;
    // An empty optional means not read yet or not readable; a failed read is therefore tried again
    // at the next request.
    std::map<std::string, std::optional<std::vector<KITBYTES>>> archives;
    std::map<std::string, std::optional<KITBYTES>> files;

    // Returns the stored bytes of an entry, or null when the file is missing or unreadable or the
    // chunk number is past its end. A negative chunk means a loose file. The pointer leads into
    // the cache and stays valid as long as this object, because map nodes do not move and a filled
    // slot is not replaced.
    const KITBYTES* Find(const KITPROJECTENTRY& e)
    {
        const std::string path = (fs::path(dir) / KIT_PROJECT_ORIGINAL / e.file).string();
        std::string ignored;
        if (e.chunk < 0)
        {
            auto& slot = files[e.file];
            if (!slot.has_value() && KIT_FileKind(path) == kFileRegular)
            {
                KITBYTES bytes;
                if (KIT_ReadFile(path, &bytes, &ignored)) slot = std::move(bytes);
            }
            return slot.has_value() ? &*slot : nullptr;
        }
        auto& slot = archives[e.file];
        if (!slot.has_value() && KIT_FileKind(path) == kFileRegular)
        {
            std::vector<KITBYTES> chunks;
            if (KIT_ReadMKF(path, &chunks, &ignored)) slot = std::move(chunks);
        }
        return slot.has_value() && static_cast<size_t>(e.chunk) < slot->size()
                   ? &(*slot)[static_cast<size_t>(e.chunk)]
                   : nullptr;
    }
};

std::string EntryName(const KITPROJECTENTRY& e)
{
    return e.chunk >= 0 ? e.file + ":" + std::to_string(e.chunk) : e.file;
}

// An error about an entry names its source; one that does not gets the manifest's line.
std::string Located(const std::string& dir, const KITPROJECTENTRY& e, const std::string& error)
{
    // Errors that begin with the project folder already carry a path. Others become, for example,
    // "<manifest>:12: pat.mkf:3: <error>".
    if (error.compare(0, dir.size(), dir) == 0) return error;
    return (fs::path(dir) / KIT_PROJECT_MANIFEST).string() + ":" + std::to_string(e.line) + ": " +
           EntryName(e) + ": " + error;
}
} // namespace

// Works in passes over the entries: reuse what is unchanged, build palettes, then text, then the
// rest in parallel, and finally assemble the data set. Errors are appended to the caller's list,
// and on failure *ds stays empty.
bool KIT_BuildProject(const std::string& dir, const KITPROGRESS& progress, KITDATASET* ds,
                      std::vector<std::string>* errors)
{
    *ds = KITDATASET();
    KITPROJECT project;
    std::string error;
    if (!KIT_ReadProject(dir, &project, &error))
    {
        errors->push_back(error);
        return false;
    }
    // The list may already hold errors from the caller, so success is judged by whether it grew.
    const size_t nErrors = errors->size();
    std::vector<KITPROJECTENTRY>& entries = project.entries;
    std::vector<KITBYTES> built(entries.size());
    // char rather than bool, because vector<bool> packs its flags into shared words and the
    // parallel pass below writes neighbouring flags from different threads.
    std::vector<char> fFresh(entries.size(), 0), fDone(entries.size(), 0);
    std::vector<std::string> failures(entries.size());

    // Sources that did not change since the unpack give the stored chunk back.
    ORIGINALS originals{dir, {}, {}};
    std::map<std::string, std::string> digests;
    // Remembers digests by source name, so a source shared by several entries is hashed once.
    const auto digest = [&](const std::string& source)
    {
        auto it = digests.find(source);
        if (it == digests.end())
            it = digests.emplace(source, PROJ_SourceDigest((fs::path(dir) / source).string())).first;
        return it->second;
    };
    for (size_t i = 0; i < entries.size(); i++)
    {
        const KITPROJECTENTRY& e = entries[i];
        // Reuse needs recorded digests for both the sources and the stored chunk; without them the
        // entry is built. The loop below reads sha256 by source position, so the two lists must
        // run in step.
        bool same = !e.sha256.empty() && !e.packed.empty() && e.kind != "file";
        for (size_t s = 0; same && s < e.sources.size(); s++) same = digest(e.sources[s]) == e.sha256[s];
        const KITBYTES* stored = same ? originals.Find(e) : nullptr;
        // The stored bytes are hashed as well, so a chunk altered under the originals folder is
        // not reused but built from its sources.
        if (stored != nullptr && KIT_Sha256(*stored) == e.packed)
        {
            built[i] = *stored;
            fDone[i] = 1;
        }
    }

    // Palettes first (true-colour pictures are mapped with them), then the text, then the rest.
    PROJTEXT text(dir, project);
    // Writes only to slot i of the shared vectors, which lets the parallel pass run it for
    // different entries at once. A failed entry counts as done too, so no later pass tries it
    // again.
    const auto buildOne = [&](size_t i, const SDL_Color* colors)
    {
        const KITPROJECTENTRY& e = entries[i];
        std::string problem;
        const bool ok = text.IsTextKind(e.kind)    ? text.Build(e, &built[i], &problem)
                        : PROJ_IsChunkKind(e.kind) ? PROJ_BuildChunk(e, dir, colors, &built[i], &problem)
                                                   : (problem = "unknown kind \"" + e.kind + "\"", false);
        if (!ok) failures[i] = Located(dir, e, problem);
        fFresh[i] = 1;
        fDone[i] = 1;
    };
    for (size_t i = 0; i < entries.size(); i++)
        if (!fDone[i] && entries[i].file == "pat.mkf") buildOne(i, nullptr);
    // Takes in reused palettes as well as fresh ones, since a changed picture may refer to an
    // unchanged palette.
    std::map<int, std::vector<SDL_Color>> palettes;
    for (size_t i = 0; i < entries.size(); i++)
        if (entries[i].file == "pat.mkf" && failures[i].empty())
        {
            std::vector<SDL_Color> colors(256);
            // A chunk of kind "raw" can have any length, so it is bounded before the cast to INT.
            // One that is refused adds no palette.
            if (built[i].size() <= 1536 &&
                QEL_PaletteFromChunk(built[i].data(), static_cast<INT>(built[i].size()), FALSE,
                                     colors.data()))
                palettes[entries[i].chunk] = std::move(colors);
        }
    // Text entries are built one after another and are all done before the parallel pass, which
    // therefore does not call text.Build.
    for (size_t i = 0; i < entries.size(); i++)
        if (!fDone[i] && text.IsTextKind(entries[i].kind)) buildOne(i, nullptr);
    std::vector<size_t> rest;
    for (size_t i = 0; i < entries.size(); i++)
        if (!fDone[i]) rest.push_back(i);
    PROJ_ParallelFor(rest.size(),
                     [&](size_t k)
                     {
                         // Without a matching palette the colours are null, which KIT_PNGToImage
                         // accepts for indexed pictures but not for true-colour ones.
                         const auto it = palettes.find(entries[rest[k]].palette);
                         buildOne(rest[k], it != palettes.end() ? it->second.data() : nullptr);
                     });
    // One broken source fails every chunk made from it; it is named once.
    std::set<std::string> seen;
    // Goes through the failures in manifest order, so the report does not depend on which thread
    // finished first.
    for (const std::string& f : failures)
        if (!f.empty() && seen.insert(f).second) errors->push_back(f);
    if (errors->size() > nErrors) return false;

    // The data set: archives as long as their highest chunk, loose files by name.
    std::map<std::string, std::pair<size_t, size_t>> counts; // archive -> chunks, built afresh
    for (size_t i = 0; i < entries.size(); i++)
    {
        const KITPROJECTENTRY& e = entries[i];
        if (e.chunk < 0)
        {
            ds->files[e.file] = std::move(built[i]);
            continue;
        }
        std::vector<KITBYTES>& chunks = ds->archives[e.file];
        // Entries may come in any order. With only chunks 0 and 3 listed, the archive gets four
        // chunks and 1 and 2 stay empty.
        if (chunks.size() <= static_cast<size_t>(e.chunk)) chunks.resize(static_cast<size_t>(e.chunk) + 1);
        chunks[static_cast<size_t>(e.chunk)] = std::move(built[i]);
        counts[e.file].second += fFresh[i] && e.kind != "empty";
    }
    // The count test keeps operator[] below from adding archives that the project does not have.
    if (progress)
        for (const KITARCHIVEINFO& a : g_rgKitArchives)
            if (ds->archives.count(a.lpszName))
                progress(std::string(a.lpszName) + ": " + std::to_string(ds->archives[a.lpszName].size()) +
                         " chunks, " + std::to_string(counts[a.lpszName].second) +
                         " built from their sources");
    return true;
}

// Writes the data set to a temporary folder, checks it there and then traces each finding back to
// a project source. Returns false if any finding is an error; warnings alone still pass.
bool KIT_CheckBuiltDataSet(const std::string& projectDir, const KITDATASET& ds,
                           std::vector<std::string>* errors, std::vector<std::string>* warnings)
{
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "holtra-check-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place and returns the same buffer, so pattern has to live as
    // long as tmp is used.
    const char* tmp = mkdtemp(pattern.data());
    std::string error;
    if (tmp == nullptr || !KIT_WriteDataSet(ds, tmp, &error))
    {
        errors->push_back(tmp == nullptr ? std::string("cannot make a temporary folder: ") + strerror(errno)
                                         : error);
        if (tmp != nullptr) fs::remove_all(tmp);
        return false;
    }
    const std::vector<KITFINDING> findings = KIT_CheckDataSet(tmp);
    fs::remove_all(tmp, ec);

    KITPROJECT project;
    // An unreadable project does not hide the findings; they are reported without a source.
    if (!KIT_ReadProject(projectDir, &project, &error)) project = KITPROJECT();
    PROJTEXT text(projectDir, project);
    bool ok = true;
    for (const KITFINDING& f : findings)
    {
        // The source the finding is about: the chunk's, or for words, messages and script entries
        // the line of that number.
        std::string where;
        for (const KITPROJECTENTRY& e : project.entries)
        {
            const bool fChunk = e.chunk >= 0 && e.file == f.strFile && e.chunk == f.iChunk;
            const bool fFile = e.chunk < 0 && e.file == f.strFile;
            if (!fChunk && !fFile) continue;
            // For a loose file iChunk is the number of the item inside it; for an archive chunk -1
            // says there is none. A script finding carries its number in the text instead: "entry
            // 12..." gives 12.
            int n = fFile ? f.iChunk : -1;
            if (e.kind == "scripts" && f.strProblem.compare(0, 6, "entry ") == 0)
                n = atoi(f.strProblem.c_str() + 6);
            where = text.SourceLine(e, n);
            // When no line can be given, the first source file is named instead.
            if (where.empty() && !e.sources.empty()) where = (fs::path(projectDir) / e.sources[0]).string();
        }
        const std::string line = (where.empty() ? "" : where + ": ") + KIT_FormatFinding(f);
        (f.fError ? errors : warnings)->push_back(line);
        ok = ok && !f.fError;
    }
    return ok;
}
