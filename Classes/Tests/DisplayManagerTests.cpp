// The display registry: screens coming and going, camera detachment on a disconnect, the engine's display
// table lookups, and the frame steps on another thread while screens change.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>

#include "Classes/Display/DisplayConnection.h"
#include "Classes/Display/DisplayEntryPoints.h"
#include "Classes/Display/DisplayManager.h"
#include "Classes/Tests/ShellTestSupport.h"
#include "Platform/Display/GraphicsContext.h"
#include "Platform/Shell/Screen.h"
#include "Runtime/Camera/Interface/CameraTargets.h"
#include "Runtime/ShellGlue/Displays/DisplayGlue.h"

namespace
{
using Displays = ShellSurfaceTest;

TEST_F(Displays, DisconnectingAScreenACameraRendersToReturnsTheCameraToTheBackBuffer)
{
    Screen* second = ConnectScreen(800, 600, 1.0f);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(QuarnGetDisplayCount(), 2);
    int width = 0;
    int height = 0;
    // Connecting a screen does not give it a surface; activating its display does, and also
    // reports the size in pixels. The surface is therefore fetched only after this call.
    QuarnActivateDisplay(second, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    const QuarnDisplaySurfaceBase* surface = DisplayManager::Instance().GetDisplay(second)->GetSurface();
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->engineColorBuffer, nullptr);

    Recreate({0, 0, 0, 0, 0, 0});
    // Read after Recreate, so that the camera on the main display is given the surface's current
    // records.
    const QuarnDisplaySurfaceBase* main = m_Main->GetSurface();
    CameraTargets onSecond;
    CameraTargets onSecondDepth;
    CameraTargets onMain;
    CameraTargets onBackBuffer;
    const CameraTargetTexture secondTexture{surface->engineColorBuffer, surface->engineDepthBuffer};
    // A camera may use only the display's depth buffer. With no colour buffer to match, it must
    // still be detached by its depth.
    const CameraTargetTexture secondDepthOnly{nullptr, surface->engineDepthBuffer};
    const CameraTargetTexture mainTexture{main->engineColorBuffer, main->engineDepthBuffer};
    onSecond.SetTargetTexture(&secondTexture);
    onSecondDepth.SetTargetTexture(&secondDepthOnly);
    onMain.SetTargetTexture(&mainTexture);

    // From here on `surface` is not read again, since it belonged to the display that leaves. The
    // checks use only the cameras and the main display's records.
    ASSERT_TRUE(DisconnectScreen(second));
    EXPECT_EQ(QuarnGetDisplayCount(), 1);
    EXPECT_TRUE(onSecond.RendersToBackBuffer());
    EXPECT_TRUE(onSecondDepth.RendersToBackBuffer());
    EXPECT_EQ(onMain.GetTargetColorSurface(), main->engineColorBuffer) << "other displays' cameras stay";
    EXPECT_TRUE(onBackBuffer.RendersToBackBuffer());
}

TEST_F(Displays, DisplayInfoAnswersOnlyForConnectedScreenIndices)
{
    // Indices come from cameras' serialized target display: any value may arrive.
    for (int index : {-1, -8, INT_MIN, 1, 7, 8, INT_MAX})
        EXPECT_EQ(QuarnGetDisplayInfo(index), nullptr) << index;
    const DisplayTableEntry* entry = QuarnGetDisplayInfo(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->renderingWidth, 1136);
    EXPECT_EQ(entry->renderingHeight, 640);
    EXPECT_TRUE(QuarnIsDisplayRendered(0));
    EXPECT_FALSE(QuarnIsDisplayRendered(1));

    Screen* second = ConnectScreen(640, 480, 1.0f);
    ASSERT_NE(second, nullptr);
    // This lookup has a side effect: the new screen's display has no view until it is asked for,
    // and the check on GetView() below relies on this call having made one.
    const DisplayTableEntry* secondEntry = QuarnGetDisplayInfo(1);
    ASSERT_NE(secondEntry, nullptr) << "a connected screen's index answers and activates its display";
    EXPECT_EQ(secondEntry->renderingWidth, 640);
    EXPECT_NE(DisplayManager::Instance().GetDisplay(second)->GetView(), nullptr);
    DisconnectScreen(second);
    EXPECT_EQ(QuarnGetDisplayInfo(1), nullptr);
}

TEST_F(Displays, AScreenThatComesAndGoesBeforeAnyUseNeverGetsAWindow)
{
    Screen* second = ConnectScreen(320, 240, 1.0f);
    ASSERT_NE(second, nullptr);
    // The shared pointer keeps the connection alive while its empty window and surface are
    // checked.
    std::shared_ptr<DisplayConnection> connection = DisplayManager::Instance().GetDisplay(second);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->GetWindow(), nullptr);
    EXPECT_EQ(connection->GetSurface(), nullptr);
    int visited = 0;
    // The main display may be visited too, so only visits to the new screen are counted; the
    // comparison adds 0 or 1.
    DisplayManager::Instance().EnumerateDisplays([&](DisplayConnection& display)
                                                 { visited += display.GetScreen() == second; });
    EXPECT_EQ(visited, 0) << "frame steps skip displays without a surface";
    EXPECT_TRUE(DisconnectScreen(second));
    EXPECT_FALSE(DisplayManager::Instance().IsDisplayAvailable(second));
}

TEST_F(Displays, TheSubscriptAnswersScreensOnlyAndReportsAnyOtherKey)
{
    Screen* second = ConnectScreen(320, 240, 1.0f);
    ASSERT_NE(second, nullptr);
    AssertionCapture assertions;
    EXPECT_EQ(DisplayManager::Instance().ObjectForKeyedSubscript(second), DisplayManager::Instance().GetDisplay(second));
    // Checked before the misuse, so the single message expected below can only come from the key
    // that is not a screen.
    EXPECT_TRUE(assertions.Messages().empty());
    int notAScreen = 0;
    // The failure is reported and the call still returns, with null, so a caller has to be ready
    // for a null answer.
    EXPECT_EQ(DisplayManager::Instance().ObjectForKeyedSubscript(&notAScreen), nullptr);
    EXPECT_EQ(assertions.Messages(), std::vector<std::string>{"DisplayManager allows only UIScreen as subscript"});
    EXPECT_TRUE(DisconnectScreen(second));
}

// The frame steps may run on the device's thread while the main thread connects and disconnects screens.
TEST_F(Displays, FrameStepsOnAnotherThreadWhileScreensComeAndGo)
{
    // Records of the Metal kind hold no GL objects, so they may be torn down on either thread.
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIMetal);
    std::atomic<bool> done{false};
    // The total is not checked, because it depends on how the two threads interleave. What counts
    // is that the callback reads through each surface while the other thread removes displays.
    std::atomic<int> visits{0};
    std::thread frames(
        [&]
        {
            while (!done.load())
                DisplayManager::Instance().EnumerateDisplays(
                    [&](DisplayConnection& connection)
                    {
                        // A connection stays valid for the whole call, even when its screen left meanwhile.
                        if (connection.GetSurface() != nullptr &&
                            connection.GetSurface()->api == kQuarnRenderingAPIMetal)
                            visits.fetch_add(1);
                    });
        });
    // Each round connects a screen of a new width, 64 to 363, and takes it away again while the
    // other thread keeps enumerating.
    for (int round = 0; round < 300; ++round)
    {
        Screen* screen = ConnectScreen(64 + round, 64, 1.0f);
        ASSERT_NE(screen, nullptr);
        // Without this the display would have no surface, and the enumeration on the other thread
        // would skip it.
        DisplayManager::Instance().GetDisplay(screen)->InitRendering();
        DisconnectScreen(screen);
    }
    done.store(true);
    // The thread uses `done` and `visits` by reference and compares against the Metal kind, so it
    // must have ended before the API is put back and those variables go away.
    frames.join();
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    // Every screen connected in the loop was also disconnected, which leaves the main display
    // alone.
    EXPECT_EQ(QuarnGetDisplayCount(), 1);
}
} // namespace
