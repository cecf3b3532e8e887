/*
 * Finds one frame of one movie in the archive, expands it and runs its operations on a 320x200
 * picture. The data passes through two temporary buffers, compressed and expanded, and reaches the
 * pixels only after both earlier stages succeed. Nothing is remembered between calls: a frame is a
 * set of changes, so the caller must apply frames in order to the same pixels. Offsets and lengths
 * taken from the file are checked before they are used to read.
 */
#include "movie/rngframe.h"

#include "data/bytes.h"
#include "data/qelcommon.h"
#include "data/yj2.h"

#include <memory>
#include <new>

namespace
{
bool RNG_ReadAt(FILE* fp, DWORD offset, void* buffer, size_t n)
{
    // A short read counts as a failure, so callers never work on a partly filled buffer.
    return QEL_ReadAt(fp, offset, buffer, n) == n;
}

bool RNG_ReadDWord(FILE* fp, DWORD offset, DWORD* value)
{
    BYTE b[4];
    if (!RNG_ReadAt(fp, offset, b, 4)) return false;
    *value = QEL_GetLE32(b);
    return true;
}
} // namespace

INT QEL_RNGReadFrame(LPBYTE lpBuffer, UINT uiBufferSize, UINT uiRngNum, UINT uiFrameNum, FILE* fpRngMKF)
{
    if (lpBuffer == nullptr || fpRngMKF == nullptr) return -1;
    const INT iMovies = QEL_MKFGetChunkCount(fpRngMKF);
    if (uiRngNum >= static_cast<UINT>(iMovies)) return -1;
    const INT iMovieSize = QEL_MKFGetChunkSize(uiRngNum, fpRngMKF);
    if (iMovieSize <= 0) return -1;
    DWORD dwMovie;
    if (!RNG_ReadDWord(fpRngMKF, uiRngNum * 4, &dwMovie)) return -1;
    // The nested offsets are relative to the movie, which must lie inside the file.
    const uint64_t qwMovieEnd = static_cast<uint64_t>(dwMovie) + static_cast<DWORD>(iMovieSize);
    if (qwMovieEnd > QEL_FileSize(fpRngMKF)) return -1;

    DWORD dwFirst;
    if (!RNG_ReadDWord(fpRngMKF, dwMovie, &dwFirst)) return -1;
    // The first offset is also the size of the offset table, whose last entry only closes the last
    // frame. An offset of 40 means 10 entries and so 9 frames, 0 to 8. A value below 4 gives -1,
    // which the signed comparison turns into a refusal of every frame.
    const int64_t iFrames = static_cast<int64_t>(dwFirst / 4) - 1;
    if (static_cast<int64_t>(uiFrameNum) >= iFrames) return -1;
    const uint64_t qwEntry = static_cast<uint64_t>(uiFrameNum) * 4;
    // A frame needs two neighbouring entries, its begin and its end, hence 8 bytes. The count
    // above comes from the file itself, so the table is also held to the movie's real size.
    if (qwEntry + 8 > static_cast<DWORD>(iMovieSize)) return -1;

    DWORD dwBegin, dwEnd;
    if (!RNG_ReadDWord(fpRngMKF, dwMovie + static_cast<DWORD>(qwEntry), &dwBegin) ||
        !RNG_ReadDWord(fpRngMKF, dwMovie + static_cast<DWORD>(qwEntry) + 4, &dwEnd))
        return -1;
    // Equal offsets mean an empty frame, which is refused. As begin is below end, bounding the end
    // bounds both, and the length below cannot wrap.
    if (dwEnd <= dwBegin || dwEnd > static_cast<DWORD>(iMovieSize)) return -1;
    const DWORD dwLength = dwEnd - dwBegin;
    if (dwLength > QEL_RNG_FRAME_MAX || dwLength > uiBufferSize) return -1;
    if (!RNG_ReadAt(fpRngMKF, dwMovie + dwBegin, lpBuffer, dwLength)) return -1;
    return static_cast<INT>(dwLength);
}

INT QEL_RNGApplyFrame(LPCBYTE lpOps, DWORD dwSize, LPBYTE lpPixels, INT iPitch)
{
    if (lpPixels == nullptr || (lpOps == nullptr && dwSize > 0)) return -1;
    // d only grows (at most 2 x 65536 per operation), so 64 bits never wrap.
    uint64_t d = 0;
    DWORD pos = 0;
    const auto put = [&](BYTE v)
    {
        // Pixel 650 is row 2, column 10, whatever the pitch. Past the picture nothing is written,
        // but d still advances.
        if (d < QEL_RNG_PIXELS) lpPixels[(d / QEL_RNG_WIDTH) * iPitch + d % QEL_RNG_WIDTH] = v;
        d++;
    };
    // Written as a subtraction because pos never passes dwSize, whereas pos + n could wrap.
    const auto has = [&](DWORD n) { return dwSize - pos >= n; };
    const auto n16 = [&]()
    {
        // There is no bounds check here: callers must test has(2) first.
        const DWORD n = QEL_GetLE16(lpOps + pos);
        pos += 2;
        return n;
    };
    // A stream that runs out ends the frame there: nothing past the decompressed data is read.
    while (has(1))
    {
        const BYTE op = lpOps[pos++];
        DWORD n = 0;
        switch (op)
        {
            case 0x00:
            case 0x13:
                return 0;
            case 0x02:
                d += 2;
                break;
            case 0x03:
                if (!has(1)) return 1;
                // The stored count is one less than the real one: 0 skips one pair (2 pixels), 255
                // skips 256 pairs (512 pixels). Skipped pixels keep the previous picture.
                d += 2 * (lpOps[pos++] + 1);
                break;
            case 0x04:
                if (!has(2)) return 1;
                d += 2 * (static_cast<uint64_t>(n16()) + 1);
                break;
            case 0x06:
            case 0x07:
            case 0x08:
            case 0x09:
            case 0x0A:
            case 0x0B:
            case 0x0C:
                if (op == 0x0B)
                {
                    if (!has(1)) return 1;
                    n = lpOps[pos++] + 1u;
                }
                else if (op == 0x0C)
                {
                    if (!has(2)) return 1;
                    n = n16() + 1;
                }
                else
                    n = op - 5u;
                // The whole run is tested before the first write, so a copy that is cut short
                // changes nothing. Opcodes 0x06 to 0x0A give n from 1 to 5.
                if (!has(2 * n)) return 1;
                // Unlike the fill below, this loop goes on past the picture, because the source
                // bytes must be consumed for pos to reach the next opcode.
                for (DWORD k = 0; k < 2 * n; k++) put(lpOps[pos++]);
                break;
            case 0x0D:
            case 0x0E:
            case 0x0F:
            case 0x10:
            case 0x11:
            case 0x12:
                if (op == 0x11)
                {
                    if (!has(1)) return 1;
                    n = lpOps[pos++] + 1u;
                }
                else if (op == 0x12)
                {
                    if (!has(2)) return 1;
                    n = n16() + 1;
                }
                else
                    n = op - 11u;
                if (!has(2)) return 1;
                // Once past the picture nothing more can be written (d only grows): stop the run there.
                for (DWORD k = 0; k < n && d < QEL_RNG_PIXELS; k++)
                {
                    put(lpOps[pos]);
                    put(lpOps[pos + 1]);
                }
                // The pair is stored once however often it is drawn, so pos moves once, even when
                // the loop stopped early.
                pos += 2;
                break;
            default: // 0x01, 0x05 and everything above 0x13 are ignored
                break;
        }
    }
    return 1;
}

INT QEL_RNGDecodeFrame(UINT uiRngNum, UINT uiFrameNum, FILE* fpRngMKF, LPBYTE lpPixels, INT iPitch)
{
    if (lpPixels == nullptr) return -1;
    // An allocation failure becomes the result -3 instead of an exception.
    std::unique_ptr<BYTE[]> lpCompressed(new (std::nothrow) BYTE[QEL_RNG_FRAME_MAX]);
    if (!lpCompressed) return -3;
    const INT iLength =
        QEL_RNGReadFrame(lpCompressed.get(), QEL_RNG_FRAME_MAX, uiRngNum, uiFrameNum, fpRngMKF);
    if (iLength <= 0) return -1;
    std::unique_ptr<BYTE[]> lpOps(new (std::nothrow) BYTE[QEL_RNG_FRAME_MAX]);
    if (!lpOps) return -3;
    const INT iOps = DecodeYJ2Bounded(lpCompressed.get(), static_cast<DWORD>(iLength), lpOps.get(),
                                      static_cast<INT>(QEL_RNG_FRAME_MAX));
    // Zero bytes of output is not an error: the empty stream changes no pixel and
    // QEL_RNGApplyFrame returns 1.
    if (iOps < 0) return -2;
    lpCompressed.reset();
    return QEL_RNGApplyFrame(lpOps.get(), static_cast<DWORD>(iOps), lpPixels, iPitch);
}
