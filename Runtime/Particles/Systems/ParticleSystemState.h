// ParticleSystemState: a particle system's runtime state, never stored: the playback flags, the time inside
// the loop and the delay still to wait, the time not yet stepped, the emitter's matrices and velocity, the
// scales, the bounds, the emission state and the emission records of the closed-form simulation.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/EmissionModule.h"

/// The particles one step emitted, kept in closed form: started again at every closed-form update, aged by the
/// record's age.
struct ProceduralEmission
{
    /// The loop time the particles were emitted at.
    float loopTime = 0.0f;
    /// Time passed since the emission.
    float age = 0.0f;
    /// The emission's carried fraction of an interval before its first particle.
    float accumulator = 0.0f;
    /// Time between two of its continuous particles.
    float interval = 0.0f;
    int32_t count = 0;
    /// How many of them (the first ones) are spread over the step; the others are a burst's.
    uint64_t continuous = 0;
};

struct ParticleSystemState
{
    ParticleSystemState()
    {
        localToWorld.SetIdentity();
        worldToLocal.SetIdentity();
    }

    /// Simulated time not yet stepped.
    float accumulatedDt = 0.0f;
    /// Start delay still to wait.
    float delayT = 0.0f;
    bool playing = false;
    /// The next Play starts again from time 0; only Simulate clears it.
    bool needRestart = true;
    /// No new particles; the system stops once its particles are gone.
    bool stopEmitting = false;
    /// Set once another system uses this one as a sub-emitter.
    bool isSubEmitter = false;
    /// Sub-emitter emissions are recorded and replayed on the main thread.
    bool recordSubEmits = false;
    /// The settings allow the closed-form simulation.
    bool supportsProcedural = true;
    /// The closed-form simulation is forbidden until the next restart.
    bool invalidateProcedural = false;
    /// A load changed the scaling mode.
    bool scalingModeChanged = false;
    bool culled = false;
    /// The next simulation starts a new play.
    bool firstUpdate = true;
    /// Clock time at which the system was culled; 0 for none.
    double cullTime = 0.0;
    /// Completed loops of a looping system.
    int32_t numLoops = 0;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f oldEmitterPosition;
    Vector3f emitterVelocity;
    Vector3f shapeScale{1.0f, 1.0f, 1.0f};
    Vector3f renderScale{1.0f, 1.0f, 1.0f};
    /// Particle bounds in simulation space.
    Vector3f boundsMin;
    Vector3f boundsMax;
    /// Time inside the current loop, 0 ... lengthInSec.
    float t = 0.0f;
    ParticleEmissionState emissionState;
    /// The emissions of the closed-form simulation.
    dynamic_array<ProceduralEmission> proceduralEmissions;
};

/// The start delay still to wait after `dt`; `dt` becomes the part of it beyond the delay.
inline void ConsumeStartDelay(float& delay, float& dt)
{
    if (!(delay > 0.0f))
        return;
    delay -= dt;
    dt = delay < 0.0f ? -delay : 0.0f;
    delay = std::max(delay, 0.0f);
}
