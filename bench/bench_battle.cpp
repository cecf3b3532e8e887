// One battle frame against the demo's team of five: the frame's logic (fighters' poses and idle
// animations, meters, readiness, the interface step) and its drawing (the scene composed from
// the background and the sprites, then presented at 640x400), each as a share of the 40 ms
// battle frame, from the medians.
#include "battle/battle_seam.h"
#include "battle/fight.h"
#include "bench/benchdemo.h"
#include "data/global.h"
#include "video/video.h"

namespace
{
constexpr WORD kTeamSwarm = 5; // five enemies

// Meters low enough that nobody becomes ready: a frame without actions, as most frames are.
void BENCH_CalmMeters()
{
    for (BATTLEPLAYER& pl : g_Battle.rgPlayer) pl.flTimeMeter = 0;
    for (BATTLEENEMY& en : g_Battle.rgEnemy) en.flTimeMeter = 0;
}
} // namespace

// The frame's logic on its own: poses and idle animations, the meters' gains, readiness.
static void BENCH_Logic(benchmark::State& state)
{
    for (auto _ : state)
    {
        BENCH_CalmMeters();
        QEL_BattleUpdateFighters();
        for (int i = 0; i <= QEL_BattleLastEnemy(); i++)
            if (g_Battle.rgEnemy[i].wObjectID != 0)
                g_Battle.rgEnemy[i].flTimeMeter +=
                    QEL_GetTimeChargingSpeed(QEL_GetEnemyDexterity(static_cast<WORD>(i)));
        for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
            g_Battle.rgPlayer[i].flTimeMeter +=
                QEL_GetTimeChargingSpeed(QEL_GetPlayerActualDexterity(QEL_BattleRole(i)));
        QEL_BattlePlayerCheckReady();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BENCH_Logic)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole frame as the loop runs it: logic, the scene composition and the interface step.
static void BENCH_Frame(benchmark::State& state)
{
    for (auto _ : state)
    {
        BENCH_CalmMeters();
        QEL_BattleStartFrame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BENCH_Frame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BENCH_Compose(benchmark::State& state)
{
    for (auto _ : state)
    {
        QEL_BattleMakeScene();
        SDL_BlitSurface(g_Battle.lpSceneBuf, nullptr, gpScreen, nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BENCH_Compose)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BENCH_Present(benchmark::State& state)
{
    for (auto _ : state) VIDEO_UpdateScreen(nullptr);
}
BENCHMARK(BENCH_Present)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (!BENCH_StartInDemo("bench_battle")) return 1;
    QEL_InitGameData(0);
    gpGlobals->wMaxPartyMemberIndex = 2;
    for (WORD i = 0; i < 3; i++) gpGlobals->rgParty[i].wPlayerRole = i;
    gpGlobals->wNumBattleField = 6;
    if (!BATTLE_SetUpForTest(kTeamSwarm, FALSE))
    {
        fprintf(stderr, "bench_battle: the demo has no team %d\n", kTeamSwarm);
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    MEDIANREPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BATTLE_EndForTest();
    QEL_Shutdown();

    // Times in microseconds; the frame as the loop runs it is the frame step and its presentation.
    const double logic = reporter.Median("BENCH_Logic"), frame = reporter.Median("BENCH_Frame"),
                 compose = reporter.Median("BENCH_Compose"), present = reporter.Median("BENCH_Present");
    if (logic <= 0 || frame <= 0 || compose <= 0 || present <= 0) return 0;
    printf("\n%-28s %10s %12s\n", "part of the frame", "us", "% of 40 ms");
    const struct
    {
        const char* name;
        double us;
    } rows[] = {{"logic", logic},
                {"drawing: composition", compose},
                {"drawing: presentation", present},
                {"whole frame (step + present)", frame + present}};
    for (const auto& r : rows) printf("%-28s %10.2f %12.4f\n", r.name, r.us, r.us / 400.0);
    return 0;
}
