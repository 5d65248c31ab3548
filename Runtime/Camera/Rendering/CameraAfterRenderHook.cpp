/*
 * Keeps one process-wide hook pointer, null until a caller installs one, and hands it back on
 * request.
 */
#include "Runtime/Camera/Rendering/CameraAfterRenderHook.h"

namespace
{
CameraAfterRenderHook gAfterRenderHook = nullptr;
}

void SetCameraAfterRenderHook(CameraAfterRenderHook hook)
{
    gAfterRenderHook = hook;
}

CameraAfterRenderHook GetCameraAfterRenderHook()
{
    return gAfterRenderHook;
}
