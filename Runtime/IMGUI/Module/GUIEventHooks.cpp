// The GUI's two player-loop hooks over the module's dispatcher.
#include "Runtime/IMGUI/Module/GUIEventHooks.h"

#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/IMGUI/Dispatch/OnGUIDispatcher.h"
#include "Runtime/Player/Screen/ScreenManager.h"

void ProcessQueuedGUIEvents()
{
    if (OnGUIDispatcher* dispatcher = GetOnGUIDispatcherPtr())
        dispatcher->ProcessQueuedGUIEvents();
}

void RepaintGUI(int displayIndex)
{
    OnGUIDispatcher* dispatcher = GetOnGUIDispatcherPtr();
    if (dispatcher == nullptr)
        return;
    // The cameras leave the viewport of the last one drawn; the GUI covers the whole screen.
    if (displayIndex == 0 && IsGfxDeviceCreated())
        if (ScreenManager* screen = GetScreenManagerPtr())
            GetGfxDevice().SetViewport(RectInt{0, 0, screen->GetWidth(), screen->GetHeight()});
    dispatcher->RepaintGUI(displayIndex);
}
