// The exploration frame on the demo's busiest scene (the village with its people, houses and
// well): a whole frame (world, walking, drawing, presenting at 640x400), composing the scene,
// presenting it at two window sizes, and the two map layers alone as the reference every frame
// contains, with the medians' ratios and the share of the 100 ms frame budget printed at the end;
// then a long walk through the village replayed on the virtual clock as game time per real second.
// The game-flow driver's clock stands in for SDL's, so no frame waits for real time.
#include "bench/benchdemo.h"
#include "core/game.h"
#include "data/global.h"
#include "data/res.h"
#include "scene/scene.h"
#include "tests/gameflow.h"
#include "video/video.h"

namespace
{
const int kSizes[][2] = {{640, 400}, {1920, 1200}};
} // namespace

static void BENCH_StartFrame(benchmark::State& state)
{
    VIDEO_Resize(640, 400);
    for (auto _ : state) QEL_StartFrame();
}
BENCHMARK(BENCH_StartFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BENCH_Compose(benchmark::State& state)
{
    for (auto _ : state)
    {
        QEL_MakeScene();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BENCH_Compose)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BENCH_MapLayers(benchmark::State& state)
{
    SDL_Rect rect = {QEL_X(gpGlobals->viewport), QEL_Y(gpGlobals->viewport), 320, 200};
    for (auto _ : state)
    {
        QEL_MapBlitToSurface(QEL_GetCurrentMap(), gpScreen, &rect, 0);
        QEL_MapBlitToSurface(QEL_GetCurrentMap(), gpScreen, &rect, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BENCH_MapLayers)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

static void BENCH_Present(benchmark::State& state)
{
    const int w = kSizes[state.range(0)][0], h = kSizes[state.range(0)][1];
    VIDEO_Resize(w, h);
    QEL_MakeScene();
    for (auto _ : state) VIDEO_UpdateScreen(nullptr);
}
BENCHMARK(BENCH_Present)
    ->ArgName("size")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A new game from the opening menu, then the party walks squares around the village for 60 s of
// game time, its people walking and glittering on. Reported as game seconds per real second.
static void BENCH_Replay(benchmark::State& state)
{
    constexpr Uint32 kStart = 1000, kGameTime = 60000;
    VIDEO_Resize(640, 400);
    for (auto _ : state)
    {
        GAMEFLOW_Reset(kStart);
        GAMEFLOW_Press(kStart + 2000, SDLK_RETURN); // a new game, once the menu has faded in
        const SDLKey rgKeys[] = {SDLK_LEFT, SDLK_UP, SDLK_RIGHT, SDLK_DOWN};
        for (Uint32 t = kStart + 8000, k = 0; t < kStart + kGameTime; t += 1000, k++)
            GAMEFLOW_Press(t + 50, rgKeys[k % 4], 1000);
        GAMEFLOW_Checkpoint(kStart + kGameTime, GAMEFLOW_Stop);
        if (GAMEFLOW_Run(QEL_GameMain, kStart + kGameTime + 10000) != kGameFlowStopped)
        {
            state.SkipWithError("the replay did not run to its end");
            return;
        }
    }
    state.counters["game_s_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kGameTime / 1000.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BENCH_Replay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    if (!BENCH_StartInDemo("bench_frame")) return 1;
    BENCH_EnterVillage();

    benchmark::Initialize(&argc, argv);
    MEDIANREPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    QEL_Shutdown();

    // Times in microseconds; the frame is composition plus presentation.
    const double compose = reporter.Median("BENCH_Compose"), layers = reporter.Median("BENCH_MapLayers");
    if (compose <= 0 || layers <= 0) return 0;
    printf("\n%-10s %12s %12s %14s %16s\n", "window", "frame us", "present us", "frame/layers",
           "% of 100 ms");
    for (int s = 0; s < 2; s++)
    {
        const double present = reporter.Median("BENCH_Present/size:" + std::to_string(s));
        if (present <= 0) continue;
        const double frame = compose + present;
        printf("%4dx%-5d %12.1f %12.1f %14.2f %16.3f\n", kSizes[s][0], kSizes[s][1], frame, present,
               frame / layers, frame / 1000.0);
    }
    printf("composition %.1f us = %.2f x the two map layers\n", compose, compose / layers);
    const double whole = reporter.Median("BENCH_StartFrame");
    if (whole > 0)
        printf("whole frame at 640x400 %.1f us = %.3f %% of 100 ms, %.2f x composition and presentation\n",
               whole, whole / 1000.0, whole / (compose + reporter.Median("BENCH_Present/size:0")));
    return 0;
}
