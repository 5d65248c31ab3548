#include "fuzz/PlayerFileSweep.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Loading/GameManagerLoading.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/SceneHousekeeping.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"

namespace
{
double gSweepClockSeconds = 0.0;

double SweepClock()
{
    return gSweepClockSeconds;
}

int DiscardConsole(int, const char*, va_list)
{
    return 0;
}

bool ReadWhole(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

/// The child: the engine over the bundle, the frames on a clock of 60 frames a second, the cleanup. Exits 0
/// whether the start refused the file or not; a refusal is the expected answer to most damaged files.
[[noreturn]] void RunPlayer(const std::string& bundle, const PlayerFileSweepOptions& options)
{
    SetConsolePrintHook(&DiscardConsole);
    SetMonotonicClockSource(&SweepClock);
    InstallPlayerDrivers();
    PlayerInitRuntime();
    const std::string data = bundle + "/Data";
    // The managers the graphics start loads too, without the graphics device.
    if (PlayerInitEngineNoGraphics(data.c_str(), bundle.c_str()) &&
        LoadGameManagersAndPreloadData("globalgamemanagers", "globalgamemanagers.assets", 0x7FFFFFu).empty())
    {
        if (options.loadFirstScene)
            PlayerLoadFirstScene();
        for (int frame = 0; frame < options.frames; ++frame)
        {
            gSweepClockSeconds += 1.0 / 60.0;
            PlayerLoop();
        }
        PlayerCleanup(true);
    }
    PlayerCleanupRuntime();
    _exit(0);
}

/// The input script the player runs under ("" for none).
std::string gPlayerSweepInput;

/// Where a rendering sweep's child writes its output, beside the scratch bundle; read back when it fails.
std::string gChildLog;

/// The child of a rendering sweep: the player program over the bundle for the frames (under the input
/// script when one is given), its output into the child log.
[[noreturn]] void ExecPlayerProgram(const std::string& program, const std::string& bundle,
                                    const PlayerFileSweepOptions& options, const std::string& input)
{
    const int log = open(gChildLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0)
    {
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
    }
    const std::string frames = std::to_string(options.frames);
    if (!input.empty())
        execl(program.c_str(), program.c_str(), "--bundle", bundle.c_str(), "--frames", frames.c_str(), "--input",
              input.c_str(), static_cast<char*>(nullptr));
    else
        execl(program.c_str(), program.c_str(), "--bundle", bundle.c_str(), "--frames", frames.c_str(),
              static_cast<char*>(nullptr));
    _exit(127);
}

/// The byte ranges [first, last) of the objects of `classID` in the serialized file `bytes`, read from memory
/// with the engine's own file reader (the runtime set up and torn down around it: only the exec'd children
/// of a rendering sweep start their own).
std::vector<std::pair<size_t, size_t>> ObjectRangesOfClass(std::string bytes, int32_t classID)
{
    std::vector<std::pair<size_t, size_t>> ranges;
    PlayerInitRuntime();
    uint8_t* block = reinterpret_cast<uint8_t*>(bytes.data());
    MemoryCacherReadBlocks source(&block, int32_t(bytes.size()), bytes.size());
    SerializedFile* file = QUARN_NEW(SerializedFile, kMemSerialization)(source, false, 0, bytes.size(), 0x100u);
    if (file->ReadHeader() == 0)
        for (const SerializedObjectEntry& entry : file->GetObjects())
            if (entry.classID == classID)
                ranges.emplace_back(size_t(entry.byteStart), size_t(entry.byteStart) + entry.byteSize);
    file->Release();
    PlayerCleanupRuntime();
    return ranges;
}

/// Prints how a failed child ended and the last lines of its log (the sanitizer's report among them).
void ReportChild(int status)
{
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "  the child ended on signal %d\n", WTERMSIG(status));
    else if (WIFEXITED(status))
        std::fprintf(stderr, "  the child exited with status %d\n", WEXITSTATUS(status));
    std::string log;
    if (gChildLog.empty() || !ReadWhole(gChildLog, log))
        return;
    // The last 40 lines, at most 8 KB of them: a failing run's log can be long with refused data.
    size_t from = log.size() > 8192 ? log.size() - 8192 : 0;
    size_t lines = 0;
    for (size_t at = log.size(); at > from; --at)
        if (log[at - 1] == '\n' && ++lines > 40)
        {
            from = at;
            break;
        }
    std::fprintf(stderr, "  the child's last output:\n%s\n", log.c_str() + from);
}

/// 0 when the child ended well, 1 when it crashed or reported, 2 when it hung.
int RunCut(const std::string& bundle, const std::string& file, const std::string& bytes,
           const PlayerFileSweepOptions& options, const std::string& player)
{
    if (!WriteWhole(file, bytes))
        return 1;
    const pid_t child = fork();
    if (child == 0)
    {
        alarm(options.childSeconds); // a hang ends in SIGALRM, which the exec keeps pending
        if (options.renders)
            ExecPlayerProgram(player, bundle, options, gPlayerSweepInput);
        RunPlayer(bundle, options);
    }
    if (child < 0)
        return 1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return 1;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return 2;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return 0;
    ReportChild(status);
    return 1;
}
} // namespace

int RunPlayerFileSweep(int argc, char** argv, const PlayerFileSweepOptions& options)
{
    if (argc < (options.renders ? (options.inputScript ? 6 : 5) : 3))
    {
        std::fprintf(stderr, "usage: %s <bundle folder> <scratch folder> [seconds]%s%s\n", argv[0],
                     options.renders ? " <player program>" : "", options.inputScript ? " <input script>" : "");
        return 2;
    }
    gPlayerSweepInput = options.inputScript ? argv[5] : "";
    const std::string player = options.renders ? argv[4] : "";
    const std::string source = argv[1];
    const std::string bundle = argv[2];
    const double bound = argc > 3 ? std::atof(argv[3]) : 60.0;
    if (std::system(("rm -rf '" + bundle + "' && cp -r '" + source + "' '" + bundle + "'").c_str()) != 0)
    {
        std::fprintf(stderr, "cannot copy %s to %s\n", source.c_str(), bundle.c_str());
        return 1;
    }
    const std::string file = bundle + "/Data/" + options.fileName;
    if (options.renders)
        gChildLog = bundle + ".child.log";
    std::string intact;
    if (!ReadWhole(file, intact) || intact.empty())
    {
        std::fprintf(stderr, "no %s file in %s\n", options.fileName, source.c_str());
        return 1;
    }
    if (RunCut(bundle, file, intact, options, player) != 0)
    {
        std::fprintf(stderr, "%s sweep: the intact bundle does not run %d frames\n", options.label, options.frames);
        return 1;
    }

    // The swept positions: the focused objects' bytes first (when asked), then the rest of the file.
    std::vector<size_t> focused, rest;
    if (options.focusClass && options.renders)
    {
        for (const auto& [first, last] : ObjectRangesOfClass(intact, *options.focusClass))
            for (size_t at = first; at < last && at < intact.size(); ++at)
                focused.push_back(at);
        if (focused.empty())
        {
            std::fprintf(stderr, "%s sweep: no object of class %d in %s\n", options.label,
                         int(*options.focusClass), options.fileName);
            return 1;
        }
    }
    for (size_t at = 0, f = 0; at < intact.size(); ++at)
    {
        while (f < focused.size() && focused[f] < at)
            ++f;
        if (f == focused.size() || focused[f] != at)
            rest.push_back(at);
    }

    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    constexpr size_t kSteps[] = {64, 16, 4, 1};
    size_t inputs = 0;
    int failures = 0;
    bool timedOut = false;
    /// Runs the cut and the flip at each position (and the hostile bytes when asked), coarse to fine; the
    /// finest step finished, or 0.
    auto sweep = [&](const std::vector<size_t>& positions, bool hostile) {
        size_t finestStep = 0;
        for (size_t s = 0; s < std::size(kSteps) && !timedOut; ++s)
        {
            const size_t step = kSteps[s];
            for (size_t p = 0; p < positions.size() && !timedOut; p += step)
            {
                if (s != 0 && p % kSteps[s - 1] == 0)
                    continue;
                const size_t at = positions[p];
                std::vector<std::pair<const char*, std::string>> changes;
                changes.emplace_back("cut", intact.substr(0, at));
                changes.emplace_back("bit flip", intact);
                changes.back().second[at] = char(uint8_t(intact[at]) ^ uint8_t(1u << (at % 8)));
                for (const uint8_t value : {uint8_t(2), uint8_t(255)})
                    if (hostile && uint8_t(intact[at]) != value)
                    {
                        changes.emplace_back(value == 2 ? "byte 2" : "byte 255", intact);
                        changes.back().second[at] = char(value);
                    }
                for (const auto& [what, changed] : changes)
                {
                    const int result = RunCut(bundle, file, changed, options, player);
                    if (result != 0)
                    {
                        ++failures;
                        std::fprintf(stderr, "%s sweep: the %s at byte %zu %s\n", options.label, what, at,
                                     result == 2 ? "hangs the player" : "crashes or reports");
                    }
                    ++inputs;
                }
                timedOut = elapsed() > bound;
            }
            if (!timedOut)
                finestStep = step;
        }
        return finestStep;
    };
    auto describe = [](size_t finestStep) {
        return finestStep != 0 ? "every " + std::to_string(finestStep) + " bytes"
                               : std::string("stopped at the time bound in the first pass");
    };
    // Random values in the focused objects' words: a few words a run, from a fixed xorshift state.
    uint32_t state = 0x9E3779B9u;
    auto draw = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    int randomRuns = 0;
    for (; randomRuns < options.randomWordRuns && !focused.empty() && !timedOut; ++randomRuns)
    {
        std::string changed = intact;
        for (int w = 0; w < 8; ++w)
        {
            const size_t at = focused[draw() % focused.size()] & ~size_t(3);
            const uint32_t value = draw();
            for (size_t b = 0; b < 4 && at + b < changed.size(); ++b)
                changed[at + b] = char(uint8_t(value >> (8 * b)));
        }
        if (const int result = RunCut(bundle, file, changed, options, player); result != 0)
        {
            ++failures;
            // Kept beside the bundle, so that the failing run can be repeated by hand.
            const std::string kept = bundle + "." + options.fileName + ".random-" + std::to_string(randomRuns);
            WriteWhole(kept, changed);
            std::fprintf(stderr, "%s sweep: random-word run %d %s (the file is %s)\n", options.label, randomRuns,
                         result == 2 ? "hangs the player" : "crashes or reports", kept.c_str());
        }
        ++inputs;
        timedOut = elapsed() > bound;
    }
    if (randomRuns > 0)
        std::printf("%s sweep: %d random-word runs\n", options.label, randomRuns);
    const size_t focusedStep = focused.empty() ? 0 : sweep(focused, options.hostileBytes);
    const bool restStarted = !timedOut;
    const size_t restStep = sweep(rest, false);
    WriteWhole(file, intact);
    std::printf("%s sweep: %zu runs of %d frames over a %zu-byte file in %.1f s", options.label, inputs,
                options.frames, intact.size(), elapsed());
    if (!focused.empty())
        std::printf(", the %zu bytes of its class-%d objects %s", focused.size(), int(*options.focusClass),
                    describe(focusedStep).c_str());
    std::printf(", %s%s\n", focused.empty() ? "" : "the rest ",
                restStarted ? describe(restStep).c_str() : "not reached");
    return failures == 0 ? 0 : 1;
}
