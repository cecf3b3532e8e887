// Scripts from the input against the demo data set on the game-flow driver's virtual clock: a
// script table of up to 96 entries and a few event objects, one trigger script, then a bounded
// number of world frames (auto scripts, touch triggers, scene enter scripts). The engine's fatal
// messages for scripts it refuses are expected outcomes and end only that input; memory errors
// and hangs are faults.
#include "core/play.h"
#include "data/global.h"
#include "fuzz/fuzzgame.h"
#include "scene/script.h"

#include <cstring>
#include <vector>

namespace
{
constexpr int kMaxEntries = 96;
constexpr int kObjects = 6;
constexpr int kFrames = 30;
// Virtual ms for one input: long waits and fades are cut short, since a second of fading costs
// more real time than one of exploring.
constexpr Uint32 kLimit = 20000;

WORD FUZZ_Word(const uint8_t*& p, const uint8_t* end)
{
    WORD w = 0;
    if (p < end) w = *p++;
    if (p < end) w = static_cast<WORD>(w | *p++ << 8);
    return w;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZGAME_Start(HOLTRA_BINARY_DIR "/demo-data");
    GAMEDATA& g = gpGlobals->g;
    static const LPSCRIPTENTRY lpDemoScript = g.lprgScriptEntry;
    static const int nDemoScript = g.nScriptEntry;
    static const LPEVENTOBJECT lpDemoObjects = g.lprgEventObject;
    static const int nDemoObjects = g.nEventObject;
    const uint8_t *p = data, *end = data + size;

    // Event objects: position, trigger and auto script, state, direction from the first bytes.
    std::vector<EVENTOBJECT> objects(kObjects);
    for (EVENTOBJECT& o : objects)
    {
        o.x = static_cast<WORD>(FUZZ_Word(p, end) & 0x7FF);
        o.y = static_cast<WORD>(FUZZ_Word(p, end) & 0x7FF);
        o.wTriggerScript = static_cast<WORD>(FUZZ_Word(p, end) % kMaxEntries);
        o.wAutoScript = static_cast<WORD>(FUZZ_Word(p, end) % kMaxEntries);
        o.sState = static_cast<SHORT>(FUZZ_Word(p, end) % 4);
    }
    std::vector<SCRIPTENTRY> table(1);
    while (p < end && table.size() < kMaxEntries)
    {
        SCRIPTENTRY e;
        e.wOperation = FUZZ_Word(p, end);
        // Small opcodes mostly, so the inputs reach the instructions rather than the refusal.
        if (e.wOperation != 0xFFFF) e.wOperation %= 0x00A8;
        // The credits end the process, a game over reloads: neither is a script fault.
        if (e.wOperation == 0x00A0 || e.wOperation == 0x004E) e.wOperation = 0x0001;
        for (WORD& w : e.rgwOperand) w = FUZZ_Word(p, end);
        table.push_back(e);
    }

    // The input's tables, in heap blocks like the engine's own.
    auto* lpScript = static_cast<LPSCRIPTENTRY>(malloc(table.size() * sizeof(SCRIPTENTRY)));
    auto* lpObjects = static_cast<LPEVENTOBJECT>(malloc(objects.size() * sizeof(EVENTOBJECT)));
    memcpy(lpScript, table.data(), table.size() * sizeof(SCRIPTENTRY));
    memcpy(lpObjects, objects.data(), objects.size() * sizeof(EVENTOBJECT));
    g.lprgScriptEntry = lpScript;
    g.nScriptEntry = static_cast<int>(table.size());
    g.lprgEventObject = lpObjects;
    g.nEventObject = kObjects;
    gpGlobals->wNumScene = 1;
    g.rgScene[0].wEventObjectIndex = 0;
    g.rgScene[1].wEventObjectIndex = kObjects;
    g.rgScene[0].wScriptOnEnter = 0;
    gpGlobals->fEnteringScene = gpGlobals->fGameStart = FALSE;

    FUZZGAME_Run(
        [&]
        {
            EVENTOBJECT& first = g.lprgEventObject[0];
            first.wTriggerScript = QEL_RunTriggerScript(first.wTriggerScript, 1);
            for (int frame = 0; frame < kFrames; frame++) QEL_GameUpdate(TRUE);
        },
        kLimit);

    g.lprgScriptEntry = lpDemoScript;
    g.nScriptEntry = nDemoScript;
    g.lprgEventObject = lpDemoObjects;
    g.nEventObject = nDemoObjects;
    free(lpScript);
    free(lpObjects);
    FUZZGAME_Run([] { QEL_InitGameData(0); }, 60000);
    return 0;
}
