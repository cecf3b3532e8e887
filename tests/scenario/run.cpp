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
    int nFailures = 0;
    bool fRunning = false;
};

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
    if (g_Run.nFailures == 0)
        printf("scenario %s passed in the %s build\n", sc.strName.c_str(), SCENARIO_BuildName());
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
            if (IsExitStep(steps[i]) && steps[i].dwAt <= GAMEFLOW_Now())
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
    Uint32 dwEnd = 0;
    bool fExitExpected = false;
    for (size_t i = 0; i < sc.rgSteps.size(); i++)
    {
        const SCENARIOSTEP& st = sc.rgSteps[i];
        if (st.fAtEnd) continue;
        if (IsExitStep(st))
        {
            // Checked when the game ends the process.
            fExitExpected = true;
            dwEnd = std::max(dwEnd, st.dwAt);
            continue;
        }
        switch (st.kind)
        {
            case kStepPress:
                GAMEFLOW_Press(st.dwAt, st.key, st.dwHold, st.mod);
                g_Run.rgDone[i] = true;
                dwEnd = std::max(dwEnd, st.dwAt + st.dwHold);
                break;
            case kStepHold:
            case kStepRelease:
                (st.kind == kStepHold ? GAMEFLOW_KeyDown : GAMEFLOW_KeyUp)(st.dwAt, st.key, st.mod);
                g_Run.rgDone[i] = true;
                dwEnd = std::max(dwEnd, st.dwAt);
                break;
            case kStepStop:
                GAMEFLOW_Checkpoint(st.dwAt, [] { StopHere(); });
                break;
            default:
                GAMEFLOW_Checkpoint(st.dwAt, [i] { Execute(i); });
                dwEnd = std::max(dwEnd, st.dwAt);
                break;
        }
    }
    // Past the last step the run ends, unless the game is expected to end the process or "end"
    // steps wait for the start function to return.
    const bool fWaitForReturn =
        std::any_of(sc.rgSteps.begin(), sc.rgSteps.end(), [](const SCENARIOSTEP& st) { return st.fAtEnd; });
    if (!fExitExpected && !fWaitForReturn) GAMEFLOW_Checkpoint(dwEnd, [] { StopHere(); });
    const Uint32 dwLimit = sc.dwLimit != 0 ? sc.dwLimit : dwEnd + 60000;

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
        Fail(nullptr, fExitExpected    ? "the game did not end the process in time"
                      : fWaitForReturn ? "the start function did not return in time"
                                       : "the run did not reach its end");
    else if (fExitExpected)
        Fail(nullptr, "the game returned instead of ending the process");
    for (size_t i = 0; i < sc.rgSteps.size(); i++)
        if (!g_Run.rgDone[i] && !sc.rgSteps[i].fAtEnd && !IsExitStep(sc.rgSteps[i]))
            Fail(&sc.rgSteps[i], "not reached: the game returned first");
    if (result != kGameFlowTimedOut) RunEndSteps();
    QEL_Shutdown();
    return Verdict();
}
