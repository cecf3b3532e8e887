#include "tools/kit/sheet.h"

#include <algorithm>
#include <sstream>

bool KIT_PictureToPNG(const KITIMAGE& image, const SDL_Color colors[256], KITPNG* png, std::string* error)
{
    if (image.iWidth > 0 && image.iHeight > 0) return KIT_ImageToPNG(image, colors, png, error);
    const KITIMAGE dot{1, 1, {0}, {0}};
    if (!KIT_ImageToPNG(dot, colors, png, error)) return false;
    png->text[KIT_PNG_SIZE_KEY] = std::to_string(image.iWidth) + "x" + std::to_string(image.iHeight);
    return true;
}

// Widest sheet a PNG of the toolkit may be.
static constexpr int64_t kMaxSheetWidth = 65535;

// Frames side by side on one row, their sizes kept in a text entry for the way back; false when
// the row would be wider than kMaxSheetWidth or hold more than KIT_MAX_PIXELS, checked before
// allocating (a set may repeat one wide frame thousands of times).
bool KIT_BuildSheet(const std::vector<KITIMAGE>& frames, KITIMAGE* lpSheet, std::string* sizes)
{
    int64_t width = 0, height = 0;
    for (const KITIMAGE& f : frames)
    {
        if ((width += f.iWidth) > kMaxSheetWidth) return false;
        height = std::max<int64_t>(height, f.iHeight);
    }
    if (static_cast<uint64_t>(width * height) > KIT_MAX_PIXELS) return false;
    KITIMAGE& sheet = *lpSheet;
    sheet = KITIMAGE();
    sheet.iWidth = static_cast<int>(width);
    sheet.iHeight = static_cast<int>(height);
    for (const KITIMAGE& f : frames)
        *sizes += (sizes->empty() ? "" : " ") + std::to_string(f.iWidth) + "x" + std::to_string(f.iHeight);
    const size_t total = static_cast<size_t>(sheet.iWidth) * sheet.iHeight;
    sheet.pixels.assign(total, 0);
    sheet.opaque.assign(total, 0);
    int x0 = 0;
    for (const KITIMAGE& f : frames)
    {
        for (int y = 0; y < f.iHeight; y++)
            for (int x = 0; x < f.iWidth; x++)
            {
                const size_t from = static_cast<size_t>(y) * f.iWidth + x;
                const size_t to = static_cast<size_t>(y) * sheet.iWidth + x0 + x;
                sheet.pixels[to] = f.pixels[from];
                sheet.opaque[to] = f.IsOpaque(from);
            }
        x0 += f.iWidth;
    }
    return true;
}

bool KIT_SplitSheet(const KITIMAGE& sheet, const std::string& sizes, std::vector<KITIMAGE>* frames,
                    std::string* error)
{
    std::istringstream in(sizes);
    std::string item;
    int x0 = 0;
    while (in >> item)
    {
        int w = -1, h = -1;
        char x = 0;
        std::istringstream one(item);
        if (!(one >> w >> x >> h) || x != 'x' || w < 0 || h < 0 || w > sheet.iWidth - x0 || h > sheet.iHeight)
        {
            *error = std::string("frame size '") + item + "' does not fit the sheet";
            return false;
        }
        KITIMAGE f;
        f.iWidth = w;
        f.iHeight = h;
        for (int y = 0; y < h; y++)
            for (int xx = 0; xx < w; xx++)
            {
                const size_t from = static_cast<size_t>(y) * sheet.iWidth + x0 + xx;
                f.pixels.push_back(sheet.pixels[from]);
                f.opaque.push_back(sheet.IsOpaque(from) ? 1 : 0);
            }
        frames->push_back(std::move(f));
        x0 += w;
    }
    return true;
}

bool KIT_ReadImage(const std::string& path, const SDL_Color* palette, bool mapColours, KITIMAGE* image,
                   KITPNG* png, std::string* error)
{
    if (!KIT_ReadPNG(path, png, error)) return false;
    if (mapColours) KIT_PNGToRGBA(png);
    if (!KIT_PNGToImage(*png, palette, image, error))
    {
        *error = path + ": " + *error;
        return false;
    }
    auto it = png->text.find(KIT_PNG_SIZE_KEY);
    if (it != png->text.end())
    {
        int w = -1, h = -1;
        char x = 0;
        std::istringstream in(it->second);
        if (!(in >> w >> x >> h) || x != 'x' || w < 0 || h < 0 || w > 0xFFFF || h > 0xFFFF ||
            (w != 0 && h != 0))
        {
            *error = path + ": bad '" + KIT_PNG_SIZE_KEY + "' entry (only empty pictures carry one)";
            return false;
        }
        *image = KITIMAGE();
        image->iWidth = w;
        image->iHeight = h;
        return true;
    }
    if (image->iWidth > 0xFFFF || image->iHeight > 0xFFFF)
    {
        *error = path + ": larger than a bitmap can be (65535 pixels a side)";
        return false;
    }
    return true;
}
