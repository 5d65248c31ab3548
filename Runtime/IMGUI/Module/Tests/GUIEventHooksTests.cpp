// The module's place in the player: its publication and the player-loop hooks, which send the frame's queued
// events with their pointer positions and take the used ones out of the queue.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/IMGUI/Interface/Dispatch/GUIState.h"
#include "Runtime/IMGUI/Interface/Dispatch/OnGUIDispatcher.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/IMGUI/Module/GUIEventHooks.h"
#include "Runtime/IMGUI/Module/IMGUIModuleRegistration.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

namespace GUIEventHooksTests
{
std::string gSeen;

/// Logs each event's type and pointer position; uses the presses left of x 50.
bool RecordEvent(UpdateListNode&)
{
    GUIDisplayState& state = GetGUIDisplayState();
    if (state.eventType == GUIEventType::kLayout)
        return false;
    gSeen += std::to_string(state.eventType) + "@" + std::to_string(int(state.mousePosition.x)) + " ";
    if (state.eventType == GUIEventType::kMouseDown && state.mousePosition.x < 50.0f)
    {
        state.eventType = GUIEventType::kUsed;
        return true;
    }
    return false;
}

void Queue(InputEventType type, float x)
{
    InputEvent event(0);
    event.type = type;
    event.mousePosition[0] = x;
    event.mousePosition[1] = 1.0f;
    GetGUIEventManager().QueueEvent(event);
}

TEST(GUIEventHooks, TheModuleSendsTheQueuedEventsThenTheRepaintAndTakesOutTheUsedOnes)
{
    ASSERT_EQ(GetIIMGUI(), nullptr);
    CreateIMGUIModule();
    ASSERT_NE(GetIIMGUI(), nullptr);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    ASSERT_NE(hooks.imguiProcessEvents, nullptr);
    ASSERT_NE(hooks.imguiRenderDisplay, nullptr);

    OnGUIDispatcher& dispatcher = GetOnGUIDispatcher();
    dispatcher.SetRunOnGUI(&RecordEvent);
    UpdateListNode node;
    GetIIMGUI()->AddGUIBehaviour(node);
    EXPECT_EQ(dispatcher.GetBehaviourCount(), 1u);

    GUIEventManager& queue = GetGUIEventManager();
    Queue(kInputEventMouseDown, 10.0f); // used
    Queue(kInputEventMouseMove, 20.0f); // never sent
    Queue(kInputEventMouseDown, 60.0f); // not used
    Queue(kInputEventMouseUp, 70.0f);
    hooks.imguiProcessEvents();
    EXPECT_EQ(gSeen, "0@10 0@60 1@70 ");
    ASSERT_EQ(queue.GetEventCount(), 3);
    EXPECT_EQ(queue.GetEventAt(0).mousePosition[0], 20.0f);
    EXPECT_EQ(queue.GetEventAt(1).mousePosition[0], 60.0f);
    EXPECT_EQ(queue.GetEventAt(2).mousePosition[0], 70.0f);

    // The repaint comes at the last queued event's pointer, on display 0 only.
    gSeen.clear();
    hooks.imguiRenderDisplay(1);
    EXPECT_EQ(gSeen, "");
    hooks.imguiRenderDisplay(0);
    EXPECT_EQ(gSeen, "7@70 ");
    queue.Clear();

    node.RemoveFromList();
    DestroyIMGUIModule();
    EXPECT_EQ(GetIIMGUI(), nullptr);
}
} // namespace GUIEventHooksTests
