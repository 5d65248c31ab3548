// The stretched texture draw reaches the drawer in the repaint event only.
#include <gtest/gtest.h>

#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/IMGUI/Drawing/GUITextureStretched.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace GUITextureStretchedTests
{
TEST(GUITextureStretched, DrawsOnlyInTheRepaintEvent)
{
    // The drawer logs a null texture each time it is reached, so the log counts the draws.
    const struct
    {
        int64_t eventType;
        size_t draws;
    } cases[] = {{kInputEventLayout, 0}, {kInputEventKeyDown, 0}, {kInputEventMouseDown, 0},
                 {kInputEventUsed, 0},   {kInputEventRepaint, 1}};
    // Without display states (no module) nothing is drawn.
    {
        LogCapture log;
        DrawGUITextureStretched(Rectf{0.0f, 0.0f, 64.0f, 32.0f}, nullptr);
        EXPECT_EQ(log.Count(), 0u);
    }
    CreateGUIStates();
    GUIDisplayState& state = GetCurrentGUIDisplayState();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.eventType);
        state.currentEvent->type = c.eventType;
        LogCapture log;
        DrawGUITextureStretched(Rectf{0.0f, 0.0f, 64.0f, 32.0f}, nullptr);
        EXPECT_EQ(log.Count(), c.draws);
        if (log.Count() == 1)
        {
            EXPECT_EQ(log.Messages()[0], "DrawGUITexture: texture is null");
        }
    }
    DestroyGUIStates();
}
} // namespace GUITextureStretchedTests
