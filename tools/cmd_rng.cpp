// rng command: RNG movies as folders of numbered PNG pictures, and back.
#include "tools/command.h"
#include "tools/kit/archives.h"
#include "tools/kit/palette.h"
#include "tools/kit/rng.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// The palette option, or the one the engine shows the movie with from pat.mkf beside the archive.
bool CMD_MoviePalette(const KITCALL& call, const std::string& source, bool fRequired, SDL_Color colors[256],
                      bool* lpfHave, std::string* error)
{
    *lpfHave = false;
    // A palette named by the user wins; the lookup beside the archive runs only when this is
    // empty.
    std::string palette = call.Value("--palette");
    std::string archive;
    DWORD n = 0;
    // Only ARCHIVE:N can have a default, as the folder and the chunk number both come from it. A
    // plain movie file needs the option.
    if (palette.empty() && KIT_SplitChunkSource(source, &archive, &n))
    {
        const fs::path beside = fs::path(archive).parent_path() / "pat.mkf";
        std::error_code ec;
        // For "data/rng.mkf:4" the result is "data/pat.mkf:" followed by the number
        // KIT_ShownPalette gives for chunk 4. If the file is missing, palette stays empty and the
        // next test decides.
        if (fs::exists(beside, ec))
            palette = beside.string() + ":" + std::to_string(KIT_ShownPalette(archive, static_cast<int>(n)));
    }
    if (palette.empty())
    {
        // Import may go on without a palette. The function then succeeds with *lpfHave false and
        // colors unset, so the caller has to test the flag before using them.
        if (!fRequired) return true;
        *error = source + ": no palette; give one with --palette PAT.MKF[:N]";
        return false;
    }
    *lpfHave = true;
    // *lpfHave is already true here even if loading fails, so the return value must be tested
    // first.
    return KIT_LoadPaletteColors(palette, call.Has("--night"), colors, error);
}

// Decodes the movie into full pictures plus the list of key frames, and writes both to the folder.
// The key list has to be kept, or an import could not put whole frames in the same places.
int CMD_RngExport(const KITCALL& call)
{
    const std::string &from = call.args[0], &dir = call.args[1];
    std::string error;
    SDL_Color colors[256];
    bool have;
    if (!CMD_MoviePalette(call, from, true, colors, &have, &error)) return CMD_Fail(error);
    KITBYTES movie;
    if (!KIT_ReadChunkSource(from, &movie, &error)) return CMD_Fail(error);
    std::vector<KITBYTES> pictures;
    std::vector<size_t> keys;
    if (!KIT_DecodeRNGMovie(movie, &pictures, &error, &keys)) return CMD_Fail(from + ": " + error);
    // Comes after decoding, so a movie that cannot be read does not cost the pictures of an
    // earlier export.
    if (!CMD_ClearNumberedFiles(call, dir, ".png", "pictures", &error)) return CMD_Fail(error);
    std::map<std::string, KITBYTES> files;
    if (!KIT_MovieFolderFiles(pictures, keys, colors, &files, &error)) return CMD_Fail(from + ": " + error);
    // Files whose bytes are already right are left alone, so repeating an export does not rewrite
    // them.
    for (const auto& [name, bytes] : files)
        if (!KIT_WriteFileIfChanged((fs::path(dir) / name).string(), bytes, &error)) return CMD_Fail(error);
    return 0;
}

// Rebuilds a movie from the pictures and their key list, encoding it fully in memory before the
// destination is opened for writing.
int CMD_RngImport(const KITCALL& call)
{
    const std::string &dir = call.args[0], &to = call.args[1];
    std::string error;
    SDL_Color colors[256];
    bool have;
    // The default palette is looked up beside the destination archive, since the source is a
    // folder of pictures and names no chunk.
    if (!CMD_MoviePalette(call, to, false, colors, &have, &error)) return CMD_Fail(error);
    std::vector<KITBYTES> pictures;
    std::vector<size_t> keys;
    if (!KIT_ReadMovieFolder(dir, have ? colors : nullptr, &pictures, &keys, &error)) return CMD_Fail(error);
    KITBYTES movie;
    if (!KIT_BuildRNGMovie(pictures, keys, &movie, &error)) return CMD_Fail(dir + ": " + error);
    std::string archive;
    DWORD n = 0;
    // The form of TO picks the writer: ARCHIVE:N replaces that one chunk, and anything else is
    // taken as the path of a plain movie file.
    const bool ok = KIT_SplitChunkSource(to, &archive, &n) ? KIT_ReplaceChunk(archive, n, movie, &error)
                                                           : KIT_WriteFile(to, movie, &error);
    return ok ? 0 : CMD_Fail(error);
}

// Both commands take the same options; CMD_MoviePalette is where they are read, with a palette
// required for export only.
const std::vector<KITOPTION> kOptions = {
    {"--palette", "PAT.MKF[:N]",
     "palette N of a palette archive (default: the one the engine shows the movie with, from\n"
     "                         pat.mkf beside rng.mkf); import needs one only for true-colour pictures"},
    {"--night", nullptr, "the night set of the palette"},
};

const KITCOMMAND kGroup = {
    .name = "rng",
    .summary = "RNG movies (rng.mkf:N or a movie file) as folders of numbered PNG pictures, and back",
    .help =
        "  A movie folder holds the picture after each frame, 000.png, 001.png, ..., as the engine's\n"
        "  player shows it, and movie.json, {\"keys\": [...]}: the frames written whole, so that playing\n"
        "  can start there (every other frame is stored as the change from the picture before it).\n"
        "  An import of an unchanged export gives the same movie back.\n",
};
const KITCOMMAND kExport = {
    .name = "rng export",
    .args = {{"FROM", kArgInSource}, {"DIR", kArgOutDir}},
    .options = kOptions,
    .summary = "play a movie through the engine's frame decoder into DIR/000.png, 001.png, ...",
    .run = CMD_RngExport,
};
const KITCOMMAND kImport = {
    .name = "rng import",
    .args = {{"DIR", kArgInDir}, {"TO", kArgOutSource}},
    .options = kOptions,
    .summary = "encode the pictures of DIR (and its movie.json) as a movie into TO (ARCHIVE:N or a file)",
    .run = CMD_RngImport,
};
} // namespace

CMD_REGISTER(kGroup);
CMD_REGISTER(kExport);
CMD_REGISTER(kImport);
