#include "core/util.h"

#include "audio/midi.h"
#include "core/input.h"
#include "core/main.h"
#include "core/platform.h"
#include "core/util_seam.h"

#include <cmath>
#include <cstdarg>
#include <ctime>
#include <sys/stat.h>

static INT glSeed = 0;

void UTIL_SetRandomSeedForTest(INT seed)
{
    glSeed = seed;
}
INT UTIL_GetRandomSeedForTest()
{
    return glSeed;
}

static INT UTIL_NextSeed(INT seed)
{
    // Unsigned arithmetic gives the 32-bit wrap-around without signed overflow.
    return static_cast<INT>(static_cast<DWORD>(seed) * 1664525u + 1013904223u);
}

INT lrand()
{
    if (glSeed == 0) glSeed = UTIL_NextSeed(static_cast<INT>(time(nullptr)));
    glSeed = UTIL_NextSeed(glSeed);
    return (glSeed >> 1) + 0x40000000;
}

INT RandomLong(INT from, INT to)
{
    if (from >= to) return from;
    const int64_t n = static_cast<int64_t>(to) - from + 1;
    // A range wider than the raw generator would give d = 0; each raw value then maps to itself.
    int64_t d = 2147483647LL / n;
    if (d == 0) d = 1;
    int64_t q = lrand() / d;
    if (q >= n) q = n - 1;
    return static_cast<INT>(from + q);
}

float RandomFloat(float from, float to)
{
    if (from >= to) return from;
    const double r = lrand();
    float result = static_cast<float>(from + r / (2147483648.0 / (static_cast<double>(to) - from)));
    // Rounding to single precision can land on the excluded upper bound.
    if (result >= to) result = std::nextafter(to, from);
    return result;
}

static void UTIL_PumpEvents()
{
    g_dwEventPumps++;
    // The input layer's event filter consumes every event it sees; draining with a real event
    // record (rather than only peeking) keeps the loop finite even for an event it lets through.
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
    }
}

void UTIL_Delay(unsigned int ms)
{
    const Uint32 end = SDL_GetTicks() + ms;
    UTIL_PumpEvents();
    while (static_cast<Sint32>(SDL_GetTicks() - end) < 0)
    {
        SDL_Delay(1);
        UTIL_PumpEvents();
        MIDI_CheckLoop();
    }
}

static void (*s_lpfnFatalHook)(const char*) = nullptr;

void UTIL_SetFatalHookForTest(void (*lpfnHook)(const char* lpszMessage))
{
    s_lpfnFatalHook = lpfnHook;
}

void TerminateOnError(const char* fmt, ...)
{
    static bool fTerminating = false;
    char buffer[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buffer, sizeof(buffer), fmt, ap);
    va_end(ap);

    fprintf(stderr, "\nFATAL ERROR: %s\n", buffer);
    fflush(stderr);
    if (s_lpfnFatalHook != nullptr) s_lpfnFatalHook(buffer);

    // A fatal error raised while shutting down must not recurse into the shutdown again.
    if (fTerminating) _Exit(255);
    fTerminating = true;

    PLATFORM_ShowErrorBox("FATAL ERROR", buffer);
    QEL_Shutdown();
    exit(255);
}

void* UTIL_malloc(size_t size)
{
    if (size == 0) TerminateOnError("UTIL_malloc() called with invalid buffer size: %d\n", 0);
    void* p = malloc(size);
    if (p == nullptr) TerminateOnError("UTIL_malloc() failure for %d bytes (out of memory?)\n", (int)size);
    return p;
}

void* UTIL_calloc(size_t n, size_t size)
{
    if (n == 0 || size == 0) TerminateOnError("UTIL_calloc() called with invalid parameters\n");
    void* p = calloc(n, size);
    if (p == nullptr)
        TerminateOnError("UTIL_calloc() failure for %d bytes (out of memory?)\n", (int)(n * size));
    return p;
}

FILE* UTIL_OpenRequiredFile(LPCSTR lpszFileName)
{
    FILE* fp = fopen(va("%s%s", "./", lpszFileName), "rb");
    // A folder opens for reading on some systems and would read as an empty file.
    struct stat st;
    if (fp != nullptr && (fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode)))
    {
        fclose(fp);
        fp = nullptr;
    }
    if (fp == nullptr) TerminateOnError("File not found: %s!\n", lpszFileName);
    return fp;
}

void UTIL_CloseFile(FILE* fp)
{
    if (fp != nullptr) fclose(fp);
}
