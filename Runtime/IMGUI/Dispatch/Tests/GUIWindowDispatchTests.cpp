// GUI windows through the dispatcher: a press focuses the window under the pointer and brings it to the front,
// windows not declared again at a layout go, input reaches only the window it concerns, a rectangle the layout
// moved survives the next declaration, the repaint draws windows back to front with hover on the one under
// the pointer, and bad declarations are refused with their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/IMGUI/Clip/GUIClipStack.h"
#include "Runtime/IMGUI/Dispatch/OnGUIDispatcher.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "Runtime/IMGUI/Interface/ControlIDList.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace GUIWindowDispatchCases
{
/// What a window's function does when the list runs it.
struct WindowScript
{
    int64_t usesType = -1;
    bool declaresAnother = false;
    bool movesTo = false;
    Rectf moveTarget;
};

/// A behaviour declaring windows in each of its passes, with the rectangles it got back.
struct Declarer
{
    UpdateListNode node;
    ControlIDList ids;
    std::map<int32_t, Rectf> windows;
    std::map<int32_t, Rectf> got;
    int32_t depth = 1;
};

std::map<int32_t, WindowScript> gScripts;
std::string gLog;
Declarer* gDeclarer = nullptr;
int32_t gReleased = 0;
std::vector<std::string> gErrors;

char Letter(int64_t type)
{
    switch (type)
    {
    case kInputEventLayout:
        return 'L';
    case kInputEventRepaint:
        return 'R';
    case kInputEventMouseDown:
        return 'P';
    case kInputEventKeyDown:
        return 'K';
    default:
        return 'I';
    }
}

void RunWindow(GUIWindowRecord& window, GUIDisplayState& state)
{
    InputEvent& event = *state.currentEvent;
    gLog += "w" + std::to_string(window.windowID) + Letter(event.type);
    if (event.type == kInputEventRepaint)
        gLog += state.shared->hoverAllowed != 0 ? "+" : "-";
    gLog += " ";
    WindowScript& script = gScripts[window.windowID];
    if (script.declaresAnother)
        gDeclarer->got[99] = DoGUIWindow(state, 99, Rectf{0, 0, 5, 5}, GUIWindowHandles{}, GUIWindowTitle{}, true, false);
    if (script.movesTo && event.type == kInputEventLayout)
        MoveGUIWindow(state, window.windowID, script.moveTarget);
    if (event.type == script.usesType)
        event.type = kInputEventUsed;
}

bool RunDeclarer(UpdateListNode&, int32_t, int32_t, int32_t display)
{
    GUIDisplayState& state = *GetGUIDisplayStatePtr(display);
    InputEvent& event = *state.currentEvent;
    GUIClipBeginPass(state.clip, event);
    BeginBehaviourGUI(state, gDeclarer->ids);
    gLog += std::string("a") + Letter(event.type) + " ";
    state.depth = gDeclarer->depth;
    for (const auto& [id, rect] : gDeclarer->windows)
    {
        GUIWindowHandles handles;
        handles.function = ScriptingGCHandle(100 + id);
        gDeclarer->got[id] = DoGUIWindow(state, id, rect, handles, GUIWindowTitle{}, true, false);
    }
    EndBehaviourGUI(state);
    GUIClipEndPass(state.clip, event);
    return event.type == kInputEventUsed;
}

void RecordError(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t,
                 int32_t)
{
    if (!std::string_view(message).starts_with("Using memoryadresses"))
        gErrors.emplace_back(message);
}

class GUIWindowDispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateGUIStates();
        GUIBehaviourCalls calls;
        calls.displayMask = [](UpdateListNode&) { return 1; };
        calls.usesGUILayout = [](UpdateListNode&) { return true; };
        calls.runOnGUI = &RunDeclarer;
        calls.controlIDList = [](UpdateListNode&) -> ControlIDList& { return gDeclarer->ids; };
        calls.keyOf = [](UpdateListNode&) { return InstanceID(1); };
        calls.nodeOf = [](InstanceID) -> UpdateListNode* {
            return gDeclarer->node.IsInList() ? &gDeclarer->node : nullptr;
        };
        dispatcher.SetBehaviourCalls(calls);
        GUIWindowCalls windowCalls;
        windowCalls.runFunction = &RunWindow;
        windowCalls.releaseHandle = [](ScriptingGCHandle) { ++gReleased; };
        SetGUIWindowCalls(windowCalls);
        gDeclarer = &declarer;
        dispatcher.RegisterGUIBehaviour(declarer.node);
        gScripts.clear();
        gLog.clear();
        gErrors.clear();
        gReleased = 0;
        SetLogPreprocessHook(&RecordError);
    }
    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        dispatcher.ResetDisplays();
        SetGUIWindowCalls(GUIWindowCalls{});
        DestroyGUIStates();
        gDeclarer = nullptr;
    }
    void Send(int64_t type, float x = -1.0f, float y = -1.0f, bool frontToBack = true)
    {
        InputEvent event(0);
        event.type = type;
        event.mousePosition[0] = x;
        event.mousePosition[1] = y;
        gLog.clear();
        dispatcher.DispatchGUIEvent(event, frontToBack);
        last = event.type;
    }
    /// A frame whose event no window or behaviour takes: the pointer moves off every window.
    void Frame() { Send(kInputEventMouseMove); }
    GUIWindowList& Windows() { return *dispatcher.GetKeyboardFocusRecord(0).windows; }
    std::string Order()
    {
        std::string order;
        for (const GUIWindowRecord* window : Windows().windows)
            order += std::to_string(window->windowID) + "@" + std::to_string(window->depth) + " ";
        return order;
    }
    OnGUIDispatcher dispatcher;
    Declarer declarer;
    int64_t last = 0;
};

TEST_F(GUIWindowDispatch, APressFocusesTheFrontWindowUnderThePointerAndBringsItToDepthZero)
{
    declarer.windows = {{1, Rectf{0, 0, 100, 100}}, {2, Rectf{50, 50, 100, 100}}};
    Frame();
    EXPECT_EQ(Order(), "1@0 2@1 ");
    EXPECT_EQ(gLog, "aL w1L w2L aI ") << "a layout runs every window front to back after the behaviours";
    // The overlap belongs to the front window; a press on the back one's own part raises it.
    Send(kInputEventMouseDown, 120, 120);
    EXPECT_EQ(Windows().focusedWindow, 2);
    EXPECT_EQ(Order(), "2@0 1@1 ");
    EXPECT_EQ(gLog, "aL w1L w2L w2P aP ");
    Send(kInputEventMouseDown, 75, 75);
    EXPECT_EQ(Windows().focusedWindow, 2);
    EXPECT_EQ(Order(), "2@0 1@1 ");
    Send(kInputEventMouseDown, 10, 10);
    EXPECT_EQ(Windows().focusedWindow, 1);
    EXPECT_EQ(Order(), "1@0 2@1 ");
    // A press on no window focuses none; a window that uses the press keeps it from the behaviour.
    Send(kInputEventMouseDown, 300, 300);
    EXPECT_EQ(Windows().focusedWindow, -1);
    gScripts[2].usesType = kInputEventMouseDown;
    Send(kInputEventMouseDown, 120, 120);
    EXPECT_EQ(last, kInputEventUsed);
    EXPECT_EQ(gLog, "aL w1L w2L w2P aI ");
    // Every handle a declaration took is let go once its event is over.
    EXPECT_GT(gReleased, 0);
    for (const GUIWindowRecord* window : Windows().windows)
        EXPECT_EQ(window->handles.function, 0u);
}

TEST_F(GUIWindowDispatch, AWindowNotDeclaredAtALayoutGoesAndTakesTheFocusWithIt)
{
    declarer.windows = {{1, Rectf{0, 0, 100, 100}}, {2, Rectf{200, 0, 100, 100}}};
    Send(kInputEventMouseDown, 250, 50);
    ASSERT_EQ(Windows().focusedWindow, 2);
    declarer.windows.erase(2);
    Frame();
    EXPECT_EQ(Order(), "1@0 ");
    EXPECT_EQ(Windows().focusedWindow, -1);
    EXPECT_EQ(gLog, "aL w1L aI ");
}

TEST_F(GUIWindowDispatch, AKeyPressGoesToTheFocusedWindowOnly)
{
    declarer.windows = {{1, Rectf{0, 0, 100, 100}}, {2, Rectf{200, 0, 100, 100}}};
    Send(kInputEventMouseDown, 250, 50);
    Send(kInputEventKeyDown, 10, 10);
    EXPECT_EQ(gLog, "aL w2L w1L w2K aK ");
    Send(kInputEventMouseDown, 500, 500);
    Send(kInputEventKeyDown, 10, 10);
    EXPECT_EQ(gLog, "aL w2L w1L aK ") << "with no window focused no window function runs for the key";
}

TEST_F(GUIWindowDispatch, ARectangleMovedByTheLayoutSurvivesTheNextDeclaration)
{
    declarer.windows = {{1, Rectf{0, 0, 100, 100}}};
    gScripts[1].movesTo = true;
    gScripts[1].moveTarget = Rectf{10, 20, 120, 80};
    // The window's layout moves it; the declaration of the same frame's event passes the old rectangle.
    Frame();
    EXPECT_TRUE(declarer.got[1] == (Rectf{10, 20, 120, 80}));
    EXPECT_FALSE(Windows().windows[0]->moved);
    // Without a move the declared rectangle is taken again; the same rectangle is no move.
    gScripts[1].movesTo = false;
    Frame();
    EXPECT_TRUE(declarer.got[1] == (Rectf{0, 0, 100, 100}));
    MoveGUIWindow(*GetGUIDisplayStatePtr(0), 1, Rectf{0, 0, 100, 100});
    EXPECT_FALSE(Windows().windows[0]->moved);
    EXPECT_TRUE(GetGUIWindowRect(*GetGUIDisplayStatePtr(0), 7) == (Rectf{}));
}

TEST_F(GUIWindowDispatch, TheRepaintDrawsWindowsBackToFrontWithHoverOnlyOnTheOneUnderThePointer)
{
    declarer.windows = {{1, Rectf{0, 0, 100, 100}}, {2, Rectf{50, 50, 100, 100}}};
    Send(kInputEventRepaint, 75, 75, false);
    EXPECT_EQ(gLog, "aL w1L w2L aR w2R- w1R+ ");
    EXPECT_EQ(GetGUISharedStatePtr()->hoverAllowed, 1);
    Send(kInputEventRepaint, 500, 500, false);
    EXPECT_EQ(gLog, "aL w1L w2L aR w2R- w1R- ");
}

TEST_F(GUIWindowDispatch, BadDeclarationsAreRefusedWithTheirMessages)
{
    declarer.windows = {{1, Rectf{0, 0, 100, 100}}};
    gScripts[1].declaresAnother = true;
    Frame();
    ASSERT_EQ(gErrors.size(), 1u);
    EXPECT_EQ(gErrors[0], "GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in "
                          "a OnGUI code path.");
    EXPECT_TRUE(declarer.got[99] == (Rectf{}));
    EXPECT_EQ(Windows().windows.size(), 1u);
    // A rectangle that is not finite never reaches the list (or, through a window's pass, the clip stack).
    gScripts[1].declaresAnother = false;
    gErrors.clear();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    declarer.windows = {{1, Rectf{nan, 0, 100, 100}}, {2, Rectf{0, 0, inf, 10}}};
    Send(kInputEventRepaint, 5, 5, false);
    EXPECT_EQ(gErrors.size(), 4u) << "both windows, in the layout and in the repaint";
    for (const GUIWindowRecord* window : Windows().windows)
        EXPECT_TRUE(window->rect == Rectf{});
    MoveGUIWindow(*GetGUIDisplayStatePtr(0), 1, Rectf{0, nan, 1, 1});
    EXPECT_TRUE(GetGUIWindowRect(*GetGUIDisplayStatePtr(0), 1) == Rectf{});
}
} // namespace GUIWindowDispatchCases
