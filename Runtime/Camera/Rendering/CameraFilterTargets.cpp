// A camera's image filters and the targets it renders into for them: whether it needs an intermediate
// target, whether it renders straight to the back buffer, its HDR choice and the rectangle of its current
// target.
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Filters/CameraImageFilters.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace camerafiltertargets
{
// Without quality settings this reads as 0, no antialiasing.
int QualityAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

// Either way of multisampling will do, but render textures themselves are required.
bool MultisampledRenderTextures()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderTextures && (caps.hasFramebufferMultisampling || caps.hasMultisampledRenderToTexture);
}
} // namespace camerafiltertargets

void Camera::AddImageFilter(const ImageFilter& filter)
{
    GetImageFilters().AddImageFilter(filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    GetImageFilters().RemoveImageFilter(filter);
}

// The filters live in the camera's render loop, so adding, removing and rendering work on the same
// lists.
ImageFilters& Camera::GetImageFilters()
{
    return GetRenderLoop().imageFilters;
}

// Quality antialiasing above 1 on a device that can multisample render textures wins over the
// filters: the answer is then false even when filters are present.
bool Camera::NeedsIntermediateTarget()
{
    // The deferred paths (which would always need one) render forward here.
    if (camerafiltertargets::MultisampledRenderTextures() && camerafiltertargets::QualityAntiAliasing() > 1)
        return false;
    const ImageFilters& filters = GetImageFilters();
    return !filters.GetOpaqueFilters().empty() || !filters.GetFilters().empty();
}

// Follows the camera's own target texture; without a target, or without multisampling support, it
// is one sample.
int Camera::GetIntermediateAntiAliasing() const
{
    const RenderTexture* target = m_TargetTexture;
    if (target != nullptr && camerafiltertargets::MultisampledRenderTextures())
        return target->GetAntiAliasing();
    return 1;
}

// False makes PrepareRenderPass ask the filters for a temporary, and if there is none it falls
// back to the camera's target.
bool Camera::RendersStraightToBackBuffer()
{
    if (NeedsIntermediateTarget() || m_TargetTexture.GetInstanceID() != kInstanceIDNone)
        return false;
    // Without usable antialiasing the clear flags decide: 1 and 2 give false, other values such as
    // 3 and 4 give true. With it, the flags do not matter.
    if (camerafiltertargets::QualityAntiAliasing() < 2 || !camerafiltertargets::MultisampledRenderTextures())
        return m_ClearFlags != 1 && m_ClearFlags != 2;
    return true;
}

bool Camera::ResolveHDR() const
{
    if (!m_HDR || !IsGfxDeviceCreated())
        return false;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int format = GetGfxDevice().GetDefaultHDRRTFormat();
    // The range test must stay ahead of the lookup, since format indexes the support table.
    const bool renderable = caps.hasRenderTextures && format >= 0 && format < kRenderTextureFormatCount &&
                            caps.renderTextureFormatSupported[format];
    return renderable && camerafiltertargets::QualityAntiAliasing() == 0;
}

// During a render this is the target PrepareRenderPass chose, which may be a filter temporary;
// outside one it is the texture set on the camera.
RenderTexture* Camera::GetCurrentTargetTexture() const
{
    return m_IsRendering ? m_CurrentTarget : static_cast<RenderTexture*>(m_TargetTexture);
}

// The camera's viewport applies to its own target. Another texture, such as a temporary, is used
// whole: 400 by 300 gives 0, 0, 400, 300.
Rectf Camera::GetTargetRect() const
{
    const RenderTexture* current = GetCurrentTargetTexture();
    if (current == nullptr || current->GetInstanceID() == m_TargetTexture.GetInstanceID())
        return GetPixelRect();
    return Rectf{0.0f, 0.0f, float(current->GetWidth()), float(current->GetHeight())};
}

// Reads m_RenderLoop directly and tests it for null, falling back to the target rectangle.
Rectf Camera::GetRenderRectangle() const
{
    if (m_IsRendering && m_RenderLoop != nullptr)
        return m_RenderLoop->renderRect;
    return GetTargetRect();
}
