// Plays a scenario on the game-flow driver: a fresh play folder beside the output pictures,
// keys through the real event filter, checks at their virtual times, and the verdict.
//
// A run ends in one of three ways. The start function returns: the "end" steps run, the
// engine shuts down and the runner returns normally. A "stop" (or the last timed step) is
// reached while the engine is inside its loops: the "end" steps run right there, the engine is
// shut down and the process leaves with _exit, because unwinding the engine's frames would only
// leak what they hold. The game ends the process itself (quitting, a fatal error): exit() below
// gives the verdict.
#include "core/game.h"
#include "core/game_seam.h"
#include "core/main.h"
#include "core/util_seam.h"
#include "data/global.h"
#include "tests/gameflow.h"
#include "tests/scenario/scenario.h"
#include "tools/kit/png.h"
#include "video/video.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace
{

struct RUNSTATE
{
    const SCENARIO* lpScenario = nullptr;
    const SCENARIOOPTIONS* lpOptions = nullptr;
    std::string strOut;         // OUT/NAME
    std::string strLastPicture; // the picture saved last, named in failure messages
    std::vector<bool> rgDone;   // per step
    std::vector<Uint32> rgAt;   // per step: when it was scheduled (kNotYet before its segment)
    int iLastSegment = 0;
    bool fExitExpected = false;  // an "expect exit" step: the game ends the run
    bool fWaitForReturn = false; // "end" steps: the start function ends the run
    DWORD dwFrameAtPress = 0;    // the exploration frame of the last repeated press
    int nFailures = 0;
    bool fRunning = false;
};

constexpr Uint32 kNotYet = UINT32_MAX;

RUNSTATE g_Run;

void Fail(const SCENARIOSTEP* lpStep, const std::string& strWhat)
{
    g_Run.nFailures++;
    const SCENARIO& sc = *g_Run.lpScenario;
    if (lpStep != nullptr)
        printf("%s/%s.txt:%d: %s\n", sc.strDir.c_str(), sc.strName.c_str(), lpStep->iLine,
               lpStep->strText.c_str());
    else
        printf("%s/%s.txt: ", sc.strDir.c_str(), sc.strName.c_str());
    printf("  %s (at t=%u)\n", strWhat.c_str(), GAMEFLOW_Now());
    if (!g_Run.strLastPicture.empty()) printf("  last picture: %s\n", g_Run.strLastPicture.c_str());
    fflush(stdout);
}

KITPNG ScreenPicture()
{
    KITPNG png;
    png.iWidth = gpScreen->w;
    png.iHeight = gpScreen->h;
    png.fIndexed = true;
    for (int y = 0; y < gpScreen->h; y++)
    {
        const BYTE* row = static_cast<const BYTE*>(gpScreen->pixels) + y * gpScreen->pitch;
        png.pixels.insert(png.pixels.end(), row, row + gpScreen->w);
    }
    const SDL_Color* pal = VIDEO_GetPalette();
    png.palette.assign(pal, pal + 256);
    png.paletteAlpha.assign(256, 255);
    return png;
}

// The window as the player sees it: true colour at the window's size.
KITPNG WindowPicture()
{
    KITPNG png;
    png.iWidth = gpScreenReal->w;
    png.iHeight = gpScreenReal->h;
    const int bpp = gpScreenReal->format->BytesPerPixel;
    for (int y = 0; y < gpScreenReal->h; y++)
    {
        const Uint8* row = static_cast<const Uint8*>(gpScreenReal->pixels) + y * gpScreenReal->pitch;
        for (int x = 0; x < gpScreenReal->w; x++)
        {
            Uint32 v = 0;
            memcpy(&v, row + x * bpp, static_cast<size_t>(bpp));
            Uint8 rgb[3];
            SDL_GetRGB(v, gpScreenReal->format, &rgb[0], &rgb[1], &rgb[2]);
            png.pixels.insert(png.pixels.end(), {rgb[0], rgb[1], rgb[2], 255});
        }
    }
    return png;
}

bool SavePicture(const SCENARIOSTEP& st, const std::string& strPath, const KITPNG& png)
{
    std::string error;
    if (!KIT_WritePNG(strPath, png, &error))
    {
        Fail(&st, "cannot write " + strPath + ": " + error);
        return false;
    }
    return true;
}

// Pixels and palette must match exactly; the message names the first difference.
void CompareGolden(const SCENARIOSTEP& st, const KITPNG& actual)
{
    const std::string strGolden = g_Run.lpOptions->strGolden + "/" + st.rgNames[0] + ".png";
    if (g_Run.lpOptions->fUpdateGolden)
    {
        if (SavePicture(st, strGolden, actual)) printf("wrote %s\n", strGolden.c_str());
        return;
    }
    KITPNG want;
    std::string error;
    if (!KIT_ReadPNG(strGolden, &want, &error))
    {
        Fail(&st, "no golden picture " + strGolden + " (" + error + "); HOLTRA_GOLDEN_UPDATE=1 writes it");
        return;
    }
    if (want.fIndexed != actual.fIndexed || want.iWidth != actual.iWidth || want.iHeight != actual.iHeight)
    {
        Fail(&st, "golden picture " + strGolden + " is not " +
                      (actual.fIndexed ? "an indexed " : "a true-colour ") + std::to_string(actual.iWidth) +
                      "x" + std::to_string(actual.iHeight) + " picture");
        return;
    }
    // Indexed pictures compare one byte a pixel, true-colour ones four.
    const size_t nBytes = actual.fIndexed ? 1 : 4;
    auto pixel = [&](const KITPNG& png, size_t i)
    {
        long long v = 0;
        for (size_t b = 0; b < nBytes; b++) v = (v << 8) | png.pixels[i * nBytes + b];
        return nBytes == 1 ? v : v >> 8; // RGB without the alpha
    };
    size_t nDiff = 0, iFirst = 0;
    for (size_t i = 0; i < actual.pixels.size() / nBytes; i++)
        if (pixel(want, i) != pixel(actual, i) && nDiff++ == 0) iFirst = i;
    if (nDiff > 0)
    {
        const int x = static_cast<int>(iFirst % actual.iWidth), y = static_cast<int>(iFirst / actual.iWidth);
        char msg[64];
        snprintf(msg, sizeof(msg),
                 actual.fIndexed ? "expected %lld, got %lld" : "expected %06llX, got %06llX",
                 pixel(want, iFirst), pixel(actual, iFirst));
        Fail(&st, std::string(actual.fIndexed ? "screen" : "window") + " differs from " + strGolden + " in " +
                      std::to_string(nDiff) + " pixels; first at (" + std::to_string(x) + ", " +
                      std::to_string(y) + "): " + msg);
        return;
    }
    if (!actual.fIndexed) return;
    want.palette.resize(256);
    for (int i = 0; i < 256; i++)
    {
        const SDL_Color &a = want.palette[i], &b = actual.palette[i];
        if (a.r != b.r || a.g != b.g || a.b != b.b)
        {
            char msg[160];
            snprintf(msg, sizeof(msg),
                     "palette differs from the golden picture at colour %d: expected %02X%02X%02X, got "
                     "%02X%02X%02X",
                     i, a.r, a.g, a.b, b.r, b.g, b.b);
            Fail(&st, msg);
            return;
        }
    }
}

bool IsExitStep(const SCENARIOSTEP& st)
{
    return st.kind == kStepExpect && st.rgNames[0] == "exit";
}

bool Compare(long long a, const std::string& op, long long b)
{
    if (op == "=") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    return a >= b;
}

void Execute(size_t iStep)
{
    const SCENARIOSTEP& st = g_Run.lpScenario->rgSteps[iStep];
    g_Run.rgDone[iStep] = true;
    std::string error;
    switch (st.kind)
    {
        case kStepShot:
        case kStepGolden:
        {
            if (gpScreen == nullptr) return Fail(&st, "no screen to save");
            const KITPNG png = ScreenPicture();
            const std::string strPath = g_Run.strOut + "/" + st.rgNames[0] + ".png";
            if (SavePicture(st, strPath, png)) g_Run.strLastPicture = strPath;
            if (st.kind == kStepGolden) CompareGolden(st, png);
            return;
        }
        case kStepWindow:
        {
            if (gpScreenReal == nullptr) return Fail(&st, "no window to save");
            const KITPNG png = WindowPicture();
            const std::string strPath = g_Run.strOut + "/" + st.rgNames[0] + ".png";
            if (SavePicture(st, strPath, png)) g_Run.strLastPicture = strPath;
            CompareGolden(st, png);
            return;
        }
        case kStepDump:
        {
            printf("line %d, t=%u:", st.iLine, GAMEFLOW_Now());
            for (const std::string& name : st.rgNames)
            {
                long long v = 0;
                if (SCENARIO_GetValue(name, &v, &error))
                    printf(" %s=%lld", name.c_str(), v);
                else
                    printf(" %s=(%s)", name.c_str(), error.c_str());
            }
            printf("\n");
            fflush(stdout);
            return;
        }
        case kStepExpect:
        {
            long long v = 0;
            if (!SCENARIO_GetValue(st.rgNames[0], &v, &error)) return Fail(&st, st.rgNames[0] + ": " + error);
            if (!Compare(v, st.strOp, st.llValue))
                Fail(&st, "expected " + st.rgNames[0] + " " + st.strOp + " " + std::to_string(st.llValue) +
                              ", got " + std::to_string(v));
            return;
        }
        case kStepSet:
            if (!SCENARIO_SetValue(st.rgNames[0], st.llValue, &error))
                Fail(&st, st.rgNames[0] + ": " + error);
            return;
        default:
            return;
    }
}

void RunEndSteps()
{
    const SCENARIO& sc = *g_Run.lpScenario;
    for (size_t i = 0; i < sc.rgSteps.size(); i++)
        if (sc.rgSteps[i].fAtEnd) Execute(i);
}

int Verdict()
{
    const SCENARIO& sc = *g_Run.lpScenario;
    // The game time the run took; the playthrough's benchmark reads it.
    if (g_Run.nFailures == 0)
        printf("scenario %s passed in the %s build after %u ms of game time\n", sc.strName.c_str(),
               SCENARIO_BuildName(), GAMEFLOW_Now());
    else
        printf("scenario %s FAILED in the %s build: %d problem(s); pictures in %s\n", sc.strName.c_str(),
               SCENARIO_BuildName(), g_Run.nFailures, g_Run.strOut.c_str());
    fflush(stdout);
    return g_Run.nFailures == 0 ? 0 : 1;
}

// The run ends inside the engine's loops: finish without unwinding them.
[[noreturn]] void StopHere()
{
    RunEndSteps();
    g_Run.fRunning = false;
    QEL_Shutdown();
    _exit(Verdict());
}

void Prelude()
{
    // A stage that fails ends the process through the engine's fatal error.
    QEL_Startup({g_Run.lpScenario->wWindowWidth, g_Run.lpScenario->wWindowHeight, FALSE, FALSE});
    std::string error;
    for (const SCENARIOPRELUDE& p : g_Run.lpScenario->rgPrelude)
    {
        if (!p.fCall)
        {
            if (!SCENARIO_SetValue(p.strName, p.llValue, &error))
                printf("%s:%d: %s: %s\n", g_Run.lpScenario->strName.c_str(), p.iLine, p.strName.c_str(),
                       error.c_str());
            continue;
        }
        SCENARIO_ClearResult();
        SCENARIO_SetResult(SCENARIO_FindCall(p.strName)->fn(p.rgArgs));
    }
}

// The condition of an until: a named value resolved once per wait, or the exploration frames
// run since dwFrameFrom. *lpWhat tells what was found.
struct CONDITION
{
    const SCENARIOSTEP* lpStep;
    const SCENARIOVALUE* lpValue;
    std::vector<long long> rgIndex;
};

CONDITION Condition(const SCENARIOSTEP& st)
{
    CONDITION c{&st, nullptr, {}};
    if (!st.fRoaming) c.lpValue = SCENARIO_FindValue(st.rgNames[0], &c.rgIndex);
    return c;
}

// Frames of the exploration loop itself: the frames a script's wait or fade runs do not count.
DWORD ExplorationFrame()
{
    return QEL_FramesStartedForTest();
}

bool Holds(const CONDITION& c, DWORD dwFrameFrom, std::string* lpWhat)
{
    const SCENARIOSTEP& st = *c.lpStep;
    if (st.fRoaming)
    {
        const DWORD n = ExplorationFrame() - dwFrameFrom;
        *lpWhat = std::to_string(n) + " exploration frame(s) ran";
        return n >= 2;
    }
    long long v = 0;
    std::string error;
    if (!c.lpValue->get(c.rgIndex, &v, &error))
    {
        *lpWhat = st.rgNames[0] + ": " + error;
        return false;
    }
    *lpWhat = st.rgNames[0] + " is " + std::to_string(v);
    return Compare(v, st.strOp, st.llValue);
}

void ScheduleSegment(int iSegment, Uint32 dwBase);

[[noreturn]] void GaveUp(size_t iStep, const std::string& strWhat)
{
    const SCENARIOSTEP& st = g_Run.lpScenario->rgSteps[iStep];
    g_Run.rgDone[iStep] = true;
    Fail(&st, "not met within " + std::to_string(st.dwWithin) + " ms: " + strWhat);
    StopHere();
}

// An until step: checked every millisecond of the clock until it holds or its time is up.
void Wait(size_t iStep, const CONDITION& c, Uint32 dwDeadline, DWORD dwFrameFrom)
{
    std::string what;
    if (Holds(c, dwFrameFrom, &what))
    {
        g_Run.rgDone[iStep] = true;
        ScheduleSegment(c.lpStep->iSegment + 1, GAMEFLOW_Now());
        return;
    }
    if (static_cast<Sint32>(GAMEFLOW_Now() - dwDeadline) >= 0) GaveUp(iStep, what);
    GAMEFLOW_Checkpoint(GAMEFLOW_Now() + 1, [=] { Wait(iStep, c, dwDeadline, dwFrameFrom); });
}

// A press repeated until: the condition is looked at before each press after the first, so no
// press follows the one that made it hold.
void Repeat(size_t iStep, const CONDITION& c, Uint32 dwDeadline, bool fFirst)
{
    const SCENARIOSTEP& st = *c.lpStep;
    std::string what;
    if (!fFirst && Holds(c, g_Run.dwFrameAtPress, &what))
    {
        g_Run.rgDone[iStep] = true;
        ScheduleSegment(st.iSegment + 1, GAMEFLOW_Now());
        return;
    }
    if (!fFirst && static_cast<Sint32>(GAMEFLOW_Now() - dwDeadline) >= 0) GaveUp(iStep, what);
    GAMEFLOW_Press(GAMEFLOW_Now(), st.key, st.dwHold, st.mod);
    g_Run.dwFrameAtPress = ExplorationFrame();
    GAMEFLOW_Checkpoint(GAMEFLOW_Now() + st.dwEvery, [=] { Repeat(iStep, c, dwDeadline, false); });
}

// The party leader's map position, or -1 without a game.
std::pair<long long, long long> PartyPosition()
{
    long long x = -1, y = -1;
    std::string error;
    if (!SCENARIO_GetValue("party.x", &x, &error) || !SCENARIO_GetValue("party.y", &y, &error)) return {-1, -1};
    return {x, y};
}

// A walk: one of its keys held at a time, the next one as soon as the party has taken a step,
// looked at every millisecond like an until. A key held for three frames of the exploration
// loop without a step gives way to the next one, or is pressed again when it is the only one,
// as a player would: the way may be blocked, and a script's fade forgets the keys held while
// it runs (a dialog or a fade stops those frames, so no key reaches them).
constexpr DWORD kWalkRepressFrames = 3;

void Walk(size_t iStep, const CONDITION& c, Uint32 dwDeadline, DWORD dwFrameFrom, size_t iKey,
          std::pair<long long, long long> from, DWORD dwPressed)
{
    const SCENARIOSTEP& st = *c.lpStep;
    const Uint32 now = GAMEFLOW_Now();
    std::string what;
    if (Holds(c, dwFrameFrom, &what))
    {
        GAMEFLOW_KeyUp(now, st.rgWalkKeys[iKey]);
        g_Run.rgDone[iStep] = true;
        ScheduleSegment(st.iSegment + 1, now);
        return;
    }
    if (static_cast<Sint32>(now - dwDeadline) >= 0)
    {
        GAMEFLOW_KeyUp(now, st.rgWalkKeys[iKey]);
        GaveUp(iStep, what + " (the party at " + std::to_string(from.first) + ", " + std::to_string(from.second) +
                          ")");
    }
    const std::pair<long long, long long> at = PartyPosition();
    if ((at != from && st.rgWalkKeys.size() > 1) || ExplorationFrame() - dwPressed >= kWalkRepressFrames)
    {
        GAMEFLOW_KeyUp(now, st.rgWalkKeys[iKey]);
        iKey = (iKey + 1) % st.rgWalkKeys.size();
        GAMEFLOW_KeyDown(now + 1, st.rgWalkKeys[iKey]);
        dwPressed = ExplorationFrame();
    }
    else if (at != from)
    {
        dwPressed = ExplorationFrame();
    }
    GAMEFLOW_Checkpoint(now + 1, [=] { Walk(iStep, c, dwDeadline, dwFrameFrom, iKey, at, dwPressed); });
}

// Schedules the steps of one segment, timed from dwBase: the first from the start, each later
// one from the moment the until before it held. The last segment ends the run after its last
// step, unless the game is expected to end the process or "end" steps wait for the start
// function to return.
void ScheduleSegment(int iSegment, Uint32 dwBase)
{
    const SCENARIO& sc = *g_Run.lpScenario;
    Uint32 dwEnd = dwBase;
    for (size_t i = 0; i < sc.rgSteps.size(); i++)
    {
        const SCENARIOSTEP& st = sc.rgSteps[i];
        if (st.fAtEnd || st.iSegment != iSegment) continue;
        const Uint32 at = dwBase + st.dwAt;
        g_Run.rgAt[i] = at;
        if (st.kind != kStepStop) dwEnd = std::max(dwEnd, at);
        if (IsExitStep(st)) continue; // checked when the game ends the process
        if (st.fUntil)
        {
            const CONDITION c = Condition(st);
            if (st.kind == kStepUntil)
                GAMEFLOW_Checkpoint(at, [=] { Wait(i, c, at + st.dwWithin, ExplorationFrame()); });
            else if (st.kind == kStepWalk)
                GAMEFLOW_Checkpoint(at,
                                    [=]
                                    {
                                        GAMEFLOW_KeyDown(at, st.rgWalkKeys[0]);
                                        Walk(i, c, at + st.dwWithin, ExplorationFrame(), 0, PartyPosition(),
                                             ExplorationFrame());
                                    });
            else
                GAMEFLOW_Checkpoint(at, [=] { Repeat(i, c, at + st.dwWithin, true); });
            continue;
        }
        switch (st.kind)
        {
            case kStepPress:
                GAMEFLOW_Press(at, st.key, st.dwHold, st.mod);
                g_Run.rgDone[i] = true;
                dwEnd = std::max(dwEnd, at + st.dwHold);
                break;
            case kStepHold:
            case kStepRelease:
                (st.kind == kStepHold ? GAMEFLOW_KeyDown : GAMEFLOW_KeyUp)(at, st.key, st.mod);
                g_Run.rgDone[i] = true;
                break;
            case kStepStop:
                GAMEFLOW_Checkpoint(at, [] { StopHere(); });
                break;
            default:
                GAMEFLOW_Checkpoint(at, [i] { Execute(i); });
                break;
        }
    }
    if (iSegment == g_Run.iLastSegment && !g_Run.fExitExpected && !g_Run.fWaitForReturn)
        GAMEFLOW_Checkpoint(dwEnd, [] { StopHere(); });
}

// The virtual time the steps take when every until holds only at the end of its time.
Uint32 LongestRun()
{
    const SCENARIO& sc = *g_Run.lpScenario;
    std::vector<Uint32> rgSpan(static_cast<size_t>(g_Run.iLastSegment) + 1, 0);
    for (const SCENARIOSTEP& st : sc.rgSteps)
    {
        if (st.fAtEnd) continue;
        Uint32& span = rgSpan[static_cast<size_t>(st.iSegment)];
        span = std::max(span, st.dwAt + (st.kind == kStepPress ? st.dwHold : 0) + (st.fUntil ? st.dwWithin : 0));
    }
    Uint32 dwTotal = 0;
    for (Uint32 span : rgSpan) dwTotal += span;
    return dwTotal;
}

bool PreparePlayFolder(std::string* lpError)
{
    const SCENARIO& sc = *g_Run.lpScenario;
    std::error_code ec;
    fs::remove_all(g_Run.strOut, ec);
    const fs::path play = fs::path(g_Run.strOut) / "play";
    fs::create_directories(play, ec);
    if (ec) return *lpError = "cannot make " + play.string(), false;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::absolute(g_Run.lpOptions->strData), ec))
    {
        const std::string name = e.path().filename().string();
        if (e.path().extension() == ".rpg" || name.rfind("scrn", 0) == 0) continue;
        fs::create_symlink(e.path(), play / name, ec);
        if (ec) return *lpError = "cannot link " + name, false;
    }
    if (ec) return *lpError = "cannot read the data set " + g_Run.lpOptions->strData, false;
    for (const SCENARIOSLOT& s : sc.rgSlots)
    {
        const fs::path slot = play / (std::to_string(s.iSlot) + ".rpg");
        if (!s.strFrom.empty())
        {
            // The other scenario ran before this one (the tests make it a fixture of this one).
            const fs::path from = fs::path(g_Run.lpOptions->strOut) / s.strFrom / "play" /
                                  (std::to_string(s.iFromSlot) + ".rpg");
            fs::copy_file(from, slot, ec);
            if (ec) return *lpError = "no slot file " + from.string() + ": run scenario " + s.strFrom + " first", false;
            continue;
        }
        if (s.strFile.empty())
        {
            // Only the counter, which the slot chooser shows; the game refuses to load it.
            FILE* fp = fopen(slot.c_str(), "wb");
            const BYTE b[2] = {static_cast<BYTE>(s.wSavedTimes & 0xFF),
                               static_cast<BYTE>(s.wSavedTimes >> 8)};
            const bool fOK = fp != nullptr && fwrite(b, 1, 2, fp) == 2;
            if (fp != nullptr) fclose(fp);
            if (!fOK) return *lpError = "cannot write " + slot.string(), false;
            continue;
        }
        fs::copy_file(fs::path(sc.strDir) / s.strFile, slot, ec);
        if (ec) return *lpError = "cannot copy slot file " + s.strFile, false;
    }
    // The players' settings come from the run's own folder: the scenario's file, or none.
    const fs::path config = fs::path(g_Run.strOut) / "config";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (!sc.strSettings.empty())
    {
        fs::create_directories(config / "holtra", ec);
        fs::copy_file(fs::path(sc.strDir) / sc.strSettings, config / "holtra" / "settings.ini", ec);
        if (ec) return *lpError = "cannot copy settings file " + sc.strSettings, false;
    }
    if (chdir(play.c_str()) != 0) return *lpError = "cannot enter " + play.string(), false;
    return true;
}

} // namespace

// The game ends the process: an "expect exit" step at or before this time must allow it, with
// this status.
extern "C" void exit(int status) noexcept
{
    typedef void (*EXITFN)(int);
    static const EXITFN real = reinterpret_cast<EXITFN>(dlsym(RTLD_NEXT, "exit"));
    if (g_Run.fRunning)
    {
        g_Run.fRunning = false;
        const std::vector<SCENARIOSTEP>& steps = g_Run.lpScenario->rgSteps;
        const SCENARIOSTEP* lpExpect = nullptr;
        for (size_t i = 0; i < steps.size(); i++)
            if (IsExitStep(steps[i]) && g_Run.rgAt[i] <= GAMEFLOW_Now())
            {
                lpExpect = &steps[i];
                g_Run.rgDone[i] = true;
            }
        if (lpExpect == nullptr)
            Fail(nullptr, "the game ended the process with status " + std::to_string(status));
        else if (lpExpect->llValue != status)
            Fail(lpExpect, "the game exited with status " + std::to_string(status));
        for (size_t i = 0; i < steps.size(); i++)
            if (!g_Run.rgDone[i] && !steps[i].fAtEnd) Fail(&steps[i], "not reached: the game ended first");
        status = Verdict();
    }
    real(status);
    __builtin_unreachable();
}

const char* SCENARIO_BuildName()
{
#if HOLTRA_CLASSIC_BATTLE
    return "classic";
#elif HOLTRA_SMOOTH_ZOOM
    return "zoom";
#else
    return "stretch";
#endif
}

int SCENARIO_Run(const SCENARIO& sc, const SCENARIOOPTIONS& options)
{
    if (!sc.rgBuilds.empty() &&
        std::find(sc.rgBuilds.begin(), sc.rgBuilds.end(), SCENARIO_BuildName()) == sc.rgBuilds.end())
    {
        printf("scenario %s is not for the %s build\n", sc.strName.c_str(), SCENARIO_BuildName());
        return 77;
    }
    g_Run.lpScenario = &sc;
    g_Run.lpOptions = &options;
    g_Run.strOut = options.strOut + "/" + sc.strName;
    g_Run.rgDone.assign(sc.rgSteps.size(), false);
    std::string error;
    if (!PreparePlayFolder(&error))
    {
        Fail(nullptr, error);
        return Verdict();
    }

    GAMEFLOW_Reset(0);
    UTIL_SetRandomSeedForTest(sc.iSeed);
    if (sc.start == kStartLoad)
    {
        // The opening menu reads keys once its picture has faded in (0.6 s): load, then the
        // slot, counted down from the first.
        GAMEFLOW_Press(800, SDLK_DOWN);
        GAMEFLOW_Press(1000, SDLK_RETURN);
        Uint32 t = 1200;
        for (int i = 1; i < sc.iLoadSlot; i++, t += 200) GAMEFLOW_Press(t, SDLK_DOWN);
        GAMEFLOW_Press(t, SDLK_RETURN);
    }
    g_Run.fExitExpected = std::any_of(sc.rgSteps.begin(), sc.rgSteps.end(), IsExitStep);
    g_Run.fWaitForReturn =
        std::any_of(sc.rgSteps.begin(), sc.rgSteps.end(), [](const SCENARIOSTEP& st) { return st.fAtEnd; });
    g_Run.iLastSegment = 0;
    for (const SCENARIOSTEP& st : sc.rgSteps) g_Run.iLastSegment = std::max(g_Run.iLastSegment, st.iSegment + st.fUntil);
    g_Run.rgAt.assign(sc.rgSteps.size(), kNotYet);
    ScheduleSegment(0, 0);
    const Uint32 dwLimit = sc.dwLimit != 0 ? sc.dwLimit : LongestRun() + 60000;

    g_Run.fRunning = true;
    const GAMEFLOWRESULT result = GAMEFLOW_Run(
        [&]
        {
            if (sc.start == kStartLoad)
            {
                QEL_Startup({sc.wWindowWidth, sc.wWindowHeight, FALSE, FALSE});
                QEL_GameMain();
            }
            else if (sc.start == kStartEntry)
            {
                std::vector<std::string> args = {"holtra"};
                args.insert(args.end(), sc.rgEntryArgs.begin(), sc.rgEntryArgs.end());
                std::vector<char*> argv;
                for (std::string& a : args) argv.push_back(a.data());
                argv.push_back(nullptr);
                SDL_main(static_cast<int>(args.size()), argv.data());
            }
            else
            {
                Prelude();
            }
        },
        dwLimit);
    g_Run.fRunning = false;

    if (result == kGameFlowTimedOut)
        Fail(nullptr, g_Run.fExitExpected    ? "the game did not end the process in time"
                      : g_Run.fWaitForReturn ? "the start function did not return in time"
                                             : "the run did not reach its end");
    else if (g_Run.fExitExpected)
        Fail(nullptr, "the game returned instead of ending the process");
    for (size_t i = 0; i < sc.rgSteps.size(); i++)
        if (!g_Run.rgDone[i] && !sc.rgSteps[i].fAtEnd && !IsExitStep(sc.rgSteps[i]))
            Fail(&sc.rgSteps[i], "not reached: the game returned first");
    if (result != kGameFlowTimedOut) RunEndSteps();
    QEL_Shutdown();
    return Verdict();
}
