// Unpacking: a data set written as a project, chunk by chunk, each in the form its kind has.
#include "tools/kit/digest.h"
#include "tools/kit/projkinds.h"

#include "video/palchunk.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include <SDL_thread.h>

namespace fs = std::filesystem;

namespace
{
// One of these is shared by the workers of a single PROJ_ParallelFor call and lives on that
// caller's stack. Only next changes while they run; n and job are set before the first thread
// starts and are read without a lock.
struct PARALLEL
{
    std::atomic<size_t> next{0};
    size_t n;
    const std::function<void(size_t)>* job;
};

int PROJ_Worker(void* data)
{
    PARALLEL& p = *static_cast<PARALLEL*>(data);
    // The atomic increment hands each index to exactly one worker, so a slow job holds up only its
    // own thread. Every worker ends by drawing one index past the end: with 3 jobs and 2 workers,
    // next finishes at 5.
    for (size_t i; (i = p.next++) < p.n;) (*p.job)(i);
    return 0;
}
} // namespace

void PROJ_ParallelFor(size_t n, const std::function<void(size_t)>& job)
{
    // Every job writes only its own slot, so the result does not depend on the order they run
    // in. The workers are SDL threads: the decoders draw with SDL, whose per-thread state only
    // its own threads give back when they end.
    PARALLEL p;
    p.n = n;
    p.job = &job;
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1,
    // and the work then runs on the calling thread alone.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<SDL_Thread*> pool;
    // Counting starts at 1 because the calling thread is a worker too, and t < n avoids threads
    // with nothing to do: 2 jobs start one extra thread. If a thread can't be created, the others
    // simply draw its share of the indices.
    for (unsigned t = 1; t < threads && t < n; t++)
        if (SDL_Thread* th = SDL_CreateThread(PROJ_Worker, &p)) pool.push_back(th);
    PROJ_Worker(&p);
    // The wait must come before the return, since the workers still point at p and job. It also
    // means that every job has finished when the caller reads its results.
    for (SDL_Thread* th : pool) SDL_WaitThread(th, nullptr);
}

namespace
{
// The colours of palette p of the data set (day); palette 0, then a grey ramp, where it has none.
void PaletteColors(const KITDATASET& ds, int p, SDL_Color colors[256])
{
    const auto it = ds.archives.find("pat.mkf");
    // A negative p becomes a huge value in the cast to size_t, so it fails the bounds test and
    // palette 0 is tried next.
    for (int tries : {p, 0})
        if (it != ds.archives.end() && static_cast<size_t>(tries) < it->second.size())
        {
            const KITBYTES& c = it->second[static_cast<size_t>(tries)];
            if (c.size() <= 1536 && QEL_PaletteFromChunk(c.data(), static_cast<INT>(c.size()), FALSE, colors))
                return;
        }
    for (int i = 0; i < 256; i++)
        colors[i] = SDL_Color{static_cast<Uint8>(i), static_cast<Uint8>(i), static_cast<Uint8>(i), 0};
}

// The digest PROJ_SourceDigest gives for a source once the files are written.
std::string MemoryDigest(const PROJFILES& files, const std::string& source)
{
    // A source ending in a slash stands for a folder, any other for one file. The string must not
    // be empty, because back() needs a character.
    if (source.back() != '/')
    {
        const auto it = files.find(source);
        return it != files.end() ? KIT_Sha256(it->second) : "";
    }
    std::string list;
    // The keys are sorted, so the files of a folder lie next to each other and the walk stops at
    // the first key without the prefix. For "a/", the file "a/x.png" adds the line "x.png", a
    // space and its digest, while "a/b/y.png" is skipped as it lies deeper. Name order and line
    // format both go into the digest, so changing either changes the result.
    for (auto it = files.lower_bound(source);
         it != files.end() && it->first.compare(0, source.size(), source) == 0; ++it)
        if (it->first.find('/', source.size()) == std::string::npos)
            list += it->first.substr(source.size()) + " " + KIT_Sha256(it->second) + "\n";
    return KIT_Sha256(reinterpret_cast<const BYTE*>(list.data()), list.size());
}

// The input and output slot of one chunk. The archive and stored pointers are borrowed and must
// outlive the job; files, entry and note are filled by UnpackOne, and note stays empty when there
// is nothing to report.
struct CHUNKJOB
{
    const KITARCHIVEINFO* archive;
    int n;
    const KITBYTES* stored;
    PROJFILES files;
    KITPROJECTENTRY entry;
    std::string note;
};

// Runs on a worker thread, so it may only read ds and write to its own job. A chunk that can't be
// decoded is no error here: it is kept as raw bytes with the reason in its note.
void UnpackOne(const KITDATASET& ds, bool fFrames, CHUNKJOB& job)
{
    KITPROJECTENTRY& e = job.entry;
    e.file = job.archive->lpszName;
    e.chunk = job.n;
    e.palette = KIT_ShownPalette(e.file, job.n);
    if (job.stored->empty())
    {
        e.kind = "empty";
        e.palette = 0;
        return;
    }
    SDL_Color colors[256];
    PaletteColors(ds, e.palette, colors);
    std::string why;
    bool differs = false;
    if (PROJ_UnpackChunk(*job.archive, job.n, *job.stored, colors, fFrames, &job.files, &e, &why, &differs))
    {
        if (differs)
            job.note = "read as " + e.kind + ", but building it afresh gives other bytes (the same pictures)";
        // The palette number is kept only for these kinds; the others get 0, whatever
        // KIT_ShownPalette returned.
        if (e.kind != "fbp" && e.kind != "bitmap" && e.kind != "sprites" && e.kind != "overlay" &&
            e.kind != "movie")
            e.palette = 0;
        return;
    }
    // Drops whatever the failed attempt may have put in the map; otherwise it would be merged into
    // the project beside the raw copy with no entry naming it.
    job.files.clear();
    e.kind = "raw";
    e.palette = 0;
    e.sources = {PROJ_ChunkStem(e.file, job.n) + ".bin"};
    e.note = why;
    job.files[e.sources[0]] = *job.stored;
    job.note = "kept as " + e.sources[0] + ": " + why;
}

// Removes the files below dir that the project does not hold, then folders left empty.
bool RemoveStale(const std::string& dir, const PROJFILES& files, std::string* error)
{
    std::error_code ec;
    std::vector<fs::path> stale, folders;
    // Paths are only collected here and deleted afterwards, so the tree does not change under the
    // iterator.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    {
        // The keys of files are relative and use forward slashes, so the path is brought to the
        // same form on every platform: "musics/a.mid" below dir, not the full path.
        const std::string rel = fs::relative(it->path(), dir).generic_string();
        if (it->is_directory())
            folders.push_back(it->path());
        else if (files.count(rel) == 0)
            stale.push_back(it->path());
    }
    for (const fs::path& p : stale)
        if (!fs::remove(p, ec))
        {
            *error = p.string() + ": " + ec.message();
            return false;
        }
    // Sorting through reverse iterators leaves the largest path first, and a folder sorts before
    // what it contains. So "a/b" is removed before "a" is tested, and "a" can then count as empty
    // as well.
    std::sort(folders.rbegin(), folders.rend()); // deepest first
    for (const fs::path& p : folders)
        if (fs::is_empty(p, ec)) fs::remove(p, ec);
    return true;
}
} // namespace

bool KIT_UnpackDataSet(const KITDATASET& ds, const std::string& dir, const KITUNPACKOPTIONS& options,
                       const KITPROGRESS& progress, std::vector<std::string>* notes, std::string* error)
{
    PROJFILES files;
    KITPROJECT project;
    std::vector<KITPROJECTENTRY> text;
    PROJ_UnpackText(ds, &files, &text, notes);
    // Finds the entry of a chunk already unpacked as text, or of a loose file when chunk is -1.
    // The pointer leads into text, which must not change from here on.
    const auto textEntry = [&](const std::string& file, int chunk) -> const KITPROJECTENTRY*
    {
        for (const KITPROJECTENTRY& e : text)
            if (e.file == file && e.chunk == chunk) return &e;
        return nullptr;
    };

    for (const KITARCHIVEINFO& archive : g_rgKitArchives)
    {
        const auto it = ds.archives.find(archive.lpszName);
        if (it == ds.archives.end()) continue;
        std::vector<CHUNKJOB> jobs;
        // Chunks covered by text get no job. The vector is complete before the workers start,
        // because they hold references to its elements.
        for (size_t n = 0; n < it->second.size(); n++)
            if (textEntry(archive.lpszName, static_cast<int>(n)) == nullptr)
                jobs.push_back({&archive, static_cast<int>(n), &it->second[n], {}, {}, {}});
        PROJ_ParallelFor(jobs.size(), [&](size_t i) { UnpackOne(ds, options.fFrames, jobs[i]); });
        size_t next = 0, kept = 0;
        // The results are gathered on this thread in chunk order, so the manifest and notes do not
        // depend on which worker finished first. Since next advances only for chunks with a job,
        // with chunks 0 to 3 and chunk 1 as text, chunk 2 takes jobs[1].
        for (size_t n = 0; n < it->second.size(); n++)
        {
            if (const KITPROJECTENTRY* e = textEntry(archive.lpszName, static_cast<int>(n)))
            {
                project.entries.push_back(*e);
                kept += e->kind == "raw";
                continue;
            }
            CHUNKJOB& job = jobs[next++];
            files.merge(job.files);
            if (!job.note.empty())
                notes->push_back(std::string(archive.lpszName) + ":" + std::to_string(n) + ": " + job.note);
            // The kind has to be counted before the entry is moved away on the next line.
            kept += job.entry.kind == "raw";
            project.entries.push_back(std::move(job.entry));
        }
        if (progress)
            progress(std::string(archive.lpszName) + ": " + std::to_string(it->second.size()) + " chunks" +
                     (kept > 0 ? ", " + std::to_string(kept) + " kept raw" : ""));
    }
    for (const auto& [name, bytes] : ds.files)
    {
        if (const KITPROJECTENTRY* e = textEntry(name, -1))
        {
            project.entries.push_back(*e);
            continue;
        }
        KITPROJECTENTRY e;
        e.file = name;
        e.kind = "file";
        // The MIDI versions of the songs sit beside them.
        unsigned song = 0;
        char tail = 0;
        // "musics/012.mid" has 14 characters and gives song 12, so it is stored under the stem of
        // chunk 12 of mus.mkf. The scan reads only one character after "mi", so the length test is
        // what rules out longer names.
        const bool fMidi =
            name.size() == 14 && sscanf(name.c_str(), "musics/%3u.mi%c", &song, &tail) == 2 && tail == 'd';
        e.sources = {fMidi ? PROJ_ChunkStem("mus.mkf", static_cast<int>(song)) + ".mid" : "files/" + name};
        files[e.sources[0]] = bytes;
        project.entries.push_back(std::move(e));
    }

    // What unchanged sources stand for: their digests and the stored bytes they came from.
    for (KITPROJECTENTRY& e : project.entries)
    {
        // This loop needs files to hold every source already, as the digests are taken from memory
        // and not from disk. Empty chunks have no sources, and plain files carry no digests.
        if (e.kind == "empty" || e.kind == "file") continue;
        for (const std::string& s : e.sources) e.sha256.push_back(MemoryDigest(files, s));
        const KITBYTES& stored =
            e.chunk >= 0 ? ds.archives.at(e.file)[static_cast<size_t>(e.chunk)] : ds.files.at(e.file);
        e.packed = KIT_Sha256(stored);
    }
    if (options.fOriginal)
    {
        for (const auto& [name, chunks] : ds.archives)
            files[std::string(KIT_PROJECT_ORIGINAL) + "/" + name] = KIT_BuildMKF(chunks);
        // Loose files of kind "file" are already stored whole as their own source, so only those
        // turned into another form need a copy here.
        for (const KITPROJECTENTRY& e : project.entries)
            if (e.chunk < 0 && e.kind != "file")
                files[std::string(KIT_PROJECT_ORIGINAL) + "/" + e.file] = ds.files.at(e.file);
    }
    // The manifest text is made after the digests are filled in, as it is built from the finished
    // entries.
    const std::string manifest = PROJ_ManifestText(project);
    files[KIT_PROJECT_MANIFEST] = KITBYTES(manifest.begin(), manifest.end());

    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec)
    {
        *error = dir + ": " + ec.message();
        return false;
    }
    // The map must be complete by now, manifest and original copies included, because whatever it
    // lacks is deleted from dir. Removing first also clears an old file whose name is now needed
    // for a folder.
    if (!RemoveStale(dir, files, error)) return false;
    for (const auto& [name, bytes] : files)
        if (!KIT_WriteFileIfChanged((fs::path(dir) / name).string(), bytes, error)) return false;
    return true;
}
