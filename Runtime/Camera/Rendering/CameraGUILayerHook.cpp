/*
 * Holds the single GUI-layer hook pointer that cameras share, null until set.
 */
#include "Runtime/Camera/Rendering/CameraGUILayerHook.h"

namespace
{
CameraGUILayerHook gGUILayerHook = nullptr;
}

void SetCameraGUILayerHook(CameraGUILayerHook hook)
{
    gGUILayerHook = hook;
}

CameraGUILayerHook GetCameraGUILayerHook()
{
    return gGUILayerHook;
}
