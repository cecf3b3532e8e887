// The presentation modes on the demo's village: a whole update and a partial one (a text cell of
// 8x15) in every mode at 640x400 and 1920x1200, with each mode's whole update as a ratio to the
// specified path's and its extra cost as a share of the 100 ms frame, printed from the medians.
#include "bench/benchdemo.h"
#include "video/video.h"

namespace
{
const int kSizes[][2] = {{640, 400}, {1920, 1200}};
const char* const kModeNames[kScaleModes] = {"specified", "integer", "aspect43", "epx", "xbr"};
} // namespace

static void BENCH_Update(benchmark::State& state)
{
    const int w = kSizes[state.range(0)][0], h = kSizes[state.range(0)][1];
    const bool fPartial = state.range(2) != 0;
    VIDEO_Resize(w, h);
    VIDEO_SetScaleMode(static_cast<SCALEMODE>(state.range(1)));
    QEL_MakeScene();
    const SDL_Rect cell = {100, 100, 8, 15};
    for (auto _ : state) VIDEO_UpdateScreen(fPartial ? &cell : nullptr);
}
BENCHMARK(BENCH_Update)
    ->ArgNames({"size", "mode", "partial"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->MinTime(0.1)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (!BENCH_StartInDemo("bench_scale")) return 1;
    BENCH_EnterVillage();

    benchmark::Initialize(&argc, argv);
    MEDIANREPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    QEL_Shutdown();

    auto t = [&](int size, int mode, int partial)
    {
        return reporter.Median("BENCH_Update/size:" + std::to_string(size) + "/mode:" + std::to_string(mode) +
                               "/partial:" + std::to_string(partial));
    };
    // Times in microseconds; a frame is 100 ms.
    printf("\n%-10s %-10s %10s %12s %14s %14s %12s\n", "window", "mode", "whole us", "% of frame",
           "x specified", "extra % frame", "partial us");
    for (int s = 0; s < 2; s++)
    {
        const double specified = t(s, 0, 0);
        if (specified <= 0) continue;
        for (int m = 0; m < kScaleModes; m++)
        {
            const double whole = t(s, m, 0);
            printf("%4dx%-5d %-10s %10.1f %12.2f %14.3f %14.2f %12.1f\n", kSizes[s][0], kSizes[s][1],
                   kModeNames[m], whole, whole / 1000, whole / specified, (whole - specified) / 1000,
                   t(s, m, 1));
        }
    }
    return 0;
}
