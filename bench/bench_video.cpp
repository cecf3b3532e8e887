// Whole-screen and partial (8x15 text cell) presentation at three window sizes, for the fast
// path and the plain whole-picture path in the same run, beside SDL presenting the window alone;
// the table at the end is made of the medians of the repetitions. The plain-stretch builds have
// only one path: it already stretches just the rectangle.
#include "video/video.h"
#include "video/video_seam.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <string>

static const int kSizes[][2] = {{640, 400}, {1280, 800}, {1920, 1200}};

static void BENCH_Present(benchmark::State& state)
{
    const int w = kSizes[state.range(0)][0], h = kSizes[state.range(0)][1];
    const bool fPartial = state.range(1) != 0, fDirect = state.range(2) != 0;
    VIDEO_SetDirectZoomForTest(fDirect);
    if (VIDEO_Init(static_cast<WORD>(w), static_cast<WORD>(h), FALSE) != 0)
    {
        state.SkipWithError("no video");
        return;
    }
    const LPBYTE px = static_cast<LPBYTE>(gpScreen->pixels);
    for (int i = 0; i < 320 * 200; i++) px[i] = static_cast<BYTE>(i * 7 + i / 320);
    VIDEO_UpdateScreen(nullptr);
    const SDL_Rect cell = {100, 100, 8, 15};
    for (auto _ : state)
    {
        px[100 * 320 + 100]++;
        VIDEO_UpdateScreen(fPartial ? &cell : nullptr);
    }
    VIDEO_Shutdown();
    VIDEO_SetDirectZoomForTest(FALSE);
}

static void BENCH_Args(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"size", "partial", "direct"});
    for (int size = 0; size < 3; size++)
        for (int partial = 0; partial < 2; partial++)
            for (int direct = 0; direct < (HOLTRA_SMOOTH_ZOOM ? 2 : 1); direct++)
                b->Args({size, partial, direct});
}
BENCHMARK(BENCH_Present)->Apply(BENCH_Args)->Unit(benchmark::kMicrosecond)->Repetitions(7)->MinTime(0.1);

// The floor under every whole-screen update: SDL bringing the whole window surface to screen.
static void BENCH_PresentAlone(benchmark::State& state)
{
    const int w = kSizes[state.range(0)][0], h = kSizes[state.range(0)][1];
    if (VIDEO_Init(static_cast<WORD>(w), static_cast<WORD>(h), FALSE) != 0)
    {
        state.SkipWithError("no video");
        return;
    }
    for (auto _ : state) SDL_UpdateRect(gpScreenReal, 0, 0, 0, 0);
    VIDEO_Shutdown();
}
BENCHMARK(BENCH_PresentAlone)
    ->ArgName("size")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->MinTime(0.1);

// Collects the median time (in microseconds) per run name for the ratio table.
class RATIOREPORTER : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> m_times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                m_times[r.run_name.str()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // A folder with palette 0, which opening the window loads.
    char dir[] = "/tmp/holtra-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) return 1;
    BYTE mkf[8 + 768] = {8, 0, 0, 0, 8 + 768 % 256, 768 / 256, 0, 0};
    FILE* fp = fopen("pat.mkf", "wb");
    if (fp == nullptr || fwrite(mkf, 1, sizeof(mkf), fp) != sizeof(mkf)) return 1;
    fclose(fp);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;

    benchmark::Initialize(&argc, argv);
    RATIOREPORTER reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    SDL_Quit();
    remove("pat.mkf");
    rmdir(dir);

    // Run names go on with the repetition settings after the arguments.
    auto t = [&](const std::string& name)
    {
        const auto it = reporter.m_times.lower_bound(name + "/");
        return it == reporter.m_times.end() || it->first.rfind(name + "/", 0) != 0 ? 0.0 : it->second;
    };
    auto present = [&](int size, int partial, int direct)
    {
        return t("BENCH_Present/size:" + std::to_string(size) + "/partial:" + std::to_string(partial) +
                 "/direct:" + std::to_string(direct));
    };
    // A frame is 100 ms (100000 microseconds).
    printf("\n%-10s %13s %15s %14s", "window", "whole/frame", "present/frame", "partial/whole");
    if (HOLTRA_SMOOTH_ZOOM) printf(" %17s %19s", "whole fast/plain", "partial fast/plain");
    printf("\n");
    for (int s = 0; s < 3; s++)
    {
        const double whole = present(s, 0, 0), part = present(s, 1, 0);
        const double alone = t("BENCH_PresentAlone/size:" + std::to_string(s));
        if (whole <= 0 || part <= 0) continue;
        printf("%4dx%-5d %12.2f%% %14.2f%% %14.4f", kSizes[s][0], kSizes[s][1], whole / 1000, alone / 1000,
               part / whole);
        if (HOLTRA_SMOOTH_ZOOM && present(s, 0, 1) > 0 && present(s, 1, 1) > 0)
            printf(" %17.4f %19.4f", whole / present(s, 0, 1), part / present(s, 1, 1));
        printf("\n");
    }
    return 0;
}
