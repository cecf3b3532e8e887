// unpack and build: a whole data set as a folder of editable files, and back.
#include "tools/command.h"
#include "tools/kit/project.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Progress goes to standard error, like the other messages here, and the verb tells unpack lines
// from build lines.
void CMD_Progress(const char* verb, const std::string& line)
{
    fprintf(stderr, "holtra-data: %s: %s\n", verb, line.c_str());
}

// Reads the data set into memory, writes it out as a project, then reports. Chunks that could not
// be read do not stop the work; they are collected in lost and decide the exit status at the end.
int CMD_Unpack(const KITCALL& call)
{
    const std::string &from = call.args[0], &to = call.args[1];
    std::error_code ec;
    // A manifest in the source folder shows that the arguments were probably meant for build, so
    // this is caught before anything is read or replaced.
    if (fs::exists(fs::path(from) / KIT_PROJECT_MANIFEST, ec))
        return CMD_Fail(from + ": a project, not a data set (holtra-data build makes its data set)");
    // is_empty is reached only for an existing folder. A destination that is missing or empty
    // passes without --force.
    if (fs::is_directory(to, ec) && !fs::is_empty(to, ec) && !call.Force())
        return CMD_Fail(to + ": not empty; --force replaces what it holds by the unpacked data set");
    KITDATASET ds;
    std::vector<KITFINDING> lost;
    std::string error;
    if (!KIT_ReadDataSet(from, &ds, &lost, &error)) return CMD_Fail(error);
    // A folder can be read without error and still hold nothing known, and unpacking that would
    // only make an empty project.
    if (ds.archives.empty() && ds.files.empty()) return CMD_Fail(from + ": holds no data set files");
    std::vector<std::string> notes;
    const KITPROGRESS progress = [](const std::string& line) { CMD_Progress("unpack", line); };
    KITUNPACKOPTIONS options;
    // The option is worded as a negative, so the flag is inverted: the copy is kept unless
    // --no-original is given.
    options.fOriginal = !call.Has("--no-original");
    options.fFrames = call.Has("--frames");
    if (!KIT_UnpackDataSet(ds, to, options, progress, &notes, &error)) return CMD_Fail(error);
    for (const std::string& n : notes) fprintf(stderr, "holtra-data: %s\n", n.c_str());
    int nLost = 0;
    for (const KITFINDING& f : lost)
    {
        fprintf(stderr, "holtra-data: %s\n", KIT_FormatFinding(f).c_str());
        // Adds 1 for a finding about a chunk and 0 for others. Findings with iChunk 3, -1 and 0
        // are all printed but count as 2, since chunk 0 is a real chunk.
        nLost += f.iChunk >= 0;
    }
    // The project has been written by now; the status only tells a calling script that it is
    // incomplete.
    if (nLost > 0)
    {
        fprintf(stderr, "holtra-data: %s: %d chunk%s could not be read and %s left empty\n", to.c_str(),
                nLost, nLost == 1 ? "" : "s", nLost == 1 ? "is" : "are");
        return kExitData;
    }
    return kExitOK;
}

// Builds and checks the data set in memory, compares it with what the destination holds, and
// writes last. Each stage must pass before the next, so errors in the sources or the checks leave
// the destination alone.
int CMD_Build(const KITCALL& call)
{
    const std::string &from = call.args[0], &to = call.args[1];
    KITDATASET ds;
    std::vector<std::string> errors, warnings;
    const KITPROGRESS progress = [](const std::string& line) { CMD_Progress("build", line); };
    // The && keeps the checks from running on a data set that failed to build. Both steps add to
    // the same error list, so the count below covers either.
    const bool built =
        KIT_BuildProject(from, progress, &ds, &errors) && KIT_CheckBuiltDataSet(from, ds, &errors, &warnings);
    // Warnings are printed on success too, and before the errors, so the error lines end up next
    // to the final count.
    for (const std::string& w : warnings) fprintf(stderr, "holtra-data: %s\n", w.c_str());
    for (const std::string& e : errors) fprintf(stderr, "holtra-data: %s\n", e.c_str());
    if (!built)
    {
        fprintf(stderr, "holtra-data: %s: not written (%zu error%s)\n", to.c_str(), errors.size(),
                errors.size() == 1 ? "" : "s");
        return kExitData;
    }
    // A file of an earlier build is replaced only with --force (an unchanged one is left as it is).
    std::string error;
    // All files are compared before the first is written, so one conflict stops the build with
    // none of them replaced.
    if (!call.Force())
    {
        std::vector<std::pair<std::string, KITBYTES>> outputs;
        // Archives are held as lists of chunks, so they have to be assembled into MKF bytes before
        // they can be compared with a file on disk.
        for (const auto& [name, chunks] : ds.archives) outputs.emplace_back(name, KIT_BuildMKF(chunks));
        for (const auto& [name, bytes] : ds.files) outputs.emplace_back(name, bytes);
        for (const auto& [name, bytes] : outputs)
        {
            const std::string path = (fs::path(to) / name).string();
            KITBYTES old;
            // A missing file or one with equal bytes passes. One that exists but cannot be read
            // counts as changed, because nothing shows that it is the same.
            if (KIT_FileKind(path) != kFileMissing && (!KIT_ReadFile(path, &old, &error) || old != bytes))
                return CMD_Fail(path + ": exists and would change; --force replaces it");
        }
    }
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) return CMD_Fail(to + ": " + ec.message());
    if (!KIT_WriteDataSet(ds, to, &error)) return CMD_Fail(error);
    return kExitOK;
}

// Joined at start-up because the list of kinds is a separate constant. The string has to stay a
// namespace-scope object defined above kUnpack, which keeps only the pointer from c_str().
const std::string kUnpackHelp =
    std::string(
        "  PROJECT/project.json lists every chunk and loose file with its kind and source files:\n"
        "  pictures and sprite sheets as indexed PNG (in the palette the engine shows them with),\n"
        "  tables as JSON, scripts in the assembler form, words and messages as UTF-8 text, maps as\n"
        "  grids, palettes as JSON and swatches, sounds as WAVE, songs as RIX (and their MIDI\n"
        "  versions), movies as numbered pictures. What cannot be read as its kind is kept as it is\n"
        "  stored (and named), so nothing is lost; a chunk outside its archive is named and left\n"
        "  empty (exit status 1). A copy of the data set goes to PROJECT/original: while a source is\n"
        "  unchanged, build takes its chunk from there, byte for byte.\n"
        "  A folder that holds files already needs --force; files not of the data set are removed.\n"
        "  The kinds:\n") +
    KIT_PROJECT_KINDS;

const KITCOMMAND kUnpack = {
    .name = "unpack",
    .args = {{"DATASET", kArgInDir}, {"PROJECT", kArgOutDir}},
    .options = {{"--no-original", nullptr,
                 "keep no copy of the data set in PROJECT/original (every chunk is then built afresh)"},
                {"--frames", nullptr,
                 "sprite and tile sets as folders of frames (N/0.png, ...), not sheets"}},
    .summary = "write a data set as a project: a folder of files to edit with ordinary tools",
    .help = kUnpackHelp.c_str(),
    .run = CMD_Unpack,
};
const KITCOMMAND kBuild = {
    .name = "build",
    .args = {{"PROJECT", kArgInDir}, {"DATASET", kArgOutDir}},
    .summary = "build the data set of a project (from unpack) into DATASET, then check it",
    .help = "  Every chunk comes from its sources; while they are unchanged since the unpack, the stored\n"
            "  bytes are taken from PROJECT/original, so an edit changes only the chunks it touches.\n"
            "  Errors name the source file and line; the checks of holtra-data check run on the result\n"
            "  and their errors stop the build, naming the source of the chunk. Nothing is written then.\n"
            "  DATASET keeps files the project does not name (saved games); a file is rewritten only\n"
            "  when its bytes change, and one from an earlier build only with --force.\n",
    .run = CMD_Build,
};
} // namespace

CMD_REGISTER(kUnpack);
CMD_REGISTER(kBuild);
