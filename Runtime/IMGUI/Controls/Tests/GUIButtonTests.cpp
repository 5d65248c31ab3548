// The push button's and the toggle's reactions to a pointer's press, drags and release and to the space key,
// run as OnGUI runs them: once per event, inside the behaviour's pass, with IDs from the behaviour's list.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/IMGUI/Controls/GUIButton.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// Replays short event sequences against display 0 and compares result strings, one mark or pair
// per step. Begin writes a step into the current event and opens a pass, which its caller must
// close with EndBehaviourGUI. A case holds one ControlIDList across its steps: the press and the
// release must get the same ID, or the release would not find its button hot.
struct PointerStep
{
    // The raw event type as the tables write it: 0 is a press, 1 a release, 3 a drag, 4 a key
    // press, 7 a repaint, 8 a layout and 12 a used event.
    int64_t type;
    float x, y;
};

class GUIButton : public ::testing::Test
{
protected:
    // New states for each test, so no hot or keyboard control passes from one test to the next;
    // the cases within a test do share them.
    void SetUp() override { CreateGUIStates(); }
    void TearDown() override { DestroyGUIStates(); }
    GUIDisplayState& State() { return *GetGUIDisplayStatePtr(0); }

    /// Makes the step the current event, the pointer within the clip area, and begins a pass of `list`.
    InputEvent& Begin(ControlIDList& list, const PointerStep& step)
    {
        InputEvent& event = *State().currentEvent;
        event.type = step.type;
        event.mousePosition[0] = step.x;
        event.mousePosition[1] = step.y;
        State().clip.mouseInside = true;
        BeginBehaviourGUI(State(), list);
        return event;
    }

    /// Runs one event through a pass of `list` holding a button at (10, 20, 30, 40); "c" for a click, "u"
    /// for a used event, "-" for neither.
    std::string Step(ControlIDList& list, const PointerStep& step)
    {
        InputEvent& event = Begin(list, step);
        const bool clicked = GUIButtonBehaviour(State(), Rectf{10.0f, 20.0f, 30.0f, 40.0f}, GUIControlDrawing{});
        EndBehaviourGUI(State());
        // The click is asked first, since a release that clicks is used as well and would
        // otherwise read as "u".
        return clicked ? "c" : event.type == kInputEventUsed ? "u" : "-";
    }
};

TEST_F(GUIButton, ClicksOnAReleaseInsideAfterAPressInside)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        std::vector<PointerStep> steps;
        // One mark per step: the press at 15, 25 is used and the release at 20, 30 clicks, which
        // gives "uc".
        std::string results;
    } cases[] = {
        {"press and release inside", {{0, 15, 25}, {1, 20, 30}}, "uc"},
        {"the top left corner is inside", {{0, 10, 20}, {1, 10, 20}}, "uc"},
        {"the far edges are outside", {{0, 40, 30}, {0, 20, 60}}, "--"},
        {"press inside, drag out, release outside", {{0, 15, 25}, {3, 90, 90}, {1, 90, 90}}, "uuu"},
        {"press outside, release inside", {{0, 0, 0}, {1, 15, 25}}, "--"},
        {"a drag with nothing held", {{3, 15, 25}}, "-"},
        {"a key press", {{4, 15, 25}}, "-"},
        {"a used event", {{12, 15, 25}}, "u"},
        {"a pointer that is not a number", {{0, nan, nan}, {1, nan, nan}}, "--"},
        {"the layout and repaint between press and release", {{0, 15, 25}, {8, 15, 25}, {7, 15, 25}, {1, 15, 25}}, "u--c"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControlIDList list;
        std::string results;
        for (const PointerStep& step : c.steps)
            results += Step(list, step);
        EXPECT_EQ(results, c.results);
        // Also guards the next case, which runs on the same states.
        EXPECT_EQ(State().shared->hotControl, 0) << "a release frees the button, and nothing else takes it";
    }
}

TEST_F(GUIButton, AButtonIsKnownByItsBehavioursIDList)
{
    ControlIDList first, second;
    // The first behaviour's press makes its button hot; the second behaviour's button in the same place
    // does not take the release.
    EXPECT_EQ(Step(first, {0, 15, 25}), "u");
    // The second list gives another ID, so the release is not used and the first button stays hot
    // for the next line.
    EXPECT_EQ(Step(second, {1, 15, 25}), "-");
    EXPECT_EQ(Step(first, {1, 15, 25}), "c");
    EXPECT_NE(first.entries[0].id, second.entries[0].id);
}

/// Records what a control drew.
struct DrawLog
{
    // Each draw appends a word, so the text shows both how many draws came and in what order.
    std::string drawn;
    int32_t id = 0;
    static void Draw(void* context, GUIDisplayState&, const Rectf&, int32_t id, bool on)
    {
        auto* log = static_cast<DrawLog*>(context);
        log->drawn += on ? "on " : "off ";
        log->id = id;
    }
};

TEST_F(GUIButton, TheSpaceKeyClicksTheKeyboardControlOnlyAndAClickSetsChanged)
{
    ControlIDList list;
    DrawLog log;
    const GUIControlDrawing drawing{&DrawLog::Draw, &log};
    InputEvent& event = *State().currentEvent;
    // Keeps the pointer inside the button, so the results differ only by type, character, keyboard
    // control and hot control.
    const auto run = [&](int64_t type, uint16_t character) {
        event.type = type;
        event.character = character;
        event.mousePosition[0] = 15.0f;
        event.mousePosition[1] = 25.0f;
        State().clip.mouseInside = true;
        BeginBehaviourGUI(State(), list);
        const bool clicked = GUIButtonBehaviour(State(), Rectf{10.0f, 20.0f, 30.0f, 40.0f}, drawing);
        const bool changed = State().changed != 0;
        EndBehaviourGUI(State());
        return std::string(clicked ? "c" : event.type == kInputEventUsed ? "u" : "-") + (changed ? "!" : "");
    };
    // The repaint comes first because it also records the button's ID, which the keyboard lines
    // below need.
    EXPECT_EQ(run(kInputEventRepaint, 0), "-");
    EXPECT_EQ(log.drawn, "off ");
    ASSERT_GT(log.id, 0);
    EXPECT_EQ(run(kInputEventKeyDown, 32), "-") << "not the keyboard control";
    State().keyboardControl = log.id;
    EXPECT_EQ(run(kInputEventKeyDown, 'a'), "-");
    EXPECT_EQ(run(kInputEventKeyDown, 32), "c!");
    EXPECT_EQ(event.type, kInputEventUsed);
    State().keyboardControl = 0;
    // No "!" here, though the run before set the changed flag: a new pass must start with it
    // clear.
    EXPECT_EQ(run(kInputEventMouseDown, 0), "u");
    EXPECT_EQ(run(kInputEventMouseUp, 0), "c!");
}

TEST_F(GUIButton, AToggleFlipsOnAClickDrawsItsValueAndAUsedEventKeepsIt)
{
    const struct
    {
        const char* name;
        bool value;
        std::vector<PointerStep> steps;
        // Two digits per step, the value passed in and the value returned: "00 01" is a press that
        // leaves it off and a release that turns it on.
        std::string results;
    } cases[] = {
        {"a click turns it on", false, {{0, 15, 25}, {1, 15, 25}}, "00 01"},
        {"a click turns it off", true, {{0, 15, 25}, {1, 15, 25}}, "11 10"},
        {"press inside, release outside", false, {{0, 15, 25}, {3, 90, 90}, {1, 90, 90}}, "00 00 00"},
        {"press outside, release inside", true, {{0, 0, 0}, {1, 15, 25}}, "11 11"},
        {"a used event", true, {{12, 15, 25}}, "11"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ControlIDList list;
        std::string results;
        for (const PointerStep& step : c.steps)
        {
            Begin(list, step);
            const int32_t id = GetControlID(State(), 7, kGUIFocusPassive);
            // Every step passes the case's first value, not the last result, as nothing here
            // stores the flip.
            const bool value = GUIToggleBehaviour(State(), Rectf{10.0f, 20.0f, 30.0f, 40.0f}, c.value, id,
                                                  GUIControlDrawing{});
            EndBehaviourGUI(State());
            results += std::string(results.empty() ? "" : " ") + (c.value ? "1" : "0") + (value ? "1" : "0");
        }
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(State().shared->hotControl, 0);
    }
    // Drawn on while its value is true.
    DrawLog log;
    for (bool value : {true, false})
    {
        ControlIDList list;
        // The pointer is left where the last case put it, since the repaint does not depend on it.
        State().currentEvent->type = kInputEventRepaint;
        BeginBehaviourGUI(State(), list);
        GUIToggleBehaviour(State(), Rectf{10.0f, 20.0f, 30.0f, 40.0f}, value, GetControlID(State(), 7, kGUIFocusPassive),
                           GUIControlDrawing{&DrawLog::Draw, &log});
        EndBehaviourGUI(State());
    }
    EXPECT_EQ(log.drawn, "on off ");
}
} // namespace
