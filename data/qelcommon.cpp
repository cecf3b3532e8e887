#include "data/qelcommon.h"

#include "data/bytes.h"
#include "data/yj2.h"

#include <algorithm>
#include <memory>
#include <vector>

INT QEL_MKFGetChunkCount(FILE* fp)
{
    if (fp == nullptr) return 0;
    // Signed, as the format defines it, but without overflow for the lowest first offsets.
    const int64_t count = (static_cast<int64_t>(static_cast<INT>(QEL_ReadLE32At(fp, 0))) - 4) / 4;
    if (count < 0) return 0;
    // An offset table cannot be longer than the file that holds it.
    const int64_t fit = static_cast<int64_t>(QEL_FileSize(fp) / 4) - 1;
    return static_cast<INT>(count < fit ? count : (fit > 0 ? fit : 0));
}

// The two offsets around a chunk; false for a chunk out of range or one that cannot exist
// (decreasing offsets, or a body larger than the whole archive).
static bool QEL_MKFGetChunkSpan(DWORD uiChunkNum, FILE* fp, DWORD* start, DWORD* length)
{
    if (fp == nullptr || uiChunkNum >= static_cast<DWORD>(QEL_MKFGetChunkCount(fp))) return false;
    BYTE b[8];
    QEL_ReadAt(fp, static_cast<uint64_t>(uiChunkNum) * 4, b, 8);
    const DWORD begin = QEL_GetLE32(b);
    const DWORD end = QEL_GetLE32(b + 4);
    if (end < begin || end - begin > QEL_FileSize(fp)) return false;
    *start = begin;
    *length = end - begin;
    return true;
}

INT QEL_MKFGetChunkSize(DWORD uiChunkNum, FILE* fp)
{
    DWORD start, length;
    if (!QEL_MKFGetChunkSpan(uiChunkNum, fp, &start, &length)) return -1;
    return static_cast<INT>(length);
}

INT QEL_MKFReadChunk(LPBYTE lpBuffer, DWORD uiBufferSize, DWORD uiChunkNum, FILE* fp)
{
    if (lpBuffer == nullptr || fp == nullptr || uiBufferSize == 0) return -1;
    DWORD start, length;
    if (!QEL_MKFGetChunkSpan(uiChunkNum, fp, &start, &length)) return -1;
    if (uiBufferSize < length) return -2;
    if (length == 0) return -1;
    QEL_ReadAt(fp, start, lpBuffer, length);
    return static_cast<INT>(length);
}

INT QEL_MKFGetDecompressedSize(DWORD uiChunkNum, FILE* fp)
{
    if (fp == nullptr || uiChunkNum >= static_cast<DWORD>(QEL_MKFGetChunkCount(fp))) return -1;
    const DWORD start = QEL_ReadLE32At(fp, static_cast<uint64_t>(uiChunkNum) * 4);
    return static_cast<INT>(QEL_ReadLE32At(fp, start));
}

INT QEL_MKFDecompressChunk(LPBYTE lpBuffer, DWORD uiBufferSize, DWORD uiChunkNum, FILE* fp)
{
    const INT len = QEL_MKFGetChunkSize(uiChunkNum, fp);
    if (len <= 0) return len;
    std::unique_ptr<BYTE[]> compressed(new (std::nothrow) BYTE[len]);
    if (!compressed) return -3;
    QEL_MKFReadChunk(compressed.get(), static_cast<DWORD>(len), uiChunkNum, fp);
    return DecodeYJ2Bounded(compressed.get(), static_cast<DWORD>(len), lpBuffer,
                            static_cast<INT>(uiBufferSize));
}

static inline bool QEL_RLEHasMarker(LPCBITMAPRLE p)
{
    return p[0] == 2 && p[1] == 0 && p[2] == 0 && p[3] == 0;
}

DWORD QEL_RLEGetWidth(LPCBITMAPRLE lpBitmapRLE)
{
    if (lpBitmapRLE == nullptr) return 0;
    if (QEL_RLEHasMarker(lpBitmapRLE)) lpBitmapRLE += 4;
    return QEL_GetLE16(lpBitmapRLE);
}

DWORD QEL_RLEGetHeight(LPCBITMAPRLE lpBitmapRLE)
{
    if (lpBitmapRLE == nullptr) return 0;
    if (QEL_RLEHasMarker(lpBitmapRLE)) lpBitmapRLE += 4;
    return QEL_GetLE16(lpBitmapRLE + 2);
}

namespace
{
enum QELBLITMODE
{
    kBlitPlain,
    kBlitShift,
    kBlitMono
};
} // namespace

static inline BYTE QEL_ShiftColor(BYTE bRamp, BYTE bPixel, INT iColorShift)
{
    INT v = (bPixel & 0x0F) + iColorShift;
    v = v < 0 ? 0 : (v > 15 ? 15 : v);
    return static_cast<BYTE>((bRamp & 0xF0) | v);
}

// Writes n picture pixels from src into one window row; the mode is a template argument so
// that the plain copy stays a copy.
template <QELBLITMODE mode>
static inline void QEL_RLEPutRun(const BYTE* src, LPBYTE dst, int64_t n, BYTE bColor, INT iColorShift)
{
    for (int64_t i = 0; i < n; i++)
        dst[i] = mode == kBlitPlain
                     ? src[i]
                     : QEL_ShiftColor(mode == kBlitMono ? bColor : src[i], src[i], iColorShift);
}

template <QELBLITMODE mode>
static INT QEL_RLEBlit(LPCBITMAPRLE p, SDL_Surface* lpDstSurface, QEL_POS pos, BYTE bColor, INT iColorShift)
{
    if (p == nullptr || lpDstSurface == nullptr || lpDstSurface->pixels == nullptr) return -1;
    // Clamped first, so that no shift value can overflow the sum.
    iColorShift = iColorShift < -16 ? -16 : (iColorShift > 16 ? 16 : iColorShift);
    if (QEL_RLEHasMarker(p)) p += 4;
    const DWORD width = QEL_GetLE16(p);
    const DWORD height = QEL_GetLE16(p + 2);
    p += 4;
    const uint64_t total = static_cast<uint64_t>(width) * height;
    const int64_t dx = QEL_X(pos), dy = QEL_Y(pos);
    const int64_t sw = lpDstSurface->w, sh = lpDstSurface->h, pitch = lpDstSurface->pitch;
    const LPBYTE pixels = static_cast<LPBYTE>(lpDstSurface->pixels);

    uint64_t count = 0;
    int64_t col = 0, row = 0; // picture position of `count`
    while (count < total)
    {
        const DWORD t = *p++;
        if ((t & 0x80) && t <= 0x80 + width)
        {
            const DWORD n = t - 0x80;
            count += n;
            col += n;
            row += col / width;
            col %= width;
            continue;
        }
        // A run may go on into the next rows; each piece of it within one row is clipped once.
        for (int64_t k = 0; k < static_cast<int64_t>(t);)
        {
            const int64_t y = dy + row;
            if (y >= sh) return 0; // every later pixel lies lower still
            const int64_t n = std::min<int64_t>(t - k, width - col);
            const int64_t x0 = std::max<int64_t>(dx + col, 0), x1 = std::min<int64_t>(dx + col + n, sw);
            if (y >= 0 && x0 < x1)
                QEL_RLEPutRun<mode>(p + k + (x0 - dx - col), pixels + y * pitch + x0, x1 - x0, bColor,
                                    iColorShift);
            k += n;
            col += n;
            if (col == static_cast<int64_t>(width))
            {
                col = 0;
                row++;
            }
        }
        p += t;
        count += t;
    }
    return 0;
}

INT QEL_RLEBlitToSurface(LPCBITMAPRLE lpBitmapRLE, SDL_Surface* lpDstSurface, QEL_POS pos)
{
    return QEL_RLEBlit<kBlitPlain>(lpBitmapRLE, lpDstSurface, pos, 0, 0);
}

INT QEL_RLEBlitWithColorShift(LPCBITMAPRLE lpBitmapRLE, SDL_Surface* lpDstSurface, QEL_POS pos,
                              INT iColorShift)
{
    return QEL_RLEBlit<kBlitShift>(lpBitmapRLE, lpDstSurface, pos, 0, iColorShift);
}

INT QEL_RLEBlitMonoColor(LPCBITMAPRLE lpBitmapRLE, SDL_Surface* lpDstSurface, QEL_POS pos, BYTE bColor,
                         INT iColorShift)
{
    return QEL_RLEBlit<kBlitMono>(lpBitmapRLE, lpDstSurface, pos, bColor, iColorShift);
}

INT QEL_FBPBlitToSurface(LPCBYTE lpBitmapFBP, SDL_Surface* lpDstSurface)
{
    if (lpBitmapFBP == nullptr || lpDstSurface == nullptr || lpDstSurface->pixels == nullptr) return -1;
    if (lpDstSurface->w != QEL_FBP_WIDTH || lpDstSurface->h != QEL_FBP_HEIGHT) return -1;
    const LPBYTE pixels = static_cast<LPBYTE>(lpDstSurface->pixels);
    for (int y = 0; y < QEL_FBP_HEIGHT; y++)
        memcpy(pixels + y * lpDstSurface->pitch, lpBitmapFBP + y * QEL_FBP_WIDTH, QEL_FBP_WIDTH);
    return 0;
}

WORD QEL_SpriteGetNumFrames(LPCSPRITE lpSprite)
{
    if (lpSprite == nullptr) return 0;
    return static_cast<WORD>(QEL_GetLE16(lpSprite) - 1);
}

LPCBITMAPRLE QEL_SpriteGetFrame(LPCSPRITE lpSprite, INT iFrameNum)
{
    if (lpSprite == nullptr || iFrameNum < 0) return nullptr;
    const INT n = QEL_GetLE16(lpSprite);
    if (iFrameNum >= n) return nullptr;
    const DWORD entry = QEL_GetLE16(lpSprite + iFrameNum * 2);
    return lpSprite + entry * 2;
}

// Walks a bitmap's runs as the blits do; false when the header or a run lies outside dwSize
// bytes or the runs stop short of the pixels. *lpcbUsed receives the bytes the walk covered.
static bool QEL_RLEWalk(LPCBITMAPRLE lpBitmapRLE, DWORD dwSize, DWORD* lpcbUsed)
{
    if (lpBitmapRLE == nullptr || dwSize < 4) return false;
    DWORD at = 0;
    if (QEL_RLEHasMarker(lpBitmapRLE))
    {
        if (dwSize < 8) return false;
        at = 4;
    }
    const DWORD width = QEL_GetLE16(lpBitmapRLE + at);
    const uint64_t total = static_cast<uint64_t>(width) * QEL_GetLE16(lpBitmapRLE + at + 2);
    at += 4;
    // The same walk as the blits: every control byte and literal run must be inside.
    for (uint64_t count = 0; count < total;)
    {
        if (at >= dwSize) return false;
        const DWORD t = lpBitmapRLE[at++];
        if ((t & 0x80) && t <= 0x80 + width)
        {
            count += t - 0x80;
            continue;
        }
        if (t > dwSize - at) return false;
        at += t;
        count += t;
    }
    *lpcbUsed = at;
    return true;
}

BOOL QEL_RLEIsValid(LPCBITMAPRLE lpBitmapRLE, DWORD dwSize)
{
    DWORD cbUsed;
    return QEL_RLEWalk(lpBitmapRLE, dwSize, &cbUsed) ? TRUE : FALSE;
}

BOOL QEL_SpriteIsValid(LPCSPRITE lpSprite, DWORD dwSize)
{
    if (lpSprite == nullptr || dwSize < 2) return FALSE;
    const DWORD n = QEL_GetLE16(lpSprite);
    if (n == 0 || 2 * n > dwSize) return FALSE;
    // Each distinct frame is walked once. The frames of a well-formed set do not overlap, so
    // their walks together cover the set at most once; entries that all start inside one long
    // run stream would make every walk cross it (hours for a large set), so the total is capped.
    std::vector<DWORD> offsets(n);
    for (DWORD i = 0; i < n; i++) offsets[i] = 2 * QEL_GetLE16(lpSprite + 2 * i);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    uint64_t cbWalked = 0;
    for (DWORD offset : offsets)
    {
        DWORD cbUsed;
        if (offset >= dwSize || !QEL_RLEWalk(lpSprite + offset, dwSize - offset, &cbUsed)) return FALSE;
        cbWalked += cbUsed;
        if (cbWalked > 2 * static_cast<uint64_t>(dwSize)) return FALSE;
    }
    return TRUE;
}

BOOL QEL_SpriteFramesFit(LPCSPRITE lpSprite, DWORD dwMaxWidth, DWORD dwMaxHeight)
{
    if (lpSprite == nullptr) return FALSE;
    const INT n = QEL_GetLE16(lpSprite);
    for (INT i = 0; i < n; i++)
    {
        const LPCBITMAPRLE lpFrame = QEL_SpriteGetFrame(lpSprite, i);
        if (QEL_RLEGetWidth(lpFrame) > dwMaxWidth || QEL_RLEGetHeight(lpFrame) > dwMaxHeight) return FALSE;
    }
    return TRUE;
}
