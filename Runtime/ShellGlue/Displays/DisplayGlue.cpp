// The display table, the display list handed to scripts and camera detachment.
#include "Runtime/ShellGlue/Displays/DisplayGlue.h"

#include <vector>

#include "Runtime/Camera/CameraTargets.h"
#include "Runtime/Gfx/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/ShellGlue/Events/DeferredShellEvents.h"

namespace
{
const ShellDisplayServices* gServices = nullptr;
DisplayTableEntry gDisplayTable[kMaxDisplays];

int ScreenCount()
{
    return gServices != nullptr && gServices->screenCount != nullptr && gServices->screenAt != nullptr
               ? gServices->screenCount()
               : 0;
}

std::vector<void*> ConnectedScreens()
{
    std::vector<void*> screens;
    const int count = ScreenCount();
    for (int i = 0; i < count; ++i)
    {
        void* screen = gServices->screenAt(i);
        if (screen != nullptr && gServices->isDisplayAvailable != nullptr && gServices->isDisplayAvailable(screen))
            screens.push_back(screen);
    }
    return screens;
}
} // namespace

void SetShellDisplayServices(const ShellDisplayServices* services)
{
    gServices = services;
}

void QuarnUpdateDisplayList()
{
    RaiseShellEvent(kShellEventDisplaysChanged);
    const std::vector<void*> screens = ConnectedScreens();
    const ScriptingManager* scripting = GetScriptingManagerPtr();
    if (scripting == nullptr)
        return;
    ScriptingMethodPtr recreate = GetCommonScriptingClasses().displayRecreateDisplayList;
    ScriptingClassPtr intPtr = scripting->GetCoreScriptingClasses().intPtr;
    if (recreate == nullptr || intPtr == nullptr)
        return;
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
    void* screen = gServices->screenAt(index);
    if (screen != nullptr && gServices->activateDisplay != nullptr)
    {
        int width = 0;
        int height = 0;
        gServices->activateDisplay(screen, &width, &height);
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
    if (GfxDeviceGLES* device = GetRealGfxDeviceGLES())
        device->GetDispatch().Submit(0);
    DetachCamerasFromSurfaces(color, depth);
}

void QuarnStartFrameRendering()
{
    if (gServices != nullptr && gServices->startFrameRendering != nullptr)
        gServices->startFrameRendering();
}
