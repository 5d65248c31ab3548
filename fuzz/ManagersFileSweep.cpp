// Truncation and bit-flip sweep over a bundle's global managers file, each cut run through the player: the
// data builder's bundle (the folder given as the first argument) is copied into the scratch folder given as
// the second, and for each position its "globalgamemanagers" is cut there, or has one bit of the byte there
// flipped (bit i % 8 of byte i). A child process starts the engine over the copy, runs three player frames and
// cleans up; a child that does not end within kChildSeconds (a managers file that makes a frame endless) fails
// the sweep, as does a crash or a sanitizer error. Positions go from coarse to fine until the time bound given
// as the third argument (seconds, default 60).
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Loading/GameManagerLoading.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/PlayerInit.h"

namespace
{
/// Seconds a child may take for its start, three frames and its cleanup.
constexpr unsigned kChildSeconds = 20;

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

/// The child: the engine over the bundle, three frames, the cleanup. Exits 0 whether the start refused the
/// file or not; a refusal is the expected answer to most damaged files.
[[noreturn]] void RunPlayer(const std::string& bundle)
{
    SetConsolePrintHook(&DiscardConsole);
    InstallPlayerDrivers();
    PlayerInitRuntime();
    const std::string data = bundle + "/Data";
    // The managers the graphics start loads too, without the graphics device.
    if (PlayerInitEngineNoGraphics(data.c_str(), bundle.c_str()) &&
        LoadGameManagersAndPreloadData("globalgamemanagers", "globalgamemanagers.assets", 0x7FFFFFu).empty())
    {
        for (int frame = 0; frame < 3; ++frame)
            PlayerLoop();
        PlayerCleanup(true);
    }
    PlayerCleanupRuntime();
    _exit(0);
}

/// 0 when the child ended well, 1 when it crashed or reported, 2 when it hung.
int RunCut(const std::string& bundle, const std::string& managers, const std::string& bytes)
{
    if (!WriteWhole(managers, bytes))
        return 1;
    const pid_t child = fork();
    if (child == 0)
    {
        alarm(kChildSeconds); // a hang ends in SIGALRM
        RunPlayer(bundle);
    }
    if (child < 0)
        return 1;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return 1;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return 2;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <bundle folder> <scratch folder> [seconds]\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1];
    const std::string bundle = argv[2];
    const double bound = argc > 3 ? std::atof(argv[3]) : 60.0;
    if (std::system(("rm -rf '" + bundle + "' && cp -r '" + source + "' '" + bundle + "'").c_str()) != 0)
    {
        std::fprintf(stderr, "cannot copy %s to %s\n", source.c_str(), bundle.c_str());
        return 1;
    }
    const std::string managers = bundle + "/Data/globalgamemanagers";
    std::string intact;
    if (!ReadWhole(managers, intact) || intact.empty())
    {
        std::fprintf(stderr, "no managers file in %s\n", source.c_str());
        return 1;
    }
    if (RunCut(bundle, managers, intact) != 0)
    {
        std::fprintf(stderr, "managers sweep: the intact bundle does not run three frames\n");
        return 1;
    }

    const auto started = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    constexpr size_t kSteps[] = {64, 16, 4, 1};
    size_t inputs = 0;
    size_t finestStep = 0;
    int failures = 0;
    bool timedOut = false;
    for (size_t s = 0; s < std::size(kSteps) && !timedOut; ++s)
    {
        const size_t step = kSteps[s];
        for (size_t at = 0; at < intact.size() && !timedOut; at += step)
        {
            if (s != 0 && at % kSteps[s - 1] == 0)
                continue;
            std::string flipped = intact;
            flipped[at] = char(uint8_t(flipped[at]) ^ uint8_t(1u << (at % 8)));
            for (const std::string& cut : {intact.substr(0, at), flipped})
            {
                const int result = RunCut(bundle, managers, cut);
                if (result != 0)
                {
                    ++failures;
                    std::fprintf(stderr, "managers sweep: the %s at byte %zu %s\n",
                                 cut.size() == at ? "cut" : "bit flip", at,
                                 result == 2 ? "hangs the player" : "crashes or reports");
                }
                ++inputs;
            }
            timedOut = elapsed() > bound;
        }
        if (!timedOut)
            finestStep = step;
    }
    WriteWhole(managers, intact);
    std::printf("managers sweep: %zu runs of three frames over a %zu-byte managers file in %.1f s, %s\n", inputs,
                intact.size(), elapsed(),
                finestStep != 0 ? ("every " + std::to_string(finestStep) + " bytes").c_str()
                                : "stopped at the time bound in the first pass");
    return failures == 0 ? 0 : 1;
}
