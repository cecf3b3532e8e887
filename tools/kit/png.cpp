/*
 * Converts between PNG bytes and KITPNG through libpng, and between KITPNG and the palette-indexed
 * KITIMAGE. Reading and writing run on memory buffers through callbacks, and the overloads that
 * take a path wrap them with file access. When libpng fails, the error callback stores the message
 * in a string of the calling function and jumps back to its setjmp, where the libpng structs are
 * freed and false is returned. Reading rejects pixel indices outside the palette, and the
 * conversions rely on that, since they look colours up without a check of their own.
 */
#include "tools/kit/png.h"

#include <png.h>

#include <csetjmp>

namespace
{
struct KITPNGREAD
{
    // Borrowed: the buffer must outlive the libpng read struct that holds this reader.
    const KITBYTES* file;
    size_t pos = 0;
};

// libpng requires that its error callback does not return. The message is copied first, because
// the code at the setjmp reports it after the jump.
void KIT_PNGError(png_structp p, png_const_charp message)
{
    auto* error = static_cast<std::string*>(png_get_error_ptr(p));
    *error = message;
    png_longjmp(p, 1);
}

void KIT_PNGWarning(png_structp, png_const_charp) {}

void KIT_PNGReadData(png_structp p, png_bytep out, size_t n)
{
    auto* r = static_cast<KITPNGREAD*>(png_get_io_ptr(p));
    // pos does not pass size(), so this subtraction cannot wrap, while a test on pos + n could
    // overflow. png_error does not return, so the copy below runs only when all n bytes are there.
    if (n > r->file->size() - r->pos) png_error(p, "file ends early");
    memcpy(out, r->file->data() + r->pos, n);
    r->pos += n;
}

void KIT_PNGWriteData(png_structp p, png_bytep data, size_t n)
{
    auto* out = static_cast<KITBYTES*>(png_get_io_ptr(p));
    out->insert(out->end(), data, data + n);
}

void KIT_PNGFlush(png_structp) {}

// Bigger than any picture of the game by far (a bitmap side is 16-bit; a sprite sheet may be
// long); a larger PNG is refused before allocating.
constexpr png_uint_32 kMaxSide = 65535;
} // namespace

bool KIT_ReadPNG(const KITBYTES& file, KITPNG* png, std::string* error)
{
    // The length is tested first because png_sig_cmp reads eight bytes.
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0)
    {
        *error = "not a PNG file";
        return false;
    }
    std::string message;
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, &message, KIT_PNGError, KIT_PNGWarning);
    if (p == nullptr)
    {
        *error = "no memory";
        return false;
    }
    png_infop info = png_create_info_struct(p);
    KITPNGREAD reader{&file};
    // Declared before setjmp, like message and reader: jumping over the destructor of an object
    // created after it would be undefined behaviour.
    std::vector<png_bytep> rows;
    *png = KITPNG();
    // setjmp returns 0 on the first pass; a later libpng error lands here again with a nonzero
    // value and takes the cleanup branch.
    if (info == nullptr || setjmp(png_jmpbuf(p)))
    {
        png_destroy_read_struct(&p, &info, nullptr);
        *error = message.empty() ? "invalid PNG file" : message;
        return false;
    }
    png_set_read_fn(p, &reader, KIT_PNGReadData);
    png_set_user_limits(p, kMaxSide, kMaxSide);
    png_read_info(p, info);
    png_uint_32 w, h;
    int depth, type, interlace;
    png_get_IHDR(p, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
    // Two permitted sides can still give a huge area, 65535 x 65535 = 4294836225 pixels, so the
    // product has its own limit, applied before the pixel buffer is allocated.
    if (static_cast<uint64_t>(w) * h > KIT_MAX_PIXELS) png_error(p, "picture too large");
    png->iWidth = static_cast<int>(w);
    png->iHeight = static_cast<int>(h);
    png->fIndexed = type == PNG_COLOR_TYPE_PALETTE;
    if (png->fIndexed)
    {
        png_colorp plte = nullptr;
        int count = 0;
        png_get_PLTE(p, info, &plte, &count);
        for (int i = 0; i < count; i++)
            png->palette.push_back(SDL_Color{plte[i].red, plte[i].green, plte[i].blue, 0});
        // tRNS may list fewer entries than the palette has, so all start opaque and only the
        // listed ones are replaced.
        png->paletteAlpha.assign(static_cast<size_t>(count), 255);
        png_bytep trans = nullptr;
        int ntrans = 0;
        if (png_get_tRNS(p, info, &trans, &ntrans, nullptr) != 0)
            for (int i = 0; i < ntrans && i < count; i++) png->paletteAlpha[i] = trans[i];
        // Unpacks 1, 2 and 4-bit indices to one byte each. A row of 10 pixels at 4 bits would
        // otherwise take 5 bytes and fail the stride check below.
        if (depth < 8) png_set_packing(p);
    }
    else
    {
        // Together these bring grey, RGB and 16-bit input to four 8-bit components: tRNS becomes
        // real alpha, and 0xFF is added only where no alpha exists.
        png_set_expand(p);
        png_set_strip_16(p);
        png_set_gray_to_rgb(p);
        png_set_add_alpha(p, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(p);
    // Makes the row size reflect the transformations requested above, so it has to come after them
    // and before png_get_rowbytes.
    png_read_update_info(p, info);
    const size_t stride = png->fIndexed ? w : 4 * static_cast<size_t>(w);
    // libpng writes whole rows through the pointers set up below. A row longer than the stride
    // would run into the next one, and past the buffer on the last.
    if (png_get_rowbytes(p, info) != stride) png_error(p, "unexpected row layout");
    png->pixels.assign(stride * h, 0);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; y++) rows[y] = png->pixels.data() + y * stride;
    png_read_image(p, rows.data());
    // Reads the chunks after the image data too, so text stored there is found by png_get_text.
    png_read_end(p, info);
    png_textp text = nullptr;
    int ntext = 0;
    png_get_text(p, info, &text, &ntext);
    for (int i = 0; i < ntext; i++) png->text[text[i].key] = std::string(text[i].text, text[i].text_length);
    png_destroy_read_struct(&p, &info, nullptr);
    // An 8-bit index can exceed a short palette, for example 200 with 16 entries. On this failure
    // *png stays filled in, so callers must go by the return value.
    if (png->fIndexed)
        for (BYTE v : png->pixels)
            if (v >= png->palette.size())
            {
                *error = "pixel index beyond the palette";
                return false;
            }
    return true;
}

bool KIT_ReadPNG(const std::string& path, KITPNG* png, std::string* error)
{
    KITBYTES file;
    if (!KIT_ReadFile(path, &file, error)) return false;
    if (!KIT_ReadPNG(file, png, error))
    {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

// The picture must hold iWidth x iHeight pixels in the layout fIndexed says; the buffer size is
// not checked here. After a failure *file may contain the part written so far.
bool KIT_EncodePNG(const KITPNG& png, KITBYTES* file, std::string* error)
{
    file->clear();
    std::string message;
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, KIT_PNGError, KIT_PNGWarning);
    if (p == nullptr)
    {
        *error = "no memory";
        return false;
    }
    png_infop info = png_create_info_struct(p);
    std::vector<png_bytep> rows;
    std::vector<png_color> plte;
    std::vector<png_text> text;
    if (info == nullptr || setjmp(png_jmpbuf(p)))
    {
        png_destroy_write_struct(&p, &info);
        *error = message.empty() ? "cannot write PNG" : message;
        return false;
    }
    png_set_write_fn(p, file, KIT_PNGWriteData, KIT_PNGFlush);
    const png_uint_32 w = static_cast<png_uint_32>(png.iWidth), h = static_cast<png_uint_32>(png.iHeight);
    png_set_IHDR(p, info, w, h, 8, png.fIndexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (png.fIndexed)
    {
        for (const SDL_Color& c : png.palette) plte.push_back(png_color{c.r, c.g, c.b});
        png_set_PLTE(p, info, plte.data(), static_cast<int>(plte.size()));
        // tRNS is cut after the last entry that is not opaque: if only entry 3 is transparent it
        // has 4 bytes, and with all entries at 255 it is left out.
        int ntrans = 0;
        for (size_t i = 0; i < png.paletteAlpha.size(); i++)
            if (png.paletteAlpha[i] != 255) ntrans = static_cast<int>(i) + 1;
        if (ntrans > 0)
            png_set_tRNS(p, info, const_cast<png_bytep>(png.paletteAlpha.data()), ntrans, nullptr);
    }
    // The map iterates in key order, so the text chunks come out in the same order whatever order
    // they were added in.
    for (const auto& [key, value] : png.text)
    {
        png_text t{};
        t.compression = PNG_TEXT_COMPRESSION_NONE;
        t.key = const_cast<char*>(key.c_str());
        t.text = const_cast<char*>(value.c_str());
        t.text_length = value.size();
        text.push_back(t);
    }
    if (!text.empty()) png_set_text(p, info, text.data(), static_cast<int>(text.size()));
    const size_t stride = png.fIndexed ? w : 4 * static_cast<size_t>(w);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; y++) rows[y] = const_cast<png_bytep>(png.pixels.data() + y * stride);
    png_write_info(p, info);
    png_write_image(p, rows.data());
    png_write_end(p, info);
    png_destroy_write_struct(&p, &info);
    return true;
}

bool KIT_WritePNG(const std::string& path, const KITPNG& png, std::string* error)
{
    KITBYTES file;
    if (!KIT_EncodePNG(png, &file, error))
    {
        *error = path + ": " + *error;
        return false;
    }
    return KIT_WriteFile(path, file, error);
}

bool KIT_ImageToPNG(const KITIMAGE& image, const SDL_Color palette[256], KITPNG* png, std::string* error)
{
    // The first pass finds which indices opaque pixels use and whether anything is transparent.
    // *png is assigned only after a free index is found, so a failure leaves it untouched.
    const size_t total = static_cast<size_t>(image.iWidth) * static_cast<size_t>(image.iHeight);
    bool used[256] = {};
    bool anyClear = false;
    for (size_t i = 0; i < total; i++)
    {
        if (image.IsOpaque(i))
            used[image.pixels[i]] = true;
        else
            anyClear = true;
    }
    int clear = -1;
    if (anyClear)
    {
        // Searches downwards: if the picture uses 255 and 254 but not 253, clear becomes 253.
        for (int i = 255; i >= 0 && clear < 0; i--)
            if (!used[i]) clear = i;
        if (clear < 0)
        {
            *error = "the picture uses all 256 colours and transparency; an indexed PNG cannot hold it";
            return false;
        }
    }
    *png = KITPNG();
    png->iWidth = image.iWidth;
    png->iHeight = image.iHeight;
    png->fIndexed = true;
    png->palette.assign(palette, palette + 256);
    png->paletteAlpha.assign(256, 255);
    if (clear >= 0) png->paletteAlpha[clear] = 0;
    png->pixels.resize(total);
    for (size_t i = 0; i < total; i++)
        png->pixels[i] = image.IsOpaque(i) ? image.pixels[i] : static_cast<BYTE>(clear);
    return true;
}

void KIT_PNGToRGBA(KITPNG* png)
{
    if (!png->fIndexed) return;
    // Built in a separate buffer, since each index grows to four bytes and the old indices are
    // still being read.
    KITBYTES rgba;
    rgba.reserve(png->pixels.size() * 4);
    for (BYTE v : png->pixels)
    {
        const SDL_Color& c = png->palette[v];
        rgba.insert(rgba.end(), {c.r, c.g, c.b, png->paletteAlpha[v]});
    }
    png->pixels = std::move(rgba);
    png->fIndexed = false;
    png->palette.clear();
    png->paletteAlpha.clear();
}

int KIT_NearestColor(const SDL_Color palette[256], BYTE r, BYTE g, BYTE b)
{
    int best = 0;
    // -1 marks that nothing has been compared yet, so entry 0 is taken first. The strict
    // comparison below keeps the lower index on a tie; the largest distance is 3 x 255 x 255 =
    // 195075.
    long bestDist = -1;
    for (int i = 0; i < 256; i++)
    {
        const long dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
        const long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist)
        {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

bool KIT_PNGToImage(const KITPNG& png, const SDL_Color* palette, KITIMAGE* image, std::string* error)
{
    const size_t total = static_cast<size_t>(png.iWidth) * static_cast<size_t>(png.iHeight);
    *image = KITIMAGE();
    image->iWidth = png.iWidth;
    image->iHeight = png.iHeight;
    image->pixels.resize(total);
    image->opaque.resize(total);
    if (png.fIndexed)
    {
        for (size_t i = 0; i < total; i++)
        {
            // The index is kept even for a transparent pixel, and the palette argument is not
            // consulted on this path.
            image->pixels[i] = png.pixels[i];
            image->opaque[i] = png.paletteAlpha[png.pixels[i]] >= 128;
        }
        return true;
    }
    if (palette == nullptr)
    {
        *error = "a true-colour PNG needs a palette to map its colours (--palette)";
        return false;
    }
    // Searching 256 entries for each pixel would be slow, so each distinct colour is looked up
    // once.
    std::map<DWORD, BYTE> cache;
    for (size_t i = 0; i < total; i++)
    {
        const BYTE* c = &png.pixels[4 * i];
        image->opaque[i] = c[3] >= 128;
        // A transparent pixel keeps the index 0 that resize gave it.
        if (!image->opaque[i]) continue;
        // Alpha is left out of the key, as it does not affect the match. Colour (1, 2, 3) gives
        // 0x030201.
        const DWORD key = c[0] | (c[1] << 8) | (c[2] << 16);
        auto it = cache.find(key);
        if (it == cache.end())
            it = cache.emplace(key, static_cast<BYTE>(KIT_NearestColor(palette, c[0], c[1], c[2]))).first;
        image->pixels[i] = it->second;
    }
    return true;
}
