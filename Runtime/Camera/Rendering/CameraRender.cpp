// Rendering one culled camera: the re-entry guard, the script notices around the render, the target, viewport,
// matrices and shader globals of the pass (drawing into the image filters' first temporary when the camera
// has filters), the clear, the scene render loop, the render-object pass, the final image filters and the GUI layer.
#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/CameraAfterRenderHook.h"
#include "Runtime/Camera/Rendering/CameraFlareHook.h"
#include "Runtime/Camera/Rendering/CameraGUILayerHook.h"
#include "Runtime/Camera/Rendering/LightShadowCache.h"
#include "Runtime/Camera/Rendering/Culling/CullResults.h"
#include "Runtime/Camera/Rendering/Filters/CameraImageFilters.h"
#include "Runtime/Camera/Rendering/Filters/GraphicsBlit.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/ScreenRect.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Meshes/Renderer/BillboardParameters.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Shaders/Rendering/BuiltinTimeParameters.h"

namespace
{
// Looks the name up on each call and does nothing when it is not a built-in vector.
void SetBuiltinVectorByName(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVector(name, &index) && index >= 0)
        device.GetBuiltinParamValues().vectors[index] = value;
}

// The matrix counterpart, writing to the parameter block the caller already holds.
void SetBuiltinMatrixByName(BuiltinShaderParamValues& params, const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (FindBuiltinMatrix(name, &index) && index >= 0)
        params.matrices[index] = value;
}
} // namespace

// One set of names shared by the cameras, created on first use but empty until
// ResolveCameraShaderNames fills it.
CameraShaderNames& GetCameraShaderNames()
{
    static CameraShaderNames names;
    return names;
}

// Has to run before the first PrepareRenderPass, which uses these keywords and the property name
// without resolving them.
void ResolveCameraShaderNames()
{
    CameraShaderNames& names = GetCameraShaderNames();
    names.hdr = GetOrCreateShaderKeyword("QUARN_HDR_ON");
    names.gamma = GetOrCreateShaderKeyword("QUARN_COLORSPACE_GAMMA");
    names.reflection.Init("_Reflection");
}

namespace
{
// The cast passes over nodes whose owner is not a script behaviour.
void InvokeRenderObjectBehaviour(UpdateListNode& node)
{
    if (auto* behaviour = dynamic_cast<MonoBehaviour*>(node.owner))
        behaviour->CallOnRenderObject();
}
} // namespace

// Flag 3 gives 6, which leaves colour (bit 1) out; flag 4 clears nothing; other values give 7.
// With colorOnly just bit 1 can remain, so flag 3 then gives 0 and Clear returns without touching
// the device.
uint32_t Camera::ClearMaskOfFlags(uint32_t clearFlags, bool colorOnly)
{
    uint32_t mask = clearFlags == 3 ? 6u : clearFlags == 4 ? 0u : 7u;
    if (colorOnly)
        mask &= 1u;
    return mask;
}

void Camera::Clear(bool colorOnly)
{
    const uint32_t mask = ClearMaskOfFlags(m_ClearFlags, colorOnly);
    if (mask == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    ColorRGBA color = m_BackGroundColor;
    // In linear colour space the background colour has to be converted before it reaches the
    // device. Alpha is not a colour channel and stays as it is.
    if (GetCachedActiveColorSpace() == 1)
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    // The scissor keeps the clear inside the camera's rectangle: one device clear per camera.
    device.SetScissorRect(FlipScreenRectForDevice(device, RoundRectToInt(GetTargetRect())));
    device.Clear(mask, rgba, 1.0f, 0);
    // Switched off again so that the scissor does not cut the draws that follow.
    device.DisableScissor();
}

// Chooses the pass's target and sets its matrices, keywords and shader globals. In flags, 4
// prepares the filters, 2 activates the target and sets the viewport, 16 continues on the filters'
// current output instead of their first temporary, and 128 suppresses the copy of the target's old
// contents. Returns the projection's near distance.
float Camera::PrepareRenderPass(ShaderPassContext& context, uint32_t flags)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture* target = m_TargetTexture;
    ImageFilters& filters = GetImageFilters();
    // Must precede the choice of target below, which asks the filters for their textures.
    if ((flags & 4u) != 0)
        filters.Prepare(NeedsIntermediateTarget(), ResolveHDR(), GetIntermediateAntiAliasing());
    RenderTexture* current = nullptr;
    if (!RendersStraightToBackBuffer())
    {
        if ((flags & 16u) != 0)
            current = filters.GetCurrentOutput();
        else if ((current = filters.GetFirstTemporary()) != nullptr && target != nullptr &&
                 (m_ClearFlags == 3 || m_ClearFlags == 4) && (flags & 128u) == 0)
            BlitCopy(target, current); // what is drawn over keeps the target's old contents
    }
    // No temporary to draw into, or none wanted: use the camera's own target, which is null for
    // the back buffer.
    if (current == nullptr)
        current = target;
    if ((flags & 2u) != 0)
    {
        // A target that cannot be created falls back to the back buffer.
        if (current != nullptr && (!GetGraphicsCaps().hasRenderTextures || !current->Create()))
            current = nullptr;
        // Set before the viewport is worked out, because GetTargetRect reads it while the camera
        // is rendering.
        m_CurrentTarget = current;
        if (current != nullptr)
            RenderTexture::SetActive(current, 0, -1, 0);
        else if (const GfxDeviceCreationServices& services = GetGfxDeviceCreationServices(); services.activateBackBuffer)
            services.activateBackBuffer();
        // Asked after the activation above, so it describes the surface now bound. A back buffer
        // takes the camera's pixel rectangle; a texture takes the target rectangle, which for a
        // temporary is its full size.
        const RenderSurfaceBase* color = device.GetActiveRenderColorSurface(0).object;
        const Rectf viewport = color == nullptr || color->backBuffer != 0 ? GetPixelRect() : GetTargetRect();
        device.SetViewport(FlipScreenRectForDevice(device, RoundRectToInt(viewport)));
    }
    else
        m_CurrentTarget = current;
    const Matrix4x4f& worldToCamera = GetWorldToCameraMatrix();
    const Matrix4x4f& projection = GetProjectionMatrix();
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(worldToCamera);

    // The time globals first, read from the time manager again for every pass, in the colour space the pass's
    // keywords and clears use.
    SetBuiltinTimeParameters(-1.0f, GetCachedActiveColorSpace());
    // Both outcomes are written, here and for gamma below, because the caller's context may still
    // hold the keyword state of another pass.
    const bool hdr = ResolveHDR();
    if (hdr)
        context.keywords.Enable(GetCameraShaderNames().hdr);
    else
        context.keywords.Disable(GetCameraShaderNames().hdr);
    if (GetCachedActiveColorSpace() == 1)
        context.keywords.Disable(GetCameraShaderNames().gamma);
    else
        context.keywords.Enable(GetCameraShaderNames().gamma);

    const Vector3f position = GetPosition();
    SetBuiltinVectorByName(device, "_WorldSpaceCameraPos", {position.x, position.y, position.z, 0.0f});
    BuiltinShaderParamValues& params = device.GetBuiltinParamValues();
    // Camera space with +z forward, its inverse, and the reflection matrix shaders mirror through it.
    Matrix4x4f flipZ;
    flipZ.SetScale(Vector3f{1.0f, 1.0f, -1.0f});
    Matrix4x4f forwardWorldToCamera;
    MultiplyMatrices4x4(flipZ, worldToCamera, forwardWorldToCamera);
    SetBuiltinMatrixByName(params, "_WorldToCamera", forwardWorldToCamera);
    Matrix4x4f cameraToWorld;
    InvertMatrix4x4Affine(forwardWorldToCamera, cameraToWorld);
    SetBuiltinMatrixByName(params, "_CameraToWorld", cameraToWorld);
    Matrix4x4f reflection = forwardWorldToCamera;
    // Dropping the translation leaves a matrix that just turns directions. Negating column 1 then
    // mirrors world y: (0, 1, 0) now maps to where (0, -1, 0) did.
    reflection.Get(0, 3) = reflection.Get(1, 3) = reflection.Get(2, 3) = 0.0f;
    for (int row = 0; row < 4; ++row)
        reflection.Get(row, 1) = -reflection.Get(row, 1);
    context.properties.SetMatrix(GetCameraShaderNames().reflection, reflection);
    UpdateCameraWorldClipPlanes(device);
    SetBuiltinMatrixByName(params, "quarn_CameraProjection", projection);
    Matrix4x4f inverseProjection;
    InvertMatrix4x4GaussJordan(projection, inverseProjection);
    SetBuiltinMatrixByName(params, "quarn_CameraInvProjection", inverseProjection);
    // A custom projection's own planes, read back from it.
    const float zNear = GetProjectionNear(), zFar = GetProjectionFar();
    Vector4f& projectionParams = params.Vector(kShaderVecProjectionParams);
    // The sign tells shaders whether the device flips the projection; w is the reciprocal of the
    // far distance, or 1 when that is zero.
    projectionParams.x = device.GetInvertProjectionMatrix() ? -1.0f : 1.0f;
    projectionParams.y = zNear;
    projectionParams.z = zFar;
    projectionParams.w = zFar != 0.0f ? 1.0f / zFar : 1.0f;
    const Rectf rect = GetPixelRect();
    // The last two values are one plus the size of a pixel: a width of 800 gives 1.00125.
    SetBuiltinVectorByName(device, "_ScreenParams",
                           {rect.width, rect.height, 1.0f + (rect.width != 0.0f ? 1.0f / rect.width : 0.0f),
                            1.0f + (rect.height != 0.0f ? 1.0f / rect.height : 0.0f)});
    // Factors that turn a depth value back into a distance. Near 0.5 and far 100 give r = 200 and
    // the vector (-199, 200, -1.99, 2). For depth d, 1 / (z * d + w) is then 0.5 at d = 0 and 100
    // at d = 1, and 1 / (x * d + y) is the same distance as a fraction of far.
    const float r = zNear != 0.0f ? zFar / zNear : zFar;
    const float f = zFar != 0.0f ? 1.0f / zFar : 1.0f;
    SetBuiltinVectorByName(device, "_ZBufferParams", {1.0f - r, r, (1.0f - r) * f, r * f});
    // Read from the matrix and not from m_Orthographic, so a custom projection is reported by its
    // actual kind.
    const bool orthographicMatrix = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f &&
                                    projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    SetBuiltinVectorByName(device, "quarn_OrthoParams",
                           {m_OrthographicSize * GetAspect(), m_OrthographicSize, 0.0f, orthographicMatrix ? 1.0f : 0.0f});
    const QualitySettings* quality = GetQualitySettingsPtr();
    SetBillboardParameters(context.keywords, params,
                           quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition, worldToCamera,
                           position);
    return zNear;
}

// Needs results that RunCulling has marked valid. In flags, 32 leaves out the script notices and
// the GUI layer, 1 finishes the picture even for a disabled camera, and 64 keeps the intermediate
// renderers; the rest goes on to PrepareRenderPass. The order of the steps matters, since scripts
// and hooks run between them.
void Camera::Render(CullResults& results, ShaderPassContext& context, uint32_t flags)
{
    if (!HasDrawableView() || !results.isValid)
        return;
    // The notices below run scripts, which could ask this same camera to render again; the nested
    // call is reported and dropped.
    if (m_IsRendering)
    {
        ErrorStringObject(kRecursiveRenderError, GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // Opens a frame when none is open and does not close it here.
    if (!device.IsInsideFrame())
        device.BeginFrame();
    // From here to the reset near the end, GetCurrentTargetTexture and GetRenderRectangle answer
    // for this render. There must be no return in between, or later renders would be refused as
    // recursive.
    m_IsRendering = true;
    const Vector3f position = GetPosition();
    const TimeManager* time = GetTimeManager();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Moving 2 units in 0.5 seconds gives 4 units per second. A zero time step gives zero velocity
    // instead of a division by zero. The last position may be overwritten just after this.
    m_Velocity = deltaTime > 0.0f ? (position - m_LastPosition) * (1.0f / deltaTime) : Vector3f{0, 0, 0};
    m_LastPosition = position;
    MakeCurrent();
    GetEngineEventCallbacks().cameraPreRender.Invoke(this);
    const bool notify = (flags & 32u) == 0;
    MessageArgument none;
    if (notify)
        SendNativeMessage(kOnPreRender, none);
    // Comes after the notices, so that a target, matrix or filter changed by a script is picked
    // up. Flag 4 is added because the filters have to be prepared for this render.
    PrepareRenderPass(context, flags | 4u);
    RenderScene(GetRenderLoop(), ResolveRenderingPath(), results);
    // A replacement shader also rules out the render-object callbacks further down.
    if (results.replacementShader == nullptr)
        if (CameraFlareHook hook = GetCameraFlareHook())
            hook(*this);
    if (notify)
        SendNativeMessage(kOnPostRender, none);
    // A mirrored renderer drawn last leaves the winding flipped; shader changes queued meanwhile apply now.
    device.SetOddNegativeScale(false);
    ProcessPendingShaderChanges();
    // Asked after the post-render notice, so a camera disabled by a script during its render skips
    // the remaining steps unless flag 1 is set.
    const bool live = (flags & 1u) != 0 || GetEnabled();
    if (live)
    {
        if (results.replacementShader == nullptr)
            GetCameraRegistry().InvokeRenderObjectCallbacks(&InvokeRenderObjectBehaviour);
        // Runs after the render-object callbacks, so the filters work on a picture that already
        // contains what those drew.
        RenderImageEffects(GetRenderLoop(), m_TargetTexture, false);
        // Screen-space GUI elements draw over the finished picture, not for renders without script notices.
        if (notify)
            if (CameraGUILayerHook hook = GetCameraGUILayerHook())
                hook(*this);
    }
    // Drops the reference to a filter temporary, leaving the camera's own target as the current
    // one.
    m_CurrentTarget = m_TargetTexture;
    // Lowered before the hook below, which therefore sees a camera that is no longer rendering and
    // is not stopped by the re-entry guard.
    m_IsRendering = false;
    if (CameraAfterRenderHook hook = GetCameraAfterRenderHook())
        hook(*this);
    results.SyncJobs();
    if ((flags & 64u) == 0)
        ClearIntermediateRenderers();
    ReleaseBuiltinTextures(GetRenderLoop());
    // The lights' shadows were this render's.
    m_ShadowCache->Clear();
}
