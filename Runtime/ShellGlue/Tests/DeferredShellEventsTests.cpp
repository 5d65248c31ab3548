// The deferred shell events: raised flags become one delivery each at the pump, the application events in
// their fixed order, and every flag is lowered.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/Tests/GameObjectTestSupport.h"
#include "Runtime/ShellGlue/Events/DeferredShellEvents.h"

namespace
{
using namespace GameObjectTests;

std::vector<int> gPauseArguments;

void RecordPause(Object*, int32_t, MessageArgument* argument)
{
    gPauseArguments.push_back(argument != nullptr ? argument->value.intValue : -1);
}

class DeferredShellEvents : public GameObjectFixture
{
protected:
    void RegisterHandlers() override { AddComponentMessageHandler(114, kOnApplicationPause, &RecordPause, 0); }
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        gPauseArguments.clear();
        AddRecorder(CreateGameObject("Listener"), "listener");
        AddRecorder(CreateGameObject("Asleep", false), "asleep");
    }
};

TEST_F(DeferredShellEvents, PauseThenResumeBeforeOneFrameGiveTrueThenFalseInThatFrame)
{
    // Raised in the opposite order, and twice each: one delivery each, pause first.
    QuarnWillResume();
    QuarnWillPause();
    QuarnWillResume();
    QuarnWillPause();
    EXPECT_TRUE(gPauseArguments.empty()) << "nothing reaches scripts before the frame's pump";
    QuarnProcessPendingShellEvents();
    EXPECT_EQ(gPauseArguments, (std::vector<int>{1, 0})) << "the inactive game object hears nothing";

    QuarnProcessPendingShellEvents();
    EXPECT_EQ(gPauseArguments.size(), 2u) << "the next frame delivers nothing again";
}

TEST_F(DeferredShellEvents, ThePumpLowersEveryFlagEvenWithoutAScriptMethod)
{
    for (int event = 0; event < kShellEventCount; ++event)
        RaiseShellEvent(QuarnShellEvent(event));
    RaiseShellEvent(QuarnShellEvent(-1));
    RaiseShellEvent(kShellEventCount);
    QuarnProcessPendingShellEvents();
    for (int event = 0; event < kShellEventCount; ++event)
        EXPECT_FALSE(IsShellEventPending(QuarnShellEvent(event))) << "event " << event;
    EXPECT_EQ(gPauseArguments, (std::vector<int>{1, 0}));
}
} // namespace
