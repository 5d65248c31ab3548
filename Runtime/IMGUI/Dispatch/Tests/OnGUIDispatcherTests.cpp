// The dispatch of GUI events: layout then input front to back or repaint back to front, the display mask,
// members that leave during a pass, the queue, keyboard focus and tab navigation.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/IMGUI/Dispatch/OnGUIDispatcher.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/Player/Input/GUIEventManager.h"

namespace
{
/// A stand-in behaviour: its depth, the event types it uses, its focusable controls and a log of its calls.
struct FakeGUIBehaviour
{
    UpdateListNode node;
    // Given out by Add from 1 upward. The dispatcher can hold this value across a call that
    // removes the behaviour and then ask nodeOf whether the node is still there.
    InstanceID key = 0;
    char name = '?';
    int32_t depth = 1;
    // One bit per display: 1 means display 0 only, 2 means display 1 only.
    int32_t displayMask = 1;
    bool layout = true;
    // -1 equals no event type sent here, so a behaviour left at the default uses nothing.
    int32_t usesType = -1;
    int32_t focusableControls = 0;
    bool throws = false;
    FakeGUIBehaviour* removesOther = nullptr;
    ControlIDList ids;
    std::string seenIDs;
};

// Does not own the fakes: they are locals of each test, entered by Add and dropped from the map in
// TearDown.
std::map<InstanceID, FakeGUIBehaviour*> gFakes;
std::string gLog;

// The callbacks receive only a node, so its owner is found by comparing addresses. The fallback
// after a reported failure needs at least one entry in the map.
FakeGUIBehaviour& Fake(UpdateListNode& node)
{
    for (auto& [key, fake] : gFakes)
        if (&fake->node == &node)
            return *fake;
    ADD_FAILURE() << "unknown node";
    return *gFakes.begin()->second;
}

bool RunFake(UpdateListNode& node, int32_t layoutKind, int32_t, int32_t display)
{
    FakeGUIBehaviour& fake = Fake(node);
    GUIDisplayState& state = *GetGUIDisplayStatePtr(display);
    EXPECT_EQ(&GetCurrentGUIDisplayState(), &state);
    InputEvent& event = *state.currentEvent;
    // Read before the pass begins, so that the throwing branch can check that the depth returns to
    // this value.
    const int32_t passDepth = state.passDepth;
    GUIClipBeginPass(state.clip, event);
    BeginBehaviourGUI(state, fake.ids);
    gLog += fake.name;
    gLog += event.type == kInputEventLayout ? 'L' : event.type == kInputEventRepaint ? 'R' : 'I';
    gLog += layoutKind == 0 ? "0 " : " ";
    // Hands the behaviour's depth to the dispatcher. It has to be set during the layout call,
    // because the order of the following input or repaint calls depends on it.
    state.depth = fake.depth;
    // The key pass asks for the same number of IDs, in the same order, as the layout pass did.
    if (event.type == kInputEventLayout || event.type == kInputEventKeyDown)
        for (int32_t i = 0; i < fake.focusableControls; ++i)
            fake.seenIDs += std::to_string(GetControlID(state, 1, kGUIFocusKeyboard)) + ",";
    // Runs after the log entry, so the call that removes is itself recorded. A fake that names
    // itself here leaves the list in the middle of its own call.
    if (fake.removesOther != nullptr)
        fake.removesOther->node.RemoveFromList();
    if (fake.throws)
    {
        // What the module does when OnGUI raises: the clip stack emptied, the pass ended.
        GUIClipPush(state.clip, event, Rectf{0, 0, 5, 5}, Vector2f{}, Vector2f{}, false);
        // Drops the clip pushed just above, which has no matching pop. This branch returns before
        // GUIClipEndPass, so the reset is what empties the stack.
        GUIClipReset(state.clip);
        EndBehaviourGUI(state);
        EXPECT_EQ(state.passDepth, passDepth);
        return false;
    }
    // An event is used by overwriting its type, which the dispatcher sees through the shared
    // currentEvent; the return value below is derived from the same field.
    if (event.type == fake.usesType)
        event.type = kInputEventUsed;
    EndBehaviourGUI(state);
    GUIClipEndPass(state.clip, event);
    return event.type == kInputEventUsed;
}

class OnGUIDispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateGUIStates();
        GUIBehaviourCalls calls;
        calls.displayMask = [](UpdateListNode& n) { return Fake(n).displayMask; };
        calls.usesGUILayout = [](UpdateListNode& n) { return Fake(n).layout; };
        calls.runOnGUI = &RunFake;
        calls.controlIDList = [](UpdateListNode& n) -> ControlIDList& { return Fake(n).ids; };
        calls.keyOf = [](UpdateListNode& n) { return Fake(n).key; };
        // The map still holds a fake that has left the list, so finding the key is not enough:
        // IsInList decides whether the dispatcher gets a node or null.
        calls.nodeOf = [](InstanceID key) -> UpdateListNode* {
            auto it = gFakes.find(key);
            return it != gFakes.end() && it->second->node.IsInList() ? &it->second->node : nullptr;
        };
        dispatcher.SetBehaviourCalls(calls);
        gLog.clear();
    }
    void TearDown() override
    {
        gFakes.clear();
        // The event queue is global, so events left in it would reach the next test.
        GetGUIEventManager().Clear();
        DestroyGUIStates();
    }
    // The map entry is made before registration, so each registered node can be found by the
    // callbacks. Registration order matters to the tests, since it settles ties in depth. The fake
    // is returned so that a test can set one more field in the same statement.
    FakeGUIBehaviour& Add(FakeGUIBehaviour& fake, char name, int32_t depth)
    {
        fake.name = name;
        fake.depth = depth;
        fake.key = InstanceID(gFakes.size() + 1);
        gFakes[fake.key] = &fake;
        dispatcher.RegisterGUIBehaviour(fake.node);
        return fake;
    }
    // Returns the type the dispatcher wrote back: kInputEventUsed when a behaviour took the event,
    // otherwise the type that was sent.
    int64_t Send(int64_t type, bool frontToBack = true, int32_t display = 0)
    {
        InputEvent event(display);
        event.type = type;
        dispatcher.DispatchGUIEvent(event, frontToBack);
        return event.type;
    }
    int64_t Key(uint16_t character, int32_t modifiers = 0)
    {
        InputEvent event(0);
        event.type = kInputEventKeyDown;
        event.character = character;
        event.modifiers = modifiers;
        dispatcher.DispatchGUIEvent(event, true);
        return event.type;
    }
    OnGUIDispatcher dispatcher;
};

// Layout runs in registration order, a b c, whatever the depths. Input then goes c (-1), a (0), b
// (0), equal depths keeping registration order, and the repaint is the exact reverse: b a c. The
// press ends at c, so b never sees it although it would use it too.
TEST_F(OnGUIDispatch, InputReachesTheFrontFirstAndStopsAtItsFirstUserRepaintDrawsBackToFront)
{
    FakeGUIBehaviour a, b, c;
    Add(a, 'a', 0);
    Add(b, 'b', 0).usesType = kInputEventMouseDown;
    Add(c, 'c', -1).usesType = kInputEventMouseDown;
    EXPECT_EQ(Send(kInputEventMouseDown), kInputEventUsed);
    EXPECT_EQ(gLog, "aL bL cL cI ");
    gLog.clear();
    EXPECT_EQ(Send(kInputEventMouseUp), kInputEventMouseUp);
    EXPECT_EQ(gLog, "aL bL cL cI aI bI ");
    gLog.clear();
    Send(kInputEventRepaint, false);
    EXPECT_EQ(gLog, "aL bL cL bR aR cR ");
    EXPECT_EQ(GetGUIDisplayStatePtr(0)->passDepth, 0);
}

TEST_F(OnGUIDispatch, BehavioursWithoutLayoutAreCalledAtOnceAndTheDisplayMaskFilters)
{
    FakeGUIBehaviour a, b, c;
    Add(a, 'a', 1).layout = false;
    // Mask 2 has only bit 1 set, so b is passed over on display 0 and is the only one called on
    // display 1.
    Add(b, 'b', 1).displayMask = 2;
    Add(c, 'c', 1);
    Send(kInputEventMouseDown);
    EXPECT_EQ(gLog, "aI0 cL cI ");
    gLog.clear();
    Send(kInputEventMouseDown, true, 1);
    EXPECT_EQ(gLog, "bL bI ");
}

TEST_F(OnGUIDispatch, AMemberLeavingDuringThePassIsNotCalledAgain)
{
    FakeGUIBehaviour a, b;
    // The removal happens in a's layout call, before b's turn, so b gets neither layout nor input.
    Add(a, 'a', 1).removesOther = &b;
    Add(b, 'b', 2);
    Send(kInputEventMouseDown);
    EXPECT_EQ(gLog, "aL aI ");
    EXPECT_EQ(dispatcher.GetBehaviourCount(), 1u);
    // A member that removes itself while being called without layout: the walk goes on.
    FakeGUIBehaviour c, d;
    a.removesOther = nullptr;
    Add(c, 'c', 1).layout = false;
    c.removesOther = &c;
    Add(d, 'd', 1);
    gLog.clear();
    Send(kInputEventMouseDown);
    EXPECT_EQ(gLog, "cI0 aL dL aI dI ") << "behaviours without layout run while the candidates are collected";
}

TEST_F(OnGUIDispatch, AnUnusedPressClearsTheKeyboardControlAndAThrowingOnGUILeavesTheStateClean)
{
    FakeGUIBehaviour a;
    Add(a, 'a', 1).throws = true;
    // Any nonzero control will do. The key press carries character 0, so it is not a tab and
    // leaves the 9 alone; the press that nobody uses sets it to 0.
    dispatcher.GetKeyboardFocusRecord(0).keyboardControl = 9;
    Send(kInputEventKeyDown);
    EXPECT_EQ(dispatcher.GetKeyboardFocusRecord(0).keyboardControl, 9);
    Send(kInputEventMouseDown);
    EXPECT_EQ(dispatcher.GetKeyboardFocusRecord(0).keyboardControl, 0);
    EXPECT_TRUE(GetGUIDisplayStatePtr(0)->clip.entries.empty());
    EXPECT_EQ(GetGUIDisplayStatePtr(0)->passDepth, 0);
    EXPECT_EQ(GetCurrentGUIDisplay(), 0);
}

TEST_F(OnGUIDispatch, TabAndShiftTabMoveTheKeyboardControlOverTheBehavioursControls)
{
    FakeGUIBehaviour a, b;
    Add(a, 'a', 1).focusableControls = 2;
    Add(b, 'b', 2).focusableControls = 1;
    Send(kInputEventLayout); // gives IDs 1, 2 (a) and 3 (b)
    const struct
    {
        uint16_t character;
        int32_t modifiers;
        int32_t focus;
    } steps[] = {{9, 0, 1}, {9, 0, 2}, {9, 0, 3}, {9, 0, 1}, {9, 1, 3}, {25, 1, 2}, {'x', 0, 2}};
    // The steps share one focus record, so each expected value depends on the step before it and
    // the order cannot be changed.
    for (const auto& step : steps)
    {
        Key(step.character, step.modifiers);
        EXPECT_EQ(dispatcher.GetKeyboardFocusRecord(0).keyboardControl, step.focus);
    }
    EXPECT_EQ(a.seenIDs.substr(0, 4), "1,2,");
    // A used tab moves nothing.
    a.usesType = kInputEventKeyDown;
    EXPECT_EQ(Key(9), kInputEventUsed);
    EXPECT_EQ(dispatcher.GetKeyboardFocusRecord(0).keyboardControl, 2);
}

// The old control 4 belongs to no behaviour, and with nothing to move to, the tab clears it
// instead of keeping it.
TEST_F(OnGUIDispatch, WithNoFocusableControlTabGivesZero)
{
    FakeGUIBehaviour a;
    Add(a, 'a', 1);
    dispatcher.GetKeyboardFocusRecord(0).keyboardControl = 4;
    Key(9);
    EXPECT_EQ(dispatcher.GetKeyboardFocusRecord(0).keyboardControl, 0);
}

TEST_F(OnGUIDispatch, AUsedPressLeavesTheQueueAndAnUnusedKeyPressStaysForPopEvent)
{
    FakeGUIBehaviour a;
    Add(a, 'a', 1).usesType = kInputEventMouseDown;
    GUIEventManager& queue = GetGUIEventManager();
    for (int64_t type : {kInputEventMouseDown, kInputEventMouseMove, kInputEventKeyDown})
    {
        InputEvent event(0);
        event.type = type;
        event.mousePosition[0] = float(type);
        queue.QueueEvent(event);
    }
    // Two of the three events are sent, each with its own layout pass. The used press leaves the
    // queue, while the move and the unused key press stay in their original order.
    dispatcher.ProcessQueuedGUIEvents();
    EXPECT_EQ(gLog, "aL aI aL aI ") << "the pointer move is not sent";
    ASSERT_EQ(queue.GetEventCount(), 2);
    InputEvent popped(0);
    EXPECT_TRUE(queue.GetNextEvent(popped));
    EXPECT_EQ(popped.type, kInputEventMouseMove);
    EXPECT_TRUE(queue.GetNextEvent(popped));
    EXPECT_EQ(popped.type, kInputEventKeyDown);
    EXPECT_FALSE(queue.GetNextEvent(popped));
    // The repaint comes at the last queued event's pointer.
    gLog.clear();
    dispatcher.RepaintGUI(0);
    EXPECT_EQ(gLog, "aL aR ");
    // Display 8 gets no repaint: the log is not cleared in between, so its unchanged text shows
    // that no behaviour was called.
    dispatcher.RepaintGUI(8);
    EXPECT_EQ(gLog, "aL aR ");
}

// With an empty list the event comes back with its type unchanged and the mouse is not reported as
// used.
TEST_F(OnGUIDispatch, AFrameWithoutBehavioursDispatchesNothing)
{
    EXPECT_EQ(Send(kInputEventMouseDown), kInputEventMouseDown);
    EXPECT_FALSE(dispatcher.GetMouseUsed());
    EXPECT_EQ(gLog, "");
}
} // namespace
