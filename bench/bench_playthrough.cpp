// The playthrough replayed: the chain of scenario parts that plays the demo from the trademark
// to the end of the program, run by each build's scenario runner on its virtual clock, one part
// after another as the tests run them (each loads the slot the part before saved). Reported as
// game seconds per real second (medians of the repetitions), the whole game's real time, and
// that time as a share of the minute the game should replay well within on one core.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;

constexpr std::array<const char*, 3> kRunners = {"holtra-scenario", "holtra-scenario-stretch",
                                                 "holtra-scenario-classic"};
constexpr std::array<const char*, 3> kBuilds = {"zoom", "stretch", "classic"};

// The parts in the order they load each other's slots.
std::vector<fs::path> Parts()
{
    std::vector<fs::path> parts;
    for (int i = 1;; i++)
    {
        const fs::path p = fs::path(HOLTRA_SOURCE_DIR) / "tests/scenarios" / ("playthrough-" + std::to_string(i) + ".txt");
        if (!fs::exists(p)) return parts;
        parts.push_back(p);
    }
}

// Runs one part; its game time in ms from the runner's verdict, or -1 when it did not pass.
long long RunPart(const std::string& strRunner, const fs::path& part, const fs::path& out)
{
    int fds[2];
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string data = HOLTRA_BINARY_DIR "/demo-data", golden = HOLTRA_SOURCE_DIR "/tests/golden";
    std::vector<std::string> args = {strRunner, "--data", data, "--golden", golden, "--out", out.string(),
                                     part.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, strRunner.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof(buf))) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    const size_t at = text.rfind(" after ");
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + 7);
}

std::map<int, double> g_GameSeconds; // per build: the game time of the whole chain

void BENCH_Playthrough(benchmark::State& state)
{
    const int b = static_cast<int>(state.range(0));
    const std::string runner = std::string(HOLTRA_BINARY_DIR "/") + kRunners[b];
    const std::vector<fs::path> parts = Parts();
    const char* tmp = getenv("TMPDIR");
    std::string dir = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/bench-playthrough-XXXXXX";
    if (parts.empty() || mkdtemp(dir.data()) == nullptr)
    {
        state.SkipWithError("no playthrough scenarios or no temporary folder");
        return;
    }
    double dGame = 0;
    for (auto _ : state)
    {
        dGame = 0;
        for (const fs::path& part : parts)
        {
            const long long ms = RunPart(runner, part, dir);
            if (ms < 0)
            {
                state.SkipWithError(("the part " + part.filename().string() + " did not pass").c_str());
                break;
            }
            dGame += ms / 1000.0;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    g_GameSeconds[b] = dGame;
    state.counters["game_s"] = dGame;
    state.counters["game_s_per_s"] =
        benchmark::Counter(dGame * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Keeps the medians of the real time per build.
class MEDIANS : public benchmark::ConsoleReporter
{
public:
    std::map<int, double> m_seconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median" && !r.error_occurred)
                m_seconds[std::atoi(r.run_name.args.c_str() + r.run_name.args.find(':') + 1)] =
                    r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BENCH_Playthrough)
    ->ArgName("build")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    MEDIANS reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    printf("\n%-8s %10s %10s %14s %16s\n", "build", "game s", "real s", "game s per s", "share of 60 s");
    for (const auto& [b, real] : reporter.m_seconds)
    {
        if (real <= 0 || g_GameSeconds[b] <= 0) continue;
        printf("%-8s %10.1f %10.2f %14.1f %15.1f%%\n", kBuilds[static_cast<size_t>(b)], g_GameSeconds[b], real,
               g_GameSeconds[b] / real, 100.0 * real / 60.0);
    }
    return 0;
}
