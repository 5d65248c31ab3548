// The null device as the player's device: made for every rendering API, lost and restored on request, and
// handing each presented frame's statistics to the shell's present callback.
#include <gtest/gtest.h>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/FrameStatsReport.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"

namespace
{
// The present callback receives nothing but the statistics, so it leaves its copy and its call
// count in globals for the test to read.
QuarnFrameStats gStats{};
int gPresents = 0;
void OnPresent(const QuarnFrameStats& stats)
{
    gStats = stats;
    ++gPresents;
}

TEST(NullDeviceFrames, MadeForEveryRenderingAPI)
{
    const GfxDeviceCreationServices& services = GetNullDeviceCreationServices();
    struct Case
    {
        int api;
        GfxDeviceRenderer renderer;
    };
    for (const Case& c : {Case{2, kGfxRendererOpenGLES20}, Case{3, kGfxRendererOpenGLES3x}, Case{4, kGfxRendererMetal}})
    {
        QuarnSetSelectedRenderingAPI(c.api);
        // Both GLES rounds pass the same level 4, so the renderer they report must come from the
        // selected API: 2 gives GLES 2.0 and 3 gives GLES 3.x.
        GfxDevice* device = c.api == 4 ? services.createGfxDeviceMetal() : services.createGfxDeviceGLES(4);
        ASSERT_NE(device, nullptr) << c.api;
        EXPECT_EQ(device->GetRenderer(), c.renderer) << c.api;
        DestroyGfxDevice(device);
    }
    // The selection outlives the test, so it is put back to 0.
    QuarnSetSelectedRenderingAPI(0);
}

TEST(NullDeviceFrames, LostUntilRestoredWhenRestorable)
{
    NullGfxDevice device;
    EXPECT_TRUE(device.IsValidState());
    // The second argument decides whether HandleInvalidState can bring the device back: with false
    // the device stays lost, with true the next call restores it.
    device.SetInvalidState(true, false);
    EXPECT_FALSE(device.IsValidState());
    EXPECT_FALSE(device.HandleInvalidState());
    device.SetInvalidState(true, true);
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_TRUE(device.IsValidState());
}

TEST(NullDeviceFrames, PresentHandsTheFrameStatisticsToTheShell)
{
    NullGfxDevice device;
    SetQuarnPresentCallback(&OnPresent);
    // The values show which timing lands in which field: the first comes back as
    // fixedBehaviourUpdate, the seventh as renderingAndPresent and the eighth as the step count 3.
    GetPlayerLoopTimings() = PlayerLoopTimings{1, 2, 3, 4, 5, 6, 7, 3};
    device.AddDrawStats(10, 30, 1);
    gPresents = 0;
    device.PresentFrame(nullptr);
    ASSERT_EQ(gPresents, 1);
    EXPECT_EQ(gStats.fixedBehaviourUpdate, 1u);
    EXPECT_EQ(gStats.renderingAndPresent, 7u);
    EXPECT_EQ(gStats.fixedStepCount, 3);
    EXPECT_EQ(gStats.batchCount, 1);
    EXPECT_EQ(gStats.drawVertices, 30u);
    EXPECT_EQ(gStats.drawPrimitives, 10u);
    SetQuarnPresentCallback(nullptr);
    device.PresentFrame(nullptr);
    EXPECT_EQ(gPresents, 1) << "without a callback nothing is reported";
    // The timings are shared by the whole process, so they are zeroed for whatever runs next.
    GetPlayerLoopTimings() = PlayerLoopTimings{};
}
} // namespace
