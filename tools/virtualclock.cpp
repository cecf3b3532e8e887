// The executable's SDL_GetTicks, SDL_Delay and SDL_PollEvent take precedence over the library's
// for every call the engine makes; while the clock is off they hand the call on to SDL.
#include "tools/virtualclock.h"

#include <dlfcn.h>

#include <atomic>

namespace
{
std::atomic<bool> g_fVirtual{false};
std::atomic<Uint32> g_dwNow{0};
Uint32 g_dwNextKey = 0;
bool g_fKeyDown = false;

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

// Nobody sits at the keyboard while the clock is virtual: a confirm key goes down and up every
// half second, so a message that waits for a key (a dying fighter's words) does not wait for ever.
extern "C" int SDLCALL SDL_PollEvent(SDL_Event* event)
{
    typedef int(SDLCALL * POLLEVENT)(SDL_Event*);
    static const POLLEVENT real = KIT_RealSDL<POLLEVENT>("SDL_PollEvent");
    if (g_fVirtual && static_cast<Sint32>(g_dwNow.load() - g_dwNextKey) >= 0)
    {
        g_fKeyDown = !g_fKeyDown;
        g_dwNextKey = g_dwNow.load() + 250;
        SDL_Event key{};
        key.key.type = g_fKeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        key.key.state = g_fKeyDown ? SDL_PRESSED : SDL_RELEASED;
        key.key.keysym.sym = SDLK_RETURN;
        const SDL_EventFilter filter = SDL_GetEventFilter();
        if (filter == nullptr || filter(&key)) SDL_PushEvent(&key);
    }
    return real(event);
}
