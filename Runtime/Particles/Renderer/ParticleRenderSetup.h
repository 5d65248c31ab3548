// ParticleRenderSetup: what every particle geometry job draws from: the camera the job was built for, the
// camera-dependent setup (filled partly on the main thread when the job is built, completed inside the job),
// the copy of the renderer's settings the writers read, and the per-particle render values the colour, size
// and texture-sheet modules compute inside the job.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"

class ParticleSystem;
class ParticleSystemRenderer;
struct ParticleSystemParticles;
struct ParticleRenderModules;

/// What the particle geometry reads of the camera it is built for.
using ParticleCameraView = CameraRenderView;

/// The renderer's settings as they were when the job was built; the writers read only this copy.
struct ParticleRendererSettings
{
    uint16_t renderMode = 0;
    uint16_t sortMode = 0;
    float minParticleSize = 0.0f;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float sortingFudge = 0.0f;
    float normalDirection = 1.0f;
    int32_t renderAlignment = 0;
    Vector3f pivot;
};

struct ParticleRenderSetup
{
    /// Tile counts beyond these are kept at them (the setup's fields are 16 and 15 bits wide).
    static constexpr int32_t kMaxTilesX = 0xFFFF;
    static constexpr int32_t kMaxTilesY = 0x7FFF;

    ParticleRenderSetup()
    {
        worldToCamera.SetIdentity();
        cameraToWorld.SetIdentity();
        simulationToWorld.SetIdentity();
        simulationToCamera.SetIdentity();
        systemRotation.SetIdentity();
    }

    // Main thread.
    Matrix4x4f worldToCamera;
    /// The emitter's local-to-world matrix for a system simulating in local space, else identity.
    Matrix4x4f simulationToWorld;
    /// Rotation only, of the system transform's world rotation.
    Matrix4x4f systemRotation;
    /// World space as set; camera space once the job has completed the setup.
    Vector3f cameraVelocity;
    uint16_t tilesX = 1;
    uint16_t tilesY : 15 = 1;
    uint16_t hasSheet : 1 = 0;
    /// At camera depth z (negative in front) the size limits are slope × z + const.
    float minSizeSlope = 0.0f;
    float maxSizeSlope = 0.0f;
    float minSizeConst = 0.0f;
    float maxSizeConst = 0.0f;
    Vector3f renderScale{1.0f, 1.0f, 1.0f};

    // Job.
    Matrix4x4f cameraToWorld;
    Matrix4x4f simulationToCamera;
    float frameCount = 1.0f;
    float tileWidth = 1.0f;
    float tileHeight = 1.0f;
    /// Camera-space quad axes of the horizontal and vertical modes.
    Vector3f axisRight;
    Vector3f axisUp;
    /// Weight of the outward (spherical) part of the normal.
    float normalBend = 1.0f;
    /// View-facing part of the normal, world space.
    Vector3f normalFacing;
    /// Every particle has the same rotation.
    bool uniformRotation = false;
};

/// One entry per particle, in job memory.
struct ParticleRenderValues
{
    ColorRGBA32* colors = nullptr;
    float* sizes = nullptr;
    /// Present only when the texture-sheet module is enabled: the sheet position, 0 ... 1 of all frames.
    float* sheetFrames = nullptr;
    size_t count = 0;
};

/// The renderer's settings as the job copies them.
ParticleRendererSettings CopyParticleRendererSettings(const ParticleSystemRenderer& renderer);

/// The main-thread part of the setup for `system` drawn by `renderer` through `camera`; runs the system's
/// emitter matrices (and, for mesh particles, switches on the axis of rotation).
void SetupParticleRenderData(ParticleRenderSetup& setup, const ParticleSystemRenderer& renderer,
                             ParticleSystem& system, const ParticleCameraView& camera);

/// Inside the job, before the writers: completes the matrices, sorts the particles in place when a sort mode
/// is set, evaluates the render modules into `values` (whose arrays hold the particle count) and fills the
/// job members.
void PrepareParticleRenderData(ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                               ParticleSystemParticles& particles, const ParticleRenderModules& modules,
                               ParticleRenderValues& values);
