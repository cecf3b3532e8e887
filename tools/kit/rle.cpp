/*
 * Encodes pictures as RLE bitmaps, packs them into sprite sets, and turns both back into pictures.
 * Encoding works on the pixels in one linear scan, while decoding and recognition are left to the
 * engine's own validity checks and blit, so what passes here is what the engine accepts. Validity
 * is tested before any header is read, and pixel totals are limited before buffers are allocated.
 * KIT_DecodeSpriteSet hands each frame to KIT_DecodeRLE, and KIT_IsWholeRLE builds on
 * KIT_RLELength.
 */
#include "tools/kit/rle.h"

#include "data/qelcommon.h"

#include <memory>

// Splits a literal span of n pixels into the fewest runs: short runs of 1 to 127 and, for
// pictures narrower than 127, long runs of 129 + width to 255.
static void KIT_PutLiteral(KITBYTES& out, const BYTE* p, int n, int width)
{
    // A long run's control byte is also its length, and must lie above the skip codes, which reach
    // 128 + width. At width 100 long runs hold 229 to 255 pixels.
    const int longMin = 129 + width;
    const bool haveLong = longMin <= 255;
    // Tries one run, then two, and so on, so the first split that fits has the fewest control
    // bytes. At width 100, 240 pixels make one long run, 300 become 255 + 45, and 200 become 100 +
    // 100 because no long run can be filled. The span must hold at least one pixel, or no split
    // would ever fit.
    for (int k = 1;; k++)
        for (int j = haveLong ? k : 0; j >= 0; j--)
        {
            // j long runs and k - j short ones: take as much as possible in the long ones.
            const int shortRuns = k - j;
            // Holds back one pixel for each short run, since a literal run cannot be empty.
            const int big = std::min(j * 255, n - shortRuns);
            const int small = n - big;
            if (big < j * longMin || small < shortRuns || small > 127 * shortRuns) continue;
            auto emit = [&](int total, int runs)
            {
                for (int r = 0; r < runs; r++)
                {
                    // Spreads the pixels evenly, so each run stays inside the limits checked for
                    // the total: 200 over 3 runs gives 67, 67 and 66.
                    const int len = total / runs + (r < total % runs ? 1 : 0);
                    out.push_back(static_cast<BYTE>(len));
                    out.insert(out.end(), p, p + len);
                    p += len;
                }
            };
            emit(big, j);
            emit(small, shortRuns);
            return;
        }
}

KITBYTES KIT_EncodeRLE(const KITIMAGE& image)
{
    KITBYTES out;
    QEL_PutLE16(out, static_cast<WORD>(image.iWidth));
    QEL_PutLE16(out, static_cast<WORD>(image.iHeight));
    const size_t total = static_cast<size_t>(image.iWidth) * static_cast<size_t>(image.iHeight);
    // A skip is coded as 0x80 plus its length, so at width 100 a gap of 250 pixels becomes 0xE4,
    // 0xE4, 0xB2. A longer skip would run into the codes of long literals. Width 0 gives a limit
    // of 0, but then there are no pixels and the loop is not entered.
    const int maxSkip = std::min(127, image.iWidth);
    for (size_t i = 0; i < total;)
    {
        size_t j = i;
        const bool opaque = image.IsOpaque(i);
        while (j < total && image.IsOpaque(j) == opaque) j++;
        int n = static_cast<int>(j - i);
        if (opaque)
            KIT_PutLiteral(out, image.pixels.data() + i, n, image.iWidth);
        else
            for (; n > 0; n -= std::min(n, maxSkip))
                out.push_back(static_cast<BYTE>(0x80 + std::min(n, maxSkip)));
        i = j;
    }
    return out;
}

KITBYTES KIT_EncodeRLE(int width, int height, const BYTE* pixels, BYTE transparentIndex)
{
    KITIMAGE image;
    image.iWidth = width;
    image.iHeight = height;
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    image.pixels.assign(pixels, pixels + total);
    image.opaque.resize(total);
    for (size_t i = 0; i < total; i++) image.opaque[i] = pixels[i] != transparentIndex;
    return KIT_EncodeRLE(image);
}

// Table entries count 16-bit words from the start of the set. Frames of 7 and 10 bytes with a
// 6-byte table start at bytes 6 and 14, the closing empty bitmap at 24, and the table reads 3, 7,
// 12.
KITBYTES KIT_BuildSpriteSet(const std::vector<KITBYTES>& frames)
{
    const size_t n = frames.size() + 1;
    KITBYTES body;
    std::vector<size_t> offsets;
    for (const KITBYTES& f : frames)
    {
        offsets.push_back(2 * n + body.size());
        body.insert(body.end(), f.begin(), f.end());
        if (body.size() % 2) body.push_back(0); // a 0 control byte draws nothing
    }
    offsets.push_back(2 * n + body.size());
    body.insert(body.end(), 4, 0);
    // Offsets only grow, so checking the last one covers the whole table.
    if (offsets.back() / 2 > 0xFFFF || n > 0xFFFF) return {};
    KITBYTES out;
    for (size_t o : offsets) QEL_PutLE16(out, static_cast<WORD>(o / 2));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

namespace
{
struct KITSURFACEFREE
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
} // namespace

// A bitmap refused by the first checks leaves `image` unchanged; when a surface cannot be created,
// it has already been resized and zeroed.
bool KIT_DecodeRLE(const BYTE* rle, size_t size, KITIMAGE* image)
{
    if (size > 0xFFFFFFFFu || !QEL_RLEIsValid(rle, static_cast<DWORD>(size))) return false;
    const int w = static_cast<int>(QEL_RLEGetWidth(rle));
    const int h = static_cast<int>(QEL_RLEGetHeight(rle));
    if (static_cast<uint64_t>(w) * h > KIT_MAX_PIXELS) return false;
    image->iWidth = w;
    image->iHeight = h;
    image->pixels.assign(static_cast<size_t>(w) * h, 0);
    image->opaque.assign(static_cast<size_t>(w) * h, 0);
    // The picture has no pixels to draw, so no surface is needed.
    if (w == 0 || h == 0) return true;
    // Drawn twice, over 0 and over 255: a pixel that differs was left transparent.
    std::unique_ptr<SDL_Surface, KITSURFACEFREE> s[2];
    for (int k = 0; k < 2; k++)
    {
        s[k].reset(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0));
        if (!s[k]) return false;
        SDL_FillRect(s[k].get(), nullptr, k == 0 ? 0 : 255);
        QEL_RLEBlitToSurface(rle, s[k].get(), 0);
    }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
        {
            // Rows are addressed through each surface's pitch, which may be wider than the
            // picture. Transparent pixels end up with index 0, and an opaque pixel of index 0 is
            // still told apart because it reads 0 on both surfaces.
            const BYTE a = static_cast<LPCBYTE>(s[0]->pixels)[y * s[0]->pitch + x];
            const BYTE b = static_cast<LPCBYTE>(s[1]->pixels)[y * s[1]->pitch + x];
            image->pixels[static_cast<size_t>(y) * w + x] = a;
            image->opaque[static_cast<size_t>(y) * w + x] = a == b;
        }
    return true;
}

bool KIT_DecodeSpriteSet(const BYTE* set, size_t size, std::vector<KITIMAGE>* frames)
{
    if (size > 0xFFFFFFFFu || !QEL_SpriteIsValid(set, static_cast<DWORD>(size))) return false;
    frames->clear();
    const int count = QEL_SpriteGetNumFrames(set);
    uint64_t pixels = 0;
    // Adds up all frame sizes from their headers first, so an oversized set is refused before any
    // frame is expanded.
    for (int i = 0; i < count; i++)
    {
        const LPCBITMAPRLE frame = QEL_SpriteGetFrame(set, i);
        pixels += static_cast<uint64_t>(QEL_RLEGetWidth(frame)) * QEL_RLEGetHeight(frame);
    }
    if (pixels > KIT_MAX_PIXELS) return false;
    for (int i = 0; i < count; i++)
    {
        const LPCBITMAPRLE frame = QEL_SpriteGetFrame(set, i);
        KITIMAGE image;
        // A frame's own length is not stored, so it is given all bytes from its start to the end
        // of the set.
        if (!KIT_DecodeRLE(frame, size - static_cast<size_t>(frame - set), &image)) return false;
        frames->push_back(std::move(image));
    }
    return true;
}

size_t KIT_RLELength(const BYTE* rle, size_t size)
{
    const DWORD cap = static_cast<DWORD>(std::min<size_t>(size, 0xFFFFFFFFu));
    if (!QEL_RLEIsValid(rle, cap)) return 0;
    // Acceptance only grows with the bytes at hand, so the shortest prefix is found by halving.
    DWORD lo = 0, hi = cap;
    // `hi` is always an accepted length, and `lo` is 0 or a refused one. They close in until they
    // are neighbours, which takes at most 32 checks.
    while (hi - lo > 1)
    {
        const DWORD mid = lo + (hi - lo) / 2;
        (QEL_RLEIsValid(rle, mid) ? hi : lo) = mid;
    }
    return hi;
}

bool KIT_IsWholeRLE(const KITBYTES& data)
{
    const size_t used = KIT_RLELength(data.data(), data.size());
    return used > 0 && used + 1 >= data.size();
}

bool KIT_IsSpriteSet(const KITBYTES& data, size_t* lpnFrames)
{
    // Works on a copy, so the caller's data does not keep the padding.
    KITBYTES padded = data;
    padded.insert(padded.end(), QEL_SPRITE_PADDING, 0);
    const DWORD size = static_cast<DWORD>(std::min<size_t>(padded.size(), 0xFFFFFFFFu));
    if (!QEL_SpriteIsValid(padded.data(), size)) return false;
    *lpnFrames = static_cast<size_t>(QEL_SpriteGetNumFrames(padded.data()));
    return *lpnFrames > 0;
}
