// The push button's reaction to a pointer's press, drags and release, run as OnGUI runs it: once per event,
// inside its behaviour's pass.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/IMGUI/Interface/Dispatch/GUIState.h"

namespace GUIButtonTests
{
struct PointerStep
{
    int32_t type;
    float x, y;
};

/// Runs one event through a pass of `owner` holding a button at (10, 20, 30, 40); "c" for a click, "u" for a
/// used event, "-" for neither.
std::string Step(GUIDisplayState& state, const void* owner, const PointerStep& step)
{
    state.eventType = step.type;
    state.mousePosition = Vector2f{step.x, step.y};
    BeginBehaviourGUI(state, owner);
    const bool clicked = GUIButtonBehaviour(state, 10.0f, 20.0f, 30.0f, 40.0f);
    EndBehaviourGUI(state);
    return clicked ? "c" : state.eventType == GUIEventType::kUsed ? "u" : "-";
}

TEST(GUIButton, ClicksOnAReleaseInsideAfterAPressInside)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        const char* name;
        std::vector<PointerStep> steps;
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
        {"the repaint between press and release", {{0, 15, 25}, {7, 15, 25}, {1, 15, 25}}, "u-c"},
    };
    int owner = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GUIDisplayState state;
        std::string results;
        for (const PointerStep& step : c.steps)
            results += Step(state, &owner, step);
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(state.hotOwner, nullptr) << "a release frees the button, and nothing else takes it";
    }
}

TEST(GUIButton, AButtonIsKnownByItsBehaviourAndItsPlaceInThePass)
{
    GUIDisplayState state;
    int first = 0, second = 0;
    // The first behaviour's press makes its button hot; the second behaviour's button in the same place
    // does not take the release.
    EXPECT_EQ(Step(state, &first, {0, 15, 25}), "u");
    EXPECT_EQ(Step(state, &second, {1, 15, 25}), "-");
    EXPECT_EQ(Step(state, &first, {1, 15, 25}), "c");

    // IDs go by place in the pass: a button drawn in the pressed one's place takes its release (outside it,
    // so no click), and the one drawn after it has the next ID and takes nothing.
    state.eventType = 0;
    state.mousePosition = Vector2f{15, 25};
    BeginBehaviourGUI(state, &first);
    EXPECT_FALSE(GUIButtonBehaviour(state, 10, 20, 30, 40));
    EndBehaviourGUI(state);
    state.eventType = 1;
    BeginBehaviourGUI(state, &first);
    EXPECT_FALSE(GUIButtonBehaviour(state, 100, 200, 30, 40));
    EXPECT_EQ(state.eventType, GUIEventType::kUsed);
    EXPECT_EQ(state.hotOwner, nullptr);
    state.eventType = 1;
    EXPECT_FALSE(GUIButtonBehaviour(state, 10, 20, 30, 40));
    EXPECT_EQ(state.eventType, 1);
    EndBehaviourGUI(state);
}
} // namespace GUIButtonTests
