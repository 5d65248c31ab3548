// The OnGUI passes: layout before every event, depth order, input stopping at its first user, repaint back
// to front, and members that leave during a pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/IMGUI/Interface/Dispatch/GUIState.h"
#include "Runtime/IMGUI/Interface/Dispatch/OnGUIDispatcher.h"

namespace OnGUIDispatcherTests
{
/// A stand-in behaviour: the depth its OnGUI sets, the event type it uses, and a log of its calls.
struct FakeGUIBehaviour
{
    UpdateListNode node;
    char name = '?';
    int32_t depth = 1;
    bool setsDepth = false;
    int32_t usesType = -1;
    FakeGUIBehaviour* removesOther = nullptr;
};

std::string gLog;

bool RunFake(UpdateListNode& node)
{
    // The node is the behaviour's first member.
    auto& fake = reinterpret_cast<FakeGUIBehaviour&>(node);
    GUIDisplayState& state = GetGUIDisplayState();
    EXPECT_EQ(state.passDepth, 1);
    EXPECT_EQ(state.color.a, 1.0f) << "every pass starts white";
    state.color.a = 0.25f;
    gLog += fake.name;
    gLog += state.eventType == GUIEventType::kLayout ? 'L' : state.eventType == GUIEventType::kRepaint ? 'R' : 'I';
    gLog += ' ';
    if (fake.setsDepth)
        state.depth = fake.depth;
    if (fake.removesOther != nullptr)
        fake.removesOther->node.RemoveFromList();
    if (state.eventType == fake.usesType)
    {
        state.eventType = GUIEventType::kUsed;
        return true;
    }
    return false;
}

class OnGUIDispatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dispatcher.SetRunOnGUI(&RunFake);
        gLog.clear();
    }
    void Add(FakeGUIBehaviour& fake, char name, bool setsDepth = false, int32_t depth = 1)
    {
        fake.name = name;
        fake.setsDepth = setsDepth;
        fake.depth = depth;
        dispatcher.RegisterGUIBehaviour(fake.node);
    }
    OnGUIDispatcher dispatcher;
};

TEST_F(OnGUIDispatcherTest, EveryEventLaysOutFirstThenInputGoesFrontToBackAndRepaintBackToFront)
{
    FakeGUIBehaviour a, b, c;
    Add(a, 'a', true, 5);
    Add(b, 'b');           // keeps the pass's depth 1
    Add(c, 'c', true, -1000);

    dispatcher.RepaintGUI();
    EXPECT_EQ(gLog, "aL bL cL aR bR cR ") << "repaint draws the back (highest depth) first";
    EXPECT_EQ(GetGUIDisplayState().passDepth, 0);

    gLog.clear();
    EXPECT_EQ(dispatcher.DispatchGUIEvent(GUIEventType::kKeyDown, true), GUIEventType::kKeyDown);
    EXPECT_EQ(gLog, "aL bL cL cI bI aI ") << "input reaches the front (lowest depth) first";

    // The first user stops the event; those behind it never see it.
    gLog.clear();
    b.usesType = GUIEventType::kMouseDown;
    EXPECT_EQ(dispatcher.DispatchGUIEvent(GUIEventType::kMouseDown, true), GUIEventType::kUsed);
    EXPECT_EQ(gLog, "aL bL cL cI bI ");

    // Equal depths keep the list's order (input) and its reverse (repaint).
    gLog.clear();
    a.depth = 1;
    dispatcher.RepaintGUI();
    EXPECT_EQ(gLog, "aL bL cL bR aR cR ");

    // Re-registering moves a member to the end.
    gLog.clear();
    dispatcher.RegisterGUIBehaviour(a.node);
    EXPECT_EQ(dispatcher.GetBehaviourCount(), 3u);
    dispatcher.DispatchGUIEvent(GUIEventType::kKeyDown, true);
    EXPECT_EQ(gLog, "bL cL aL cI bI aI ");
}

TEST_F(OnGUIDispatcherTest, PointerMovesAndAnEmptyListCallNothing)
{
    EXPECT_EQ(dispatcher.DispatchGUIEvent(GUIEventType::kMouseDown, true), GUIEventType::kMouseDown);
    FakeGUIBehaviour a;
    Add(a, 'a');
    a.usesType = GUIEventType::kMouseDown;
    EXPECT_EQ(dispatcher.DispatchGUIEvent(GUIEventType::kMouseMove, true), GUIEventType::kMouseMove);
    EXPECT_EQ(gLog, "");

    // Of a frame's queue, the used events are reported (pointer moves never dispatched).
    const std::vector<int32_t> queue{GUIEventType::kMouseMove, GUIEventType::kKeyDown, GUIEventType::kMouseDown,
                                     GUIEventType::kMouseUp};
    EXPECT_EQ(dispatcher.ProcessQueuedGUIEvents(queue), std::vector<size_t>{2});
    EXPECT_EQ(gLog, "aL aI aL aI aL aI ");
}

TEST_F(OnGUIDispatcherTest, AMemberThatLeavesDuringAPassIsNotCalledAgain)
{
    FakeGUIBehaviour a, b;
    Add(a, 'a');
    Add(b, 'b');
    a.removesOther = &b;
    dispatcher.RepaintGUI();
    EXPECT_EQ(gLog, "aL aR ");
    EXPECT_EQ(dispatcher.GetBehaviourCount(), 1u);
    {
        // A member destroyed in the dispatcher's lifetime leaves the list with it.
        FakeGUIBehaviour gone;
        Add(gone, 'g');
    }
    EXPECT_EQ(dispatcher.GetBehaviourCount(), 1u);
}
} // namespace OnGUIDispatcherTests
