// CameraTargets: what the layers below the render loops see of a camera's output: the colour and depth
// surfaces it renders into (both null: the device's back buffer) and the display it targets. Every live
// camera's record is listed in the camera registry. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

struct RenderSurfaceBase;

/// A render texture's surfaces as a camera target.
struct CameraTargetTexture
{
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
};

class CameraTargets
{
public:
    /// Lists itself in the registry.
    CameraTargets();
    /// Leaves the registry.
    ~CameraTargets();
    CameraTargets(const CameraTargets&) = delete;
    CameraTargets& operator=(const CameraTargets&) = delete;

    /// Renders into the texture's surfaces; null renders into the back buffer again.
    void SetTargetTexture(const CameraTargetTexture* texture);
    RenderSurfaceBase* GetTargetColorSurface() const { return m_TargetColor; }
    RenderSurfaceBase* GetTargetDepthSurface() const { return m_TargetDepth; }
    bool RendersToBackBuffer() const { return m_TargetColor == nullptr && m_TargetDepth == nullptr; }

    /// The serialized target display (any value a file holds, negative included).
    void SetTargetDisplay(int32_t display) { m_TargetDisplay = display; }
    int32_t GetTargetDisplay() const { return m_TargetDisplay; }

private:
    RenderSurfaceBase* m_TargetColor = nullptr;
    RenderSurfaceBase* m_TargetDepth = nullptr;
    int32_t m_TargetDisplay = 0;
};

/// The live cameras, in creation order (a copy, so callers may retarget or destroy cameras while walking it).
std::vector<CameraTargets*> GetLiveCameras();
/// Every live camera whose target colour surface is `color` or whose target depth surface is `depth` (null
/// matches nothing) renders into the back buffer again. Returns how many were retargeted.
int DetachCamerasFromSurfaces(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);
