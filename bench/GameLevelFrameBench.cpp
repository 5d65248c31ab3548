// Whole frames of the game's levels in play in the player, every step of the loop, rendering on the headless GL
// device: level 0 under its walk input (the character running and jumping both gaps, the camera following, the
// laser casting its beam each frame, the spikes' and the collectible's triggers, the fader and the music) and
// level 1 under its exit input (the lever calling the lift and riding it, the door, the jump onto the step, the
// elevator, the shuttle and the falling platform), each beside the same scenes whose every game behaviour is one
// whose Update is empty; and level 1 in play beside the same level with realtime GI off (its lamp room's
// lightmap then never updates: no GI update, albedo or emission render, solve or upload). Each figure is the wall-clock time per frame of a long run less that of a short one,
// over the frames between them, so the start-up and shut-down of the player do not count; each run ends once the
// GL device has finished its frames, so their GL work is within the times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
/// The frames of the short and the long run, and the runs of each, shorter in CI's pass (QUARN_BENCH_CI), which
/// only proves that the benchmark runs.
struct RunLengths
{
    int shortRun = 120;
    int longRun = 900;
    int iterations = 5;
};
RunLengths gLengths;

/// Runs the program with the arguments, its output discarded; its wall-clock seconds, or a negative value when
/// it did not exit 0.
double RunSeconds(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0)
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The program's scratch folder, removed with everything in it when the program ends.
struct ScratchFolder
{
    std::string path;
    ScratchFolder()
    {
        char folder[] = "/tmp/quarn-level-bench-XXXXXX";
        path = mkdtemp(folder) != nullptr ? folder : "";
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

/// A bundle whose runs start in the game's level `level`, its game behaviours of `standIn` instead when one is
/// given, realtime GI off unless `realtimeGI`, written once into the scratch folder.
std::string LevelBundle(const char* name, const char* level, const char* standIn, bool realtimeGI)
{
    static const ScratchFolder scratch;
    const std::string& root = scratch.path;
    const std::string bundle = root + "/" + name;
    std::vector<std::string> arguments{QUARN_BENCH_BUILDER, bundle, "--level0", "game", "--start-level", level};
    if (standIn != nullptr)
        arguments.insert(arguments.end(), {"--game-behaviours-as", standIn});
    if (!realtimeGI)
        arguments.insert(arguments.end(), {"--realtime-gi", "off"});
    if (root.empty() || RunSeconds(arguments) < 0.0)
    {
        std::fprintf(stderr, "the data builder did not write %s\n", bundle.c_str());
        std::exit(1);
    }
    return bundle;
}

void LevelFrames(benchmark::State& state, const std::string& bundle, const char* input)
{
    const auto run = [&](int frames) {
        const double seconds = RunSeconds({QUARN_BENCH_PLAYER, "--bundle", bundle, "--display-link", "virtual", "--screen",
                                           "568x320@1", "--frames", std::to_string(frames), "--input", input});
        if (seconds < 0.0)
            state.SkipWithError("the player did not run the level");
        return seconds;
    };
    for (auto _ : state)
    {
        const double shortRun = run(gLengths.shortRun);
        const double longRun = run(gLengths.longRun);
        state.SetIterationTime((longRun - shortRun) / double(gLengths.longRun - gLengths.shortRun));
    }
}

constexpr const char* kEmptyUpdate = "GameLevelBench.dll:Bench.EmptyUpdate";

/// Each level in play and with empty updates, and level 1 without realtime GI: the benchmark's name, the
/// bundle's, the start level, the stand-in for the game's behaviours (none in play), the input and whether
/// realtime GI is on.
struct LevelRun
{
    const char* name;
    const char* bundle;
    const char* level;
    const char* standIn;
    const char* input;
    bool realtimeGI = true;
};
const LevelRun kLevelRuns[] = {
    {"Level0InPlay", "level0", "0", nullptr, QUARN_BENCH_INPUT_DIR "/level0-walk.input"},
    {"Level0WithEmptyUpdates", "level0-empty", "0", kEmptyUpdate, QUARN_BENCH_INPUT_DIR "/level0-walk.input"},
    {"Level1InPlay", "level1", "1", nullptr, QUARN_BENCH_INPUT_DIR "/level1-exit.input"},
    {"Level1WithEmptyUpdates", "level1-empty", "1", kEmptyUpdate, QUARN_BENCH_INPUT_DIR "/level1-exit.input"},
    {"Level1InPlayWithRealtimeGIOff", "level1-gi-off", "1", nullptr, QUARN_BENCH_INPUT_DIR "/level1-exit.input", false},
};

/// The run's bundle, written on its benchmark's first run.
const std::string& BundleOf(const LevelRun& run)
{
    static std::map<const LevelRun*, std::string> bundles;
    auto found = bundles.find(&run);
    if (found == bundles.end())
        found = bundles.emplace(&run, LevelBundle(run.bundle, run.level, run.standIn, run.realtimeGI)).first;
    return found->second;
}
} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QUARN_BENCH_CI") != nullptr)
        gLengths = {30, 60, 1};
    for (const LevelRun& level : kLevelRuns)
        benchmark::RegisterBenchmark(level.name,
                                     [&level](benchmark::State& state) { LevelFrames(state, BundleOf(level), level.input); })
            ->UseManualTime()
            ->Iterations(gLengths.iterations)
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
