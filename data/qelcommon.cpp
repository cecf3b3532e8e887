#include "data/qelcommon.h"

#include "data/yj2.h"

#include <memory>

// Reads up to n bytes at offset; bytes the stream cannot deliver read as zero.
static void QEL_ReadAt(FILE* fp, long offset, void* buffer, size_t n)
{
    memset(buffer, 0, n);
    if (offset < 0 || fseek(fp, offset, SEEK_SET) != 0) return;
    (void)fread(buffer, 1, n, fp);
}

static DWORD QEL_ReadDWordAt(FILE* fp, long offset)
{
    BYTE b[4];
    QEL_ReadAt(fp, offset, b, 4);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
}

static DWORD QEL_FileSize(FILE* fp)
{
    if (fseek(fp, 0, SEEK_END) != 0) return 0;
    const long size = ftell(fp);
    return size < 0 ? 0 : static_cast<DWORD>(size);
}

INT QEL_MKFGetChunkCount(FILE* fp)
{
    if (fp == nullptr) return 0;
    INT count = (static_cast<INT>(QEL_ReadDWordAt(fp, 0)) - 4) / 4;
    if (count < 0) return 0;
    // An offset table cannot be longer than the file that holds it.
    const INT fit = static_cast<INT>(QEL_FileSize(fp) / 4) - 1;
    return count < fit ? count : (fit > 0 ? fit : 0);
}

// The two offsets around a chunk; false for a chunk out of range or one that cannot exist
// (decreasing offsets, or a body larger than the whole archive).
static bool QEL_MKFGetChunkSpan(DWORD uiChunkNum, FILE* fp, DWORD* start, DWORD* length)
{
    if (fp == nullptr || uiChunkNum >= static_cast<DWORD>(QEL_MKFGetChunkCount(fp))) return false;
    BYTE b[8];
    QEL_ReadAt(fp, static_cast<long>(uiChunkNum) * 4, b, 8);
    const DWORD begin = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
    const DWORD end = b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<DWORD>(b[7]) << 24);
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
    QEL_ReadAt(fp, static_cast<long>(start), lpBuffer, length);
    return static_cast<INT>(length);
}

INT QEL_MKFGetDecompressedSize(DWORD uiChunkNum, FILE* fp)
{
    if (fp == nullptr || uiChunkNum >= static_cast<DWORD>(QEL_MKFGetChunkCount(fp))) return -1;
    const DWORD start = QEL_ReadDWordAt(fp, static_cast<long>(uiChunkNum) * 4);
    return static_cast<INT>(QEL_ReadDWordAt(fp, static_cast<long>(start)));
}

INT QEL_MKFDecompressChunk(LPBYTE lpBuffer, DWORD uiBufferSize, DWORD uiChunkNum, FILE* fp)
{
    const INT len = QEL_MKFGetChunkSize(uiChunkNum, fp);
    if (len <= 0) return len;
    std::unique_ptr<BYTE[]> compressed(new (std::nothrow) BYTE[len]);
    if (!compressed) return -3;
    QEL_MKFReadChunk(compressed.get(), static_cast<DWORD>(len), uiChunkNum, fp);
    return DecodeYJ2Bounded(compressed.get(), static_cast<DWORD>(len), lpBuffer, static_cast<INT>(uiBufferSize));
}
