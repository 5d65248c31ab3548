// Camera targets and the list of live cameras.
#include "Runtime/Camera/Interface/CameraTargets.h"

#include <algorithm>

namespace
{
// A function-local static is built on first use, so a CameraTargets constructed during another
// file's static initialisation still finds a valid list.
std::vector<CameraTargets*>& LiveCameras()
{
    static std::vector<CameraTargets*> cameras;
    return cameras;
}
} // namespace

CameraTargets::CameraTargets()
{
    LiveCameras().push_back(this);
}

CameraTargets::~CameraTargets()
{
    std::vector<CameraTargets*>& cameras = LiveCameras();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), this), cameras.end());
}

void CameraTargets::SetTargetTexture(const CameraTargetTexture* texture)
{
    m_TargetColor = texture != nullptr ? texture->color : nullptr;
    m_TargetDepth = texture != nullptr ? texture->depth : nullptr;
}

std::vector<CameraTargets*> GetLiveCameras()
{
    return LiveCameras();
}

int DetachCamerasFromSurfaces(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    int detached = 0;
    for (CameraTargets* camera : GetLiveCameras())
    {
        // A camera on the back buffer has null surfaces, so without the null tests a null argument
        // would match it and inflate the count.
        const bool onColor = color != nullptr && camera->GetTargetColorSurface() == color;
        const bool onDepth = depth != nullptr && camera->GetTargetDepthSurface() == depth;
        if (onColor || onDepth)
        {
            // Matching either surface clears both, and a camera that matches on both is still
            // counted once.
            camera->SetTargetTexture(nullptr);
            ++detached;
        }
    }
    return detached;
}
