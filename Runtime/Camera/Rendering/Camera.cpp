/*
 * Holds a camera's stored settings and connects the camera class to the layers below it. Those
 * layers get plain functions that look up the current camera by instance ID and copy its view,
 * size or matrices out, so they depend on no camera type. InitializeClass installs these functions
 * and CleanupClass takes them out again. Code that writes settings must afterwards mark the
 * derived matrices dirty, and refresh the aspect while it is implicit, because the getters rebuild
 * only what is marked. The registry's lists and its current camera are likewise keyed by ID, and a
 * camera must leave both before it is destroyed.
 */
#include "Runtime/Camera/Rendering/Camera.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Camera/Renderers/IntermediateRenderer.h"
#include "Runtime/Camera/Renderers/IntermediateRenderers.h"
#include "Runtime/Camera/Rendering/LightShadowCache.h"
#include "Runtime/Camera/Rendering/Loops/RenderLoop.h"
#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
constexpr TransferMetaFlags kColorMetaFlags = 0x800 | 0x200000;

bool ProvideView(CurrentCameraView& view)
{
    const Camera* camera = GetCurrentCamera();
    if (camera == nullptr)
        return false;
    view.pixelRect = camera->GetPixelRect();
    view.renderRect = camera->GetRenderRectangle();
    view.hdr = camera->GetHDR();
    return true;
}

bool ProvidePixelSize(int& width, int& height)
{
    const Camera* camera = GetCurrentCamera();
    if (camera == nullptr)
        return false;
    const Rectf rect = camera->GetPixelRect();
    // Adding 0.5 before the floor rounds to the nearest pixel: half of a 1281 pixel wide target is
    // 640.5, which gives 641.
    width = int(std::floor(rect.width + 0.5f));
    height = int(std::floor(rect.height + 0.5f));
    return true;
}

void TellCamerasOfReleasedTexture(RenderTexture* texture)
{
    dynamic_array<Object*> cameras(kMemTempAlloc);
    Object::FindObjectsOfClass(Camera::kClassID, cameras, false);
    for (Object* camera : cameras)
        static_cast<Camera*>(camera)->OnRenderTextureReleased(texture);
}

/// The back buffer's viewport while a camera renders: its pixel rectangle.
bool CurrentCameraBackBufferViewport(RectInt& rect)
{
    const Camera* camera = GetCurrentCamera();
    if (camera == nullptr)
        return false;
    rect = RoundRectToInt(camera->GetPixelRect());
    return true;
}

// The registry knows cameras by ID, so the object is looked up on each call; false means the ID no
// longer leads to a camera, and the outputs are left untouched.
bool DescribeRegisteredCamera(InstanceID id, float& depth, bool& hasTargetTexture)
{
    const Camera* camera = PPtr<Camera>(id);
    if (camera == nullptr)
        return false;
    depth = camera->GetDepth();
    // Only the ID is compared, so the texture itself is not looked up here.
    hasTargetTexture = camera->GetTargetTextureID() != kInstanceIDNone;
    return true;
}

void RefreshRegisteredCameraAspect(InstanceID id)
{
    if (const Camera* camera = PPtr<Camera>(id))
        camera->RefreshImplicitAspect();
}

bool ProvideWorldToCamera(Matrix4x4f& worldToCamera)
{
    const Camera* camera = GetCurrentCamera();
    if (camera == nullptr)
        return false;
    worldToCamera = camera->GetWorldToCameraMatrix();
    return true;
}

// An object that is not a camera is ignored without an error.
void AddFilterToCamera(Object& camera, const ImageFilter& filter)
{
    if (auto* c = dynamic_cast<Camera*>(&camera))
        c->AddImageFilter(filter);
}

void RemoveFilterFromCamera(Object& camera, const ImageFilter& filter)
{
    if (auto* c = dynamic_cast<Camera*>(&camera))
        c->RemoveImageFilter(filter);
}

void MarkCameraMatricesDirty(Object* receiver, int32_t, MessageArgument*)
{
    // The cast needs no check because InitializeClass registers this handler under Camera's own
    // class ID.
    static_cast<Camera*>(receiver)->OnTransformChanged();
}

// A null camera fails here, whereas ProvideRenderView falls back to the current camera.
bool ProvideCameraMatrices(Camera* camera, Matrix4x4f& worldToCamera, Matrix4x4f& cameraToWorld)
{
    if (camera == nullptr)
        return false;
    worldToCamera = camera->GetWorldToCameraMatrix();
    cameraToWorld = camera->GetCameraToWorldMatrix();
    return true;
}

bool ProvideRenderView(Camera* camera, CameraRenderView& view)
{
    const Camera* c = camera != nullptr ? camera : GetCurrentCamera();
    if (c == nullptr)
        return false;
    view.worldToCamera = c->GetWorldToCameraMatrix();
    view.farPlaneWorldWidth = c->GetFarPlaneWorldWidth();
    view.farClip = c->GetFar();
    view.orthographic = c->GetOrthographic();
    view.velocity = c->GetVelocity();
    return true;
}
} // namespace

Camera::Camera(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    // These identities are only starting values: the dirty flags begin at 1, so an implicit matrix
    // is built at its first use.
    for (Matrix4x4f* matrix :
         {&m_WorldToCamera, &m_Projection, &m_WorldToClip, &m_NonObliqueProjection, &m_CameraToWorld, &m_ClipToWorld})
        matrix->SetIdentity();
    m_ShadowCache = QUARN_NEW(LightShadowCache, kMemShadow)();
}

Camera::~Camera()
{
    // The loop is created on first demand by GetRenderLoop, so a camera that never needed one has
    // nothing to destroy.
    if (m_RenderLoop != nullptr)
        DestroyRenderLoop(m_RenderLoop);
    QuarnDelete(m_ShadowCache, kMemShadow);
}

RenderLoop& Camera::GetRenderLoop()
{
    if (m_RenderLoop == nullptr)
        m_RenderLoop = CreateRenderLoop(*this);
    return *m_RenderLoop;
}

void Camera::RegisterWithManager()
{
    GetCameraRegistry().AddCamera(GetInstanceID());
}

void Camera::SetDepth(float depth)
{
    // Stored before the registry call, since the registry learns a camera's depth through
    // DescribeRegisteredCamera, which reads this member.
    m_Depth = depth;
    // A listed camera moves to its new place.
    if (GetIsActiveAndEnabled())
        GetCameraRegistry().AddCamera(GetInstanceID());
}

// The array parameter is really a pointer, so the caller must supply 32 readable floats, one per
// layer.
void Camera::SetLayerCullDistances(const float distances[32])
{
    for (int i = 0; i < 32; ++i)
        m_LayerCullDistances[i] = distances[i];
}

template <class TransferFunction> void Camera::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Behaviour::Transfer(transfer);
    // A remapping pass deals only with references to other objects, and the target texture is the
    // only one this class adds.
    if constexpr (TransferFunction::kIsRemapping)
        transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    else
    {
        transfer.Transfer(m_ClearFlags, "m_ClearFlags", 0x800);
        transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", kColorMetaFlags);
        transfer.Transfer(m_NormalizedViewPortRect, "m_NormalizedViewPortRect");
        transfer.Transfer(m_NearClip, "near clip plane");
        transfer.Transfer(m_FarClip, "far clip plane");
        transfer.Transfer(m_FieldOfView, "field of view", 0x800);
        transfer.Transfer(m_Orthographic, "orthographic");
        // Pads after the one-byte bool so that the float after it starts on an aligned position;
        // the pair of bools further down shares one such step.
        transfer.Align();
        transfer.Transfer(m_OrthographicSize, "orthographic size");
        transfer.Transfer(m_Depth, "m_Depth");
        transfer.Transfer(m_CullingMask, "m_CullingMask");
        transfer.Transfer(m_RenderingPath, "m_RenderingPath");
        transfer.Transfer(m_TargetTexture, "m_TargetTexture");
        transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
        transfer.Transfer(m_TargetEye, "m_TargetEye");
        transfer.Transfer(m_HDR, "m_HDR");
        transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
        transfer.Align();
        transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
        transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
        transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(Camera)

void Camera::Reset()
{
    Behaviour::Reset();
    m_NormalizedViewPortRect = Rectf{0.0f, 0.0f, 1.0f, 1.0f};
    m_BackGroundColor = ColorRGBA{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_FieldOfView = 60.0f;
    m_OrthographicSize = 5.0f;
    m_Orthographic = false;
    m_HDR = false;
    m_RenderingPath = -1;
    m_Aspect = 1.0f;
    m_ClearFlags = 1;
    m_OpaqueSortMode = 0;
    m_TransparencySortMode = 0;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    // The values above were assigned directly, bypassing the setters, so both groups of cached
    // matrices have to be marked here.
    OnTransformChanged();
    MarkProjectionDirty();
}

void Camera::CheckConsistency()
{
    Behaviour::CheckConsistency();
    m_RenderingPath = std::clamp(m_RenderingPath, -1, 3);
    // The near plane is corrected first because the far limit builds on it: a perspective camera
    // with both planes at 0 ends with near 0.01 and far 0.02. An orthographic camera keeps a near
    // plane of zero or below.
    if (!m_Orthographic && m_NearClip < 0.01f)
        m_NearClip = 0.01f;
    if (m_FarClip < m_NearClip + 0.01f)
        m_FarClip = m_NearClip + 0.01f;
    MarkProjectionDirty();
}

void Camera::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Loading writes the members directly, so anything cached from earlier values is stale. An
    // aspect set explicitly is left alone.
    OnTransformChanged();
    MarkProjectionDirty();
    if (m_ImplicitAspect)
        RestoreImplicitAspect();
}

void Camera::ReleaseBeforeDestroy()
{
    GetCameraRegistry().RemoveCamera(GetInstanceID());
    // The current camera is reset only if it is this one; another camera that is current stays so.
    if (GetCameraRegistry().GetCurrentCameraID() == GetInstanceID())
        GetCameraRegistry().SetCurrentCameraID(kInstanceIDNone);
    Behaviour::ReleaseBeforeDestroy();
}

void Camera::UnregisterFromManager()
{
    GetCameraRegistry().RemoveCamera(GetInstanceID());
    if (GetCameraRegistry().GetCurrentCameraID() == GetInstanceID())
        GetCameraRegistry().SetCurrentCameraID(kInstanceIDNone);
}

void Camera::MakeCurrent()
{
    GetCameraRegistry().SetCurrentCameraID(GetInstanceID());
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    // Must follow the assignment, as the aspect is computed from the new pixel rect: on a
    // 1920x1080 target, a half-width viewport gives 960 / 1080, about 0.89.
    if (m_ImplicitAspect)
        RestoreImplicitAspect();
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    m_TargetTexture = texture;
    if (m_ImplicitAspect)
        RestoreImplicitAspect();
}

// With neither a target texture nor a screen manager, the size stays 0 and the result is an empty
// rect.
Rectf Camera::GetPixelRect() const
{
    float width = 0.0f;
    float height = 0.0f;
    if (const RenderTexture* texture = m_TargetTexture)
    {
        width = float(texture->GetWidth());
        height = float(texture->GetHeight());
    }
    else if (const ScreenManager* screen = GetScreenManagerPtr())
    {
        width = float(screen->GetWidth());
        height = float(screen->GetHeight());
    }
    const Rectf& v = m_NormalizedViewPortRect;
    const float x = v.x * width;
    const float y = v.y * height;
    Rectf rect;
    rect.x = std::max(x, 0.0f);
    rect.y = std::max(y, 0.0f);
    // The right edge is taken from the uncut x, so a viewport starting off the target is
    // shortened, not shifted. On an 800 pixel wide target, x -0.25 with width 1 runs from -200 to
    // 600 and becomes 0 to 600. The outer max turns a viewport entirely outside into width 0
    // instead of a negative one.
    rect.width = std::max(0.0f, std::min(x + v.width * width, width) - rect.x);
    rect.height = std::max(0.0f, std::min(y + v.height * height, height) - rect.y);
    return rect;
}

namespace
{
/// The device lost its resources: the one-frame renderers, which draw from other objects' buffers, go.
void ClearIntermediateRenderersOfEveryCamera()
{
    GetGlobalIntermediateRenderers().Clear(0);
    dynamic_array<Object*> cameras(kMemTempAlloc);
    Object::FindObjectsOfClass(Camera::kClassID, cameras, false);
    for (Object* camera : cameras)
        static_cast<Camera*>(camera)->ClearIntermediateRenderers();
}
} // namespace

void Camera::InitializeClass()
{
    GetGfxDeviceEventCallbacks().resourcesInvalidated.Register(&ClearIntermediateRenderersOfEveryCamera);
    ResolveCameraShaderNames();
    if (IsMessageHandlerRegistrationOpen())
        AddComponentMessageHandler(kClassID, kOnTransformChanged, &MarkCameraMatricesDirty,
                                   kOnTransformChanged.parameterKind);
    // The tables are static because only their addresses are handed over, so they must outlive
    // this call. Their entries are matched by position, so the order has to follow the struct's
    // fields.
    static const CurrentCameraInterface cameras{&ProvidePixelSize, &ProvideView, &ProvideWorldToCamera,
                                                &ProvideCameraMatrices, &ProvideRenderView};
    SetCurrentCameraInterface(&cameras);
    SetRenderTextureReleasedHook(&TellCamerasOfReleasedTexture);
    SetBackBufferViewportHook(&CurrentCameraBackBufferViewport);
    static const CameraRegistryHooks hooks{&DescribeRegisteredCamera, &RefreshRegisteredCameraAspect};
    CameraRegistry::SetHooks(&hooks);
    static const CameraImageFilterHooks filterHooks{&AddFilterToCamera, &RemoveFilterFromCamera};
    SetCameraImageFilterHooks(&filterHooks);
}

void Camera::CleanupClass()
{
    GetGfxDeviceEventCallbacks().resourcesInvalidated.Unregister(&ClearIntermediateRenderersOfEveryCamera);
    SetCurrentCameraInterface(nullptr);
    SetRenderTextureReleasedHook(nullptr);
    SetBackBufferViewportHook(nullptr);
    CameraRegistry::SetHooks(nullptr);
    SetCameraImageFilterHooks(nullptr);
    // The registry's hooks are already null at this point, so emptying its lists cannot call back
    // into a camera through them.
    GetCameraRegistry().ClearCameras();
}

Camera* GetCurrentCamera()
{
    // Looked up afresh on every call; the returned pointer carries no ownership.
    return PPtr<Camera>(GetCameraRegistry().GetCurrentCameraID());
}

QUARN_REGISTER_CLASS(Camera, Camera, &Camera::InitializeClass, nullptr, &Camera::CleanupClass)
