// Camera: the scene component through which the world is seen: its viewing parameters (viewport, clip
// planes, projection), the render texture it targets, and the matrices derived from its transform. While it is
// the camera registry's current camera, the layers below read its view, pixel size and world-to-camera matrix
// through the current-camera interface table, which the class installs when it initialises.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Camera/Interface/ImageFilters.h"
#include "Runtime/Camera/Renderers/IntermediateRenderers.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Textures/RenderTexture.h"

class LightShadowCache;
struct CullResults;
struct RenderLoop;
struct SceneCullingParameters;
struct ShaderPassContext;

class ImageFilters;
namespace Quarn
{
class Material;
}

class Camera : public Behaviour
{
    QUARN_DECLARE_CLASS(Camera, Behaviour)

public:
    Camera(MemoryLabel label, ObjectCreationMode mode);
    ~Camera() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// The stored defaults; the culling mask, `m_OcclusionCulling` and the stereo values are kept.
    void Reset() override;
    /// Rendering path -1..3; a perspective near plane at least 0.01; far at least near + 0.01.
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;
    /// Stops being the registry's current camera.
    void ReleaseBeforeDestroy() override;
    /// Joins the camera registry's lists.
    void RegisterWithManager() override;
    /// Leaves the registry's lists and stops being its current camera.
    void UnregisterFromManager() override;

    /// Makes this camera the registry's current camera.
    void MakeCurrent();

    float GetNear() const { return m_NearClip; }
    float GetFar() const { return m_FarClip; }
    float GetFov() const { return m_FieldOfView; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    bool GetOrthographic() const { return m_Orthographic; }
    float GetDepth() const { return m_Depth; }
    bool GetHDR() const { return m_HDR; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    InstanceID GetTargetTextureID() const { return m_TargetTexture.GetInstanceID(); }
    RenderTexture* GetTargetTexture() const { return m_TargetTexture; }
    int32_t GetRenderingPath() const { return m_RenderingPath; }

    // The projection parameters: each marks the projection and world-to-clip matrices dirty.
    void SetNear(float value);
    void SetFar(float value);
    void SetFov(float value);
    void SetOrthographicSize(float value);
    void SetOrthographic(bool value);
    void SetHDR(bool value) { m_HDR = value; }
    /// With an implicit aspect, the aspect follows the new pixel rect.
    void SetNormalizedViewportRect(const Rectf& rect);
    void SetTargetTexture(RenderTexture* texture);

    // Matrices. Each is cached: a getter rebuilds an implicit matrix only when it is dirty, and explicit
    // matrices stay as set until a matrix state with implicit flags is restored.

    /// Stores the aspect; it no longer follows the pixel rect.
    void SetAspect(float aspect);
    /// The aspect follows the pixel rect again: width / height, 1 when the height is 0.
    void RestoreImplicitAspect();
    /// The implicit aspect follows the pixel rect at every use, so a resized target needs no notification.
    float GetAspect() const;

    /// Implicit: scale(1, 1, -1) × the transform's world-to-local matrix without scale (identity without a
    /// transform); an explicit matrix is returned as set.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    /// Implicit: the orthographic or perspective projection of the camera's parameters.
    const Matrix4x4f& GetProjectionMatrix() const;
    /// Without oblique terms (elements 2 and 6 zero) the matrix is also the non-oblique projection.
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    /// Projection × world-to-camera.
    const Matrix4x4f& GetWorldToClipMatrix() const;
    /// The projection without an oblique near plane, moved to the near distance `nearDistance`.
    Matrix4x4f GetNonObliqueProjectionMatrix(float nearDistance) const;
    /// The camera's kind of projection (orthographic of its size, or perspective) for the given values.
    Matrix4x4f CalculateProjectionMatrix(float nearPlane, float farPlane, float fieldOfView, float aspect) const;
    /// The near and far planes of the projection: the clip planes, or read back from a custom projection
    /// without off-diagonal terms.
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    /// The camera's own matrices and whether each is derived; restoring marks every matrix dirty.
    struct MatrixState
    {
        Matrix4x4f worldToCamera, projection, nonObliqueProjection;
        bool implicitWorldToCamera, implicitProjection, implicitNonObliqueProjection;
    };
    MatrixState GetMatrixState() const;
    void SetMatrixState(const MatrixState& state);
    /// The transform moved: the world-to-camera and world-to-clip matrices are rebuilt at their next use.
    void OnTransformChanged();

    /// The viewport in pixels of the target (the target texture, else the screen), cut to the target.
    Rectf GetPixelRect() const;
    /// What a grab pass copies: while the camera renders, its render loop's rectangle; else its target rect.
    Rectf GetRenderRectangle() const;
    /// The pixel rect rounded to the pixel grid.
    RectInt GetRoundedPixelRect() const;
    /// Whether the viewport, clip planes and field of view (or size) leave anything to draw.
    bool HasDrawableView() const;

    // Coordinate conversions. Screen points are pixels of the target, viewport points run 0..1 over the pixel
    // rect; the z of either is the distance in front of the camera along its forward axis.
    /// The full inverse of the world-to-camera matrix.
    const Matrix4x4f& GetCameraToWorldMatrix() const;
    /// The world position of the camera's transform, kept until the transform moves.
    Vector3f GetPosition() const;
    /// The camera's velocity when it last started to render: its move since the render before over the
    /// frame's time step (zero while the time does not advance).
    const Vector3f& GetVelocity() const { return m_Velocity; }
    /// The camera's forward axis in world space.
    Vector3f GetForward() const;
    /// (0, 0, 0) when the clip-space point is degenerate.
    Vector3f ScreenToWorldPoint(const Vector3f& screen) const;
    Vector3f WorldToScreenPoint(const Vector3f& world, bool* ok = nullptr) const;
    Vector3f WorldToViewportPoint(const Vector3f& world) const;
    Vector3f ScreenToViewportPoint(const Vector3f& screen) const;
    Vector3f ViewportToWorldPoint(const Vector3f& viewport) const;
    /// A viewport point (x, y in 0..1, z a depth) in camera space, through the inverse projection.
    Vector3f ViewportToCameraPoint(const Vector3f& viewport) const;
    /// The world width of the far plane: the distance between the pixel rect's lower corners there.
    float GetFarPlaneWorldWidth() const;
    struct Ray
    {
        Vector3f origin, direction;
    };
    /// A ray from the near plane through the screen point; (position, (0, 0, 1)) when it cannot be made.
    Ray ScreenPointToRay(float x, float y) const;

    // Culling (options: bit 0 cull even when disabled or inactive, bit 1 occlusion, bit 2 shadow casters).
    static constexpr const char* kRecursiveCullingError = "Recursive culling with the same camera is not possible.";
    static constexpr const char* kRecursiveRenderError =
        "Attempting to render from a camera that is currently rendering. Create a copy of the camera "
        "(Camera.CopyFrom) if you wish to do this.";
    /// Frame culling into `results`.
    void Cull(CullResults& results);
    void RunCulling(uint32_t options, CullResults& results);
    /// Frustum planes, position, masks and the layer far distances.
    void FillCullingParameters(SceneCullingParameters& parameters) const;
    bool IsCulling() const { return m_IsCulling; }

    // Rendering (flags: bit 0 standalone, bit 1 select the target and viewport, bit 5 no script notices, bit 6
    // keep the intermediate renderers).
    void Render(CullResults& results, ShaderPassContext& context, uint32_t flags);
    /// Target, viewport, matrices and shader globals of a pass; returns the near distance.
    float PrepareRenderPass(ShaderPassContext& context, uint32_t flags);
    /// Clears the camera's area by its clear flags (one scissored device clear).
    void Clear(bool colorOnly);
    /// The sky material this camera draws: the scene's (CameraSkyboxHooks), or null.
    Quarn::Material* GetSkyboxMaterial() const;
    /// Draws the sky behind the opaque objects when the camera clears to the sky and the scene has a sky.
    void RenderSkybox();
    /// The rendering path this camera renders with: 0 vertex-lit or 1 forward (the deferred paths need
    /// capabilities no device here has).
    int ResolveRenderingPath() const;
    bool IsRendering() const { return m_IsRendering; }
    /// The renderers drawn by this camera for one frame only; cleared after each of its renders.
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers() { m_IntermediateRenderers.Clear(0); }
    RenderLoop& GetRenderLoop();
    /// The shadows made for the lights during the current render; emptied once the camera has rendered.
    LightShadowCache& GetLightShadowCache() { return *m_ShadowCache; }
    /// The clear mask of the clear flags (colour 1, depth 2, stencil 4).
    static uint32_t ClearMaskOfFlags(uint32_t clearFlags, bool colorOnly);

    const ColorRGBA& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBA& color) { m_BackGroundColor = color; }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    void SetDepth(float depth);
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask) { m_CullingMask.m_Bits = mask; }
    /// The layers whose objects take part in mouse-event picking (all by default; not stored).
    uint32_t GetEventMask() const { return m_EventMask.m_Bits; }
    void SetEventMask(uint32_t mask) { m_EventMask.m_Bits = mask; }
    int32_t GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int32_t display) { m_TargetDisplay = display; }
    /// Per-layer cull distances (0: the far plane); spherical distances compare with the distance from
    /// the camera instead of along its view.
    void SetLayerCullDistances(const float distances[32]);
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    /// min(far clip plane, the quality level's shadow distance).
    float GetShadowDistance() const;
    int32_t GetTransparencySortMode() const { return m_TransparencySortMode; }
    /// 0: front to back unless the GPU removes hidden surfaces, 1: front to back, 2: no distance sort.
    int32_t GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void SetOpaqueSortMode(int32_t mode) { m_OpaqueSortMode = mode; }

    // Image filters: the render loop's chains, and the targets the camera renders into for them.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);
    ImageFilters& GetImageFilters();
    /// Renders into an intermediate target: with image filters, unless multisampled render textures and the
    /// quality level's anti-aliasing give the camera one of their own.
    bool NeedsIntermediateTarget();
    /// The anti-aliasing of the intermediate target: the target texture's when it has one and the device
    /// multisamples render textures, else 1.
    int GetIntermediateAntiAliasing() const;
    /// Whether the scene goes straight into the back buffer (no intermediate and no target texture).
    bool RendersStraightToBackBuffer();
    /// HDR asked for, the device's default HDR format renderable and no quality anti-aliasing.
    bool ResolveHDR() const;
    /// What the camera draws into during its render (an image filters' temporary, or its target texture);
    /// the target texture outside a render.
    RenderTexture* GetCurrentTargetTexture() const;
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTarget = texture; }
    /// The pixel rect when the camera draws into the back buffer or its own target, else the whole current
    /// target.
    Rectf GetTargetRect() const;

    /// A render texture's device surfaces are going away: a camera targeting it (created at run time) falls
    /// back to the back buffer with an error.
    void OnRenderTextureReleased(RenderTexture* texture);

    /// Installs (or removes) the current-camera providers that answer from the registry's current camera.
    static void InitializeClass();
    static void CleanupClass();

    /// The implicit aspect after the pixel rect; a changed one marks the projection dirty.
    void RefreshImplicitAspect() const;

private:
    void RefreshImplicitAspect(const Rectf& pixelRect) const;
    /// The matrices as cached, after the aspect was refreshed; the clip-to-world one is the world-to-clip
    /// matrix's inverse, kept beside it.
    const Matrix4x4f& CachedProjectionMatrix() const;
    const Matrix4x4f& CachedWorldToClipMatrix() const;
    const Matrix4x4f& CachedClipToWorldMatrix() const;
    void MarkProjectionDirty();

    mutable Matrix4x4f m_WorldToCamera;
    mutable Matrix4x4f m_Projection;
    mutable Matrix4x4f m_WorldToClip;
    mutable Matrix4x4f m_NonObliqueProjection;
    mutable Matrix4x4f m_CameraToWorld;
    mutable Matrix4x4f m_ClipToWorld;
    mutable uint8_t m_DirtyWorldToCamera = 1;
    mutable uint8_t m_DirtyProjection = 1;
    mutable uint8_t m_DirtyWorldToClip = 1;
    mutable uint8_t m_DirtyNonObliqueProjection = 1;
    mutable uint8_t m_DirtyCameraToWorld = 1;
    mutable uint8_t m_DirtyClipToWorld = 1;
    mutable uint8_t m_DirtyPosition = 1;
    mutable Vector3f m_Position{0.0f, 0.0f, 0.0f};
    float m_FieldOfView = 60.0f;
    PPtr<RenderTexture> m_TargetTexture;
    int32_t m_TargetDisplay = 0;
    int32_t m_TargetEye = 3;
    uint32_t m_ClearFlags = 1;
    ColorRGBA m_BackGroundColor{49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f};
    Rectf m_NormalizedViewPortRect{0.0f, 0.0f, 1.0f, 1.0f};
    BitField m_CullingMask{0xFFFFFFFFu};
    BitField m_EventMask{0xFFFFFFFFu};
    float m_Depth = 0.0f;
    float m_OrthographicSize = 5.0f;
    float m_NearClip = 0.3f;
    float m_FarClip = 1000.0f;
    int32_t m_RenderingPath = -1;
    mutable float m_Aspect = 1.0f;
    bool m_ImplicitWorldToCamera = true;
    bool m_ImplicitProjection = true;
    bool m_ImplicitNonObliqueProjection = true;
    bool m_ImplicitAspect = true;
    bool m_Orthographic = false;
    bool m_OcclusionCulling = true;
    bool m_HDR = false;
    float m_StereoSeparation = 0.022f;
    float m_StereoConvergence = 10.0f;
    bool m_StereoMirrorMode = false;
    float m_LayerCullDistances[32] = {};
    bool m_LayerCullSpherical = false;
    int32_t m_TransparencySortMode = 0;
    int32_t m_OpaqueSortMode = 0;
    bool m_IsCulling = false;
    bool m_IsRendering = false;
    Vector3f m_LastPosition;
    Vector3f m_Velocity;
    RenderLoop* m_RenderLoop = nullptr;
    LightShadowCache* m_ShadowCache = nullptr;
    IntermediateRenderers m_IntermediateRenderers;
    RenderTexture* m_CurrentTarget = nullptr;
};

/// The keywords a camera's pass switches and the reflection matrix's name, resolved as the class starts.
struct CameraShaderNames
{
    int32_t hdr = -1;
    int32_t gamma = -1;
    FastPropertyName reflection;
};
CameraShaderNames& GetCameraShaderNames();
void ResolveCameraShaderNames();

/// The registry's current camera; null when none is set or it no longer exists.
Camera* GetCurrentCamera();
