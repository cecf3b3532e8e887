// palette command: palettes to and from JSON lists and PNG swatches, and pictures rendered with
// any palette.
#include "tools/command.h"
#include "tools/kit/archives.h"
#include "tools/kit/check.h"
#include "tools/kit/palette.h"
#include "tools/kit/yj2enc.h"

#include "data/yj2.h"

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Archives of the game hold far fewer chunks; a larger number is a typing error.
constexpr DWORD kMaxChunkNumber = 65535;

// Compares the extension without regard to case, so suffix needs its dot and "A.PNG" matches
// ".png". For "pat.mkf:3" the extension is ".mkf:3", so an archive source is not mistaken for a
// picture file.
bool CMD_EndsWith(const std::string& s, const char* suffix)
{
    const std::string ext = fs::path(s).extension().string();
    return strcasecmp(ext.c_str(), suffix) == 0;
}

// The output name selects the format: "-" or .json writes the stored chunk as a list, .png a
// swatch of one colour set. --night matters to the swatch alone, since the JSON is made from the
// whole chunk.
int CMD_PaletteExport(const KITCALL& call)
{
    const std::vector<std::string>& args = call.args;
    const bool night = call.Has("--night");
    std::string error;
    const std::string& out = args[1];
    if (out == "-" || CMD_EndsWith(out, ".json"))
    {
        KITBYTES chunk;
        if (!KIT_LoadPaletteChunk(args[0], &chunk, &error)) return CMD_Fail(error);
        const std::string json = KIT_PaletteToJSON(chunk);
        if (!KIT_WriteFile(out, KITBYTES(json.begin(), json.end()), &error)) return CMD_Fail(error);
        return 0;
    }
    // An unsuitable name is refused before the palette is read.
    if (!CMD_EndsWith(out, ".png"))
        return CMD_Usage(call, out + ": give a .json or .png file (or - for JSON)");
    SDL_Color colors[256];
    if (!KIT_LoadPaletteColors(args[0], night, colors, &error)) return CMD_Fail(error);
    if (!KIT_WritePNG(out, KIT_PaletteSwatch(colors), &error)) return CMD_Fail(error);
    return 0;
}

// Assembles the chunk in memory, then writes it to a plain file or into an archive. The limit on
// chunk numbers and the check of the contents apply to archive targets alone.
int CMD_PaletteImport(const KITCALL& call)
{
    const std::vector<std::string>& args = call.args;
    std::string error;
    KITBYTES chunk, night;
    if (!KIT_LoadPaletteChunk(args[0], &chunk, &error)) return CMD_Fail(error);
    if (call.Given(1))
    {
        if (!KIT_LoadPaletteChunk(args[1], &night, &error)) return CMD_Fail(error);
        // Cutting to one set drops a night set DAY may have brought, so the one appended replaces
        // it. What is appended is the first set of NIGHT, its day colours; the copy relies on that
        // chunk holding at least one full set.
        chunk.resize(kKitPaletteSet);
        chunk.insert(chunk.end(), night.begin(), night.begin() + kKitPaletteSet);
    }
    // OUT is the last argument, so back() finds it with or without NIGHT.
    const std::string& out = args.back();
    std::string archive;
    DWORD n = 0;
    if (!KIT_SplitChunkSource(out, &archive, &n))
        return KIT_WriteFile(out, chunk, &error) ? 0 : CMD_Fail(error);
    if (n > kMaxChunkNumber)
        return CMD_Usage(call, out + ": chunk numbers go up to " + std::to_string(kMaxChunkNumber));
    // A chunk of a game archive must also suit what the game uses that chunk for.
    const KITARCHIVEINFO* info = KIT_FindArchive(archive);
    // An archive KIT_FindArchive does not know has no rules to apply and skips the check. When the
    // check fails, CMD_PassesCheck has already printed the reasons, so just the exit code is
    // returned.
    if (info != nullptr &&
        !CMD_PassesCheck(KIT_CheckPictureChunk(info->lpszName, static_cast<int>(n), chunk), out))
        return kExitData;
    return KIT_ReplaceChunk(archive, n, chunk, &error) ? 0 : CMD_Fail(error);
}

// The picture as an indexed PNG with the given colours.
bool CMD_RenderPicture(const std::string& source, const SDL_Color colors[256], KITPNG* png,
                       std::string* error)
{
    // A PNG keeps its pixel indices and receives the new palette. resize leaves the alpha values
    // the file already had and adds opaque entries up to 256, so transparent indices stay
    // transparent.
    if (CMD_EndsWith(source, ".png"))
    {
        if (!KIT_ReadPNG(source, png, error)) return false;
        // Without indices there is nothing for a different palette to recolour.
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
    // 64000 bytes is a raw 320 x 200 picture. Other sizes are tried as YJ_2 and must expand to
    // exactly 64000; otherwise fbp is emptied, which marks the data as not being an FBP picture.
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
    else
    {
        // A sprite set has several pictures (raw or YJ_2 as its archive keeps it): refused by name.
        KITBYTES body;
        // Failing to decode here just means the data is not a compressed sprite set, so that error
        // text is dropped and the RLE test follows.
        std::string ignored;
        size_t frames = 0;
        // The raw bytes are tested first and the expanded ones second; frames is filled in by the
        // test that succeeds and appears in the message.
        if (KIT_IsSpriteSet(bytes, &frames) ||
            (KIT_DecodeYJ2(bytes, KIT_SPRITE_SET_MAX, &body, &ignored) && KIT_IsSpriteSet(body, &frames)))
        {
            *error = source + ": a sprite set of " + std::to_string(frames) +
                     " frames, not one picture ('picture export' writes its frames)";
            return false;
        }
        // A bitmap with zero width or height is refused as well, because it would give a picture
        // without pixels.
        if (!KIT_IsWholeRLE(bytes) || !KIT_DecodeRLE(bytes.data(), bytes.size(), &image) ||
            image.iWidth == 0 || image.iHeight == 0)
        {
            *error = source + ": neither an FBP picture nor an RLE bitmap with pixels";
            return false;
        }
    }
    // The conversion is not told where the image came from, so the source name is put in front of
    // its message.
    if (!KIT_ImageToPNG(image, colors, png, error))
    {
        *error = source + ": " + *error;
        return false;
    }
    return true;
}

// The palette is loaded before the picture because CMD_RenderPicture puts the colours into the PNG
// it builds. The output is written last, after both inputs have proved readable.
int CMD_PaletteRender(const KITCALL& call)
{
    const std::vector<std::string>& args = call.args;
    const bool night = call.Has("--night");
    std::string error;
    SDL_Color colors[256];
    if (!KIT_LoadPaletteColors(args[1], night, colors, &error)) return CMD_Fail(error);
    KITPNG png;
    if (!CMD_RenderPicture(args[0], colors, &png, &error)) return CMD_Fail(error);
    if (!KIT_WritePNG(args[2], png, &error)) return CMD_Fail(error);
    return 0;
}

// Shared by export and render, so the option reads the same in both.
const KITOPTION kNight = {"--night", nullptr,
                          "take the night set (a palette without one gives its day colours)"};

const KITCOMMAND kGroup = {
    .name = "palette",
    .summary = "palettes to and from JSON lists and PNG swatches, and pictures rendered with a palette",
    .help =
        "  PALETTE, DAY and NIGHT are ARCHIVE:N (e.g. pat.mkf:3), a .json list, a .png swatch or a chunk\n"
        "  file of 768 or 1536 bytes.\n",
};
const KITCOMMAND kExport = {
    .name = "palette export",
    .args = {{"PALETTE", kArgInSource}, {"OUT.json|OUT.png", kArgOut}},
    .options = {kNight},
    .summary = "write a palette as a JSON list of the day and night colours, or as a 16 x 16 swatch",
    .help = "  The JSON holds the 6-bit values as stored; - writes it to standard output.\n",
    .run = CMD_PaletteExport,
};
// NIGHT is optional although OUT follows it; CMD_PaletteImport therefore tests call.Given(1) and
// takes OUT from the end.
const KITCOMMAND kImport = {
    .name = "palette import",
    .args = {{"DAY", kArgInSource}, {"NIGHT", kArgInSource, true}, {"OUT|ARCHIVE:N", kArgOutSource}},
    .summary =
        "write the palette chunk of DAY (with its night set, or the day colours of NIGHT) to a file or "
        "archive chunk",
    .help = "  ARCHIVE:N replaces chunk N of the archive (created when missing) and keeps the others; a\n"
            "  chunk of the game's palette archive is checked as 'check' checks it, and not written\n"
            "  when that finds an error.\n",
    .run = CMD_PaletteImport,
};
const KITCOMMAND kRender = {
    .name = "palette render",
    .args = {{"PICTURE", kArgInSource}, {"PALETTE", kArgInSource}, {"OUT.png", kArgPreview}},
    .options = {kNight},
    .summary = "draw an indexed PNG, FBP picture (raw or YJ_2) or RLE bitmap in the palette's colours",
    .run = CMD_PaletteRender,
};
} // namespace

CMD_REGISTER(kGroup);
CMD_REGISTER(kExport);
CMD_REGISTER(kImport);
CMD_REGISTER(kRender);
