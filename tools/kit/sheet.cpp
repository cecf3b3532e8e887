/*
 * Lays a set of indexed pictures out as one numbered grid in a PNG, with a JSON layout, and cuts
 * such a sheet into pictures again. KIT_BuildSheet records the columns, origin, pitch and frame
 * sizes; KIT_SplitSheet finds the pixels from these alone, so it does not look for the grid lines
 * or digits. A PNG cannot have a side of zero, so KIT_PictureToPNG stores an empty picture as a
 * single dot with the real size in a text entry, and KIT_PNGFileToImage turns that back into the
 * empty picture.
 */
#include "tools/kit/sheet.h"

#include <algorithm>
#include <sstream>

bool KIT_PictureToPNG(const KITIMAGE& image, const SDL_Color colors[256], KITPNG* png, std::string* error)
{
    if (image.iWidth > 0 && image.iHeight > 0) return KIT_ImageToPNG(image, colors, png, error);
    const KITIMAGE dot{1, 1, {0}, {0}};
    if (!KIT_ImageToPNG(dot, colors, png, error)) return false;
    // Keeps the side that is not zero: a picture 0 wide and 12 high is noted as "0x12".
    png->text[KIT_PNG_SIZE_KEY] = std::to_string(image.iWidth) + "x" + std::to_string(image.iHeight);
    return true;
}

namespace
{
// Widest sheet a PNG of the toolkit may be.
constexpr int64_t kMaxSheetWidth = 65535;
constexpr int kColumns = 10;
constexpr int kLabelBand = 7; // rows above a cell for its number: 5-pixel digits, a row either side

// 3 x 5 digits, one row of three bits per entry, top row first.
constexpr BYTE kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// Each digit takes three columns and a gap, less the gap after the last: 12 needs 2 * 4 - 1 = 7.
int LabelWidth(size_t n)
{
    return static_cast<int>(std::to_string(n).size()) * 4 - 1;
}

// The pixel is also made opaque, or the line would stay transparent like the empty sheet around
// it. There is no range check: x and y must lie on the sheet.
void Ink(KITIMAGE& sheet, int x, int y, BYTE ink)
{
    const size_t i = static_cast<size_t>(y) * sheet.iWidth + x;
    sheet.pixels[i] = ink;
    sheet.opaque[i] = 1;
}

void DrawLabel(KITIMAGE& sheet, int x, int y, size_t n, BYTE ink)
{
    for (char c : std::to_string(n))
    {
        // The highest of the three bits is the left column: a row of 2 (binary 010) inks only the
        // middle one.
        for (int row = 0; row < 5; row++)
            for (int col = 0; col < 3; col++)
                if (kDigits[c - '0'][row] & (4 >> col)) Ink(sheet, x + col, y + row, ink);
        x += 4;
    }
}

bool IntPair(const KITJSON& j, int lo, int* a, int* b)
{
    if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer())
        return false;
    // Read as 64 bits and checked before the cast, so a number too large for an int is refused
    // instead of cut. *a and *b are set only on success.
    const int64_t x = j[0].get<int64_t>(), y = j[1].get<int64_t>();
    if (x < lo || y < lo || x > 0xFFFF || y > 0xFFFF) return false;
    *a = static_cast<int>(x);
    *b = static_cast<int>(y);
    return true;
}
} // namespace

bool KIT_BuildSheet(const std::vector<KITIMAGE>& frames, const SDL_Color colors[256], KITPNG* png,
                    KITJSON* layout, std::string* error)
{
    // All cells share the size of the largest frame. The width starts at 1 and is raised to fit
    // the highest frame number, so that labels do not run into the next cell.
    int64_t cellW = 1, cellH = 0;
    for (const KITIMAGE& f : frames)
    {
        cellW = std::max<int64_t>(cellW, f.iWidth);
        cellH = std::max<int64_t>(cellH, f.iHeight);
    }
    if (!frames.empty()) cellW = std::max<int64_t>(cellW, LabelWidth(frames.size() - 1));
    const int64_t columns = std::clamp<int64_t>(static_cast<int64_t>(frames.size()), 1, kColumns);
    // Rounds up: 23 frames give (23 + 9) / 10 = 3 rows. An empty set still gets one column and one
    // row.
    const int64_t rows =
        std::max<int64_t>(1, (static_cast<int64_t>(frames.size()) + kColumns - 1) / kColumns);
    // Each step holds one grid line and a cell, with the label band added to the height. For 23
    // frames of 16x16, dx is 17 and dy 24, and with the closing line the sheet is 171x73.
    const int64_t dx = cellW + 1, dy = cellH + 1 + kLabelBand;
    const int64_t width = 1 + columns * dx, height = 1 + rows * dy;
    if (width > kMaxSheetWidth || height > kMaxSheetWidth ||
        static_cast<uint64_t>(width * height) > KIT_MAX_PIXELS)
    {
        *error = "too large for one sheet; export the frames to a folder";
        return false;
    }
    KITIMAGE sheet;
    sheet.iWidth = static_cast<int>(width);
    sheet.iHeight = static_cast<int>(height);
    const size_t total = static_cast<size_t>(width * height);
    sheet.pixels.assign(total, 0);
    sheet.opaque.assign(total, 0);
    bool used[256] = {};
    *layout = KITJSON::object();
    (*layout)["columns"] = columns;
    (*layout)["origin"] = {1, 1 + kLabelBand};
    (*layout)["pitch"] = {dx, dy};
    KITJSON sizes = KITJSON::array();
    for (size_t n = 0; n < frames.size(); n++)
    {
        const KITIMAGE& f = frames[n];
        const int x0 = static_cast<int>(1 + static_cast<int64_t>(n % kColumns) * dx);
        // In that example frame 12 is in column 2 of row 1, at x 1 + 2 * 17 = 35 and y 8 + 24 =
        // 32.
        const int y0 = static_cast<int>(1 + kLabelBand + static_cast<int64_t>(n / kColumns) * dy);
        for (int y = 0; y < f.iHeight; y++)
            for (int x = 0; x < f.iWidth; x++)
            {
                const size_t from = static_cast<size_t>(y) * f.iWidth + x;
                const size_t to = static_cast<size_t>(y0 + y) * sheet.iWidth + x0 + x;
                sheet.pixels[to] = f.pixels[from];
                sheet.opaque[to] = f.IsOpaque(from);
                // Only opaque pixels claim an index; one that occurs just under transparent pixels
                // stays free for the grid.
                if (f.IsOpaque(from)) used[f.pixels[from]] = true;
            }
        // The real size is kept because a smaller frame fills only the top left of its cell.
        sizes.push_back({f.iWidth, f.iHeight});
    }
    (*layout)["frames"] = std::move(sizes);

    // The grid needs an index of its own and leaves another for transparency; a set that uses
    // more colours goes without it.
    int ink = -1, spare = 0;
    // Takes the highest unused index as ink and counts all the unused ones in spare.
    for (int i = 255; i >= 0; i--)
        if (!used[i] && spare++ == 0) ink = i;
    if (spare >= 2)
    {
        const BYTE b = static_cast<BYTE>(ink);
        // The loop includes c == columns, which closes the grid at the right edge (columns * dx is
        // width - 1). The rows below do the same at the bottom.
        for (int64_t c = 0; c <= columns; c++)
            for (int y = 0; y < sheet.iHeight; y++) Ink(sheet, static_cast<int>(c * dx), y, b);
        for (int64_t r = 0; r <= rows; r++)
            for (int x = 0; x < sheet.iWidth; x++) Ink(sheet, x, static_cast<int>(r * dy), b);
        // Starting at y 2 puts the digits in rows 2 to 6 of the first band, with row 1 free under
        // the grid line and row 7 free above the picture.
        for (size_t n = 0; n < frames.size(); n++)
            DrawLabel(sheet, static_cast<int>(1 + static_cast<int64_t>(n % kColumns) * dx),
                      static_cast<int>(2 + static_cast<int64_t>(n / kColumns) * dy), n, b);
    }
    if (!KIT_ImageToPNG(sheet, colors, png, error)) return false;
    // No opaque frame pixel uses this index, so changing its colour alters no picture.
    if (spare >= 2) png->palette[ink] = SDL_Color{255, 0, 255, 0};
    return true;
}

bool KIT_SplitSheet(const KITIMAGE& sheet, const KITJSON& layout, std::vector<KITIMAGE>* frames,
                    std::string* error)
{
    frames->clear();
    int ox, oy, dx, dy;
    // The order of the tests matters: on a const JSON object, operator[] may only be used for a
    // key that exists, so contains comes first.
    if (!layout.is_object() || !layout.contains("columns") || !layout["columns"].is_number_integer() ||
        layout["columns"].get<int64_t>() < 1 || layout["columns"].get<int64_t>() > 0xFFFF ||
        !layout.contains("origin") || !IntPair(layout["origin"], 0, &ox, &oy) || !layout.contains("pitch") ||
        !IntPair(layout["pitch"], 0, &dx, &dy) || !layout.contains("frames") || !layout["frames"].is_array())
    {
        *error = "the layout needs \"columns\" (1 or more), \"origin\" and \"pitch\" ([X, Y] each) and "
                 "\"frames\" (a list of [W, H])";
        return false;
    }
    const int64_t columns = layout["columns"].get<int64_t>();
    const KITJSON& sizes = layout["frames"];
    for (size_t n = 0; n < sizes.size(); n++)
    {
        int w, h;
        if (!IntPair(sizes[n], 0, &w, &h))
        {
            *error = "frame " + std::to_string(n) + ": the size is not [W, H]";
            return false;
        }
        // Uses the columns, origin and pitch of the layout, not the constants above, so other
        // grids can be cut too. When a later frame fails, *frames still holds the ones before it.
        const int64_t x0 = ox + static_cast<int64_t>(n) % columns * dx;
        const int64_t y0 = oy + static_cast<int64_t>(n) / columns * dy;
        // An empty frame reads no pixels, so its position is not checked; it comes back with its
        // size and no pixel data.
        if (w > 0 && h > 0 && (x0 + w > sheet.iWidth || y0 + h > sheet.iHeight))
        {
            *error = "frame " + std::to_string(n) + " (" + std::to_string(w) + "x" + std::to_string(h) +
                     " at " + std::to_string(x0) + "," + std::to_string(y0) + ") runs past the sheet (" +
                     std::to_string(sheet.iWidth) + "x" + std::to_string(sheet.iHeight) + ")";
            return false;
        }
        KITIMAGE f;
        f.iWidth = w;
        f.iHeight = h;
        if (w > 0 && h > 0)
            for (int64_t y = 0; y < h; y++)
                for (int64_t x = 0; x < w; x++)
                {
                    const size_t from = static_cast<size_t>((y0 + y) * sheet.iWidth + x0 + x);
                    f.pixels.push_back(sheet.pixels[from]);
                    f.opaque.push_back(sheet.IsOpaque(from) ? 1 : 0);
                }
        frames->push_back(std::move(f));
    }
    return true;
}

std::string KIT_SheetLayoutPath(const std::string& pngPath)
{
    const size_t dot = pngPath.rfind('.'), slash = pngPath.find_last_of('/');
    // A dot counts as an extension only after the last slash: "a/b.png" becomes "a/b.json", but
    // "out.d/sheet" becomes "out.d/sheet.json".
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExt ? pngPath.substr(0, dot) : pngPath) + ".json";
}

bool KIT_PNGFileToImage(const KITBYTES& file, const std::string& name, const SDL_Color* palette,
                        bool mapColours, KITIMAGE* image, KITPNG* png, std::string* error)
{
    if (!KIT_ReadPNG(file, png, error))
    {
        *error = name + ": " + *error;
        return false;
    }
    if (mapColours) KIT_PNGToRGBA(png);
    if (!KIT_PNGToImage(*png, palette, image, error))
    {
        *error = name + ": " + *error;
        return false;
    }
    auto it = png->text.find(KIT_PNG_SIZE_KEY);
    if (it != png->text.end())
    {
        // The values start out invalid, so a partly read entry fails. At least one side has to be
        // 0: "16x0" is accepted, "16x16" is not.
        int w = -1, h = -1;
        char x = 0;
        std::istringstream in(it->second);
        if (!(in >> w >> x >> h) || x != 'x' || w < 0 || h < 0 || w > 0xFFFF || h > 0xFFFF ||
            (w != 0 && h != 0))
        {
            *error = name + ": bad '" + KIT_PNG_SIZE_KEY + "' entry (only empty pictures carry one)";
            return false;
        }
        *image = KITIMAGE();
        // The dot's pixels are gone with the reset above; only the noted size is left.
        image->iWidth = w;
        image->iHeight = h;
        return true;
    }
    if (image->iWidth > 0xFFFF || image->iHeight > 0xFFFF)
    {
        *error = name + ": larger than a bitmap can be (65535 pixels a side)";
        return false;
    }
    return true;
}

bool KIT_ReadImage(const std::string& path, const SDL_Color* palette, bool mapColours, KITIMAGE* image,
                   KITPNG* png, std::string* error)
{
    KITBYTES file;
    // A file that cannot be read keeps the message of KIT_ReadFile; later errors get the path put
    // in front by KIT_PNGFileToImage.
    return KIT_ReadFile(path, &file, error) &&
           KIT_PNGFileToImage(file, path, palette, mapColours, image, png, error);
}
