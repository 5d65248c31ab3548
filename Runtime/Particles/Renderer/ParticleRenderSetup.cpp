/*
 * Turns a renderer, its system and a camera into the numbers the vertex writers need, in two
 * stages. CopyParticleRendererSettings and SetupParticleRenderData read the live objects before
 * the job starts and store plain values. PrepareParticleRenderData then runs inside the job: it
 * derives the matrices, sorts the particles, evaluates their colours and sizes, and works out axes
 * and normals. The second stage overwrites the camera velocity it reads, so it must run just once
 * per setup.
 */
#include "Runtime/Particles/Renderer/ParticleRenderSetup.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Renderer/ParticleSorting.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"

namespace
{
Vector3f Rotate3x3(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

bool AllEqual(const dynamic_array<float>& values, size_t count)
{
    // An array shorter than the particle count cannot speak for all particles, so it counts as not
    // uniform.
    if (values.size() < count)
        return false;
    for (size_t i = 1; i < count; ++i)
        if (!(values[i] == values[0]))
            return false;
    return true;
}

/// Every particle is drawn with the same rotation: no module turns particles differently and the particles'
/// rotations agree.
bool HasUniformRotation(const ParticleRenderModules& modules, const ParticleSystemParticles& particles)
{
    if (const InitialModule* initial = modules.initial; initial != nullptr && initial->GetEnabled())
    {
        // Only the constant mode passes: any other may give particles different angles, so it is
        // rejected without looking at the stored values.
        if (initial->startRotation.minMaxState != kMinMaxCurveConstant)
            return false;
        if (initial->rotation3D && (initial->startRotationX.minMaxState != kMinMaxCurveConstant ||
                                    initial->startRotationY.minMaxState != kMinMaxCurveConstant))
            return false;
    }
    if ((modules.rotation != nullptr && modules.rotation->GetEnabled()) ||
        (modules.rotationBySpeed != nullptr && modules.rotationBySpeed->GetEnabled()))
        return false;
    // The modules alone do not settle it, since stored angles can still differ. The arrays are
    // walked last because that cost grows with the particle count.
    const size_t count = particles.GetCount();
    if (count < 2)
        return true;
    if (!AllEqual(particles.rotation, count))
        return false;
    // X and Y angles matter only with 3D rotation; otherwise their arrays are not looked at.
    return !particles.uses3DRotation || (AllEqual(particles.rotationX, count) && AllEqual(particles.rotationY, count));
}
} // namespace

// The job works from this copy, so a later change to the renderer does not reach geometry already
// being built.
ParticleRendererSettings CopyParticleRendererSettings(const ParticleSystemRenderer& renderer)
{
    ParticleRendererSettings settings;
    settings.renderMode = renderer.m_RenderMode;
    settings.sortMode = renderer.m_SortMode;
    settings.minParticleSize = renderer.m_MinParticleSize;
    settings.maxParticleSize = renderer.m_MaxParticleSize;
    settings.cameraVelocityScale = renderer.m_CameraVelocityScale;
    settings.velocityScale = renderer.m_VelocityScale;
    settings.lengthScale = renderer.m_LengthScale;
    settings.sortingFudge = renderer.m_SortingFudge;
    settings.normalDirection = renderer.m_NormalDirection;
    settings.renderAlignment = renderer.m_RenderAlignment;
    settings.pivot = renderer.m_Pivot;
    return settings;
}

void SetupParticleRenderData(ParticleRenderSetup& setup, const ParticleSystemRenderer& renderer,
                             ParticleSystem& system, const ParticleCameraView& camera)
{
    if (renderer.m_RenderMode == ParticleSystemRenderer::kMeshParticles)
    {
        // Both the current and the staging particles are switched, so the two sets keep the same
        // arrays.
        system.GetParticles().EnableAxisOfRotation();
        system.GetStagingParticles().EnableAxisOfRotation();
    }
    // The matrices are brought up to date before localToWorld is read from the state below.
    system.UpdateEmitterMatrices();
    const ParticleSystemState& state = system.GetState();
    // Stays the identity for a system without a game object or transform; otherwise it holds the
    // rotation alone, with a zero translation.
    setup.systemRotation.SetIdentity();
    if (Quarn::GameObject* go = system.GetGameObjectPtr())
        if (const auto* transform = static_cast<const Quarn::Transform*>(go->FindTransform()))
            setup.systemRotation.SetTranslationRotation(Vector3f{}, transform->GetRotation());
    const float width = camera.farPlaneWorldWidth;
    if (camera.orthographic)
    {
        // An orthographic view does not shrink with distance, so the size limits are constants: a
        // minimum of 0.5 with a width of 200 gives 100.
        setup.minSizeSlope = setup.maxSizeSlope = 0.0f;
        setup.minSizeConst = renderer.m_MinParticleSize * width;
        setup.maxSizeConst = renderer.m_MaxParticleSize * width;
    }
    else
    {
        // In perspective the limits grow with depth, so they are kept as slopes and the constants
        // are zero. A minimum of 0.5, a width of 200 and a far plane at 100 give a slope of -1.
        setup.minSizeSlope = renderer.m_MinParticleSize * -width / camera.farClip;
        setup.maxSizeSlope = renderer.m_MaxParticleSize * -width / camera.farClip;
        setup.minSizeConst = setup.maxSizeConst = 0.0f;
    }
    setup.worldToCamera = camera.worldToCamera;
    // Particles that move with the transform are stored in its local space; the others are already
    // in world space and need no matrix.
    if (system.GetReadOnlyState().moveWithTransform)
        setup.simulationToWorld = state.localToWorld;
    else
        setup.simulationToWorld.SetIdentity();
    // Still in world space here; PrepareParticleRenderData rotates it into camera space.
    setup.cameraVelocity = camera.velocity;
    setup.renderScale = state.renderScale;
    int32_t tilesX = 1, tilesY = 1;
    system.GetTileCount(tilesX, tilesY);
    // Clamping before the cast turns a negative count into 0 instead of letting it wrap to a large
    // 16-bit value.
    setup.tilesX = uint16_t(std::clamp(tilesX, 0, ParticleRenderSetup::kMaxTilesX));
    setup.tilesY = uint16_t(std::clamp(tilesY, 0, ParticleRenderSetup::kMaxTilesY));
}

void PrepareParticleRenderData(ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                               ParticleSystemParticles& particles, const ParticleRenderModules& modules,
                               ParticleRenderValues& values)
{
    // Computed first because sorting needs both this matrix and the inverse below.
    MultiplyMatrices3x4(setup.worldToCamera, setup.simulationToWorld, setup.simulationToCamera);
    if (!InvertMatrix4x4Affine(setup.worldToCamera, setup.cameraToWorld))
        setup.cameraToWorld.SetIdentity();
    setup.cameraVelocity = Rotate3x3(setup.worldToCamera, setup.cameraVelocity);
    // Sorting comes before the evaluation so that value i belongs to the particle at index i
    // afterwards.
    if (settings.sortMode != 0)
        SortParticles(setup.simulationToCamera, setup.cameraToWorld, particles, settings.sortMode);
    // The value arrays were sized when the job was created, so 300 particles with room for 200 are
    // evaluated only up to 200.
    const size_t count = std::min(particles.GetCount(), values.count);
    ParticleSystem::EvaluateRenderAttributes(modules, particles, values.colors, values.sizes, values.sheetFrames, 0,
                                             count);
    // A sheet of 4 by 2 tiles gives 8 frames, each 0.25 wide and 0.5 high in texture coordinates.
    setup.frameCount = float(uint32_t(setup.tilesX) * uint32_t(setup.tilesY));
    setup.tileWidth = 1.0f / float(setup.tilesX);
    setup.tileHeight = 1.0f / float(setup.tilesY);

    // These default axes lie flat in the world's XZ plane; only the vertical mode replaces them.
    Vector3f right0{-1.0f, 0.0f, 0.0f};
    Vector3f up0{0.0f, 0.0f, 1.0f};
    if (settings.renderMode == ParticleSystemRenderer::kVerticalBillboard)
    {
        up0 = Vector3f{0.0f, 1.0f, 0.0f};
        const Vector3f w = Rotate3x3(setup.worldToCamera, Vector3f{0.0f, 0.0f, 1.0f});
        // Perpendicular to w and level, as its y is 0: w = (0, 0, 1) gives (1, 0, 0). If w points
        // almost straight along y, nothing is left to normalise, and the axis becomes zero instead
        // of being divided by a tiny length.
        right0 = Vector3f{w.z, 0.0f, -w.x};
        const float length = Magnitude(right0);
        right0 = length > 1e-5f ? right0 / length : Vector3f{};
    }
    setup.axisRight = Rotate3x3(setup.worldToCamera, right0);
    setup.axisUp = Rotate3x3(setup.worldToCamera, up0);
    setup.hasSheet = values.sheetFrames != nullptr ? 1 : 0;

    // Maps a normal direction of 0 to 1 onto 0 to 90 degrees, in radians. At 0 the cosine leaves
    // only the bend term, at 1 the sine leaves practically only the facing term, and values
    // between blend the two.
    const float angle = settings.normalDirection * 90.0f * 0.017453292f;
    // A render mode outside the known ones is drawn as a billboard.
    const bool billboard = settings.renderMode == ParticleSystemRenderer::kBillboard ||
                           settings.renderMode > ParticleSystemRenderer::kMeshParticles;
    setup.normalBend = std::cos(angle) * (billboard ? 0.70710677f : 1.0f);
    // Modes other than horizontal and vertical keep this camera-space z axis, which cameraToWorld
    // then turns into world space.
    Vector3f facing{0.0f, 0.0f, 1.0f};
    if (settings.renderMode == ParticleSystemRenderer::kHorizontalBillboard ||
        settings.renderMode == ParticleSystemRenderer::kVerticalBillboard)
    {
        const Vector3f n = Cross(setup.axisRight, setup.axisUp);
        const float length = Magnitude(n);
        facing = Rotate3x3(setup.worldToCamera, length > 1e-5f ? n / length : Vector3f{});
    }
    setup.normalFacing = Rotate3x3(setup.cameraToWorld, facing * std::sin(angle));
    // Equality does not depend on order, so the sort above has no effect on this result.
    setup.uniformRotation = HasUniformRotation(modules, particles);
}
