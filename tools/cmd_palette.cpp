// palette command: palettes to and from JSON lists and PNG swatches, and pictures rendered with
// any palette.
#include "tools/commands.h"
#include "tools/kit/palette.h"

#include "data/yj2.h"
#include "video/palette.h"

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

const char* const CMD_PaletteHelp =
    "  palette export PALETTE OUT.json|OUT.png [--night]\n"
    "      a JSON list of the day and night colours (6-bit values as stored), or a 16 x 16 swatch\n"
    "  palette import DAY [NIGHT] OUT|ARCHIVE:N\n"
    "      write the palette chunk of DAY (with its night set, or the day colours of NIGHT as the\n"
    "      night set) to a chunk file, or as chunk N of an archive (created when missing)\n"
    "  palette render PICTURE PALETTE OUT.png [--night]\n"
    "      an indexed PNG, FBP picture (raw or YJ_2) or RLE bitmap (file or ARCHIVE:N) as a PNG in\n"
    "      the palette's colours\n"
    "PALETTE, DAY and NIGHT are ARCHIVE:N (e.g. pat.mkf:3), a .json list, a .png swatch or a chunk\n"
    "file. --night takes the night set; a palette without one gives its day colours, as the game does.\n";

// Archives of the game hold far fewer chunks; a larger number is a typing error.
static constexpr DWORD kMaxChunkNumber = 65535;

static bool CMD_PaletteColors(const std::string& source, bool night, SDL_Color colors[256],
                              std::string* error)
{
    KITBYTES chunk;
    if (!KIT_LoadPaletteChunk(source, &chunk, error)) return false;
    return QEL_PaletteFromChunk(chunk.data(), static_cast<INT>(chunk.size()), night, colors) == TRUE;
}

static bool CMD_EndsWith(const std::string& s, const char* suffix)
{
    const std::string ext = fs::path(s).extension().string();
    return strcasecmp(ext.c_str(), suffix) == 0;
}

static int CMD_PaletteExport(const std::vector<std::string>& args, bool night)
{
    if (args.size() != 2)
        return CMD_Fail("usage: holtra-data palette export PALETTE OUT.json|OUT.png [--night]");
    std::string error;
    const std::string& out = args[1];
    if (CMD_EndsWith(out, ".json"))
    {
        KITBYTES chunk;
        if (!KIT_LoadPaletteChunk(args[0], &chunk, &error)) return CMD_Fail(error);
        const std::string json = KIT_PaletteToJSON(chunk);
        if (!KIT_WriteFile(out, KITBYTES(json.begin(), json.end()), &error)) return CMD_Fail(error);
        return 0;
    }
    if (!CMD_EndsWith(out, ".png")) return CMD_Fail(out + ": give a .json or .png file");
    SDL_Color colors[256];
    if (!CMD_PaletteColors(args[0], night, colors, &error)) return CMD_Fail(error);
    if (!KIT_WritePNG(out, KIT_PaletteSwatch(colors), &error)) return CMD_Fail(error);
    return 0;
}

static int CMD_PaletteImport(const std::vector<std::string>& args)
{
    if (args.size() != 2 && args.size() != 3)
        return CMD_Fail("usage: holtra-data palette import DAY [NIGHT] OUT|ARCHIVE:N");
    std::string error;
    KITBYTES chunk, night;
    if (!KIT_LoadPaletteChunk(args[0], &chunk, &error)) return CMD_Fail(error);
    if (args.size() == 3)
    {
        if (!KIT_LoadPaletteChunk(args[1], &night, &error)) return CMD_Fail(error);
        chunk.resize(kKitPaletteSet);
        chunk.insert(chunk.end(), night.begin(), night.begin() + kKitPaletteSet);
    }
    const std::string& out = args.back();
    std::string archive;
    DWORD n = 0;
    if (!KIT_SplitChunkSource(out, &archive, &n))
        return KIT_WriteFile(out, chunk, &error) ? 0 : CMD_Fail(error);
    if (n > kMaxChunkNumber)
        return CMD_Fail(out + ": chunk numbers go up to " + std::to_string(kMaxChunkNumber));
    std::vector<KITBYTES> chunks;
    std::error_code ec;
    if (fs::exists(archive, ec) && !KIT_ReadMKF(archive, &chunks, &error)) return CMD_Fail(error);
    if (chunks.size() <= n) chunks.resize(n + 1);
    chunks[n] = chunk;
    return KIT_WriteFile(archive, KIT_BuildMKF(chunks), &error) ? 0 : CMD_Fail(error);
}

// The picture as an indexed PNG with the given colours.
static bool CMD_RenderPicture(const std::string& source, const SDL_Color colors[256], KITPNG* png,
                              std::string* error)
{
    if (CMD_EndsWith(source, ".png"))
    {
        if (!KIT_ReadPNG(source, png, error)) return false;
        if (!png->fIndexed)
        {
            *error = source + ": not an indexed (8-bit) picture";
            return false;
        }
        png->palette.assign(colors, colors + 256);
        png->paletteAlpha.resize(256, 255);
        return true;
    }
    KITBYTES bytes;
    if (!KIT_ReadChunkSource(source, &bytes, error)) return false;

    KITIMAGE image;
    KITBYTES fbp(64000);
    if (bytes.size() == fbp.size())
        fbp = bytes;
    else if (bytes.empty() || DecodeYJ2Bounded(bytes.data(), static_cast<DWORD>(bytes.size()), fbp.data(),
                                               static_cast<INT>(fbp.size())) != static_cast<INT>(fbp.size()))
        fbp.clear();
    if (!fbp.empty())
    {
        image.iWidth = 320;
        image.iHeight = 200;
        image.pixels = fbp;
    }
    else if (!KIT_DecodeRLE(bytes.data(), bytes.size(), &image))
    {
        *error = source + ": neither an FBP picture nor an RLE bitmap";
        return false;
    }
    if (!KIT_ImageToPNG(image, colors, png, error))
    {
        *error = source + ": " + *error;
        return false;
    }
    return true;
}

static int CMD_PaletteRender(const std::vector<std::string>& args, bool night)
{
    if (args.size() != 3)
        return CMD_Fail("usage: holtra-data palette render PICTURE PALETTE OUT.png [--night]");
    std::string error;
    SDL_Color colors[256];
    if (!CMD_PaletteColors(args[1], night, colors, &error)) return CMD_Fail(error);
    KITPNG png;
    if (!CMD_RenderPicture(args[0], colors, &png, &error)) return CMD_Fail(error);
    if (!KIT_WritePNG(args[2], png, &error)) return CMD_Fail(error);
    return 0;
}

int CMD_Palette(int argc, char** argv)
{
    std::vector<std::string> args;
    bool night = false;
    for (int i = 1; i < argc; i++)
    {
        if (strcmp(argv[i], "--night") == 0)
            night = true;
        else
            args.push_back(argv[i]);
    }
    const std::string sub = argc > 0 ? argv[0] : "";
    if (sub == "export") return CMD_PaletteExport(args, night);
    if (sub == "import") return CMD_PaletteImport(args);
    if (sub == "render") return CMD_PaletteRender(args, night);
    return CMD_Fail("usage: holtra-data palette export|import|render ... (see --help)");
}
