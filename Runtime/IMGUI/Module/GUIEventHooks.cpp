// The GUI's two player-loop hooks over the dispatcher and the player's GUI event queue.
#include "Runtime/IMGUI/Module/GUIEventHooks.h"

#include <vector>

#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/IMGUI/Interface/Dispatch/GUIState.h"
#include "Runtime/IMGUI/Interface/Dispatch/OnGUIDispatcher.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
/// The most recent queued event of display 0; the repaint is made from it.
InputEvent gLastGUIEvent{0};
} // namespace

void ProcessQueuedGUIEvents()
{
    GUIEventManager* queue = GetGUIEventManagerPtr();
    if (queue == nullptr)
        return;
    // Only display 0 is dispatched on this platform.
    if (const InputEvent* last = queue->FindLastEventForDisplay(0))
        gLastGUIEvent = *last;
    OnGUIDispatcher& dispatcher = GetOnGUIDispatcher();
    GUIDisplayState& state = GetGUIDisplayState();
    std::vector<int32_t> used;
    for (int32_t i = 0; i < queue->GetEventCount(); ++i)
    {
        const InputEvent& event = queue->GetEventAt(i);
        if (event.type == kInputEventMouseMove || event.displayIndex != 0)
            continue;
        state.mousePosition = Vector2f{event.mousePosition[0], event.mousePosition[1]};
        if (dispatcher.DispatchGUIEvent(int32_t(event.type), true) == GUIEventType::kUsed)
            used.push_back(i);
    }
    for (auto it = used.rbegin(); it != used.rend(); ++it)
        queue->RemoveEventAt(*it);
}

void RepaintGUI(int displayIndex)
{
    if (displayIndex != 0)
        return;
    // The cameras leave the viewport of the last one drawn; the GUI covers the whole screen.
    if (IsGfxDeviceCreated())
        if (ScreenManager* screen = GetScreenManagerPtr())
            GetGfxDevice().SetViewport(RectInt{0, 0, screen->GetWidth(), screen->GetHeight()});
    GUIDisplayState& state = GetGUIDisplayState();
    state.mousePosition = Vector2f{gLastGUIEvent.mousePosition[0], gLastGUIEvent.mousePosition[1]};
    GetOnGUIDispatcher().RepaintGUI();
}

void ForgetLastGUIEvent()
{
    gLastGUIEvent = InputEvent{0};
}
