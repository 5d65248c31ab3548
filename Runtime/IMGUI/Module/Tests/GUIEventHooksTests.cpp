// The module's place in the player: its publication, its display states and the player-loop hooks over its
// dispatcher.
#include <gtest/gtest.h>

#include "Runtime/IMGUI/Dispatch/OnGUIDispatcher.h"
#include "Runtime/IMGUI/Interface/IMGUIModule.h"
#include "Runtime/IMGUI/Module/IMGUIModuleRegistration.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"

namespace
{
TEST(GUIEventHooks, TheModulePublishesItselfItsStatesAndItsHooksUntilItIsDestroyed)
{
    ASSERT_EQ(GetIIMGUI(), nullptr);
    CreateIMGUIModule();
    ASSERT_NE(GetIIMGUI(), nullptr);
    EXPECT_TRUE(GUIStatesExist());
    ASSERT_NE(GetOnGUIDispatcherPtr(), nullptr);
    EXPECT_EQ(GetIIMGUI()->GetGUITargetDisplays(nullptr), 1);
    EXPECT_EQ(GetIIMGUI()->GetGUIStyleScriptingClass(), nullptr);
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    ASSERT_NE(hooks.imguiProcessEvents, nullptr);
    ASSERT_NE(hooks.imguiRenderDisplay, nullptr);

    // A node joins the dispatcher through the interface; with no behaviour behind it nothing is called,
    // and the queued press stays.
    UpdateListNode node;
    GetIIMGUI()->RegisterGUIBehaviour(node);
    EXPECT_EQ(GetOnGUIDispatcherPtr()->GetBehaviourCount(), 1u);
    InputEvent press(0);
    press.type = kInputEventMouseDown;
    GetGUIEventManager().QueueEvent(press);
    hooks.imguiProcessEvents();
    hooks.imguiRenderDisplay(0);
    hooks.imguiRenderDisplay(7);
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 1);
    GetGUIEventManager().Clear();

    DestroyIMGUIModule();
    EXPECT_EQ(GetIIMGUI(), nullptr);
    EXPECT_FALSE(GUIStatesExist());
    EXPECT_FALSE(node.IsInList()) << "the dispatcher lets its members go";
    hooks.imguiProcessEvents();
    hooks.imguiRenderDisplay(0);
}
} // namespace
