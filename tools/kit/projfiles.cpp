// The files of projects and data sets: reading a data-set folder as far as it goes, writing one,
// the manifest and the digests of sources.
#include "tools/kit/digest.h"
#include "tools/kit/json.h"
#include "tools/kit/projkinds.h"

#include "data/qelcommon.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

// This text only describes the kinds. What a manifest may name is decided by the test in
// KIT_ReadProject, whose "unknown kind" message sends the reader to this list, so a new kind has
// to be added in both places.
const char* const KIT_PROJECT_KINDS =
    "  empty            an empty chunk; no source\n"
    "  raw              the chunk as stored, ARCHIVE/N.bin: what could not be read as its kind\n"
    "  palette          pat/N.json (day and night colours, 0-63) and pat/N.png, a swatch of the day\n"
    "                   colours: the build takes the swatch when only it was edited\n"
    "  fbp              a 320x200 picture, fbp/N.png\n"
    "  bitmap           one picture with transparency, rgm/N.png, ball/N.png\n"
    "  sprites          a sprite set: a sheet N.png with its layout N.json, or a folder N/ of frames\n"
    "                   0.png, 1.png, ...\n"
    "  overlay          the ending overlay, mgo/571.png (+ .json) and mgo/571-lower.png, the picture\n"
    "                   the engine reads at byte 33860 of the chunk\n"
    "  map              a map's grid source, map/N.txt (see holtra-data map export --help)\n"
    "  movie            rng/N/: the pictures 000.png, 001.png, ... and movie.json (key frames)\n"
    "  table            tables/NAME.json: the records with their numbers and names (ignored when\n"
    "                   building); script entries by the labels of scripts.asm\n"
    "  scripts          scripts.asm, the assembler form of holtra-data script\n"
    "  message offsets  sss.mkf 3, and messages, m.msg: the say lines of scripts.asm (messages 0,\n"
    "                   1, ...) and messages.txt (numbered lines for the others)\n"
    "  words            word.dat from words.txt (numbered UTF-8 lines)\n"
    "  wave             sounds/N.wav, stored as it is\n"
    "  song             mus/N.rix, stored as it is\n"
    "  file             a loose file copied as it is (MIDI fallbacks: mus/NNN.mid)\n";

// The stem drops the archive's last extension, and the number is padded to at least three digits:
// ("sss.mkf", 4) gives "sss/004", while chunk 1234 gives four digits. The result carries no
// extension; callers append their own, such as ".bin" for a raw chunk.
std::string PROJ_ChunkStem(const std::string& archive, int n)
{
    char num[16];
    snprintf(num, sizeof(num), "%03d", n);
    return fs::path(archive).stem().string() + "/" + num;
}

// --- Data-set folders ----------------------------------------------------------------------

// The chunks of an archive file through the engine's reader; a chunk it cannot read is named.
static void KIT_ReadArchiveChunks(const std::string& name, KITBYTES& file, std::vector<KITBYTES>* chunks,
                                  std::vector<KITFINDING>* lost)
{
    // The stream reads straight from the caller's buffer, so `file` must stay alive and unresized
    // until fp closes at the end of the function. When fmemopen gives no stream, the count is 0
    // and the archive ends up with no chunks.
    std::unique_ptr<FILE, int (*)(FILE*)> fp(fmemopen(file.data(), file.size(), "rb"), fclose);
    const INT count = fp ? QEL_MKFGetChunkCount(fp.get()) : 0;
    // The list gets its full length before anything is read. A lost chunk therefore stays behind
    // as an empty element and the chunks after it keep their numbers. The max keeps a negative
    // count from turning into a huge size.
    chunks->assign(static_cast<size_t>(std::max(count, 0)), KITBYTES());
    for (INT i = 0; i < count; i++)
    {
        // The engine reads a chunk cut short by the end of the file with the missing bytes as
        // zeros: that is no longer the chunk.
        const size_t end = QEL_GetLE32(&file[4 * static_cast<size_t>(i) + 4]);
        if (end > file.size())
            lost->push_back({name, i, "ends past the end of the file: lost (left empty)", true});
        else if (!KIT_ReadMKFChunk(fp.get(), static_cast<DWORD>(i), &(*chunks)[static_cast<size_t>(i)]))
            lost->push_back({name, i, "lies outside the archive: lost (left empty)", true});
    }
}

// The walk first collects names and the reading comes second, so the files are handled in sorted
// order whatever order the file system lists them in. A damaged archive is reported in `lost` and
// the work goes on; a folder or file that cannot be read ends it with false.
bool KIT_ReadDataSet(const std::string& dir, KITDATASET* ds, std::vector<KITFINDING>* lost,
                     std::string* error)
{
    *ds = KITDATASET();
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, ec), end;
    if (ec)
    {
        *error = dir + ": " + ec.message();
        return false;
    }
    std::vector<std::string> names;
    for (; it != end; it.increment(ec))
    {
        if (ec) break;
        const std::string leaf = it->path().filename().string();
        if (!leaf.empty() && leaf[0] == '.')
        {
            // Skipping the name of a hidden folder is not enough: without this call the iterator
            // would still descend and list the files below it.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) names.push_back(fs::relative(it->path(), dir).generic_string());
    }
    // A failed increment turns the iterator into the end iterator, so the loop can finish without
    // reaching its own test of ec. This second test is what tells a broken walk from a complete
    // one.
    if (ec)
    {
        *error = dir + ": " + ec.message();
        return false;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
    {
        KITBYTES file;
        if (!KIT_ReadFile((fs::path(dir) / name).string(), &file, error)) return false;
        // Only names directly in the data-set folder are looked up as archives. A file such as
        // "musics/fbp.mkf" has a slash in its relative path and is kept as a loose file.
        const KITARCHIVEINFO* info = name.find('/') == std::string::npos ? KIT_FindArchive(name) : nullptr;
        if (info == nullptr)
        {
            ds->files[name] = std::move(file);
            continue;
        }
        const std::string problem = KIT_ArchiveProblem(file);
        if (!problem.empty())
        {
            // Without a chunk table nothing can be read as chunks; the bytes stay as a loose file.
            lost->push_back(
                {info->lpszName, -1, "not an MKF archive (" + problem + "): kept as a plain file", true});
            ds->files[name] = std::move(file);
            continue;
        }
        // Chunks are filed under the name in the archive table rather than the name found on disk,
        // so later lookups by that name find them.
        KIT_ReadArchiveChunks(info->lpszName, file, &ds->archives[info->lpszName], lost);
    }
    return true;
}

// Archives are put together again from their chunks, then the loose files are written under their
// relative paths. The first failure stops the writing; files written before it stay as they are,
// and files in the folder that the data set does not name are not removed.
bool KIT_WriteDataSet(const KITDATASET& ds, const std::string& dir, std::string* error)
{
    for (const auto& [name, chunks] : ds.archives)
        if (!KIT_WriteFileIfChanged((fs::path(dir) / name).string(), KIT_BuildMKF(chunks), error))
            return false;
    for (const auto& [name, bytes] : ds.files)
        if (!KIT_WriteFileIfChanged((fs::path(dir) / name).string(), bytes, error)) return false;
    return true;
}

// --- The manifest --------------------------------------------------------------------------

static constexpr const char* kManifestFormat = "holtra project 1";

// The outer object is written by hand so that each entry takes exactly one line, which gives
// messages a useful line to point at. Fields that hold their default are left out, and
// KIT_ReadProject gives the same defaults back: no "chunk" means -1 and no "palette" means 0.
std::string PROJ_ManifestText(const KITPROJECT& project)
{
    std::string out = "{\n  \"format\": \"" + std::string(kManifestFormat) + "\",\n  \"entries\": [";
    for (size_t i = 0; i < project.entries.size(); i++)
    {
        const KITPROJECTENTRY& e = project.entries[i];
        KITJSON j = KITJSON::object();
        j["file"] = e.file;
        if (e.chunk >= 0) j["chunk"] = e.chunk;
        j["kind"] = e.kind;
        j["sources"] = e.sources;
        if (e.palette != 0) j["palette"] = e.palette;
        if (!e.note.empty()) j["note"] = e.note;
        if (!e.sha256.empty()) j["sha256"] = e.sha256;
        if (!e.packed.empty()) j["packed"] = e.packed;
        out += (i == 0 ? "\n    " : ",\n    ") + KIT_FormatJsonLine(j);
    }
    return out + "\n  ]\n}\n";
}

// Strings are appended as they are met, so `out` may hold part of the list when a later item makes
// this return false. The callers give up on the manifest in that case.
static bool KIT_StringList(const KITJSON& j, std::vector<std::string>* out)
{
    if (!j.is_array()) return false;
    for (const KITJSON& s : j)
    {
        if (!s.is_string()) return false;
        out->push_back(s.get<std::string>());
    }
    return true;
}

// Entries are checked and added one after another, and the first problem ends the reading. On
// false, `project` may already hold the entries before the bad one, so it should not be used.
bool KIT_ReadProject(const std::string& dir, KITPROJECT* project, std::string* error)
{
    *project = KITPROJECT();
    const std::string path = (fs::path(dir) / KIT_PROJECT_MANIFEST).string();
    KITBYTES bytes;
    if (!KIT_ReadFile(path, &bytes, error)) return false;
    const std::string text(bytes.begin(), bytes.end());
    KITJSON j;
    try
    {
        j = KITJSON::parse(text);
    }
    catch (const KITJSON::exception& e)
    {
        *error = path + ": " + e.what();
        return false;
    }
    if (!j.is_object() || j.value("format", "") != kManifestFormat || !j.contains("entries") ||
        !j["entries"].is_array())
    {
        *error = path + ":1: not a project manifest (expected \"format\": \"" + kManifestFormat +
                 "\" and \"entries\": [...])";
        return false;
    }
    const std::vector<size_t> lines = KIT_JsonArrayLines(text, "entries");
    for (size_t i = 0; i < j["entries"].size(); i++)
    {
        const KITJSON& o = j["entries"][i];
        KITPROJECTENTRY e;
        e.line = i < lines.size() ? lines[i] : 1;
        const std::string where = path + ":" + std::to_string(e.line) + ": ";
        const auto fail = [&](const std::string& problem)
        {
            *error = where + problem;
            return false;
        };
        if (!o.is_object()) return fail("an entry is an object");
        // Unknown keys are refused so that a misspelt one is reported. Otherwise "palete" would be
        // dropped without a word and the entry would use palette 0.
        for (const auto& item : o.items())
            if (item.key() != "file" && item.key() != "chunk" && item.key() != "kind" &&
                item.key() != "sources" && item.key() != "palette" && item.key() != "note" &&
                item.key() != "sha256" && item.key() != "packed")
                return fail("unknown key \"" + item.key() + "\"");
        if (!o.contains("file") || !o["file"].is_string() || !o.contains("kind") || !o["kind"].is_string())
            return fail("an entry names its \"file\" and \"kind\"");
        e.file = o["file"].get<std::string>();
        e.kind = o["kind"].get<std::string>();
        if (!PROJ_IsChunkKind(e.kind) && e.kind != "words" && e.kind != "messages" &&
            e.kind != "message offsets" && e.kind != "scripts" && e.kind != "table")
            return fail("unknown kind \"" + e.kind + "\" (holtra-data unpack --help lists the kinds)");
        if (o.contains("chunk"))
        {
            // The parser stores -1 as a signed number and 3.0 as a float, so both fail the
            // unsigned test. The range is compared at 64 bits because a larger value could change
            // when narrowed to int.
            if (!o["chunk"].is_number_unsigned() || o["chunk"].get<uint64_t>() > 0xFFFF)
                return fail("\"chunk\" is a number from 0 to 65535");
            e.chunk = o["chunk"].get<int>();
            if (KIT_FindArchive(e.file) == nullptr || e.file.find('/') != std::string::npos)
                return fail(e.file + " is no archive of a data set");
            // The name is replaced by the one in the archive table before the search for
            // duplicates below, which compares names exactly.
            e.file = KIT_FindArchive(e.file)->lpszName;
        }
        else if (e.file.empty() || e.file[0] == '/' || e.file.find("..") != std::string::npos)
            return fail("\"file\" is a path inside the data set");
        if (o.contains("sources") && !KIT_StringList(o["sources"], &e.sources))
            return fail("\"sources\" is a list of paths");
        // Sources are joined to the project folder, and joining an absolute path would discard
        // that folder. The ".." test looks at the text alone, so a name like "a..b" is refused as
        // well.
        for (const std::string& s : e.sources)
            if (s.empty() || s[0] == '/' || s.find("..") != std::string::npos)
                return fail("source \"" + s + "\" is not a path inside the project");
        // Digests belong to sources by position, so the two lists must have equal length. Leaving
        // out "sha256" altogether is allowed and leaves the list empty.
        if (o.contains("sha256") &&
            (!KIT_StringList(o["sha256"], &e.sha256) || e.sha256.size() != e.sources.size()))
            return fail("\"sha256\" holds one digest per source");
        if (o.contains("packed"))
        {
            if (!o["packed"].is_string()) return fail("\"packed\" is a digest");
            e.packed = o["packed"].get<std::string>();
        }
        if (o.contains("palette"))
        {
            if (!o["palette"].is_number_unsigned() || o["palette"].get<uint64_t>() > 0xFFFF)
                return fail("\"palette\" is a chunk number of pat.mkf");
            e.palette = o["palette"].get<int>();
        }
        if (o.contains("note") && o["note"].is_string()) e.note = o["note"].get<std::string>();
        // File and chunk together identify an entry. A loose file has chunk -1, so it does not
        // collide with chunk 0 of the same name. Two entries for one target would leave it open
        // which of them supplies the bytes.
        for (const KITPROJECTENTRY& other : project->entries)
            if (other.file == e.file && other.chunk == e.chunk)
                return fail(e.file + (e.chunk >= 0 ? " chunk " + std::to_string(e.chunk) : std::string()) +
                            " is given twice (first at line " + std::to_string(other.line) + ")");
        project->entries.push_back(std::move(e));
    }
    return true;
}

// --- Digests of sources --------------------------------------------------------------------

std::string PROJ_SourceDigest(const std::string& path)
{
    // The trailing slash alone decides between file and folder; the disk is not asked. An empty
    // string is returned for a file or folder that cannot be read.
    if (path.empty() || path.back() != '/')
    {
        KITBYTES bytes;
        std::string ignored;
        return KIT_ReadFile(path, &bytes, &ignored) ? KIT_Sha256(bytes) : "";
    }
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& f : fs::directory_iterator(path, ec))
        if (f.is_regular_file()) names.push_back(f.path().filename().string());
    if (ec) return "";
    // Directory order is unspecified, so without sorting the same folder could give different
    // digests on different machines.
    std::sort(names.begin(), names.end());
    std::string list;
    // The folder's digest covers lines of the form "000.png DIGEST", so renaming, adding or
    // removing a file changes it just as editing one does. Names from a listing have no trailing
    // slash, so the recursion goes one level deep; subfolders were left out above.
    for (const std::string& n : names) list += n + " " + PROJ_SourceDigest(path + n) + "\n";
    return KIT_Sha256(reinterpret_cast<const BYTE*>(list.data()), list.size());
}
