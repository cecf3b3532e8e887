/*
 * Converts palette chunks, three 6-bit components per colour, to and from JSON text and 16 x 16
 * swatch pictures, and loads palettes from a named source. KIT_LoadPaletteChunk chooses the reader
 * by the form of the source: a chunk reference first, then the .json or .png ending, then the
 * general chunk reader. KIT_LoadPaletteColors builds on it and decodes the day or night set into
 * colours.
 */
#include "tools/kit/palette.h"

#include "video/palchunk.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>

std::string KIT_PaletteToJSON(const KITBYTES& chunk)
{
    nlohmann::ordered_json j;
    // Whole sets only: a size between one and two sets gives just the day list, and a chunk
    // shorter than one set gives an object with no lists.
    const size_t sets = chunk.size() >= 2 * kKitPaletteSet ? 2 : 1;
    for (size_t s = 0; s < sets && chunk.size() >= kKitPaletteSet; s++)
    {
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = 0; i < 256; i++)
        {
            const size_t at = s * kKitPaletteSet + i * 3;
            list.push_back({chunk[at], chunk[at + 1], chunk[at + 2]});
        }
        j[s == 0 ? "day" : "night"] = list;
    }
    // One colour per line keeps the file easy to edit and to compare.
    std::string out = "{\n";
    bool first = true;
    for (const auto& [key, list] : j.items())
    {
        out += std::string(first ? "" : ",\n") + "  \"" + key + "\": [\n";
        for (size_t i = 0; i < list.size(); i++)
            out += "    " + list[i].dump() + (i + 1 < list.size() ? ",\n" : "\n");
        out += "  ]";
        first = false;
    }
    return out + "\n}\n";
}

// Appends to out without clearing it, so parsing day and then night yields one chunk with the
// night set second. On failure the colours parsed so far stay in out.
static bool KIT_ParseSet(const nlohmann::json& list, const char* name, KITBYTES* out, std::string* error)
{
    if (!list.is_array() || list.size() != 256)
    {
        *error = std::string("\"") + name + "\" must list 256 colours";
        return false;
    }
    for (size_t i = 0; i < 256; i++)
    {
        const nlohmann::json& c = list[i];
        if (!c.is_array() || c.size() != 3)
        {
            *error = std::string(name) + " colour " + std::to_string(i) + " must be [red, green, blue]";
            return false;
        }
        for (const nlohmann::json& v : c)
        {
            // The range is tested as long long, before narrowing: as a 32-bit int, 4294967297
            // would turn into 1 and pass.
            if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 63)
            {
                *error = std::string(name) + " colour " + std::to_string(i) + ": components are 0 to 63";
                return false;
            }
            out->push_back(static_cast<BYTE>(v.get<int>()));
        }
    }
    return true;
}

bool KIT_PaletteFromJSON(const std::string& text, KITBYTES* chunk, std::string* error)
{
    // The false argument turns exceptions off; broken text gives a discarded value, which is
    // tested next.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
    {
        *error = "not a JSON object";
        return false;
    }
    if (!j.contains("day"))
    {
        *error = "no \"day\" list";
        return false;
    }
    // Errors found before this point leave the caller's chunk alone; later ones leave it empty or
    // partly filled.
    chunk->clear();
    if (!KIT_ParseSet(j["day"], "day", chunk, error)) return false;
    // The night list is optional. The contains test is required, because operator[] on a const
    // object must not be used with a missing key.
    if (j.contains("night") && !KIT_ParseSet(j["night"], "night", chunk, error)) return false;
    return true;
}

KITPNG KIT_PaletteSwatch(const SDL_Color colors[256])
{
    KITPNG png;
    png.iWidth = png.iHeight = 128;
    png.fIndexed = true;
    png.palette.assign(colors, colors + 256);
    png.paletteAlpha.assign(256, 255);
    png.pixels.resize(128 * 128);
    // Cells are 8 x 8 pixels, 16 to a row: pixel x 20, y 9 is in row 1, column 2 and gets index
    // 18.
    for (int y = 0; y < 128; y++)
        for (int x = 0; x < 128; x++) png.pixels[y * 128 + x] = static_cast<BYTE>((y / 8) * 16 + x / 8);
    return png;
}

bool KIT_PaletteFromSwatch(const KITPNG& png, KITBYTES* set, std::string* error)
{
    // Besides even cells, this ensures that cw and ch below are at least 1.
    if (png.iWidth < 16 || png.iHeight < 16 || png.iWidth % 16 != 0 || png.iHeight % 16 != 0)
    {
        *error = "a swatch is 16 x 16 cells of equal size, not " + std::to_string(png.iWidth) + "x" +
                 std::to_string(png.iHeight);
        return false;
    }
    const int cw = png.iWidth / 16, ch = png.iHeight / 16;
    set->clear();
    for (int i = 0; i < 256; i++)
    {
        // Samples the middle of the cell, so blurred cell edges do not matter. In a 128 x 128
        // swatch colour 18 is read at row 12, column 20: 12 * 128 + 20 = 1556.
        const size_t at = static_cast<size_t>((i / 16) * ch + ch / 2) * png.iWidth + (i % 16) * cw + cw / 2;
        BYTE rgb[3];
        if (png.fIndexed)
        {
            const BYTE index = png.pixels[at];
            // An indexed PNG may have fewer than 256 palette entries, so the index needs a test
            // before the lookup.
            if (index >= png.palette.size())
            {
                *error = "cell " + std::to_string(i) + " uses a colour the PNG palette lacks";
                return false;
            }
            rgb[0] = png.palette[index].r, rgb[1] = png.palette[index].g, rgb[2] = png.palette[index].b;
        }
        else
            std::copy_n(&png.pixels[at * 4], 3, rgb);
        // Brings 8-bit components down to the 6 bits of a chunk by dropping the low two: 255 gives
        // 63, 130 gives 32.
        for (BYTE v : rgb) set->push_back(static_cast<BYTE>(v >> 2));
    }
    return true;
}

// Only s is folded to lower case, so suffix must be given in lower case.
static bool KIT_EndsWith(const std::string& s, const char* suffix)
{
    const size_t n = strlen(suffix);
    if (s.size() < n) return false;
    return std::equal(s.end() - static_cast<long>(n), s.end(), suffix,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool KIT_LoadPaletteChunk(const std::string& source, KITBYTES* chunk, std::string* error)
{
    std::string path;
    DWORD n = 0;
    // A chunk reference takes precedence, so the file ending is looked at only for plain paths.
    const bool fChunk = KIT_SplitChunkSource(source, &path, &n);
    if (!fChunk && KIT_EndsWith(source, ".json"))
    {
        KITBYTES text;
        const bool ok = KIT_ReadFile(source, &text, error) &&
                        KIT_PaletteFromJSON(std::string(text.begin(), text.end()), chunk, error);
        // Adds the source name only if the message does not already start with it, so that it is
        // not printed twice.
        if (!ok && error->rfind(source, 0) != 0) *error = source + ": " + *error;
        return ok;
    }
    if (!fChunk && KIT_EndsWith(source, ".png"))
    {
        KITPNG png;
        if (!KIT_ReadPNG(source, &png, error)) return false;
        const bool ok = KIT_PaletteFromSwatch(png, chunk, error);
        if (!ok) *error = source + ": " + *error;
        return ok;
    }
    if (!KIT_ReadChunkSource(source, chunk, error)) return false;
    // The engine reads whole chunks of up to 1536 bytes and needs at least the day set.
    SDL_Color colors[256];
    // The decoded colours are thrown away; the call serves only as a test of the chunk.
    if (chunk->size() > 2 * kKitPaletteSet ||
        !QEL_PaletteFromChunk(chunk->data(), static_cast<INT>(chunk->size()), FALSE, colors))
    {
        *error = source + ": a palette chunk holds 768 or 1536 bytes, not " + std::to_string(chunk->size());
        return false;
    }
    return true;
}

bool KIT_LoadPaletteColors(const std::string& source, bool fNight, SDL_Color colors[256], std::string* error)
{
    std::string path = source, archive;
    DWORD n = 0;
    KITBYTES file;
    std::string ignored;
    // A plain path may name a whole archive. If the size is not that of a raw palette and the
    // archive check finds no problem, chunk 0 is taken. A read error is ignored here, because the
    // load below tries the path again and reports its own error.
    if (!KIT_SplitChunkSource(source, &archive, &n) && !KIT_EndsWith(source, ".json") &&
        !KIT_EndsWith(source, ".png") && KIT_ReadFile(source, &file, &ignored) &&
        file.size() != kKitPaletteSet && file.size() != 2 * kKitPaletteSet &&
        KIT_ArchiveProblem(file).empty())
        path += ":0";
    KITBYTES chunk;
    if (!KIT_LoadPaletteChunk(path, &chunk, error)) return false;
    QEL_PaletteFromChunk(chunk.data(), static_cast<INT>(chunk.size()), fNight ? TRUE : FALSE, colors);
    return true;
}
