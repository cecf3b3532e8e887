// The executable's SDL_GetTicks and SDL_Delay take precedence over the library's for every call
// the engine makes; while the clock is off they hand the call on to SDL.
#include "tools/virtualclock.h"

#include <dlfcn.h>

#include <atomic>

namespace
{
std::atomic<bool> g_fVirtual{false};
std::atomic<Uint32> g_dwNow{0};

template <typename F> F KIT_RealSDL(const char* name)
{
    const F f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    if (f == nullptr)
    {
        fprintf(stderr, "holtra-data: %s of the SDL library not found\n", name);
        abort();
    }
    return f;
}
} // namespace

void KIT_UseVirtualClock(bool fOn)
{
    g_fVirtual = fOn;
}

extern "C" Uint32 SDLCALL SDL_GetTicks(void)
{
    typedef Uint32(SDLCALL * GETTICKS)(void);
    static const GETTICKS real = KIT_RealSDL<GETTICKS>("SDL_GetTicks");
    return g_fVirtual ? g_dwNow.load() : real();
}

extern "C" void SDLCALL SDL_Delay(Uint32 ms)
{
    typedef void(SDLCALL * DELAY)(Uint32);
    static const DELAY real = KIT_RealSDL<DELAY>("SDL_Delay");
    if (!g_fVirtual)
    {
        real(ms);
        return;
    }
    g_dwNow += ms;
}
