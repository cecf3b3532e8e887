// Shared scalar types, includes and build options of the engine.
#pragma once

#include <SDL.h>

#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

typedef uint16_t WORD;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef int32_t INT;
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef BYTE* LPBYTE;
typedef const BYTE* LPCBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Build options (HOLTRA_CLASSIC_BATTLE, HOLTRA_SMOOTH_ZOOM) are defined only for the sources
// that are compiled once per variant; read them with #if so a shared source that reads one
// by mistake is flagged by -Wundef.

template <typename T, size_t N> constexpr size_t QEL_countof(const T (&)[N]) { return N; }
