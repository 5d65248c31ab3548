/*
 * Holds the single flare hook pointer that cameras share, null until set.
 */
#include "Runtime/Camera/Rendering/CameraFlareHook.h"

namespace
{
CameraFlareHook gFlareHook = nullptr;
}

void SetCameraFlareHook(CameraFlareHook hook)
{
    gFlareHook = hook;
}

CameraFlareHook GetCameraFlareHook()
{
    return gFlareHook;
}
