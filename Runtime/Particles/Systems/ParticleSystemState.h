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
#include "Runtime/Particles/Modules/ForceModules.h"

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

class ParticleSystem;

/// One sub-emitter of this frame: what another system emits at a particle event of this one.
struct SubEmitterRecord
{
    /// The sub-system's emission settings, read by this frame's triggers with a generator of their own.
    const EmissionModule* emission = nullptr;
    ParticleRandom random;
    /// Birth records only: the sub-system's start lifetime, start delay and duration (the largest float when
    /// it loops).
    float startLifetime = 0.0f;
    float startDelay = 0.0f;
    float lengthInSec = 0.0f;
    ParticleSystem* system = nullptr;
};

/// A sub-emitter event recorded in an update job, replayed on the main thread.
struct SubEmitCommand
{
    ParticleEmissionState emission;
    /// The parent particle's world position and velocity.
    Vector3f position;
    Vector3f velocity;
    int32_t kind = 0;
    /// Which of the set sub-emitters of its kind.
    int32_t index = 0;
    int32_t count = 0;
    int32_t continuous = 0;
    float step = 0.0f;
    /// The sub-system's loop time for the new particles.
    float time = 0.0f;
    /// Time passed since the event.
    float age = 0.0f;
};

/// One particle's collision contact of a step.
struct ParticleContact
{
    Vector3f normal;
    /// The plane is normal·x + distance = 0; the largest float for no contact.
    float distance = 3.4028235e38f;
    /// The collider's instance ID shifted left by one; bit 0: found over the step's own displacement.
    uint32_t collider = 0;
    /// The message target's instance ID; −1 unset, 0 for planes.
    int32_t target = -1;
};

/// A collision plane of the frame: the points x with normal·x + distance = 0.
struct CollisionPlane
{
    Vector3f normal;
    float distance = 0.0f;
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
    /// This frame's sub-emitters by kind: birth, collision, death.
    dynamic_array<SubEmitterRecord> subEmitters[3];
    /// This frame's recorded sub-emitter events, at most `subEmitCapacity`.
    dynamic_array<SubEmitCommand> subEmitCommands;
    int32_t subEmitCapacity = 0;
    /// The collision module's planes of this frame, in the system's space once its job started.
    dynamic_array<CollisionPlane> collisionPlanes;
    /// The frame's wind zones as the external forces read them.
    dynamic_array<WindRecord> windRecords;
    /// World queries left in this frame, and the particle the next budgeted query starts at.
    int32_t rayBudget = 0;
    int32_t nextParticleToTrace = 0;
    /// The contacts of the step's particles, kept for the next steps' room.
    dynamic_array<ParticleContact> collisionContacts;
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
