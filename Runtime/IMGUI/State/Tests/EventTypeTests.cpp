// The event type a script and a control see: the GUI's enabled flag, the pointer in the clip area, the hot
// and keyboard controls.
#include <gtest/gtest.h>

#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
TEST(GUIEventTypes, FilteredTypesFollowTheEnabledFlagAndThePointer)
{
    CreateGUIStates();
    GUIDisplayState& s = *GetGUIDisplayStatePtr(0);
    const struct
    {
        int64_t raw;
        int32_t enabled;
        bool inside;
        int32_t seen;
    } cases[] = {
        {7, 0, true, 7},  {4, 0, true, 11}, {8, 0, true, 8},  {12, 0, true, 12}, {0, 0, true, 11},
        {0, 1, false, 11}, {1, 1, false, 11}, {9, 1, false, 11}, {16, 1, false, 11}, {4, 1, false, 4},
        {0, 1, true, 0},  {3, 1, false, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.raw << " enabled " << c.enabled << " inside " << c.inside);
        s.currentEvent->type = c.raw;
        s.enabled = c.enabled;
        s.clip.mouseInside = c.inside;
        EXPECT_EQ(GetEventTypeFiltered(s, *s.currentEvent), c.seen);
    }
    // With a hot control, a key press outside the clip area reaches the hot and the keyboard control only.
    s.enabled = 1;
    s.clip.mouseInside = false;
    s.shared->hotControl = 5;
    s.keyboardControl = 6;
    s.currentEvent->type = kInputEventKeyDown;
    EXPECT_EQ(GetEventTypeForControl(s, *s.currentEvent, 5), 4);
    EXPECT_EQ(GetEventTypeForControl(s, *s.currentEvent, 6), 4);
    EXPECT_EQ(GetEventTypeForControl(s, *s.currentEvent, 7), 11);
    s.currentEvent->type = kInputEventMouseUp;
    EXPECT_EQ(GetEventTypeForControl(s, *s.currentEvent, 5), 1);
    EXPECT_EQ(GetEventTypeForControl(s, *s.currentEvent, 6), 11);
    s.currentEvent->type = kInputEventRepaint;
    EXPECT_EQ(GetEventTypeForControl(s, *s.currentEvent, 7), 7);
    s.enabled = 0;
    s.currentEvent->type = kInputEventKeyDown;
    EXPECT_EQ(GetEventTypeForControl(s, *s.currentEvent, 5), 11);
    DestroyGUIStates();
}
} // namespace
