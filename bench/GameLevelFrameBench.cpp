// Whole frames of the game's level 0 in the player (the character under the walk input, its camera, fader and
// music, every step of the loop, rendering on the headless GL device), with 200 of the game's behaviours added
// (a third each of cyclers, idle camera shakes and speed zones), beside the same level with 200 behaviours whose
// Update is empty. Each figure is the wall-clock time per frame of a long run less that of a short one, over
// the frames between them, so the start-up and shut-down of the player do not count; each run ends once the GL
// device has finished its frames, so their GL work is within the times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
constexpr int kAddedBehaviours = 200;
/// The frames of the short and the long run, and the runs of each, shorter in CI's pass (QUARN_BENCH_CI), which
/// only proves that the benchmark runs.
struct RunLengths
{
    int shortRun = 120;
    int longRun = 600;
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

/// The level's bundle with 200 behaviours of the classes given in turn, written once into the scratch folder.
std::string LevelBundle(const char* name, const std::vector<const char*>& scripts)
{
    static const ScratchFolder scratch;
    const std::string& root = scratch.path;
    const std::string bundle = root + "/" + name;
    std::vector<std::string> arguments{QUARN_BENCH_BUILDER, bundle, "--level0", "game"};
    for (int i = 0; i < kAddedBehaviours; ++i)
    {
        arguments.emplace_back("--script");
        arguments.emplace_back(scripts[size_t(i) % scripts.size()]);
    }
    if (root.empty() || RunSeconds(arguments) < 0.0)
    {
        std::fprintf(stderr, "the data builder did not write %s\n", bundle.c_str());
        std::exit(1);
    }
    return bundle;
}

void LevelFrames(benchmark::State& state, const std::string& bundle)
{
    const auto run = [&](int frames) {
        const double seconds = RunSeconds({QUARN_BENCH_PLAYER, "--bundle", bundle, "--display-link", "virtual",
                                           "--frames", std::to_string(frames), "--input", QUARN_BENCH_INPUT});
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

void GameLevelWithGameBehaviours(benchmark::State& state)
{
    static const std::string bundle = LevelBundle("game", {"Game.dll:GameFlags", "Game.dll:CameraShake", "Game.dll:SpeedZone"});
    LevelFrames(state, bundle);
}

void GameLevelWithEmptyUpdates(benchmark::State& state)
{
    static const std::string bundle = LevelBundle("empty", {"GameLevelBench.dll:Bench.EmptyUpdate"});
    LevelFrames(state, bundle);
}
} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QUARN_BENCH_CI") != nullptr)
        gLengths = {30, 60, 1};
    for (auto* benchmark : {benchmark::RegisterBenchmark("GameLevelWithGameBehaviours", GameLevelWithGameBehaviours),
                            benchmark::RegisterBenchmark("GameLevelWithEmptyUpdates", GameLevelWithEmptyUpdates)})
        benchmark->UseManualTime()->Iterations(gLengths.iterations)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
