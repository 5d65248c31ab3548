// The display table, the display list handed to scripts and camera detachment.
#include "Runtime/ShellGlue/Displays/DisplayGlue.h"

#include <vector>

#include "Runtime/Camera/Interface/CameraTargets.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/ShellGlue/Events/DeferredShellEvents.h"

namespace
{
// Kept as a pointer, not copied, so the installed table must stay alive until it is replaced or
// cleared with null.
const ShellDisplayServices* gDisplayServices = nullptr;
DisplayTableEntry gDisplayTable[kMaxDisplays];

// Gives 0 unless both the count and the accessor are present. A caller that sees a count above 0
// may therefore use gDisplayServices and screenAt without checking them again.
int ScreenCount()
{
    return gDisplayServices != nullptr && gDisplayServices->screenCount != nullptr && gDisplayServices->screenAt != nullptr
               ? gDisplayServices->screenCount()
               : 0;
}

// Leaves out null and unconnected screens, so positions can shift: with screens 0, 1 and 2 and no
// connection on 1, screen 2 lands at position 1. Without an availability check the list is empty.
std::vector<void*> ConnectedScreens()
{
    std::vector<void*> screens;
    const int count = ScreenCount();
    for (int i = 0; i < count; ++i)
    {
        void* screen = gDisplayServices->screenAt(i);
        if (screen != nullptr && gDisplayServices->isDisplayAvailable != nullptr && gDisplayServices->isDisplayAvailable(screen))
            screens.push_back(screen);
    }
    return screens;
}
} // namespace

void SetShellDisplayServices(const ShellDisplayServices* services)
{
    gDisplayServices = services;
}

void QuarnUpdateDisplayList()
{
    // Raised before the early returns, so the event is pending even when scripts cannot receive
    // the list. It only sets a flag; the script callback runs at a later pump, after the list has
    // been rebuilt here.
    RaiseShellEvent(kShellEventDisplaysChanged);
    const std::vector<void*> screens = ConnectedScreens();
    const ScriptingManager* scripting = GetScriptingManagerPtr();
    if (scripting == nullptr)
        return;
    ScriptingMethodPtr recreate = GetCommonScriptingClasses().displayRecreateDisplayList;
    ScriptingClassPtr intPtr = scripting->GetCoreScriptingClasses().intPtr;
    if (recreate == nullptr || intPtr == nullptr)
        return;
    // A managed array of IntPtr, one pointer-sized element for each native screen.
    ScriptingArrayPtr array = NewScriptingArray(intPtr, int32_t(sizeof(void*)), int64_t(screens.size()));
    if (array == nullptr)
        return;
    for (size_t i = 0; i < screens.size(); ++i)
        *static_cast<void**>(GetScriptingArrayElementAddress(array, int64_t(i), int32_t(sizeof(void*)))) = screens[i];
    ScriptingInvocation invocation(recreate);
    invocation.Arguments().AddArray(array);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(exception);
}

DisplayTableEntry* QuarnGetDisplayInfo(int index)
{
    // Indices come from cameras' serialized target display, so any value may arrive.
    if (index < 0 || index >= kMaxDisplays || index >= ScreenCount())
        return nullptr;
    DisplayTableEntry& entry = gDisplayTable[index];
    // The range check above passed, so the screen count is above index and the services are known
    // to exist.
    void* screen = gDisplayServices->screenAt(index);
    // If the screen cannot be activated, the entry keeps the size from its last activation, or 0
    // by 0 if there was none. Otherwise every query activates the screen again and refreshes the
    // size.
    if (screen != nullptr && gDisplayServices->activateDisplay != nullptr)
    {
        int width = 0;
        int height = 0;
        gDisplayServices->activateDisplay(screen, &width, &height);
        entry.renderingWidth = width;
        entry.renderingHeight = height;
    }
    return &entry;
}

bool QuarnIsDisplayRendered(int index)
{
    return index == 0;
}

void QuarnDetachCamerasFromSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Submitted before the cameras are moved off the surfaces; skipped when the device is not an
    // OpenGL ES one.
    if (GfxDeviceGLES* device = GetRealGfxDeviceGLES())
        device->GetDispatch().Submit(0);
    DetachCamerasFromSurfaces(color, depth);
}

void QuarnStartFrameRendering()
{
    if (gDisplayServices != nullptr && gDisplayServices->startFrameRendering != nullptr)
        gDisplayServices->startFrameRendering();
}
