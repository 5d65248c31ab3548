// Settings managers whose stored values are out of range, run through the player: the data builder writes a
// bundle with the values, the player starts over it and runs three frames in a child process (one that does
// not end in time fails). The frames end, and the managers hold the values their checks after loading make.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Loading/GameManagerLoading.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Tools/DataBuilder/PlayerBundleWriter.h"

namespace
{
/// The console of the child, kept for the report.
std::string gConsole;
int KeepConsole(int, const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof(line), format, args);
    gConsole += line;
    return 0;
}

struct Stored
{
    float step = 0.02f;
    float scale = 1.0f;
};

/// In a child: writes the bundle with the stored values; exits 0 when it was written.
[[noreturn]] void WriteBundle(const std::string& bundle, Stored stored)
{
    SetConsolePrintHook(&KeepConsole);
    InstallPlayerDrivers();
    PlayerInitRuntime();
    InitializeEngineNoGraphics();
    PlayerBundleOptions options;
    options.editManager = [stored](Object& manager, int slot)
    {
        if (slot == kTimeManagerSlot)
        {
            auto& time = static_cast<TimeManager&>(manager);
            time.SetFixedTimestep(stored.step);
            time.SetStoredTimeScale(stored.scale);
        }
        if (slot == kPlayerSettingsSlot)
        {
            auto& settings = static_cast<PlayerSettings&>(manager);
            settings.m_RenderingPath = 7;
            settings.m_ActiveColorSpace = -2;
        }
        if (slot == kQualitySettingsSlot)
        {
            auto& quality = static_cast<QualitySettings&>(manager);
            const int32_t antiAliasing[] = {1, 3, 5, 16};
            quality.GetLevels().resize(4);
            for (size_t i = 0; i < 4; ++i)
            {
                quality.GetLevels()[i].antiAliasing = antiAliasing[i];
                quality.GetLevels()[i].shadowCascades = 3;
                quality.GetLevels()[i].blendWeights = 3;
            }
            quality.SetCurrentIndex(0);
        }
    };
    const bool written = WritePlayerBundle(bundle.c_str(), options);
    CleanupEngine();
    PlayerCleanupRuntime();
    _exit(written ? 0 : 1);
}

/// In another child: starts the player over the bundle (the managers the graphics start loads too, without
/// the graphics device), runs three frames, writes what the managers hold (and whether the range message was
/// logged) to `fd`, cleans up.
[[noreturn]] void RunPlayer(const std::string& bundle, int fd)
{
    alarm(60); // frames that never end fail the test instead of hanging it
    SetConsolePrintHook(&KeepConsole);
    std::string report;
    {
        InstallPlayerDrivers();
        PlayerInitRuntime();
        const std::string data = bundle + "/Data";
        if (!PlayerInitEngineNoGraphics(data.c_str(), bundle.c_str()))
            report = "the player did not start: " + gConsole;
        else if (const std::string error =
                     LoadGameManagersAndPreloadData("globalgamemanagers", "globalgamemanagers.assets", 0x7FFFFFu);
                 !error.empty())
            report = "the managers after the graphics start did not load: " + error;
        else if (GetTimeManager() == nullptr || GetPlayerSettingsPtr() == nullptr || GetQualitySettingsPtr() == nullptr)
            report = "a manager is missing after the start";
        else
        {
            for (int frame = 0; frame < 3; ++frame)
                PlayerLoop();
            const TimeManager* time = GetTimeManager();
            const PlayerSettings* settings = GetPlayerSettingsPtr();
            const QualitySettings* quality = GetQualitySettingsPtr();
            if (time == nullptr || settings == nullptr || quality == nullptr)
            {
                const ssize_t put = write(fd, "the managers are gone after the frames", 38);
                _exit(put == 38 ? 0 : 1);
            }
            char text[512];
            std::snprintf(text, sizeof(text), "frames %d step %.9g scale %.9g path %d space %d", time->GetFrameCount(),
                          double(time->GetFixedTimestep()), double(time->GetTimeScale()), settings->m_RenderingPath,
                          settings->m_ActiveColorSpace);
            report = text;
            for (const QualitySetting& level : quality->GetLevels())
                report += " aa " + std::to_string(level.antiAliasing) + " cascades " +
                          std::to_string(level.shadowCascades) + " weights " + std::to_string(level.blendWeights);
            if (gConsole.find("Time.timeScale is out of range. Needs to be between 0 and 100.") != std::string::npos)
                report += " range message";
            PlayerCleanup(true);
        }
        PlayerCleanupRuntime();
    }
    const ssize_t put = write(fd, report.data(), report.size());
    _exit(put == ssize_t(report.size()) ? 0 : 1);
}

std::string RunThroughThePlayer(Stored stored)
{
    const std::string bundle = testing::TempDir() + "ManagersThroughThePlayer" + std::to_string(getpid());
    std::system(("rm -rf '" + bundle + "'").c_str());
    const pid_t writer = fork();
    if (writer == 0)
        WriteBundle(bundle, stored);
    int written = 0;
    waitpid(writer, &written, 0);
    if (!WIFEXITED(written) || WEXITSTATUS(written) != 0)
        return "the bundle was not written";
    int ends[2];
    if (pipe(ends) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0)
    {
        close(ends[0]);
        RunPlayer(bundle, ends[1]);
    }
    close(ends[1]);
    std::string report;
    char buffer[512];
    ssize_t got;
    while ((got = read(ends[0], buffer, sizeof(buffer))) > 0)
        report.append(buffer, size_t(got));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::system(("rm -rf '" + bundle + "'").c_str());
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? "the frames did not end" : "the player crashed";
    return report;
}

TEST(ManagersThroughThePlayer, StoredValuesOutOfRangeAreMadeConsistentAndTheFramesEnd)
{
    const std::string quality = " aa 0 cascades 2 weights 2 aa 2 cascades 2 weights 2 aa 4 cascades 2 weights 2"
                                " aa 8 cascades 2 weights 2";
    struct Case
    {
        Stored stored;
        std::string report;
    };
    const Case cases[] = {
        {{0.0f, 1.0f}, "frames 3 step 9.99999975e-05 scale 1 path 3 space 0" + quality},
        {{std::nanf(""), 1.0f}, "frames 3 step 0.0199999996 scale 1 path 3 space 0" + quality},
        {{0.02f, 1e9f}, "frames 3 step 0.0199999996 scale 1 path 3 space 0" + quality + " range message"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunThroughThePlayer(c.stored), c.report) << c.stored.step << " " << c.stored.scale;
}
} // namespace
