// Control IDs of a behaviour's pass from event to event, their tab bookkeeping and keyboard focus movement.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
class GUIStateFixture : public ::testing::Test
{
protected:
    void SetUp() override { CreateGUIStates(); }
    void TearDown() override { DestroyGUIStates(); }

    GUIDisplayState& State() { return *GetGUIDisplayStatePtr(0); }

    /// One pass over `list` for an event of `type`: a control per hint (focus types in step), their IDs.
    std::vector<int32_t> Pass(ControlIDList& list, int64_t type, const std::vector<int32_t>& hints,
                              const std::vector<int32_t>& focus)
    {
        State().currentEvent->type = type;
        BeginBehaviourGUI(State(), list);
        std::vector<int32_t> ids;
        for (size_t i = 0; i < hints.size(); ++i)
            ids.push_back(GetControlID(State(), hints[i], focus[i]));
        EndBehaviourGUI(State());
        return ids;
    }
};

TEST_F(GUIStateFixture, OnePassHandsOutTheSameIDsOnALayoutAndAKeyEvent)
{
    ControlIDList list;
    const std::vector<int32_t> hints{7, 7, 9}, focus{1, 0, 1};
    const std::vector<int32_t> layout = Pass(list, kInputEventLayout, hints, focus);
    EXPECT_EQ(layout, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(Pass(list, kInputEventKeyDown, hints, focus), layout);
    EXPECT_EQ(State().passDepth, 0);
}

TEST_F(GUIStateFixture, AChangedHintTakesANewIDAndLaterControlsKeepTheirsOnlyIfFoundFurtherOn)
{
    ControlIDList list;
    EXPECT_EQ(Pass(list, kInputEventLayout, {1, 2, 3}, {0, 0, 0}), (std::vector<int32_t>{1, 2, 3}));
    // Hint 5 is not in the list: a new ID is appended, and from there on every request appends.
    EXPECT_EQ(Pass(list, kInputEventLayout, {1, 5, 3}, {0, 0, 0}), (std::vector<int32_t>{1, 4, 5}));
    // Hint 3 is still found behind the cursor's start: it keeps its first ID.
    EXPECT_EQ(Pass(list, kInputEventLayout, {3}, {0}), (std::vector<int32_t>{3}));
}

TEST_F(GUIStateFixture, ARequestDuringAUsedEventReturnsMinusOneAndDoesNotAdvance)
{
    ControlIDList list;
    State().currentEvent->type = kInputEventLayout;
    BeginBehaviourGUI(State(), list);
    EXPECT_EQ(GetControlID(State(), 4, 0), 1);
    State().currentEvent->type = kInputEventUsed;
    EXPECT_EQ(GetControlID(State(), 4, 0), -1);
    State().currentEvent->type = kInputEventLayout;
    EXPECT_EQ(GetControlID(State(), 4, 0), 2);
    EndBehaviourGUI(State());
    EXPECT_EQ(list.entries.size(), 2u);
    // Outside a pass the shared counter hands out fresh IDs.
    EXPECT_EQ(GetControlID(State(), 4, 1), 3);
}

TEST_F(GUIStateFixture, TabWrapsOverTheBehavioursListsAndShiftTabGoesBack)
{
    ControlIDList a, b;
    // a: IDs 1 (focusable), 2 (not); b: IDs 3, 4 (both focusable).
    Pass(a, kInputEventLayout, {1, 2}, {1, 0});
    Pass(b, kInputEventLayout, {1, 1}, {1, 1});
    ControlIDList* lists[] = {&a, &b};
    const struct
    {
        int32_t keyboard;
        bool forward;
        int32_t next;
    } cases[] = {
        {4, true, 1},  // the last focusable wraps to the first
        {1, true, 3},  // next list's first
        {3, true, 4},  // next in the same list
        {1, false, 4}, // shift-tab from the first wraps to the last
        {4, false, 3},
        {0, true, 1},  // no keyboard control: the first
        {0, false, 4}, // or the last
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.keyboard << (c.forward ? " tab" : " shift-tab"));
        State().keyboardControl = c.keyboard;
        Pass(a, kInputEventKeyDown, {1, 2}, {1, 0});
        Pass(b, kInputEventKeyDown, {1, 1}, {1, 1});
        EXPECT_EQ(FindNextKeyboardControl(lists, 2, c.forward), c.next);
    }
    // With the GUI disabled, or no focusable control anywhere, tab finds nothing.
    ControlIDList none;
    Pass(none, kInputEventKeyDown, {1, 2}, {0, 2});
    ControlIDList* only[] = {&none};
    EXPECT_EQ(FindNextKeyboardControl(only, 1, true), 0);
    EXPECT_EQ(FindNextKeyboardControl(only, 1, false), 0);
    EXPECT_EQ(FindNextKeyboardControl(only, 0, true), 0);
}

TEST_F(GUIStateFixture, APendingNameGoesToTheNextFocusableIDAndMovesWithIt)
{
    ControlIDList list;
    State().currentEvent->type = kInputEventLayout;
    BeginBehaviourGUI(State(), list);
    State().pendingControlName = "field";
    EXPECT_EQ(GetControlID(State(), 1, kGUIFocusPassive), 1);
    ASSERT_EQ(State().namedControls, nullptr) << "passive IDs take no name";
    EXPECT_EQ(GetControlID(State(), 1, kGUIFocusKeyboard), 2);
    ASSERT_NE(State().namedControls, nullptr);
    EXPECT_EQ((*State().namedControls)["field"].controlID, 2);
    EXPECT_EQ((*State().namedControls)["field"].windowID, -1);
    RegisterNamedControl(State(), "other", 2, -1);
    EXPECT_EQ(State().namedControls->count("field"), 0u);
    EndBehaviourGUI(State());
}

TEST_F(GUIStateFixture, ThePassBracketsResetTheColoursFlagsAndDepth)
{
    ControlIDList list;
    GUIDisplayState& s = State();
    s.color = ColorRGBA{0.1f, 0.2f, 0.3f, 0.4f};
    s.enabled = 0;
    s.changed = 1;
    s.depth = -7;
    BeginBehaviourGUI(s, list);
    EXPECT_EQ(s.color.a, 1.0f);
    EXPECT_EQ(s.enabled, 1);
    EXPECT_EQ(s.changed, 0);
    EXPECT_EQ(s.depth, 1);
    EXPECT_EQ(s.currentIDList, &list);
    s.hoverTooltip = u"tip";
    EndBehaviourGUI(s);
    EXPECT_TRUE(s.hoverTooltip.empty());
    EXPECT_EQ(s.currentIDList, nullptr);
}

TEST_F(GUIStateFixture, TheDisplayStackNamesTheCurrentDisplay)
{
    EXPECT_EQ(GetCurrentGUIDisplay(), 0);
    PushGUIDisplay(3);
    PushGUIDisplay(5);
    EXPECT_EQ(&GetCurrentGUIDisplayState(), GetGUIDisplayStatePtr(5));
    EXPECT_EQ(PopGUIDisplay(), 5);
    EXPECT_EQ(GetCurrentGUIDisplay(), 3);
    EXPECT_EQ(PopGUIDisplay(), 3);
    EXPECT_EQ(GetCurrentGUIDisplay(), 0);
    EXPECT_EQ(GetGUIDisplayStatePtr(8), nullptr);
    EXPECT_EQ(GetGUIDisplayStatePtr(-1), nullptr);
    EXPECT_EQ(GetGUIDisplayStatePtr(7)->currentEvent->displayIndex, 7);
}
} // namespace
