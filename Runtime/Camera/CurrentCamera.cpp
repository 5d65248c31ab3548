/*
 * Forwards three questions about the current camera to function pointers installed through the
 * setters. Each pointer starts null and each getter tests it before calling, so a question without
 * a provider returns false and leaves its output alone. The three are independent, so one may be
 * installed without the others.
 */
#include "Runtime/Camera/CurrentCamera.h"

namespace
{
CurrentCameraPixelSizeProvider g_Provider = nullptr;
CurrentCameraViewProvider g_ViewProvider = nullptr;
CurrentCameraMatrixProvider g_MatrixProvider = nullptr;
} // namespace

void SetCurrentCameraPixelSizeProvider(CurrentCameraPixelSizeProvider provider)
{
    g_Provider = provider;
}

bool GetCurrentCameraPixelSize(int& width, int& height)
{
    return g_Provider != nullptr && g_Provider(width, height);
}

void SetCurrentCameraViewProvider(CurrentCameraViewProvider provider)
{
    g_ViewProvider = provider;
}

bool GetCurrentCameraView(CurrentCameraView& view)
{
    return g_ViewProvider != nullptr && g_ViewProvider(view);
}

void SetCurrentCameraWorldToCameraProvider(CurrentCameraMatrixProvider provider)
{
    g_MatrixProvider = provider;
}

bool GetCurrentCameraWorldToCameraMatrix(Matrix4x4f& worldToCamera)
{
    return g_MatrixProvider != nullptr && g_MatrixProvider(worldToCamera);
}
