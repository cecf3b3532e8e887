/*
 * Works out where the picture lies in the window, then copies its pixels there by nearest
 * neighbour in integer arithmetic. The caller passes the rectangle back as rcPicture, moved up or
 * down during a shake, and has to lock the window first if it needs locking. Sampling counts from
 * rcPicture rather than clip, so a partial update picks the same pixels as a full one.
 */
#include "video/scale.h"

#include <algorithm>
#include <vector>

static constexpr int kWidth = 320, kHeight = 200;

SDL_Rect VIDEO_PictureRect(SCALEMODE mode, int w, int h)
{
    int pw = w, ph = h;
    if (mode == kScaleInteger && w >= kWidth && h >= kHeight)
    {
        // A 1000x700 window gives min(3, 3) = 3, so a 960x600 picture at (20, 50).
        const int k = std::min(w / kWidth, h / kHeight);
        pw = k * kWidth;
        ph = k * kHeight;
    }
    else if (mode == kScaleAspect43)
    {
        // The largest 4:3 rectangle that fits, filling the window's height or width.
        if (w * 3 >= h * 4)
            pw = (h * 4 + 1) / 3;
        else
            ph = (w * 3 + 2) / 4;
        pw = std::min(pw, w);
        ph = std::min(ph, h);
    }
    SDL_Rect r;
    // An odd remainder goes to the right: 4:3 in 640x400 is 533 wide, leaving 53 columns left and
    // 54 right.
    r.x = static_cast<Sint16>((w - pw) / 2);
    r.y = static_cast<Sint16>((h - ph) / 2);
    r.w = static_cast<Uint16>(std::max(pw, 0));
    r.h = static_cast<Uint16>(std::max(ph, 0));
    return r;
}

void VIDEO_ScaleNearest(const Uint8* lpPixels, int pitch, int w, int h, const SDL_Rect& rcPicture,
                        const SDL_Rect& clip, SDL_Surface* lpWindow)
{
    if (lpPixels == nullptr || lpWindow == nullptr || rcPicture.w == 0 || rcPicture.h == 0) return;
    const int bpp = lpWindow->format->BytesPerPixel;
    if (bpp != 3 && bpp != 4) return;
    // A shaken picture can reach past the window; this intersection also keeps every sampled
    // column and row inside the source.
    const int x0 = std::max({0, static_cast<int>(clip.x), static_cast<int>(rcPicture.x)});
    const int y0 = std::max({0, static_cast<int>(clip.y), static_cast<int>(rcPicture.y)});
    const int x1 = std::min({lpWindow->w, clip.x + clip.w, rcPicture.x + rcPicture.w});
    const int y1 = std::min({lpWindow->h, clip.y + clip.h, rcPicture.y + rcPicture.h});
    if (x0 >= x1 || y0 >= y1) return;

    // Byte offset of each window column's picture pixel in a row.
    static std::vector<int> rgColumn;
    // The static buffer is reused between calls, so two calls must not overlap.
    rgColumn.resize(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; x++)
        rgColumn[x - x0] = static_cast<int>(static_cast<int64_t>(x - rcPicture.x) * w / rcPicture.w) * 3;

    const int n = (x1 - x0) * bpp;
    Uint8* out = static_cast<Uint8*>(lpWindow->pixels) + y0 * lpWindow->pitch + x0 * bpp;
    // No row matches -1, so the first is always drawn before any is copied.
    int iLastRow = -1;
    for (int y = y0; y < y1; y++, out += lpWindow->pitch)
    {
        const int sy = static_cast<int>(static_cast<int64_t>(y - rcPicture.y) * h / rcPicture.h);
        // Rows that show the same picture row repeat the window row above.
        if (sy == iLastRow)
        {
            memcpy(out, out - lpWindow->pitch, static_cast<size_t>(n));
            continue;
        }
        iLastRow = sy;
        const Uint8* row = lpPixels + sy * pitch;
        Uint8* p = out;
        if (bpp == 3)
        {
            for (const int off : rgColumn)
            {
                memcpy(p, row + off, 3);
                p += 3;
            }
        }
        else
        {
            for (const int off : rgColumn)
            {
                // The fourth byte becomes zero.
                const Uint32 v = row[off] | (row[off + 1] << 8) | (row[off + 2] << 16);
                memcpy(p, &v, 4);
                p += 4;
            }
        }
    }
}
