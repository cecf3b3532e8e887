// picture command: RLE bitmaps, sprite sets and FBP pictures to PNG and back.
#include "tools/command.h"
#include "tools/kit/archives.h"
#include "tools/kit/check.h"
#include "tools/kit/json.h"
#include "tools/kit/palette.h"
#include "tools/kit/png.h"
#include "tools/kit/sheet.h"
#include "tools/kit/yj2enc.h"

#include "data/qelcommon.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// kKindUnknown covers both an option not given and an archive that suggests no kind. Export stops
// with an error while it remains; import first turns it into kKindSprite if the source is a
// folder.
enum KITPICTUREKIND
{
    kKindUnknown,
    kKindRLE,
    kKindSprite,
    kKindFBP
};

// Where picture bytes live: a plain file, or chunk n of an MKF archive ("ARCHIVE:n").
struct KITLOCATION
{
    std::string path;
    // A negative value means the whole file is the picture. Chunk 0 is an ordinary chunk, so tests
    // must compare with 0 and not treat the number as a truth value.
    long chunk = -1;
};

struct KITPICTUREOPTIONS
{
    KITPICTUREKIND kind = kKindUnknown;
    // After KIT_ApplyArchiveDefaults the value is 0 or 1, which is why the later tests for == 1
    // need no case for -1.
    int compressed = -1; // -1: as the archive's name says
    std::string palette;
    bool night = false;
    bool sheet = false;
    bool mapColours = false;
    std::vector<std::string> args;
    // Borrowed, not owned: it points at the call handed to CMD_PictureRun and is used for usage
    // messages while that call runs.
    const KITCALL* call = nullptr;
};

// Larger than any picture chunk of the game expands to.
constexpr DWORD kMaxDecoded = 16u << 20;

// The location starts as the whole string with chunk -1, so text that KIT_SplitChunkSource does
// not take as ARCHIVE:N counts as a plain file. For example "mgo.mkf:12" gives path "mgo.mkf" and
// chunk 12.
KITLOCATION KIT_ParseLocation(const std::string& s)
{
    KITLOCATION loc{s, -1};
    DWORD chunk;
    if (KIT_SplitChunkSource(s, &loc.path, &chunk)) loc.chunk = static_cast<long>(chunk);
    return loc;
}

// Turns a location back into the form KIT_ParseLocation reads. KIT_LoadBytes passes the result to
// KIT_ReadChunkSource, so it is more than text for messages and must keep the ARCHIVE:N form.
std::string KIT_LocationName(const KITLOCATION& loc)
{
    return loc.chunk < 0 ? loc.path : loc.path + ":" + std::to_string(loc.chunk);
}

// What the archive of an ARCHIVE:N location holds, for the options left unsaid.
void KIT_ApplyArchiveDefaults(const KITLOCATION& loc, KITPICTUREOPTIONS* o)
{
    // A plain file gets no archive entry whatever its name is, so it counts as uncompressed
    // without --yj2, and its kind has to come from --kind or, on import, from the source being a
    // folder.
    const KITARCHIVEINFO* archive = loc.chunk >= 0 ? KIT_FindArchive(loc.path) : nullptr;
    // Settled before the early return below, so the value is no longer -1 even when the kind was
    // given or the archive is not a known one.
    if (o->compressed < 0) o->compressed = archive != nullptr && archive->fYJ2 ? 1 : 0;
    if (o->kind != kKindUnknown || archive == nullptr) return;
    // An archive that holds some other kind of chunk leaves the kind unknown, and the caller then
    // asks for --kind.
    o->kind = archive->kind == kChunkFBP       ? kKindFBP
              : archive->kind == kChunkRLE     ? kKindRLE
              : archive->kind == kChunkSprites ? kKindSprite
                                               : kKindUnknown;
}

// Copies the parsed call into typed options. Where two options set the same field, such as --yj2
// and --raw, the one later in call.options wins. A name with no branch here is passed over without
// an error, so a new entry in kOptions needs a branch too.
bool KIT_ParseOptions(const KITCALL& call, KITPICTUREOPTIONS* o, std::string* error)
{
    for (const auto& [a, v] : call.options)
    {
        if (a == "--kind")
        {
            o->kind = v == "rle"      ? kKindRLE
                      : v == "sprite" ? kKindSprite
                      : v == "fbp"    ? kKindFBP
                                      : kKindUnknown;
            // Refusing a bad value here means that after parsing kKindUnknown can only mean that
            // --kind was not given.
            if (o->kind == kKindUnknown)
            {
                *error = "--kind takes rle, sprite or fbp";
                return false;
            }
        }
        else if (a == "--yj2")
            o->compressed = 1;
        else if (a == "--raw")
            o->compressed = 0;
        else if (a == "--night")
            o->night = true;
        else if (a == "--sheet")
            o->sheet = true;
        else if (a == "--map-colours")
            o->mapColours = true;
        else if (a == "--palette")
            o->palette = v;
    }
    o->args = call.args;
    o->call = &call;
    return true;
}

// Reads a whole file or one chunk and, if asked, expands it. kMaxDecoded bounds the expanded size,
// so a damaged length in the data cannot ask for unlimited memory.
bool KIT_LoadBytes(const KITLOCATION& loc, bool compressed, KITBYTES* data, std::string* error)
{
    KITBYTES raw;
    if (!KIT_ReadChunkSource(KIT_LocationName(loc), &raw, error)) return false;
    if (!compressed)
    {
        *data = std::move(raw);
        return true;
    }
    if (!KIT_DecodeYJ2(raw, kMaxDecoded, data, error))
    {
        *error = KIT_LocationName(loc) + ": " + *error;
        return false;
    }
    return true;
}

// A chunk of a game archive must also suit what the game uses that chunk for.
int KIT_StoreBytes(const KITLOCATION& loc, bool compressed, const KITBYTES& data)
{
    // Compression comes first because the check and the write below both work on the body as it
    // will be stored.
    const KITBYTES body = compressed ? KIT_EncodeYJ2(data) : data;
    std::string error;
    // The return value is an exit status, so success is 0 and not true. A plain file is written
    // without the chunk check, since no archive says what it is used for.
    if (loc.chunk < 0) return KIT_WriteFile(loc.path, body, &error) ? 0 : CMD_Fail(error);
    const KITARCHIVEINFO* archive = KIT_FindArchive(loc.path);
    // An archive that KIT_FindArchive does not know skips the check. For a known one the check
    // runs before KIT_ReplaceChunk, so a refused picture leaves the archive as it was.
    if (archive != nullptr &&
        !CMD_PassesCheck(KIT_CheckPictureChunk(archive->lpszName, static_cast<int>(loc.chunk), body),
                         KIT_LocationName(loc)))
        return kExitData;
    return KIT_ReplaceChunk(loc.path, static_cast<DWORD>(loc.chunk), body, &error) ? 0 : CMD_Fail(error);
}

// Settles kind, compression and palette, decodes the source into a list of images, then writes one
// PNG, a sheet with its layout, or a folder of frames. Decoding ends before any output is touched,
// so a source that cannot be decoded costs no existing files.
int KIT_PictureExport(KITPICTUREOPTIONS& o)
{
    const KITLOCATION src = KIT_ParseLocation(o.args[0]);
    KIT_ApplyArchiveDefaults(src, &o);
    const std::string name = KIT_LocationName(src);
    if (o.kind == kKindUnknown)
        return CMD_Fail(name + ": say which kind of picture it is (--kind rle|sprite|fbp)");
    std::string error;
    if (o.palette.empty())
    {
        // The default palette sits in the archive's own folder: "data/mgo.mkf:12" leads to
        // "data/pat.mkf", and "mgo.mkf:12", whose parent path is empty, to "pat.mkf" in the
        // current folder.
        const fs::path beside = fs::path(src.path).parent_path() / "pat.mkf";
        std::error_code ec;
        // A plain file does not get this default, even with a pat.mkf next to it. The error code
        // overload keeps a failed lookup from throwing, so it ends in the same message.
        if (src.chunk < 0 || !fs::exists(beside, ec))
            return CMD_Fail(name + ": no palette; give one with --palette PAT.MKF[:N]");
        o.palette = beside.string();
    }
    SDL_Color colors[256];
    if (!KIT_LoadPaletteColors(o.palette, o.night, colors, &error)) return CMD_Fail(error);
    KITBYTES data;
    if (!KIT_LoadBytes(src, o.compressed == 1, &data, &error)) return CMD_Fail(error);

    std::vector<KITIMAGE> images;
    if (o.kind == kKindFBP)
    {
        // The data is one byte a pixel with no header, 320 x 200 = 64000 bytes, so its length is
        // all there is to test before the fixed width and height are filled in.
        if (data.size() != QEL_FBP_SIZE)
            return CMD_Fail(name + ": an FBP picture has 64000 bytes, this has " +
                            std::to_string(data.size()));
        KITIMAGE image;
        image.iWidth = QEL_FBP_WIDTH;
        image.iHeight = QEL_FBP_HEIGHT;
        image.pixels = data;
        images.push_back(std::move(image));
    }
    else if (o.kind == kKindRLE)
    {
        KITIMAGE image;
        // The result is kept and not acted on at once, so that a sprite set can be recognised
        // first and named in a more useful message.
        const bool fBitmap = KIT_DecodeRLE(data.data(), data.size(), &image);
        size_t frames = 0;
        // Data that decodes and passes KIT_IsWholeRLE is accepted without asking whether it could
        // be a sprite set. Data that decodes but fails that test is refused only if it also reads
        // as a sprite set.
        if ((!fBitmap || !KIT_IsWholeRLE(data)) && KIT_IsSpriteSet(data, &frames))
            return CMD_Fail(name + ": a sprite set of " + std::to_string(frames) +
                            " frames, not one RLE bitmap (--kind sprite reads it)");
        if (!fBitmap) return CMD_Fail(name + ": not a valid RLE bitmap (runs outside the data)");
        images.push_back(std::move(image));
    }
    else
    {
        // Loaders may pad a set so that a final entry at the chunk's end is an empty frame.
        data.insert(data.end(), QEL_SPRITE_PADDING, 0);
        if (!KIT_DecodeSpriteSet(data.data(), data.size(), &images))
            return CMD_Fail(name + ": not a valid sprite set (frames outside the data, or too many pixels)");
    }

    // Only a sprite set without --sheet becomes a folder. For the other kinds --sheet changes
    // nothing, as the sheet branch below also asks for kKindSprite.
    const bool oneFile = o.kind != kKindSprite || o.sheet;
    const std::string& out = o.args[1];
    // Without this test a name like walk.PNG would become a folder of that name. The comparison
    // ignores case for the same reason.
    if (!oneFile && (out == "-" || strcasecmp(fs::path(out).extension().string().c_str(), ".png") == 0))
        return CMD_Usage(*o.call, out + ": a sprite set is written as a folder of frames (" + out +
                                      "/0.png, ...); give a folder, or --sheet for one PNG");
    if (oneFile && !CMD_CanWrite(*o.call, out, &error)) return CMD_Fail(error);
    KITPNG png;
    if (oneFile && o.kind == kKindSprite)
    {
        const std::string layoutPath = KIT_SheetLayoutPath(out);
        // A sheet is two files, and standard output can carry only one stream.
        if (out == "-")
            return CMD_Usage(*o.call, "a sheet is a PNG file and its layout beside it; give a file name");
        // The layout path is asked about as well before anything is built, so a refusal for either
        // file comes before the PNG is written.
        if (!CMD_CanWrite(*o.call, layoutPath, &error)) return CMD_Fail(error);
        KITJSON layout;
        if (!KIT_BuildSheet(images, colors, &png, &layout, &error)) return CMD_Fail(name + ": " + error);
        const std::string text = KIT_FormatJson(layout);
        if (!KIT_WritePNG(out, png, &error) ||
            !KIT_WriteFile(layoutPath, KITBYTES(text.begin(), text.end()), &error))
            return CMD_Fail(error);
        return 0;
    }
    if (oneFile)
    {
        // images[0] exists here: the FBP and RLE branches each add exactly one image or return.
        if (!KIT_PictureToPNG(images[0], colors, &png, &error)) return CMD_Fail(name + ": " + error);
        if (!KIT_WritePNG(out, png, &error)) return CMD_Fail(error);
        return 0;
    }
    // Frames left from another set would be imported with these ones.
    if (!CMD_ClearNumberedFiles(*o.call, out, ".png", "frames", &error)) return CMD_Fail(error);
    std::error_code ec;
    // The error code is tested and not the return value, because create_directories also returns
    // false when the folder is already there.
    fs::create_directories(out, ec);
    if (ec) return CMD_Fail(out + ": " + ec.message());
    // The file name is the plain frame index without leading zeros, 0.png to 10.png and on, which
    // is the name KIT_PictureImport counts through.
    for (size_t i = 0; i < images.size(); i++)
    {
        if (!KIT_PictureToPNG(images[i], colors, &png, &error))
            return CMD_Fail(name + ": frame " + std::to_string(i) + ": " + error);
        if (!KIT_WritePNG((fs::path(out) / (std::to_string(i) + ".png")).string(), png, &error))
            return CMD_Fail(error);
    }
    return 0;
}

// The reverse of export: the destination, not the source, supplies the default kind and
// compression. The picture is built completely in memory and stored by the last line, so an error
// on the way leaves the destination untouched.
int KIT_PictureImport(KITPICTUREOPTIONS& o)
{
    const KITLOCATION dst = KIT_ParseLocation(o.args[1]);
    KIT_ApplyArchiveDefaults(dst, &o);
    const std::string in = o.args[0];
    std::error_code ec;
    const bool dir = fs::is_directory(in, ec);
    // The folder decides only when neither --kind nor the archive has done so.
    if (o.kind == kKindUnknown && dir) o.kind = kKindSprite;
    if (o.kind == kKindUnknown)
        return CMD_Fail(KIT_LocationName(dst) +
                        ": say which kind of picture to make (--kind rle|sprite|fbp)");
    std::string error;
    SDL_Color colors[256];
    // Unlike export, import does not look for pat.mkf. Without --palette the readers get a null
    // pointer, and colors stays unset and must not be read.
    const bool havePalette = !o.palette.empty();
    if (havePalette && !KIT_LoadPaletteColors(o.palette, o.night, colors, &error)) return CMD_Fail(error);
    const SDL_Color* palette = havePalette ? colors : nullptr;

    KITBYTES data;
    KITPNG png;
    if (o.kind == kKindSprite)
    {
        std::vector<KITIMAGE> images;
        if (dir)
        {
            for (int i = 0;; i++)
            {
                const fs::path p = fs::path(in) / (std::to_string(i) + ".png");
                // The first missing number ends the set: with 0.png, 1.png and 3.png, two frames
                // are read.
                if (!fs::exists(p, ec)) break;
                KITIMAGE image;
                if (!KIT_ReadImage(p.string(), palette, o.mapColours, &image, &png, &error))
                    return CMD_Fail(error);
                images.push_back(std::move(image));
            }
            if (images.empty()) return CMD_Fail(in + ": no frames (0.png, 1.png, ...)");
        }
        else
        {
            KITIMAGE sheet;
            KITJSON layout;
            const std::string layoutPath = KIT_SheetLayoutPath(in);
            if (!KIT_ReadImage(in, palette, o.mapColours, &sheet, &png, &error)) return CMD_Fail(error);
            // Tested apart from the read below so that the message can say what a sheet needs and
            // offer a folder of frames instead.
            if (KIT_FileKind(layoutPath) != kFileRegular)
                return CMD_Fail(in + ": a sheet needs its layout " + layoutPath +
                                " (as export --sheet writes it); or give a folder of frames");
            if (!KIT_ReadJsonFile(layoutPath, &layout, &error)) return CMD_Fail(error);
            if (!KIT_SplitSheet(sheet, layout, &images, &error)) return CMD_Fail(layoutPath + ": " + error);
        }
        std::vector<KITBYTES> frames;
        for (const KITIMAGE& image : images) frames.push_back(KIT_EncodeRLE(image));
        data = KIT_BuildSpriteSet(frames);
        // An empty result is how KIT_BuildSpriteSet reports a set that is too large, so it must be
        // caught before the store step, which would write it.
        if (data.empty())
            return CMD_Fail(in + ": the sprite set would exceed " + std::to_string(KIT_SPRITE_SET_MAX) +
                            " bytes");
    }
    else
    {
        KITIMAGE image;
        if (!KIT_ReadImage(in, palette, o.mapColours, &image, &png, &error)) return CMD_Fail(error);
        if (o.kind == kKindRLE)
            data = KIT_EncodeRLE(image);
        else
        {
            // The stored form has no room for a width or height, so a picture of another size
            // could not be read back.
            if (image.iWidth != QEL_FBP_WIDTH || image.iHeight != QEL_FBP_HEIGHT)
                return CMD_Fail(in + ": an FBP picture is 320x200, this is " + std::to_string(image.iWidth) +
                                "x" + std::to_string(image.iHeight));
            // Only the palette indices are stored, so a transparent pixel would come back as an
            // opaque one. The scan stops at the first such pixel.
            for (size_t i = 0; i < image.pixels.size(); i++)
                if (!image.IsOpaque(i))
                    return CMD_Fail(in + ": an FBP picture cannot have transparent pixels");
            data = image.pixels;
        }
    }
    return KIT_StoreBytes(dst, o.compressed == 1, data);
}
// Runs both commands and tells them apart by the command's name. Renaming "picture export" in
// kExport without changing the string here would send exports to the import code.
int CMD_PictureRun(const KITCALL& call)
{
    KITPICTUREOPTIONS o;
    std::string error;
    if (!KIT_ParseOptions(call, &o, &error)) return CMD_Usage(call, error);
    return strcmp(call.command->name, "picture export") == 0 ? KIT_PictureExport(o) : KIT_PictureImport(o);
}

// Shared by export and import, and matched by name in KIT_ParseOptions. It stands above the two
// commands because objects at namespace scope in one source file are initialised in order of
// definition, and both copy from it.
const std::vector<KITOPTION> kOptions = {
    {"--kind", "rle|sprite|fbp",
     "what the chunk holds (default from the archive: fbp.mkf fbp; ball.mkf, rgm.mkf rle; mgo.mkf,\n"
     "                         f.mkf, fire.mkf, abc.mkf, gop.mkf sprite; a folder to import is a sprite "
     "set)"},
    {"--yj2", nullptr, "the chunk body is YJ_2-compressed (default: as its archive is)"},
    {"--raw", nullptr, "the chunk body is not compressed"},
    {"--palette", "PAT.MKF[:N]",
     "palette N (default 0) of a palette archive; export needs one (default: pat.mkf beside\n"
     "                         the archive), import only for true-colour PNGs"},
    {"--night", nullptr, "the night set of the palette"},
    {"--sheet", nullptr,
     "export a sprite set as one PNG sheet, ten frames a row with their numbers, and its layout\n"
     "                         (OUT.json beside OUT.png)"},
    {"--map-colours", nullptr,
     "import: map an indexed PNG by its colours too, as if true colour (for pictures drawn\n"
     "                         with another palette)"},
};

// The group has no run function; it carries the help text common to the two commands below.
const KITCOMMAND kGroup = {
    .name = "picture",
    .summary = "FBP pictures, RLE bitmaps and sprite sets (a file or ARCHIVE:N) to PNG and back",
    .help = "  A picture is a file holding one chunk body, or ARCHIVE:N for chunk N of an MKF archive\n"
            "  (import replaces that chunk, adding empty ones before it or creating the archive).\n"
            "  Export writes indexed PNGs: transparent pixels take an index the picture does not use.\n"
            "  Import keeps the indices of an indexed PNG (entries with alpha below 128 are transparent)\n"
            "  and maps true colour to the nearest palette colour, so an exported PNG imports to the same\n"
            "  picture and exports again to the same PNG. An empty picture (0 wide or high) is written as\n"
            "  one transparent pixel with its size in a holtra-size text entry. Import into a chunk of a\n"
            "  game archive checks it for its use as 'check' does (sizes, frame counts) and writes\n"
            "  nothing on an error.\n",
};
const KITCOMMAND kExport = {
    .name = "picture export",
    .args = {{"FROM", kArgInSource}, {"TO", kArgOutAny}},
    .options = kOptions,
    .summary = "write a picture as a PNG, or a sprite set as a folder of PNGs",
    .help = "  TO is a PNG file for an FBP picture, an RLE bitmap or a sprite set with --sheet; for a\n"
            "  sprite set otherwise a folder TO/0.png, 1.png, ... one frame each.\n",
    .run = CMD_PictureRun,
};
const KITCOMMAND kImport = {
    .name = "picture import",
    .args = {{"FROM", kArgInAny}, {"TO", kArgOutSource}},
    .options = kOptions,
    .summary = "write a PNG (or a folder of frames, or a sheet) as a picture",
    .help = "  FROM is a PNG, a folder of frames 0.png, 1.png, ... or a sheet written by export --sheet\n"
            "  (with its layout FROM.json beside it: the frame sizes, which may be edited);\n"
            "  TO receives an RLE bitmap, a sprite set or a 64000-byte FBP picture.\n",
    .run = CMD_PictureRun,
};
} // namespace

CMD_REGISTER(kGroup);
CMD_REGISTER(kExport);
CMD_REGISTER(kImport);
