// The chunks of a project that are pictures, palettes, maps, movies, sounds and songs: each kind
// as source files and back.
#include "tools/kit/json.h"
#include "tools/kit/map.h"
#include "tools/kit/palette.h"
#include "tools/kit/projkinds.h"
#include "tools/kit/rix.h"
#include "tools/kit/rng.h"
#include "tools/kit/sheet.h"
#include "tools/kit/wave.h"
#include "tools/kit/yj2enc.h"

#include "data/qelcommon.h"
#include "video/palchunk.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Where the engine reads a second bitmap in the ending overlay (mgo.mkf 571).
constexpr size_t kOverlayLowerOffset = 33860;
constexpr int kOverlayChunk = 571;

KITBYTES Text(const std::string& s)
{
    return KITBYTES(s.begin(), s.end());
}

// Only data.mkf mixes sprite sets with other chunks in this way, so they are picked by number
// rather than by the archive's kind.
bool IsDataSpriteChunk(const std::string& archive, int n)
{
    if (archive != "data.mkf") return false;
    for (unsigned c : KIT_DATA_SPRITE_CHUNKS)
        if (static_cast<int>(c) == n) return true;
    return false;
}

bool EncodePNG(const KITIMAGE& image, const SDL_Color colors[256], KITBYTES* out, std::string* why)
{
    KITPNG png;
    return KIT_PictureToPNG(image, colors, &png, why) && KIT_EncodePNG(png, out, why);
}

// The frames of a set as a sheet (stem.png + stem.json), or a folder stem/ when no sheet holds them.
bool SpriteFiles(const std::vector<KITIMAGE>& frames, const std::string& stem, const SDL_Color colors[256],
                 bool fFrames, PROJFILES* files, std::vector<std::string>* sources, std::string* why)
{
    KITPNG png;
    KITJSON layout;
    std::string ignored;
    // A set that does not fit a sheet is no error: the reason is dropped and the frames go to a
    // folder. fFrames asks for the folder from the start.
    if (!fFrames && KIT_BuildSheet(frames, colors, &png, &layout, &ignored))
    {
        if (!KIT_EncodePNG(png, &(*files)[stem + ".png"], why)) return false;
        (*files)[stem + ".json"] = Text(KIT_FormatJson(layout));
        *sources = {stem + ".png", stem + ".json"};
        return true;
    }
    // The folder form names frames 0.png, 1.png and so on, and its source ends in "/", which is
    // how ReadFrames tells it from a sheet.
    for (size_t i = 0; i < frames.size(); i++)
        if (!EncodePNG(frames[i], colors, &(*files)[stem + "/" + std::to_string(i) + ".png"], why))
        {
            *why = "frame " + std::to_string(i) + ": " + *why;
            return false;
        }
    *sources = {stem + "/"};
    return true;
}

bool Read(const std::string& dir, const std::string& source, KITBYTES* out, std::string* error)
{
    return KIT_ReadFile((fs::path(dir) / source).string(), out, error);
}

bool ReadImage(const std::string& dir, const std::string& source, const SDL_Color* colors, KITIMAGE* image,
               std::string* error)
{
    KITPNG png;
    return KIT_ReadImage((fs::path(dir) / source).string(), colors, false, image, &png, error);
}

// The frames of a sprite source: a sheet and its layout, or a folder of numbered frames.
bool ReadFrames(const std::string& dir, const std::vector<std::string>& sources, const SDL_Color* colors,
                std::vector<KITIMAGE>* frames, std::string* error)
{
    // Reads sources[0] without a test, so the caller must have made sure that one exists;
    // PROJ_BuildChunk does so through SourceCount.
    frames->clear();
    const std::string first = (fs::path(dir) / sources[0]).string();
    if (sources[0].back() == '/')
    {
        std::map<unsigned long, std::string> files;
        if (!KIT_NumberedFiles(first, ".png", &files, error)) return false;
        // With n files present, the numbers 0 to n-1 must all be there. Files 0, 1 and 3 make n =
        // 3, and the loop reports 2.png as missing.
        for (unsigned long i = 0; i < files.size(); i++)
        {
            if (files.count(i) == 0)
            {
                *error =
                    first + std::to_string(i) + ".png: missing (frames are numbered from 0 without a gap)";
                return false;
            }
            KITIMAGE image;
            KITPNG png;
            if (!KIT_ReadImage(files[i], colors, false, &image, &png, error)) return false;
            frames->push_back(std::move(image));
        }
        if (frames->empty()) *error = first + ": no frames (0.png, 1.png, ...)";
        return !frames->empty();
    }
    if (sources.size() < 2)
    {
        *error = first + ": a sheet needs its layout as the second source";
        return false;
    }
    const std::string layoutPath = (fs::path(dir) / sources[1]).string();
    KITIMAGE sheet;
    KITJSON layout;
    if (!ReadImage(dir, sources[0], colors, &sheet, error) || !KIT_ReadJsonFile(layoutPath, &layout, error))
        return false;
    if (!KIT_SplitSheet(sheet, layout, frames, error))
    {
        *error = layoutPath + ": " + *error;
        return false;
    }
    return true;
}

bool BuildSpriteSet(const std::vector<KITIMAGE>& frames, const std::string& name, KITBYTES* out,
                    std::string* error)
{
    // KIT_BuildSpriteSet answers with an empty result when the set would be too large, so
    // emptiness is the failure test here.
    std::vector<KITBYTES> bodies;
    for (const KITIMAGE& f : frames) bodies.push_back(KIT_EncodeRLE(f));
    *out = KIT_BuildSpriteSet(bodies);
    if (out->empty())
        *error = name + ": the sprite set would exceed " + std::to_string(KIT_SPRITE_SET_MAX) + " bytes";
    return !out->empty();
}

// The least number of sources a kind needs, so that PROJ_BuildChunk can index them. Sprites need
// one as a folder; the layout that a sheet needs as well is checked in ReadFrames. An overlay is a
// sprite source followed by the lower bitmap.
size_t SourceCount(const std::string& kind)
{
    if (kind == "empty") return 0;
    if (kind == "palette" || kind == "overlay") return 2;
    return 1;
}
} // namespace

// Has to list the kinds PROJ_BuildChunk handles: KIT_BuildProject reports any other kind as
// unknown without calling it.
bool PROJ_IsChunkKind(const std::string& kind)
{
    for (const char* k : {"empty", "raw", "palette", "fbp", "bitmap", "sprites", "overlay", "map", "movie",
                          "wave", "song", "file"})
        if (kind == k) return true;
    return false;
}

// Turns a stored chunk into editable files and fills in the kind and sources of its entry. Returns
// false with a reason in *why when the chunk has no such form; some files may have been added by
// then. *differs becomes true when a bitmap or sprite set, encoded again, does not give the same
// bytes, compared after YJ2 decoding so that differences in compression do not count.
bool PROJ_UnpackChunk(const KITARCHIVEINFO& archive, int n, const KITBYTES& stored,
                      const SDL_Color colors[256], bool fFrames, PROJFILES* files, KITPROJECTENTRY* e,
                      std::string* why, bool* differs)
{
    *differs = false;
    const std::string name = archive.lpszName, stem = PROJ_ChunkStem(name, n);
    KITBYTES body = stored;
    if (archive.fYJ2 && !KIT_DecodeYJ2(stored, KIT_SPRITE_SET_MAX, &body, why)) return false;

    if (name == "pat.mkf")
    {
        SDL_Color own[256];
        if (body.size() != kKitPaletteSet && body.size() != 2 * kKitPaletteSet)
        {
            *why = "a palette has 768 or 1536 bytes, this has " + std::to_string(body.size());
            return false;
        }
        QEL_PaletteFromChunk(body.data(), static_cast<INT>(body.size()), FALSE, own);
        (*files)[stem + ".json"] = Text(KIT_PaletteToJSON(body));
        if (!KIT_EncodePNG(KIT_PaletteSwatch(own), &(*files)[stem + ".png"], why)) return false;
        // The order of the sources matters: PROJ_BuildChunk takes the first as the JSON list and
        // the second as the swatch.
        e->kind = "palette";
        e->sources = {stem + ".json", stem + ".png"};
        return true;
    }
    if (archive.kind == kChunkFBP)
    {
        // The pixels are stored plainly, one byte each: 320 x 200 = 64000.
        if (body.size() != QEL_FBP_SIZE)
        {
            *why = "an FBP picture has 64000 bytes, this has " + std::to_string(body.size());
            return false;
        }
        e->kind = "fbp";
        e->sources = {stem + ".png"};
        return EncodePNG(KITIMAGE{QEL_FBP_WIDTH, QEL_FBP_HEIGHT, body, {}}, colors, &(*files)[stem + ".png"],
                         why);
    }
    if (archive.kind == kChunkRLE)
    {
        KITIMAGE image;
        if (!KIT_DecodeRLE(body.data(), body.size(), &image) || !KIT_IsWholeRLE(body))
        {
            *why = "not one RLE bitmap";
            return false;
        }
        *differs = KIT_EncodeRLE(image) != body;
        e->kind = "bitmap";
        e->sources = {stem + ".png"};
        return EncodePNG(image, colors, &(*files)[stem + ".png"], why);
    }
    if (archive.kind == kChunkSprites || IsDataSpriteChunk(name, n))
    {
        std::vector<KITIMAGE> frames;
        // Only the decoder sees the zero padding; the comparisons below use the chunk itself.
        KITBYTES padded = body;
        padded.insert(padded.end(), QEL_SPRITE_PADDING, 0);
        if (!KIT_DecodeSpriteSet(padded.data(), padded.size(), &frames))
        {
            *why = "not a sprite set the engine reads";
            return false;
        }
        // Encodes the frames the way BuildSpriteSet does, so the comparison shows what an unedited
        // build would produce.
        std::vector<KITBYTES> rle;
        for (const KITIMAGE& f : frames) rle.push_back(KIT_EncodeRLE(f));
        const KITBYTES rebuilt = KIT_BuildSpriteSet(rle);
        // The overlay form needs the rebuilt set to end by the fixed offset, because the build
        // puts the lower bitmap exactly there. If it does not fit, or the bytes at the offset are
        // no bitmap, the chunk is handled as an ordinary sprite set.
        if (name == "mgo.mkf" && n == kOverlayChunk && body.size() > kOverlayLowerOffset &&
            rebuilt.size() <= kOverlayLowerOffset)
        {
            KITIMAGE lower;
            const KITBYTES rest(body.begin() + kOverlayLowerOffset, body.end());
            if (KIT_DecodeRLE(rest.data(), rest.size(), &lower))
            {
                if (!SpriteFiles(frames, stem, colors, fFrames, files, &e->sources, why) ||
                    !EncodePNG(lower, colors, &(*files)[stem + "-lower.png"], why))
                    return false;
                // Repeats the layout of PROJ_BuildChunk: a set of 33000 bytes is followed by 860
                // zeros, and the lower bitmap starts at 33860.
                KITBYTES again = rebuilt;
                again.resize(kOverlayLowerOffset, 0);
                const KITBYTES lowerRLE = KIT_EncodeRLE(lower);
                again.insert(again.end(), lowerRLE.begin(), lowerRLE.end());
                *differs = again != body;
                e->kind = "overlay";
                // Added last, because the sprites before it take one or two sources and the build
                // finds the lower bitmap with sources.back().
                e->sources.push_back(stem + "-lower.png");
                return true;
            }
        }
        *differs = rebuilt != body;
        e->kind = "sprites";
        return SpriteFiles(frames, stem, colors, fFrames, files, &e->sources, why);
    }
    if (archive.kind == kChunkMap)
    {
        KITMAP map;
        if (!KIT_MapFromBytes(body, &map))
        {
            *why = "a tile table has 65536 bytes, this has " + std::to_string(body.size());
            return false;
        }
        e->kind = "map";
        e->sources = {stem + ".txt"};
        (*files)[stem + ".txt"] = Text(KIT_MapToText(map, "map " + std::to_string(n) + " (" + name +
                                                              " chunk " + std::to_string(n) + ")"));
        return true;
    }
    if (name == "rng.mkf")
    {
        std::vector<KITBYTES> pictures;
        std::vector<size_t> keys;
        std::map<std::string, KITBYTES> folder;
        // The key picture numbers are kept along with the pictures and go into the folder, from
        // which the build reads them back for KIT_BuildRNGMovie.
        if (!KIT_DecodeRNGMovie(body, &pictures, why, &keys) ||
            !KIT_MovieFolderFiles(pictures, keys, colors, &folder, why))
            return false;
        for (auto& [file, bytes] : folder) (*files)[stem + "/" + file] = std::move(bytes);
        e->kind = "movie";
        e->sources = {stem + "/"};
        return true;
    }
    KITWAVEINFO wave;
    KITRIXINFO rix;
    // A failed parse falls through to the end of the function, with its reason still in *why.
    if (name == "sounds.mkf" && KIT_ReadWave(body.data(), body.size(), &wave, why))
    {
        e->kind = "wave";
        e->sources = {stem + ".wav"};
        (*files)[stem + ".wav"] = body;
        return true;
    }
    if (name == "mus.mkf" && KIT_ReadRix(body.data(), body.size(), &rix, why))
    {
        e->kind = "song";
        e->sources = {stem + ".rix"};
        (*files)[stem + ".rix"] = body;
        return true;
    }
    // Keeps a more exact reason from one of the readers above, so *why has to be empty when the
    // function is called.
    if (why->empty()) *why = "no editable form for this chunk";
    return false;
}

// The reverse of PROJ_UnpackChunk. Kinds that fill body reach the end, where it is compressed if
// the archive uses YJ2; the others write *out themselves and return early, without compression.
bool PROJ_BuildChunk(const KITPROJECTENTRY& e, const std::string& dir, const SDL_Color* colors, KITBYTES* out,
                     std::string* error)
{
    out->clear();
    // Checked before anything else, because the branches below index sources directly.
    if (e.sources.size() < SourceCount(e.kind))
    {
        *error = "the entry needs " + std::to_string(SourceCount(e.kind)) + " sources or more";
        return false;
    }
    // A loose file has no archive and is therefore not compressed.
    const KITARCHIVEINFO* archive = e.chunk >= 0 ? KIT_FindArchive(e.file) : nullptr;
    const bool fYJ2 = archive != nullptr && archive->fYJ2;
    const std::string first = e.sources.empty() ? "" : (fs::path(dir) / e.sources[0]).string();
    KITBYTES body;
    if (e.kind == "empty") return true;
    if (e.kind == "raw" || e.kind == "wave" || e.kind == "song" || e.kind == "file")
        return Read(dir, e.sources[0], out, error); // stored as they are
    if (e.kind == "palette")
    {
        // The swatch holds the day colours only; it is read when it alone was edited.
        const std::string swatch = (fs::path(dir) / e.sources[1]).string();
        // Compares both sources with the digests from the unpack. If the JSON changed, it wins
        // even when the swatch changed too; without two recorded digests the JSON is used as well.
        const bool fSwatch = e.sha256.size() == 2 && PROJ_SourceDigest(first) == e.sha256[0] &&
                             PROJ_SourceDigest(swatch) != e.sha256[1];
        KITBYTES text, day;
        KITPNG png;
        // The JSON is read even when the swatch counts, since it supplies the night set.
        if (!Read(dir, e.sources[0], &text, error)) return false;
        if (!KIT_PaletteFromJSON(std::string(text.begin(), text.end()), out, error))
        {
            *error = first + ": " + *error;
            return false;
        }
        if (!fSwatch) return true;
        if (!KIT_ReadPNG(swatch, &png, error)) return false;
        if (!KIT_PaletteFromSwatch(png, &day, error))
        {
            *error = swatch + ": " + *error;
            return false;
        }
        // Replaces the first 768 bytes only. In a chunk of 1536 bytes the night half keeps the
        // values from the JSON.
        std::copy(day.begin(), day.end(), out->begin());
        return true;
    }
    if (e.kind == "fbp")
    {
        KITIMAGE image;
        if (!ReadImage(dir, e.sources[0], colors, &image, error)) return false;
        // The pixels are stored without a header, so the chunk cannot record any other size.
        if (image.iWidth != QEL_FBP_WIDTH || image.iHeight != QEL_FBP_HEIGHT)
        {
            *error = first + ": an FBP picture is 320x200, this is " + std::to_string(image.iWidth) + "x" +
                     std::to_string(image.iHeight);
            return false;
        }
        // The message turns the offset into a position: 650 is 650 % 320 = 10 across and 650 / 320
        // = 2 down.
        for (size_t i = 0; i < image.pixels.size(); i++)
            if (!image.IsOpaque(i))
            {
                *error = first + ": an FBP picture has no transparent pixels (one at " +
                         std::to_string(i % QEL_FBP_WIDTH) + "," + std::to_string(i / QEL_FBP_WIDTH) + ")";
                return false;
            }
        body = std::move(image.pixels);
    }
    else if (e.kind == "bitmap")
    {
        KITIMAGE image;
        if (!ReadImage(dir, e.sources[0], colors, &image, error)) return false;
        body = KIT_EncodeRLE(image);
    }
    else if (e.kind == "sprites" || e.kind == "overlay")
    {
        std::vector<KITIMAGE> frames;
        // first names the sheet or the folder in the error when the set grows too large.
        if (!ReadFrames(dir, e.sources, colors, &frames, error) ||
            !BuildSpriteSet(frames, first, &body, error))
            return false;
        if (e.kind == "overlay")
        {
            const std::string lowerPath = (fs::path(dir) / e.sources.back()).string();
            // A set of exactly 33860 bytes still fits; one byte more would push the lower bitmap
            // away from where the engine reads it.
            if (body.size() > kOverlayLowerOffset)
            {
                *error = first + ": the set takes " + std::to_string(body.size()) +
                         " bytes; it must end before " + std::to_string(kOverlayLowerOffset) +
                         ", where the engine reads " + lowerPath;
                return false;
            }
            KITIMAGE lower;
            if (!ReadImage(dir, e.sources.back(), colors, &lower, error)) return false;
            // Fills the gap with zeros so that the lower bitmap begins at the fixed offset.
            body.resize(kOverlayLowerOffset, 0);
            const KITBYTES rle = KIT_EncodeRLE(lower);
            body.insert(body.end(), rle.begin(), rle.end());
        }
    }
    else if (e.kind == "map")
    {
        KITBYTES text;
        KITMAP map;
        if (!Read(dir, e.sources[0], &text, error) ||
            !KIT_MapFromText(std::string(text.begin(), text.end()), first, &map, error))
            return false;
        body = KIT_MapToBytes(map);
    }
    else if (e.kind == "movie")
    {
        std::vector<KITBYTES> pictures;
        std::vector<size_t> keys;
        // first is the folder here. An indexed picture can do without colors, which may be null
        // when the entry's palette is not in the project.
        if (!KIT_ReadMovieFolder(first, colors, &pictures, &keys, error)) return false;
        if (!KIT_BuildRNGMovie(pictures, keys, out, error))
        {
            *error = first + ": " + *error;
            return false;
        }
        return true;
    }
    else
    {
        *error = "unknown kind \"" + e.kind + "\"";
        return false;
    }
    *out = fYJ2 ? KIT_EncodeYJ2(body) : std::move(body);
    return true;
}
