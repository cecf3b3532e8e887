#include "video/pixelart.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

// Both filters compare pixels by colour: palette entries of the same colour count as one. Each
// source pixel becomes a block of four; a block is written only from the pixel and its
// neighbours, so any rectangle of the picture can be doubled on its own.
//
// EPX (also known as Scale2x): a quarter of the block takes the colour of the two neighbours
// beside it when they agree with each other and the other two neighbours do not continue them.
//
// xBR, two times, with the second level's shallow and steep edges: for each corner of the block
// the weighted colour distances along the diagonal through the pixel and that corner and across
// it decide whether an edge passes the corner; if so, the corner (and for a shallow or steep edge
// a neighbouring quarter too) is blended towards the nearer of the two neighbours beside the
// corner. Distances are in YUV, weighted 48 : 7 : 6.

static_assert(std::endian::native == std::endian::little,
              "three-byte pixels are written in little-endian order");

namespace
{
constexpr int kWidth = 320, kHeight = 200;
constexpr int kBorder = 2; // xBR reads two pixels away
constexpr int kPadWidth = kWidth + 2 * kBorder, kPadHeight = kHeight + 2 * kBorder;

struct FILTERCOLORS
{
    SDL_Color rgLast[256]; // the palette these were made from
    Uint32 rgdwMasks[3];   // and the window format's masks
    bool fValid = false;
    Uint8 rgPixel[256][3];     // the colours in the window's byte order
    Uint8 rgPair[256][6];      // each colour twice: two quarters side by side
    BYTE rgCanon[256];         // the first entry of the same colour
    uint16_t rgDist[256][256]; // the weighted YUV distance of two entries
};

FILTERCOLORS g_Colors;
BYTE g_rgPad[kPadHeight * kPadWidth]; // the picture in canonical entries, with repeated edges

void VIDEO_PrepareColors(const SDL_Palette* lpPalette, const SDL_PixelFormat* lpFormat)
{
    FILTERCOLORS& c = g_Colors;
    SDL_Color rgColor[256] = {};
    if (lpPalette != nullptr)
        memcpy(rgColor, lpPalette->colors,
               sizeof(SDL_Color) * static_cast<size_t>(std::min(lpPalette->ncolors, 256)));
    const Uint32 rgdwMasks[3] = {lpFormat->Rmask, lpFormat->Gmask, lpFormat->Bmask};
    if (c.fValid && memcmp(c.rgLast, rgColor, sizeof(rgColor)) == 0 &&
        memcmp(c.rgdwMasks, rgdwMasks, sizeof(rgdwMasks)) == 0)
        return;
    memcpy(c.rgLast, rgColor, sizeof(rgColor));
    memcpy(c.rgdwMasks, rgdwMasks, sizeof(rgdwMasks));
    c.fValid = true;
    int rgY[256], rgU[256], rgV[256];
    for (int i = 0; i < 256; i++)
    {
        const SDL_Color& col = rgColor[i];
        const Uint32 v = SDL_MapRGB(lpFormat, col.r, col.g, col.b);
        for (int b = 0; b < 3; b++)
            c.rgPixel[i][b] = c.rgPair[i][b] = c.rgPair[i][b + 3] = static_cast<Uint8>(v >> (8 * b));
        c.rgCanon[i] = static_cast<BYTE>(i);
        for (int j = 0; j < i; j++)
            if (rgColor[j].r == col.r && rgColor[j].g == col.g && rgColor[j].b == col.b)
            {
                c.rgCanon[i] = static_cast<BYTE>(j);
                break;
            }
        // Y 0 to 255, U and V -128 to 127: a distance stays below 65536.
        rgY[i] = (299 * col.r + 587 * col.g + 114 * col.b) / 1000;
        rgU[i] = (-169 * col.r - 331 * col.g + 500 * col.b) / 1000;
        rgV[i] = (500 * col.r - 419 * col.g - 81 * col.b) / 1000;
    }
    for (int i = 0; i < 256; i++)
        for (int j = 0; j < 256; j++)
            c.rgDist[i][j] =
                static_cast<uint16_t>(48 * std::abs(rgY[i] - rgY[j]) + 7 * std::abs(rgU[i] - rgU[j]) +
                                      6 * std::abs(rgV[i] - rgV[j]));
}

// Rows y0 - 2 to y1 + 1 of the padded picture.
void VIDEO_Pad(const SDL_Surface* lpSrc, int y0, int y1)
{
    const BYTE* canon = g_Colors.rgCanon;
    for (int py = y0; py < y1 + 2 * kBorder; py++)
    {
        const int sy = std::clamp(py - kBorder, 0, kHeight - 1);
        const BYTE* src = static_cast<const BYTE*>(lpSrc->pixels) + sy * lpSrc->pitch;
        BYTE* row = g_rgPad + py * kPadWidth;
        for (int x = 0; x < kWidth; x++) row[kBorder + x] = canon[src[x]];
        for (int b = 0; b < kBorder; b++)
        {
            row[b] = row[kBorder];
            row[kBorder + kWidth + b] = row[kBorder + kWidth - 1];
        }
    }
}

inline void VIDEO_Put(Uint8* lpOut, BYTE bIndex)
{
    memcpy(lpOut, g_Colors.rgPixel[bIndex], 3);
}

void VIDEO_EPX(const SDL_Rect& r, Uint8* lpOut)
{
    for (int y = r.y; y < r.y + r.h; y++)
    {
        const BYTE* p = g_rgPad + (y + kBorder) * kPadWidth + kBorder + r.x;
        Uint8* top = lpOut + 2 * y * kDoubledPitch + 2 * r.x * 3;
        Uint8* bottom = top + kDoubledPitch;
        for (int x = r.x; x < r.x + r.w; x++, p++, top += 6, bottom += 6)
        {
            const BYTE P = p[0], A = p[-kPadWidth], B = p[1], C = p[-1], D = p[kPadWidth];
            VIDEO_Put(top, C == A && C != D && A != B ? A : P);
            VIDEO_Put(top + 3, A == B && A != C && B != D ? B : P);
            VIDEO_Put(bottom, D == C && D != B && C != A ? C : P);
            VIDEO_Put(bottom + 3, B == D && B != A && D != C ? D : P);
        }
    }
}

inline int VIDEO_Distance(BYTE a, BYTE b)
{
    return g_Colors.rgDist[a][b];
}

// The quarter moves iQuarters fourths of the way towards colour bIndex.
inline void VIDEO_Blend(Uint8* lpPixel, BYTE bIndex, int iQuarters)
{
    const Uint8* to = g_Colors.rgPixel[bIndex];
    for (int b = 0; b < 3; b++)
        lpPixel[b] = static_cast<Uint8>((lpPixel[b] * (4 - iQuarters) + to[b] * iQuarters + 2) >> 2);
}

// The distances across the two diagonals of every 2x2 cell of the padded picture, by the cell's
// top-left pixel: "\" from it to its lower right, "/" from its right neighbour to its lower
// left; and their sums over the cell and its four neighbouring cells, the cell counted four times.
// For a corner between four pixels these sums are the two weights xBR compares: the diagonal
// through the pixel and the corner, and the one across it.
uint16_t g_rgDiag[kPadHeight][kPadWidth], g_rgAnti[kPadHeight][kPadWidth];
uint32_t g_rgDiagSum[kPadHeight * kPadWidth], g_rgAntiSum[kPadHeight * kPadWidth];

// The sums of the cells of padded rows y0 to y1 - 1 (columns 1 to the last but two).
void VIDEO_DiagonalSums(int y0, int y1)
{
    const auto dist = g_Colors.rgDist;
    for (int y = std::max(y0 - 1, 0); y < std::min(y1 + 1, kPadHeight - 1); y++)
    {
        const BYTE* p = g_rgPad + y * kPadWidth;
        for (int x = 0; x < kPadWidth - 1; x++)
        {
            g_rgDiag[y][x] = dist[p[x]][p[x + kPadWidth + 1]];
            g_rgAnti[y][x] = dist[p[x + 1]][p[x + kPadWidth]];
        }
    }
    for (int y = std::max(y0, 1); y < std::min(y1, kPadHeight - 2); y++)
        for (int x = 1; x < kPadWidth - 2; x++)
        {
            g_rgDiagSum[y * kPadWidth + x] = 4u * g_rgDiag[y][x] + g_rgDiag[y - 1][x] + g_rgDiag[y + 1][x] +
                                             g_rgDiag[y][x - 1] + g_rgDiag[y][x + 1];
            g_rgAntiSum[y * kPadWidth + x] = 4u * g_rgAnti[y][x] + g_rgAnti[y - 1][x] + g_rgAnti[y + 1][x] +
                                             g_rgAnti[y][x - 1] + g_rgAnti[y][x + 1];
        }
}

// One corner of the block of the pixel at p (padded cell index iCell of the corner's cell), the
// corner towards (sx, sy): the names are those of the bottom-right corner's case, F beside E
// towards the corner, H below it, and so on. rgQuarter holds the block's four quarters (0
// top-left, 1 top-right, 2 bottom-left, 3 bottom-right) in the doubled picture.
template <int sx, int sy> inline void VIDEO_XBRCorner(const BYTE* p, int iCell, Uint8* const rgQuarter[4])
{
    constexpr int kRight = sx, kDown = sy * kPadWidth;
    const BYTE E = p[0], F = p[kRight], H = p[kDown];
    if (E == F || E == H) return;
    // F and H lie on the cell's "/" diagonal for the top-left and bottom-right corners, on its
    // "\" one for the others.
    constexpr bool fAnti = sx == sy;
    const uint32_t across = fAnti ? g_rgAntiSum[iCell] : g_rgDiagSum[iCell];
    const uint32_t along = fAnti ? g_rgDiagSum[iCell] : g_rgAntiSum[iCell];
    if (across >= along) return;

    const BYTE B = p[-kDown], D = p[-kRight], C = p[kRight - kDown], G = p[kDown - kRight];
    const BYTE px = VIDEO_Distance(E, F) <= VIDEO_Distance(E, H) ? F : H;
    const int ke = VIDEO_Distance(F, G), ki = VIDEO_Distance(H, C);
    const bool fShallow = 2 * ke <= ki && E != G && D != G;
    const bool fSteep = ke >= 2 * ki && E != C && B != C;
    constexpr int qx = sx > 0 ? 1 : 0, qy = sy > 0 ? 1 : 0;
    constexpr int iCorner = 2 * qy + qx, iBeside = 2 * qy + (1 - qx), iAbove = 2 * (1 - qy) + qx;
    if (!fShallow && !fSteep)
    {
        VIDEO_Blend(rgQuarter[iCorner], px, 2);
        return;
    }
    VIDEO_Blend(rgQuarter[iCorner], px, 3);
    if (fShallow) VIDEO_Blend(rgQuarter[iBeside], px, 1);
    if (fSteep) VIDEO_Blend(rgQuarter[iAbove], px, 1);
}

void VIDEO_XBR(const SDL_Rect& r, Uint8* lpOut)
{
    VIDEO_DiagonalSums(r.y + kBorder - 1, r.y + r.h + kBorder);
    for (int y = r.y; y < r.y + r.h; y++)
    {
        const int py = y + kBorder;
        Uint8* top = lpOut + 2 * y * kDoubledPitch + 2 * r.x * 3;
        for (int x = r.x; x < r.x + r.w; x++, top += 6)
        {
            const int px = x + kBorder, iPixel = py * kPadWidth + px;
            const BYTE* p = g_rgPad + iPixel;
            Uint8* const q[4] = {top, top + 3, top + kDoubledPitch, top + kDoubledPitch + 3};
            const BYTE E = p[0];
            memcpy(top, g_Colors.rgPair[E], 6);
            memcpy(top + kDoubledPitch, g_Colors.rgPair[E], 6);
            // A pixel that continues through both neighbours of one axis has no edge at any corner.
            if ((p[-1] == E && p[1] == E) || (p[-kPadWidth] == E && p[kPadWidth] == E)) continue;
            VIDEO_XBRCorner<-1, -1>(p, iPixel - kPadWidth - 1, q);
            VIDEO_XBRCorner<1, -1>(p, iPixel - kPadWidth, q);
            VIDEO_XBRCorner<-1, 1>(p, iPixel - 1, q);
            VIDEO_XBRCorner<1, 1>(p, iPixel, q);
        }
    }
}
} // namespace

void VIDEO_DoublePicture(SCALEMODE mode, const SDL_Surface* lpSrc, const SDL_Rect& rect,
                         const SDL_PixelFormat* lpFormat, Uint8* lpOut)
{
    if (lpSrc == nullptr || lpFormat == nullptr || lpOut == nullptr || lpSrc->w != kWidth ||
        lpSrc->h != kHeight || lpSrc->format->BytesPerPixel != 1)
        return;
    SDL_Rect r = rect;
    const int x0 = std::max<int>(r.x, 0), y0 = std::max<int>(r.y, 0);
    const int x1 = std::min<int>(r.x + r.w, kWidth), y1 = std::min<int>(r.y + r.h, kHeight);
    if (x0 >= x1 || y0 >= y1) return;
    r = {static_cast<Sint16>(x0), static_cast<Sint16>(y0), static_cast<Uint16>(x1 - x0),
         static_cast<Uint16>(y1 - y0)};
    VIDEO_PrepareColors(lpSrc->format->palette, lpFormat);
    VIDEO_Pad(lpSrc, y0, y1);
    if (mode == kScaleXBR)
        VIDEO_XBR(r, lpOut);
    else
        VIDEO_EPX(r, lpOut);
}
