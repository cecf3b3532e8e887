// Little-endian fields of the data files, and positioned reads of an open file. Every reader
// and writer of a format goes through these, so a field is decoded one way everywhere.
#pragma once

#include "common.h"

#include <climits>
#include <vector>

constexpr WORD QEL_GetLE16(LPCBYTE p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

constexpr DWORD QEL_GetLE32(LPCBYTE p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

inline void QEL_SetLE16(LPBYTE p, WORD v)
{
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

inline void QEL_SetLE32(LPBYTE p, DWORD v)
{
    for (int i = 0; i < 4; i++) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// Appends a field to a growing file image.
inline void QEL_PutLE16(std::vector<BYTE>& out, WORD v)
{
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

inline void QEL_PutLE32(std::vector<BYTE>& out, DWORD v)
{
    for (int i = 0; i < 4; i++) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// Size of an open file, 0 when it cannot be told; a file past 4 GiB counts as 4 GiB - 1, which
// no format offset can pass. The stream position is kept.
inline DWORD QEL_FileSize(FILE* fp)
{
    if (fp == nullptr) return 0;
    const long at = ftell(fp);
    if (fseek(fp, 0, SEEK_END) != 0) return 0;
    const long size = ftell(fp);
    if (at >= 0) fseek(fp, at, SEEK_SET);
    if (size <= 0) return 0;
    return static_cast<unsigned long>(size) > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<DWORD>(size);
}

// Reads up to n bytes at an offset; the bytes the file cannot deliver read as zero. Returns the
// number of bytes that came from the file.
inline size_t QEL_ReadAt(FILE* fp, uint64_t offset, void* buffer, size_t n)
{
    memset(buffer, 0, n);
    if (fp == nullptr || offset > static_cast<uint64_t>(LONG_MAX)) return 0;
    if (fseek(fp, static_cast<long>(offset), SEEK_SET) != 0) return 0;
    return fread(buffer, 1, n, fp);
}

// The 32-bit field at an offset (zero where the file ends first).
inline DWORD QEL_ReadLE32At(FILE* fp, uint64_t offset)
{
    BYTE b[4];
    QEL_ReadAt(fp, offset, b, 4);
    return QEL_GetLE32(b);
}
