#include "tests/gameflow.h"

#include <dlfcn.h>

#include <atomic>
#include <map>

namespace
{

struct GAMEFLOWSTOP
{
    bool fTimedOut;
};

// The clock runs on 64 bits so scheduled times keep their order across the wrap of the 32-bit
// ticks. Read from any thread (SDL's audio thread may ask for the time); moved by the game thread.
std::atomic<int64_t> g_qwNow{0};
std::multimap<int64_t, SDL_Event> g_Events;
std::multimap<int64_t, std::function<void()>> g_Checkpoints;
bool g_fLimit = false;
int64_t g_qwLimit = 0;

// A 32-bit time as the point of the 64-bit clock nearest to now.
int64_t GAMEFLOW_Point(Uint32 dwTicks)
{
    const int64_t now = g_qwNow;
    return now + static_cast<Sint32>(dwTicks - static_cast<Uint32>(now));
}

typedef int(SDLCALL* POLLEVENT)(SDL_Event*);

POLLEVENT GAMEFLOW_RealPollEvent()
{
    static const POLLEVENT real = reinterpret_cast<POLLEVENT>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    if (real == nullptr)
    {
        fprintf(stderr, "gameflow: SDL_PollEvent of the SDL library not found\n");
        abort();
    }
    return real;
}

// What SDL does with a device event while pumping: the installed filter decides whether it is
// queued.
void GAMEFLOW_FeedDueEvents()
{
    while (!g_Events.empty() && g_Events.begin()->first <= g_qwNow)
    {
        SDL_Event event = g_Events.begin()->second;
        g_Events.erase(g_Events.begin());
        const SDL_EventFilter filter = SDL_GetEventFilter();
        if (filter == nullptr || filter(&event)) SDL_PushEvent(&event);
    }
}

SDL_Event GAMEFLOW_MakeKey(Uint8 type, SDLKey key, SDLMod mod)
{
    SDL_Event event{};
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

} // namespace

extern "C" Uint32 SDLCALL SDL_GetTicks(void)
{
    return static_cast<Uint32>(g_qwNow);
}

extern "C" void SDLCALL SDL_Delay(Uint32 ms)
{
    while (!g_Checkpoints.empty() && g_Checkpoints.begin()->first <= g_qwNow)
    {
        // Taken off first: a checkpoint may stop the run or schedule more.
        const std::function<void()> fn = std::move(g_Checkpoints.begin()->second);
        g_Checkpoints.erase(g_Checkpoints.begin());
        fn();
    }
    g_qwNow += ms;
    if (g_fLimit && g_qwNow > g_qwLimit) throw GAMEFLOWSTOP{true};
}

extern "C" int SDLCALL SDL_PollEvent(SDL_Event* event)
{
    GAMEFLOW_FeedDueEvents();
    return GAMEFLOW_RealPollEvent()(event);
}

void GAMEFLOW_Reset(Uint32 dwTicks)
{
    g_qwNow = dwTicks;
    g_Events.clear();
    g_Checkpoints.clear();
    g_fLimit = false;
}

Uint32 GAMEFLOW_Now()
{
    return static_cast<Uint32>(g_qwNow);
}

size_t GAMEFLOW_PendingEvents()
{
    return g_Events.size();
}

void GAMEFLOW_Event(Uint32 dwAt, const SDL_Event& event)
{
    g_Events.emplace(GAMEFLOW_Point(dwAt), event);
}

void GAMEFLOW_KeyDown(Uint32 dwAt, SDLKey key, SDLMod mod)
{
    GAMEFLOW_Event(dwAt, GAMEFLOW_MakeKey(SDL_KEYDOWN, key, mod));
}

void GAMEFLOW_KeyUp(Uint32 dwAt, SDLKey key, SDLMod mod)
{
    GAMEFLOW_Event(dwAt, GAMEFLOW_MakeKey(SDL_KEYUP, key, mod));
}

void GAMEFLOW_Press(Uint32 dwAt, SDLKey key, Uint32 dwHold, SDLMod mod)
{
    GAMEFLOW_KeyDown(dwAt, key, mod);
    GAMEFLOW_KeyUp(dwAt + dwHold, key, mod);
}

void GAMEFLOW_Checkpoint(Uint32 dwAt, std::function<void()> fn)
{
    g_Checkpoints.emplace(GAMEFLOW_Point(dwAt), std::move(fn));
}

void GAMEFLOW_Stop()
{
    throw GAMEFLOWSTOP{false};
}

void GAMEFLOW_PressKeys(const std::vector<SDLKey>& keys, Uint32 dwFirst, Uint32 dwApart)
{
    for (size_t i = 0; i < keys.size(); i++)
        GAMEFLOW_Press(dwFirst + static_cast<Uint32>(i) * dwApart, keys[i]);
}

GAMEFLOWRESULT GAMEFLOW_Run(const std::function<void()>& fn, Uint32 dwLimit)
{
    g_fLimit = true;
    g_qwLimit = GAMEFLOW_Point(dwLimit);
    GAMEFLOWRESULT result = kGameFlowReturned;
    try
    {
        fn();
    }
    catch (const GAMEFLOWSTOP& stop)
    {
        result = stop.fTimedOut ? kGameFlowTimedOut : kGameFlowStopped;
    }
    g_fLimit = false;
    return result;
}
