// The stretched texture draw reaches the drawer in the repaint event only.
#include <gtest/gtest.h>

#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/IMGUI/Interface/Dispatch/GUIState.h"
#include "Runtime/IMGUI/Drawing/GUITextureStretched.h"

namespace GUITextureStretchedTests
{
TEST(GUITextureStretched, DrawsOnlyInTheRepaintEvent)
{
    // The drawer logs a null texture each time it is reached, so the log counts the draws.
    const struct
    {
        int32_t eventType;
        size_t draws;
    } cases[] = {{GUIEventType::kLayout, 0},  {GUIEventType::kKeyDown, 0}, {GUIEventType::kMouseDown, 0},
                 {GUIEventType::kUsed, 0},    {GUIEventType::kRepaint, 1}};
    GUIDisplayState& state = GetGUIDisplayState();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.eventType);
        state.eventType = c.eventType;
        LogCapture log;
        DrawGUITextureStretched(Rectf{0.0f, 0.0f, 64.0f, 32.0f}, nullptr);
        EXPECT_EQ(log.Count(), c.draws);
        if (log.Count() == 1)
        {
            EXPECT_EQ(log.Messages()[0], "DrawGUITexture: texture is null");
        }
    }
    state.eventType = GUIEventType::kRepaint;
}
} // namespace GUITextureStretchedTests
