// The player's pause state, its notifications and the audio module's pause, and the quit message.
#include <gtest/gtest.h>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
// Drives the pause state and the quit message, and counts what reaches the registered callback and
// the audio module. Pausing needs the build settings, and quitting tells the audio module only
// once the managers are loaded, so each test decides whether and when to load them. The callback
// writes to globals, and the fixture zeroes its call count before each test.
int gPauseCalls = 0;
bool gLastPaused = false;
void OnPause(bool paused)
{
    ++gPauseCalls;
    gLastPaused = paused;
}

class CountingAudio : public IAudio
{
public:
    // Only requests to pause are counted; a resume adds nothing, so the count stays put when the
    // pause is lifted.
    void SetPause(bool paused) override { pauses += paused ? 1 : 0; }
    void FixedUpdate() override {}
    void Update() override {}
    void OnApplicationQuit() override { ++quits; }
    void EndOfFrame() override {}
    AudioCustomFilter* CreateAudioCustomFilter(Behaviour&) override { return nullptr; }
    void* GetAudioCustomFilterHandle(AudioCustomFilter*) override { return nullptr; }
    void SetAudioCustomFilterState(void*, int32_t) override {}
    void ReleaseAudioCustomFilter(AudioCustomFilter*& filter) override { filter = nullptr; }
    int pauses = 0;
    int quits = 0;
};

class PlayerPause : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallPlayerDrivers();
        PlayerInitRuntime();
        InitializeEngineNoGraphics();
        GetEngineEventCallbacks().playerPauseChanged.Register(&OnPause);
        SetIAudio(&audio);
        gPauseCalls = 0;
    }
    void TearDown() override
    {
        // The pause state outlives the fixture, so it returns to 0 here, with notify off to keep
        // the callback silent.
        SetPlayerPause(0, false);
        SetIAudio(nullptr);
        GetEngineEventCallbacks().playerPauseChanged.Unregister(&OnPause);
        // The slots are emptied before the engine's clean-up, also in tests that never filled
        // them.
        for (int32_t slot : {kBuildSettingsSlot, kPlayerSettingsSlot, kInputManagerSlot})
            SetManagerInSlot(slot, nullptr);
        CleanupEngine();
        PlayerCleanupRuntime();
    }
    // Kept out of SetUp because two tests first check how the player behaves while these slots are
    // empty.
    void LoadManagers()
    {
        for (auto [slot, id] : {std::pair{kBuildSettingsSlot, BuildSettings::kClassID},
                                std::pair{kPlayerSettingsSlot, PlayerSettings::kClassID},
                                std::pair{kInputManagerSlot, InputManager::kClassID}})
            SetManagerInSlot(slot, Object::Produce(id, 0, kMemBaseObject, kCreateObjectDefault));
    }
    CountingAudio audio;
};

TEST_F(PlayerPause, WithoutBuildSettingsPauseIsIgnored)
{
    SetPlayerPause(2, true);
    // The request is dropped whole: the state stays 0 and neither the callback nor the audio
    // module hears of it.
    EXPECT_EQ(GetPlayerPause(), 0);
    EXPECT_EQ(gPauseCalls, 0);
    EXPECT_EQ(audio.pauses, 0);
}

TEST_F(PlayerPause, RepeatedAndPartialRequestsChangeNothing)
{
    LoadManagers();
    SetPlayerPause(2, true);
    SetPlayerPause(2, true);
    // The second identical request is no change, so the callback ran once for the two calls.
    EXPECT_EQ(gPauseCalls, 1);
    EXPECT_TRUE(gLastPaused);
    SetPlayerPause(1, true);
    EXPECT_EQ(GetPlayerPause(), 2) << "1 is ignored while paused";
    SetPlayerPause(0, false);
    EXPECT_EQ(GetPlayerPause(), 0);
    EXPECT_EQ(gPauseCalls, 1) << "without notify the callbacks stay silent";
    // Of the four requests only the first reached the module as a pause; the repeat and the
    // ignored 1 did not.
    EXPECT_EQ(audio.pauses, 1);
}

TEST_F(PlayerPause, QuitSetsTheQuitFlagAndTellsTheAudioModule)
{
    EXPECT_TRUE(PlayerSendQuitMessage(false)) << "without player settings there is nothing to ask";
    // The early answer is true, yet the audio module is not told, so the count is still 0 before
    // the managers load.
    EXPECT_EQ(audio.quits, 0);
    LoadManagers();
    EXPECT_TRUE(PlayerSendQuitMessage(false));
    EXPECT_TRUE(GetInputManager()->GetShouldQuit());
    EXPECT_EQ(audio.quits, 1);
}
} // namespace
