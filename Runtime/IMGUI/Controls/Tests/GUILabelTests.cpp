// The label draws on a repaint only, takes no ID, uses no event and marks nothing; its tooltip is the hover
// tooltip only while the pointer is over it inside the visible area.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/IMGUI/Controls/GUILabel.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// Calls GUILabelDraw once per row within an open pass and checks both what it does and what it
// leaves alone. Drawn records the draw call through the context pointer, and its id and on start
// at -1 and true, which the label does not pass, so 0 and false prove that the call was made.
struct Drawn
{
    int count = 0;
    int32_t id = -1;
    bool on = true;
    static void Draw(void* context, GUIDisplayState&, const Rectf&, int32_t id, bool on)
    {
        auto* drawn = static_cast<Drawn*>(context);
        ++drawn->count;
        drawn->id = id;
        drawn->on = on;
    }
};

class GUILabel : public ::testing::Test
{
protected:
    void SetUp() override { CreateGUIStates(); }
    void TearDown() override { DestroyGUIStates(); }
};

TEST_F(GUILabel, DrawsOnARepaintOnlyAndTakesItsTooltipWhenThePointerIsOverItInView)
{
    GUIDisplayState& state = *GetGUIDisplayStatePtr(0);
    const struct
    {
        const char* what;
        int64_t type;
        float x, y;
        // Position and size: {0, 30, 200, 200} begins at y 30, so a pointer at y 25 is over the
        // label, which spans 20 to 60, yet out of view.
        Rectf visible;
        bool drawn;
        bool tooltip;
    } cases[] = {
        {"a repaint with the pointer over it", kInputEventRepaint, 15, 25, {0, 0, 200, 200}, true, true},
        {"the pointer beside it", kInputEventRepaint, 45, 25, {0, 0, 200, 200}, true, false},
        {"over it but outside the visible area", kInputEventRepaint, 15, 25, {0, 30, 200, 200}, true, false},
        {"a press over it", kInputEventMouseDown, 15, 25, {0, 0, 200, 200}, false, false},
        {"a layout", kInputEventLayout, 15, 25, {0, 0, 200, 200}, false, false},
        {"a used event", kInputEventUsed, 15, 25, {0, 0, 200, 200}, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ControlIDList list;
        InputEvent& event = *state.currentEvent;
        event.type = c.type;
        event.mousePosition[0] = c.x;
        event.mousePosition[1] = c.y;
        state.clip.mouseInside = true;
        BeginBehaviourGUI(state, list);
        // Set inside the pass, so that the row's area is the one in force when the label reads it.
        state.clip.visibleArea = c.visible;
        // Read before the draw, so that taking an ID would show as a difference.
        const int32_t nextID = state.shared->nextControlID;
        Drawn drawn;
        GUILabelDraw(state, Rectf{10, 20, 30, 40}, u"tip", GUIControlDrawing{&Drawn::Draw, &drawn});
        EXPECT_EQ(drawn.count, c.drawn ? 1 : 0);
        if (c.drawn)
        {
            EXPECT_EQ(drawn.id, 0);
            EXPECT_FALSE(drawn.on);
        }
        // The first row leaves "tip" and the second expects none, so the tooltip must be cleared
        // between passes.
        EXPECT_EQ(state.hoverTooltip, c.tooltip ? u"tip" : u"");
        EXPECT_EQ(event.type, c.type) << "the event is never used";
        EXPECT_EQ(state.mouseUsed, 0);
        EXPECT_EQ(state.shared->nextControlID, nextID);
        EXPECT_TRUE(list.entries.empty()) << "no ID is taken";
        EndBehaviourGUI(state);
    }
    // An empty tooltip leaves the hover tooltip alone.
    state.currentEvent->type = kInputEventRepaint;
    state.hoverTooltip = u"kept";
    // A drawing with no function is allowed, and only the tooltip's fate is checked.
    GUILabelDraw(state, Rectf{10, 20, 30, 40}, u"", GUIControlDrawing{});
    EXPECT_EQ(state.hoverTooltip, u"kept");
}
} // namespace
