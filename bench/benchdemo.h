// What the benchmarks on the demo data set share: starting the engine in its folder, headless,
// and a reporter that keeps the medians for the ratio tables printed at the end.
#pragma once

#include "core/main.h"
#include "data/global.h"
#include "data/res.h"
#include "scene/scene.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

// Collects the medians per run name ("NAME" or "NAME/ARGS").
class MEDIANREPORTER : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> m_median;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                m_median[r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
                    r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Median(const std::string& name) const
    {
        const auto it = m_median.find(name);
        return it == m_median.end() ? 0.0 : it->second;
    }
};

// The engine started with a 640x400 window in the demo data set; false (with a message naming
// the program) when the data set has not been built.
inline bool BENCH_StartInDemo(const char* lpszProgram)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (chdir(HOLTRA_BINARY_DIR "/demo-data") != 0)
    {
        fprintf(stderr, "%s: build the demo data set first (demo-data)\n", lpszProgram);
        return false;
    }
    QEL_Startup({640, 400, FALSE, FALSE});
    return true;
}

// A new game in the village, its party of three placed on the path below the houses.
inline void BENCH_EnterVillage()
{
    QEL_InitGameData(0);
    GLOBALVARS& gv = *gpGlobals;
    gv.wNumScene = 1;
    gv.wMaxPartyMemberIndex = 2;
    for (WORD i = 0; i < 3; i++) gv.rgParty[i].wPlayerRole = i;
    QEL_SetLoadFlags(kLoadScene | kLoadPlayerSprite);
    QEL_LoadResources();
    gv.viewport = QEL_XY(320 - 160, 400 - 112);
    for (int i = 0; i < MAX_PARTY_ENTRIES; i++)
        gv.rgTrail[i] = {static_cast<WORD>(320 + 16 * i), static_cast<WORD>(400 - 8 * i), kDirEast};
    gv.fGameStart = gv.fEnteringScene = gv.fNeedToFadeIn = FALSE;
    QEL_UpdatePartyGestures(TRUE);
}
