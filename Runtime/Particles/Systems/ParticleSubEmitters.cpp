// Sub-emitters: the frame's sub-emitter records of a system, the room for its recorded events, the birth
// triggers of living particles and the death triggers of dying ones, the sub-system's emission at a parent
// particle (at once, or recorded in the job and replayed on the main thread), and freeing the frame's records.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"

namespace
{
/// Recorded events one system keeps per frame at most.
constexpr int32_t kMaxSubEmitCommands = 1024;
/// A collision or death fires what the sub-system emits in this much of its cycle's start.
constexpr float kEventWindow = 0.0001f;

/// The rotation looking along `forward` with `up`, as the 3×3 part of `m`; false when it cannot be built.
bool LookAlong(const Vector3f& forward, const Vector3f& up, Matrix4x4f& m)
{
    const Vector3f x = Cross(up, forward);
    const float length = Magnitude(x);
    // `up` parallel to `forward` leaves no side axis, and the negated test refuses NaN as well.
    if (!(length > 1e-5f))
        return false;
    const Vector3f xAxis = x / length;
    // The second axis is computed anew, so `up` is only a hint and need not be perpendicular to
    // `forward`.
    m.SetAxes(xAxis, Cross(forward, xAxis), forward);
    return true;
}
} // namespace

// Each kind owns two neighbouring slots, so kind 1 reads slots 2 and 3. Empty slots are closed up:
// with only the second one set, that system gets index 0. Records and commands use these closed-up
// indices, so the code that makes them and the code that replays them both have to resolve through
// here.
int ParticleSystem::ResolveSubEmitters(int kind, ParticleSystem* out[2]) const
{
    int count = 0;
    for (int slot = 0; slot < 2; ++slot)
        if (ParticleSystem* sub = PPtr<ParticleSystem>(m_SubModule->slots[kind * 2 + slot].GetInstanceID()))
            out[count++] = sub;
    return count;
}

// Makes one record per resolved sub-system and readies that system to be driven by its parent. The
// mesh data acquired here is given back by FreeSubEmitterLists, which finds the systems through
// these records.
void ParticleSystem::BuildSubEmitterLists()
{
    ParticleSystemState& state = *m_State;
    for (int kind = 0; kind < 3; ++kind)
    {
        dynamic_array<SubEmitterRecord>& records = state.subEmitters[kind];
        records.clear();
        ParticleSystem* subs[2];
        const int count = ResolveSubEmitters(kind, subs);
        for (int k = 0; k < count; ++k)
        {
            ParticleSystem* sub = subs[k];
            SubEmitterRecord record;
            record.emission = &sub->m_EmissionModule;
            record.random = sub->m_EmissionModule.GetRandom();
            record.system = sub;
            // Only birth records need timing of their own; collisions and deaths use a fixed short
            // window.
            if (kind == SubModule::kBirth)
            {
                const ParticleSystemReadOnlyState& settings = *sub->m_ReadOnlyState;
                record.startLifetime = sub->m_InitialModule->startLifetime.scalar;
                record.startDelay = settings.EvaluateStartDelay();
                // A looping sub-system goes on emitting for as long as the parent particle lives.
                record.lengthInSec = settings.looping ? FLT_MAX : settings.lengthInSec;
            }
            records.push_back(record);
            // A system naming itself would feed itself without end at its own particles' events: its record
            // keeps the slot's place but never fires.
            if (sub == this)
                continue;
            ParticleSystemState& subState = *sub->m_State;
            // From here on the parent's particles decide when this system emits, so its own
            // emission is stopped.
            subState.stopEmitting = true;
            subState.invalidateProcedural = true;
            subState.isSubEmitter = true;
            if (sub->m_ShapeModule.GetEnabled())
                sub->m_ShapeModule.AcquireMeshData(subState.worldToLocal);
        }
    }
}

void ParticleSystem::FreeSubEmitterLists()
{
    ParticleSystemState& state = *m_State;
    for (dynamic_array<SubEmitterRecord>& records : state.subEmitters)
    {
        // Has to run before the records are cleared, as they alone tell which systems to release.
        // The system itself is left out, just as it was when acquiring.
        for (const SubEmitterRecord& record : records)
            if (record.system != this)
                record.system->m_ShapeModule.ReleaseMeshData();
        records.clear();
    }
    state.subEmitCommands.clear();
    state.subEmitCapacity = 0;
}

// Estimates how many events the coming step may record by running this system's emission with a
// throwaway state. `f` is the growing particle count and `sum` adds it up over the sub-steps, as
// each living particle can trigger in each of them. Ten particles and two sub-steps emitting one
// each give 11 + 12 = 23, and the result is 12 + 23 + 5 = 40.
int32_t ParticleSystem::EstimateSubEmitEvents(float dt, bool fixedSteps)
{
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const ParticleSystemState& state = *m_State;
    const float d = SubStep(dt, fixedSteps) * settings.speed;
    // A sub-step near zero, or NaN, would keep the loop below from making progress.
    if (!(d >= 0.0001f))
        return 0;
    int64_t f = int64_t(m_Particles->GetCount()), sum = 0;
    if (d <= dt)
    {
        ParticleEmissionState dry;
        float g = state.t, h = dt;
        do
        {
            h -= d;
            float e = g + (dt - h);
            float window = d;
            if (settings.looping)
                e = std::fmod(e, settings.lengthInSec);
            else
            {
                e = std::min(e, settings.lengthInSec);
                window = e - g;
            }
            int32_t continuous = 0;
            f += ComputeEmission(dry, g, e, window, continuous);
            sum += f;
            g = e;
        } while (h >= d && sum < kMaxSubEmitCommands);
    }
    return int32_t(std::min<int64_t>(f + sum + 5, kMaxSubEmitCommands));
}

// Has to run before the step's particles are updated, since the triggers use the records,
// accumulators and command room set up here. With the module disabled it changes nothing.
void ParticleSystem::PrepareSubEmitters(bool fixedSteps, float dt)
{
    ParticleSystemState& state = *m_State;
    if (!m_SubModule->GetEnabled())
        return;
    ParticleSystem* births[2];
    const int birthCount = ResolveSubEmitters(SubModule::kBirth, births);
    if (birthCount > 0)
    {
        // The main and the staging block both get one accumulator row per birth sub-emitter, the
        // rows UpdateBirthSubEmitters indexes by record.
        m_Particles->SetNumEmitAccumulators(birthCount);
        m_StagingParticles.SetNumEmitAccumulators(birthCount);
    }
    BuildSubEmitterLists();
    state.subEmitCommands.clear();
    state.subEmitCapacity = 0;
    // When events are not recorded, the triggers emit at once and need no room.
    if (!state.recordSubEmits)
        return;
    const int64_t m = int64_t(state.subEmitters[0].size() + state.subEmitters[1].size() + state.subEmitters[2].size());
    if (m == 0)
        return;
    // Three records with an estimate of 40 events make room for 120. Reserving it now means the
    // recording, which stops at this capacity, does not have to grow the list.
    const int64_t room = m * int64_t(EstimateSubEmitEvents(dt, fixedSteps));
    state.subEmitCapacity = int32_t(std::clamp<int64_t>(room, 0, kMaxSubEmitCommands));
    state.subEmitCommands.reserve(size_t(state.subEmitCapacity));
}

// Works out how many particles one parent particle causes in the window that ends at `t`, then
// emits or records them. `emission` is updated on the way, so a caller that wants to carry
// fractions over has to store it back.
void ParticleSystem::TriggerSubEmitter(ParticleEmissionState& emission, SubEmitterRecord& record, int kind, int index,
                                       const ParticleSystemParticles& particles, size_t i, float t, float dt,
                                       float duration)
{
    if (record.system == this)
        return;
    ParticleSystemState& state = *m_State;
    Vector3f position = particles.position[i];
    Vector3f velocity = particles.velocity[i] + particles.animatedVelocity[i];
    if (m_ReadOnlyState->moveWithTransform)
    {
        // The sub-system has its own space, so position and velocity are handed over in world
        // space.
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
    int32_t continuous = 0;
    const int32_t count = record.emission->ComputeEmission(emission, record.random, velocity, std::max(t - dt, 0.0f), t,
                                                           dt, duration, continuous);
    if (count <= 0)
        return;
    SubEmitCommand command;
    command.emission = emission;
    command.position = position;
    command.velocity = velocity;
    command.kind = kind;
    command.index = index;
    command.count = count;
    command.continuous = continuous;
    command.step = dt;
    command.time = t;
    // Direct emission goes into the sub-system's staging block, while recorded commands are
    // replayed into its main block.
    if (!state.recordSubEmits)
    {
        record.system->EmitSubParticles(command, true);
        return;
    }
    // Once the reserved room is used up, further events of this step are dropped.
    if (int32_t(state.subEmitCommands.size()) < state.subEmitCapacity)
        state.subEmitCommands.push_back(command);
}

void ParticleSystem::UpdateBirthSubEmitters(ParticleSystemParticles& particles, size_t first, size_t end, float dt)
{
    dynamic_array<SubEmitterRecord>& records = m_State->subEmitters[SubModule::kBirth];
    // Takes the smaller count, so neither the records nor the accumulator rows are read past their
    // end.
    const size_t count = std::min<size_t>(records.size(), size_t(particles.numEmitAccumulators));
    for (size_t k = 0; k < count; ++k)
    {
        SubEmitterRecord& record = records[k];
        for (size_t i = first; i < end; ++i)
        {
            // Turns the used share of the lifetime into seconds: 50 with a start lifetime of 4 s
            // (inverse 0.25) is 0.5 / 0.25 = 2 s. A start delay of 0.5 s then leaves t = 1.5.
            const float age = particles.lifetime[i] * 0.01f / particles.invStartLifetime[i];
            const float t = age - record.startDelay;
            if (!(t >= 0.0f && t < record.lengthInSec))
                continue;
            ParticleEmissionState emission;
            // Each parent particle keeps its own unspent fraction per sub-emitter, so a low rate
            // still adds up to whole particles over several steps.
            emission.accumulator = particles.emitAccumulator[k][i];
            TriggerSubEmitter(emission, record, SubModule::kBirth, int(k), particles, i, t, dt, record.lengthInSec);
            particles.emitAccumulator[k][i] = emission.accumulator;
        }
    }
}

void ParticleSystem::TriggerEventSubEmitters(int kind, const ParticleSystemParticles& particles, size_t i)
{
    dynamic_array<SubEmitterRecord>& records = m_State->subEmitters[kind];
    for (size_t k = 0; k < records.size(); ++k)
    {
        // Every event starts from a fresh state, so nothing is carried over from one collision or
        // death to the next. Time and step are equal, which makes the window begin at zero.
        ParticleEmissionState emission;
        TriggerSubEmitter(emission, records[k], kind, int(k), particles, i, kEventWindow, kEventWindow, 1.0f);
    }
}

// Runs on the sub-system, with the command's position and velocity in world space. It builds an
// emitter matrix at the parent particle that looks along its motion, adds the particles and starts
// them.
void ParticleSystem::EmitSubParticles(const SubEmitCommand& command, bool intoStaging)
{
    if (command.count < 1)
        return;
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    Matrix4x4f emitter;
    emitter.SetIdentity();
    const float speed = Magnitude(command.velocity);
    if (speed > 0.00001f)
    {
        const Vector3f forward = command.velocity / speed;
        const float w = std::fabs(forward.z);
        // The hint turns from y towards z as the motion leaves the z axis: forward (0, 0, 1) gets
        // up (0, 1, 0), and forward (0, 1, 0) gets up (0, 0, 1). Where the two still fall
        // together, the emitter stays unrotated.
        if (!LookAlong(forward, Vector3f{0.0f, w, 1.0f - w}, emitter))
            emitter.SetIdentity();
    }
    // Elements 12 to 14 hold the translation, written after the rotation because both branches
    // above may reset the matrix.
    emitter.m_Data[12] = command.position.x;
    emitter.m_Data[13] = command.position.y;
    emitter.m_Data[14] = command.position.z;
    Vector3f velocity = command.velocity;
    if (settings.moveWithTransform)
    {
        Matrix4x4f local;
        MultiplyMatrices3x4(state.worldToLocal, emitter, local);
        emitter = local;
        velocity = state.worldToLocal.MultiplyVector3(velocity);
    }
    float time = command.time;
    if (settings.looping)
        time = std::fmod(time, settings.lengthInSec);

    ParticleSystemParticles& particles = intoStaging ? m_StagingParticles : *m_Particles;
    const size_t before = particles.GetCount();
    const size_t maximum = size_t(std::max(m_InitialModule->maxNumParticles, 0));
    const size_t first = particles.AddParticles(size_t(command.count), maximum);
    // At the particle limit nothing may have been added, and there is nothing to start.
    if (first >= particles.GetCount())
        return;
    StartParticles(particles, first, command.emission, velocity, emitter, command.step, time, 0.0f, command.continuous);
    // The first particles in an empty block wake the system so that the update list moves them;
    // its own emission stays off.
    if (before == 0 && m_GameObject != nullptr && m_GameObject->IsActive())
    {
        state.playing = true;
        state.stopEmitting = true;
        AddToUpdateList();
    }
    const float fixed = GetClock().fixedDeltaTime;
    // Brings late particles up to date in fixed steps: an age of 0.05 with steps of 0.02 runs two,
    // and the remaining 0.01 is left out. The particles may all die on the way, which also ends
    // the loop.
    if (fixed > 0.0001f)
        for (float remaining = command.age; fixed <= remaining && first < particles.GetCount(); remaining -= fixed)
            UpdateParticles(particles, first, fixed);
}

void ParticleSystem::ReplaySubEmits()
{
    ParticleSystemState& state = *m_State;
    // Replaying may record again into this list (a sub-system's own events are recorded in its own list):
    // walk by index over what was recorded here.
    for (size_t c = 0; c < state.subEmitCommands.size(); ++c)
    {
        // A copy, because a command recorded meanwhile could move the list's memory.
        const SubEmitCommand command = state.subEmitCommands[c];
        if (command.kind < 0 || command.kind > 2)
            continue;
        ParticleSystem* subs[2];
        const int count = ResolveSubEmitters(command.kind, subs);
        // The slots are resolved anew, so a sub-system that has gone since the recording can leave
        // an index without a system.
        if (command.index < count && subs[command.index] != this)
            subs[command.index]->EmitSubParticles(command, false);
    }
    state.subEmitCommands.clear();
}

float ParticleSystem::GetMaxSubEmitterLifetime(float base) const
{
    const ParticleSystem* path[kMaxSubEmitterDepth];
    int visits = 0;
    return MaxSubEmitterLifetime(base, path, 0, visits);
}

// Returns the longest chain of start lifetimes below this system, added to `base`, or 0 without
// sub-emitters. With base 5, a sub-system living up to 3 and one below it living up to 2, the sums
// are 8 and 10, and the result is 10.
float ParticleSystem::MaxSubEmitterLifetime(float base, const ParticleSystem** path, int depth, int& visits) const
{
    path[depth] = this;
    float longest = 0.0f;
    // `path` has room for kMaxSubEmitterDepth systems, so the walk stops before the next level
    // would write past it.
    if (depth + 1 >= kMaxSubEmitterDepth)
        return longest;
    for (const ParticleSystemReference& slot : m_SubModule->slots)
    {
        const ParticleSystem* sub = PPtr<ParticleSystem>(slot.GetInstanceID());
        // Only systems on the current path are skipped, which breaks cycles; one reached through
        // two separate branches is counted in both.
        if (sub == nullptr || std::find(path, path + depth + 1, sub) != path + depth + 1)
            continue;
        // Systems naming each other in every slot would make the walk exponential: it stops after a bound.
        if (++visits > kMaxSubEmitterVisits)
            break;
        const float sum = sub->m_InitialModule->startLifetime.FindMinMax().second + base;
        longest = std::max({longest, sum, sub->MaxSubEmitterLifetime(sum, path, depth + 1, visits)});
    }
    return longest;
}
