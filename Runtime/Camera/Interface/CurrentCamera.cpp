/*
 * Answers camera questions through one table that is kept by pointer and not copied, so the
 * entries are read afresh on each call. Each getter tests the table, then its entry, and only then
 * makes the call; short-circuiting makes a missing table or entry return false without touching
 * the outputs.
 */
#include "Runtime/Camera/Interface/CurrentCamera.h"

namespace
{
const CurrentCameraInterface* g_Interface = nullptr;
} // namespace

void SetCurrentCameraInterface(const CurrentCameraInterface* table)
{
    g_Interface = table;
}

const CurrentCameraInterface* GetCurrentCameraInterface()
{
    return g_Interface;
}

bool GetCurrentCameraPixelSize(int& width, int& height)
{
    return g_Interface != nullptr && g_Interface->getPixelSize != nullptr && g_Interface->getPixelSize(width, height);
}

bool GetCurrentCameraView(CurrentCameraView& view)
{
    return g_Interface != nullptr && g_Interface->getView != nullptr && g_Interface->getView(view);
}

bool GetCurrentCameraWorldToCameraMatrix(Matrix4x4f& worldToCamera)
{
    return g_Interface != nullptr && g_Interface->getWorldToCamera != nullptr &&
           g_Interface->getWorldToCamera(worldToCamera);
}

bool GetCameraMatrices(Camera* camera, Matrix4x4f& worldToCamera, Matrix4x4f& cameraToWorld)
{
    return g_Interface != nullptr && g_Interface->getCameraMatrices != nullptr &&
           g_Interface->getCameraMatrices(camera, worldToCamera, cameraToWorld);
}

// A null camera is passed on unchanged; the installed entry gives it its meaning.
bool GetCameraRenderView(Camera* camera, CameraRenderView& view)
{
    return g_Interface != nullptr && g_Interface->getRenderView != nullptr && g_Interface->getRenderView(camera, view);
}
