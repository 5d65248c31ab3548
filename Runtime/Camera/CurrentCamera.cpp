#include "Runtime/Camera/CurrentCamera.h"

namespace
{
CurrentCameraPixelSizeProvider g_Provider = nullptr;
}

void SetCurrentCameraPixelSizeProvider(CurrentCameraPixelSizeProvider provider)
{
    g_Provider = provider;
}

bool GetCurrentCameraPixelSize(int& width, int& height)
{
    return g_Provider != nullptr && g_Provider(width, height);
}
