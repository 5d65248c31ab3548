// One particle system's frame: the main-thread preparation (emitter matrices, staging merge), the job body
// (emitter velocity, sub-steps, start delay, loop time, emission with the new particles spread over their
// step, the modules in their order, integration, ageing; or the emission records of the closed form and the
// particles started from them), and the main-thread finish.
#include <algorithm>
#include <cmath>

#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Wind/WindZones.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ColorModules.h"
#include "Runtime/Particles/Modules/ForceModules.h"
#include "Runtime/Particles/Modules/InheritVelocityModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ModuleCurves.h"
#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"

namespace
{
/// The longest step of the per-frame update.
constexpr float kMaxStep = 0.03f;
} // namespace

// Fixed steps ignore `time`; UpdateLoop repeats them and keeps what is left over. Otherwise a long
// frame is cut into equal steps of at most kMaxStep: 0.1 s gives ceil(3.33) = 4 steps of 0.025 s.
float ParticleSystem::SubStep(float time, bool fixedSteps)
{
    if (fixedSteps)
        return GetClock().fixedDeltaTime;
    if (time <= kMaxStep)
        return time;
    return time / std::ceil(time / kMaxStep);
}

// Runs before an update, after each sub-step and in FinishUpdate. When the main block cannot grow,
// the staged particles are kept for a later merge. Only kMaxParticles limits the merge;
// maxNumParticles takes effect at the next AddParticles, which truncates.
void ParticleSystem::MergeStaging()
{
    const size_t staged = m_StagingParticles.GetCount();
    if (staged == 0)
        return;
    ParticleSystemParticles& main = *m_Particles;
    const size_t n = main.GetCount();
    if (!main.SetCount(n + staged))
        return;
    main.AppendFrom(m_StagingParticles, n, main.usesAxisOfRotation, main.numEmitAccumulators > 0);
    m_StagingParticles.SetCount(0);
}

// Without an object or a transform the previous matrices and scales stay. With an unrotated parent
// scaled by 2 and an own scale of 3, hierarchy mode gives a render scale of 6 and local mode 3,
// both with shape scale 1, while shape mode gives render scale 1 and shape scale 6.
void ParticleSystem::UpdateEmitterMatrices()
{
    if (m_GameObject == nullptr)
        return;
    auto* transform = static_cast<Quarn::Transform*>(m_GameObject->FindTransform());
    // A system emitting from a mesh renderer's mesh moves with that renderer.
    if (m_ShapeModule.GetEnabled() && m_ShapeModule.type == kShapeMeshRendererMesh)
        if (MeshRenderer* renderer = m_ShapeModule.ResolveMeshRenderer())
            if (Quarn::GameObject* owner = renderer->GetGameObjectPtr())
                if (auto* rendererTransform = static_cast<Quarn::Transform*>(owner->FindTransform()))
                    transform = rendererTransform;
    if (transform == nullptr)
        return;
    ParticleSystemState& state = *m_State;
    const Vector3f one{1.0f, 1.0f, 1.0f};
    switch (m_ReadOnlyState->scalingMode)
    {
    case kScalingHierarchy:
        state.localToWorld = transform->GetLocalToWorldMatrix();
        state.renderScale = transform->GetLossyScale();
        state.shapeScale = one;
        break;
    case kScalingLocal:
        state.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        state.localToWorld.Scale(transform->GetLocalScale());
        state.renderScale = transform->GetLocalScale();
        state.shapeScale = one;
        break;
    default:
        state.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        state.renderScale = one;
        state.shapeScale = transform->GetLossyScale();
        break;
    }
    // A scale of 0 on an axis leaves the matrix without an inverse; identity then stands in for
    // it.
    if (!InvertMatrix4x4Affine(state.localToWorld, state.worldToLocal))
        state.worldToLocal.SetIdentity();
}

// Collects from the scene what UpdateFunction reads later. FinishUpdate has to follow, since it
// drops the planes, wind records and mesh data gathered here.
void ParticleSystem::PrepareUpdate(bool fixedSteps, float dt)
{
    ParticleSystemState& state = *m_State;
    // Taken before the matrices are replaced, or the emitter velocity would come out as zero.
    state.oldEmitterPosition = state.localToWorld.GetPosition();
    UpdateEmitterMatrices();
    MergeStaging();
    PrepareSubEmitters(fixedSteps, dt);
    if (m_ExternalForcesModule->GetEnabled())
        ExternalForcesModule::PrepareWindZones(GetWindZones(), float(GetClock().sceneTime), state.windRecords);
    if (m_CollisionModule->GetEnabled())
        PreparePlanes();
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.AcquireMeshData(state.worldToLocal);
}

// Only adds attributes. Each uses flag is tested first because the Enable methods refill their
// arrays and would reset living particles if called on every update.
void ParticleSystem::EnableNeededAttributes(ParticleSystemParticles& particles)
{
    if (!particles.usesAxisOfRotation)
        if (const ParticleSystemRenderer* renderer = GetRenderer();
            renderer != nullptr && renderer->m_RenderMode == ParticleSystemRenderer::kMeshParticles)
            particles.EnableAxisOfRotation();
    if (m_InitialModule->GetEnabled() && m_InitialModule->rotation3D && !particles.uses3DRotation)
        particles.Enable3DRotation();
    const bool rotation = m_RotationModule->GetEnabled(), bySpeed = m_RotationBySpeedModule->GetEnabled();
    if (((rotation && m_RotationModule->separateAxes) || (bySpeed && m_RotationBySpeedModule->separateAxes)) &&
        !particles.uses3DRotation)
        particles.Enable3DRotation();
    if ((rotation || bySpeed) && !particles.usesRotationalSpeed)
        particles.EnableRotationalSpeed();
    const InheritVelocityModule& inherit = *m_InheritVelocityModule;
    // Only initial-mode inheritance with a curve or two curves needs the emitter velocity stored
    // per particle; inheritance that applies at birth is added to the velocity once, in
    // StartParticles.
    const int16_t curveState = inherit.m_Curve.minMaxState;
    if (inherit.GetEnabled() && inherit.m_Mode == InheritVelocityModule::kInitial &&
        (curveState == kMinMaxCurveCurve || curveState == kMinMaxCurveRandomBetweenCurves) &&
        !particles.usesEmitterVelocity)
        particles.EnableEmitterVelocity();
}

// `state` is a parameter so that ComputePrewarmStart can run a scratch accumulator without
// touching the live one. The result counts continuous and burst particles together; `continuous`
// says how many at the front are spread over the step.
int32_t ParticleSystem::ComputeEmission(ParticleEmissionState& state, float t0, float t1, float dt, int32_t& continuous)
{
    continuous = 0;
    if (!m_EmissionModule.GetEnabled())
        return 0;
    return m_EmissionModule.ComputeEmission(state, m_EmissionModule.GetRandom(), m_State->emitterVelocity, t0, t1, dt,
                                            m_ReadOnlyState->lengthInSec, continuous);
}

// Runs after PrepareUpdate and before FinishUpdate. dt is unscaled time: the emitter's velocity is
// measured against it, while the particles advance by dt times the playback speed.
void ParticleSystem::UpdateFunction(ParticleSystemParticles& particles, bool fixedSteps, bool procedural,
                                    int32_t rayBudget, float dt)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    if (!InvertMatrix4x4Affine(state.localToWorld, state.worldToLocal))
        state.worldToLocal.SetIdentity();
    const Vector3f position = state.localToWorld.GetPosition();
    // No earlier position belongs to this play, so the emitter starts with zero velocity instead
    // of a jump.
    if (state.firstUpdate)
    {
        state.oldEmitterPosition = position;
        if (state.cullTime == 0.0)
            state.delayT = settings.EvaluateStartDelay();
        state.firstUpdate = false;
    }
    // A tiny dt would blow up the quotient, so the last velocity is kept. In local space the
    // particles travel with the emitter, and its velocity counts as zero.
    if (dt > 0.0001f && state.playing)
        state.emitterVelocity =
            settings.moveWithTransform ? Vector3f{} : (position - state.oldEmitterPosition) * (1.0f / dt);
    EnableNeededAttributes(particles);
    // The staging block needs the same attributes, because MergeStaging copies them array by
    // array.
    EnableNeededAttributes(m_StagingParticles);
    state.rayBudget = rayBudget;
    if (m_CollisionModule->GetEnabled())
        PlanesToLocal();

    const float scaled = std::max(settings.speed, 0.0f) * dt;
    const float step = SubStep(scaled, fixedSteps);
    // Written negated so that NaN returns as well. With variable steps, a playback speed of 0 also
    // ends here.
    if (!(step >= 0.00001f))
        return;
    if (state.playing)
    {
        m_FrameGravity = m_InitialModule->GetGravity(settings.moveWithTransform, state.worldToLocal);
        state.accumulatedDt += scaled;
        // Types other than rate over time emit once per update over the whole time, not per
        // sub-step. A looping end wraps, so t = 4.9 plus 0.2 in a 5 s loop ends at 0.1; otherwise
        // it stops at the duration.
        if (m_EmissionModule.m_Type != EmissionModule::kRateOverTime && !state.stopEmitting)
        {
            float end = state.t + state.accumulatedDt;
            end = settings.looping ? std::fmod(end, settings.lengthInSec) : std::min(end, settings.lengthInSec);
            int32_t continuous = 0;
            const int32_t count = ComputeEmission(state.emissionState, state.t, end, scaled, continuous);
            EmitParticles(particles, continuous, count, end, scaled, 0.0f);
        }
        UpdateLoop(step, procedural);
        if (procedural)
            UpdateProcedural();
    }
    UpdateBounds();
}

// Stores an emission as a record instead of as particles. The sum over the records is held to
// maxNumParticles: with a maximum of 100, 90 recorded and 20 new, added is 10. The 64-bit sums
// keep the addition from overflowing.
void ParticleSystem::AddProceduralEmission(float loopTime, int32_t count, int32_t continuous, float step)
{
    if (count <= 0)
        return;
    ParticleSystemState& state = *m_State;
    int64_t total = 0;
    for (const ProceduralEmission& record : state.proceduralEmissions)
        total += record.count;
    const int64_t added = std::min<int64_t>(std::max(m_InitialModule->maxNumParticles, 0), total + count) - total;
    if (added <= 0)
        return;
    ProceduralEmission record;
    record.loopTime = loopTime;
    record.accumulator = state.emissionState.accumulator;
    // The interval of the emission state is a fraction of a step; times step it becomes seconds,
    // which UpdateProcedural adds to the record's age.
    record.interval = state.emissionState.interval * step;
    record.count = int32_t(added);
    record.continuous = uint64_t(std::max(continuous, 0));
    state.proceduralEmissions.push_back(record);
}

// Rebuilds the whole block from the records on each call. No particle is carried over from the
// last update, so a record and its age must hold what is needed to place its particles.
void ParticleSystem::UpdateProcedural()
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    ParticleSystemParticles& particles = *m_Particles;
    dynamic_array<ProceduralEmission>& records = state.proceduralEmissions;
    int64_t total = 0;
    for (const ProceduralEmission& record : records)
        total += record.count;
    particles.SetCount(0);
    if (!particles.Reserve(size_t(total)))
        return;
    Matrix4x4f emitter;
    if (settings.moveWithTransform)
        emitter.SetIdentity();
    else
        emitter = state.localToWorld;
    const Vector3f gravity = m_InitialModule->GetGravity(settings.moveWithTransform, state.worldToLocal);
    size_t r = 0;
    while (r < records.size())
    {
        const ProceduralEmission& record = records[r];
        const size_t first = particles.GetCount();
        m_InitialModule->StartProcedural(particles, emitter, record, settings.lengthInSec, state.emitterVelocity);
        // A record that yields no particle is dropped. The last record takes its slot and r stays,
        // so the moved record is handled next; the order of records is not kept.
        if (particles.GetCount() == first)
        {
            records[r] = records.back();
            records.pop_back();
            continue;
        }
        if (m_ShapeModule.GetEnabled())
            m_ShapeModule.Start(particles, emitter, state.shapeScale, first, particles.usesAxisOfRotation);
        m_InitialModule->ApplyStartSpeed(particles, first, record.loopTime / settings.lengthInSec);
        for (size_t k = first; k < particles.GetCount(); ++k)
        {
            const uint64_t j = k - first;
            // The age of this particle. With a record age of 1 s, accumulator 0.5 and interval
            // 0.01 s, j = 2 gives 1.025 s; burst particles keep the record's age.
            float tau = record.age;
            if (j < record.continuous)
                tau += (float(j) + record.accumulator) * record.interval;
            // Constant gravity adds half of g times tau squared to the path. Position must be
            // computed before velocity gains its gravity share, or gravity would enter the path a
            // second time.
            particles.position[k] += particles.velocity[k] * tau + gravity * (tau * tau * 0.5f);
            particles.velocity[k] += gravity * tau;
        }
        ++r;
    }
    if (m_RotationModule->GetEnabled())
        m_RotationModule->UpdateProcedural(particles, m_InitialModule->randomizeRotationDirection);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->UpdateProcedural(settings, state, particles);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->UpdateProcedural(settings, state, particles);
}

// Uses up accumulatedDt in steps; a rest shorter than one step stays for the next update. Within a
// step the old particles move before new ones are emitted, since StartParticles already advances a
// newborn by its own part of the step.
void ParticleSystem::UpdateLoop(float step, bool procedural)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    ParticleSystemParticles& particles = *m_Particles;
    ConsumeStartDelay(state.delayT, state.accumulatedDt);
    float taken = step;
    while (state.accumulatedDt >= taken)
    {
        float current = step;
        // A long backlog takes coarse steps to bound the work: 500 s starts with steps of up to 1
        // s, 5000 s with up to 10 s, and `step` returns once 100 s or less remain. Capping them at
        // lengthInSec lets t pass the loop end at most once per coarse step, as the single
        // subtraction below requires.
        if (state.accumulatedDt > 1000.0f)
            current = std::min(settings.lengthInSec, 10.0f);
        else if (state.accumulatedDt > 100.0f)
            current = std::min(settings.lengthInSec, 1.0f);
        taken = current;

        const float previous = state.t;
        state.t += current;
        for (SubEmitCommand& command : state.subEmitCommands)
            command.age += current;
        if (!settings.looping)
            state.t = std::min(state.t, settings.lengthInSec);
        else if (state.t > settings.lengthInSec)
        {
            state.t -= settings.lengthInSec;
            ++state.numLoops;
        }
        if (state.t >= settings.lengthInSec && !settings.looping)
        {
            state.needRestart = true;
            state.stopEmitting = true;
            state.cullTime = 0.0;
        }
        if (!procedural)
            UpdateParticles(particles, 0, current);
        else
            for (ProceduralEmission& record : state.proceduralEmissions)
                record.age += current;
        if (m_EmissionModule.m_Type == EmissionModule::kRateOverTime && !state.stopEmitting)
        {
            int32_t continuous = 0;
            const int32_t count = ComputeEmission(state.emissionState, previous, state.t, current, continuous);
            if (!procedural)
            {
                // The number of steps still to come after this one: 0.1 s left at 0.025 s gives 3.
                // The emitter matrix is already that of the end of the update, so StartParticles
                // moves newborns back by this many steps of emitter travel.
                const float extra = std::max(state.accumulatedDt / current - 1.0f, 0.0f);
                EmitParticles(particles, continuous, count, state.t, current, extra);
            }
            else
                AddProceduralEmission(state.t, count, continuous, current);
        }
        state.accumulatedDt -= current;
        MergeStaging();
        // The outside forces of the next step look for the zones that reach the particles where they are now.
        if (state.accumulatedDt >= taken && !procedural && m_ExternalForcesModule->GetEnabled())
            UpdateBounds();
    }
}

// Works on [first, end) so that UpdateParticles can pass a range with a full step and
// StartParticles one newborn with its fraction. The order matters: clamping follows the modules
// that drive velocity, and rotation by speed comes last, after the clamp.
void ParticleSystem::UpdateModules(ParticleSystemParticles& particles, size_t first, size_t end, float step)
{
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const ParticleSystemState& state = *m_State;
    const bool rotationModules = m_RotationModule->GetEnabled() || m_RotationBySpeedModule->GetEnabled();
    const float randomizeRotation = m_InitialModule->randomizeRotationDirection;
    m_InitialModule->Update(particles, first, end, rotationModules, m_FrameGravity, step);
    if (m_RotationModule->GetEnabled())
        m_RotationModule->Update(particles, first, end, randomizeRotation);
    if (m_VelocityModule->GetEnabled())
        m_VelocityModule->Update(settings, state, particles, first, end);
    if (m_InheritVelocityModule->GetEnabled())
        m_InheritVelocityModule->Update(settings, state, particles, first, end);
    if (m_ForceModule->GetEnabled())
        m_ForceModule->Update(settings, state, particles, first, end, step);
    if (m_ExternalForcesModule->GetEnabled())
        m_ExternalForcesModule->Update(settings, state, state.windRecords.data(), state.windRecords.size(), particles,
                                       first, end, step);
    if (m_ClampVelocityModule->GetEnabled())
        m_ClampVelocityModule->Update(settings, state, particles, first, end, step);
    if (m_RotationBySpeedModule->GetEnabled())
        m_RotationBySpeedModule->Update(particles, first, end, randomizeRotation);
}

void ParticleSystem::UpdateParticles(ParticleSystemParticles& particles, size_t first, float step)
{
    UpdateModules(particles, first, particles.GetCount(), step);
    const bool subEmitters = m_SubModule->GetEnabled();
    // A 2 s life has an inverse of 0.5, so a 0.03 s step adds 1.5 percent. The death trigger runs
    // while index i still holds the dying particle, and the returned count bounds the loops below,
    // so only survivors move.
    const size_t n = AgeAndRemoveDeadParticles(particles, first, step,
                                               [&](size_t i)
                                               {
                                                   if (subEmitters)
                                                       TriggerEventSubEmitters(SubModule::kDeath, particles, i);
                                               });
    for (size_t i = first; i < n; ++i)
        particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * step;
    if (particles.usesRotationalSpeed)
    {
        for (size_t i = first; i < n; ++i)
            particles.rotation[i] += particles.rotationalSpeed[i] * step;
        if (particles.uses3DRotation)
            for (size_t i = first; i < n; ++i)
            {
                particles.rotationX[i] += particles.rotationalSpeedX[i] * step;
                particles.rotationY[i] += particles.rotationalSpeedY[i] * step;
            }
    }
    if (subEmitters)
        UpdateBirthSubEmitters(particles, first, n, step);
    // Collision comes last so that it sees the moved positions.
    if (m_CollisionModule->GetEnabled())
        UpdateCollision(particles, first, step);
}

// Room is limited to maxNumParticles: 95 alive, a maximum of 100 and 20 wanted give 5 new ones.
// Continuous particles come first in the new range, so burst particles are the first to be cut.
void ParticleSystem::EmitParticles(ParticleSystemParticles& particles, int32_t continuous, int32_t count, float t,
                                   float step, float extra)
{
    if (count <= 0)
        return;
    const size_t maximum = size_t(std::max(m_InitialModule->maxNumParticles, 0));
    const size_t first = particles.AddParticles(size_t(count), maximum);
    if (first >= particles.GetCount())
        return;
    const ParticleSystemState& state = *m_State;
    Matrix4x4f emitter;
    if (m_ReadOnlyState->moveWithTransform)
        emitter.SetIdentity();
    else
        emitter = state.localToWorld;
    StartParticles(particles, first, state.emissionState, state.emitterVelocity, emitter, step, t, extra, continuous);
}

// Fills the new elements from `first` on, then advances each newborn by the part of the step it
// has already lived. The shape module runs before ApplyStartSpeed here and in UpdateProcedural; a
// change of order has to be made in both.
void ParticleSystem::StartParticles(ParticleSystemParticles& particles, size_t first,
                                    const ParticleEmissionState& emission, const Vector3f& emitterVelocity,
                                    const Matrix4x4f& emitter, float step, float t, float extra, int32_t continuous)
{
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    ParticleSystemState& state = *m_State;
    const Vector3f v = emitterVelocity;
    const float normalizedTime = t / settings.lengthInSec;
    m_InitialModule->Start(particles, emitter, first, normalizedTime, v);
    if (m_ShapeModule.GetEnabled())
        m_ShapeModule.Start(particles, emitter, state.shapeScale, first, particles.usesAxisOfRotation);
    m_InitialModule->ApplyStartSpeed(particles, first, normalizedTime);
    const InheritVelocityModule& inherit = *m_InheritVelocityModule;
    // Adds the inherited share once, in world space only; in local space the particles already
    // travel with the emitter.
    if (!settings.moveWithTransform && inherit.GetEnabled() && inherit.AppliesAtBirth())
        for (size_t i = first; i < particles.GetCount(); ++i)
        {
            const float r = ModuleRandomFloat(particles.randomSeed[i], InheritVelocityModule::kRandomId);
            particles.velocity[i] += v * inherit.m_Curve.Evaluate(normalizedTime, r);
        }

    const bool subEmitters = m_SubModule->GetEnabled();
    size_t n = particles.GetCount();
    size_t k = first;
    for (size_t j = 0; k < n; ++j)
    {
        // The part of the step since birth. With interval 0.25 and accumulator 0.2, j = 0 gives
        // 0.05 and j = 1 gives 0.45 - 0.15 = 0.3; burst particles get 0, as if born at the end of
        // the step.
        const float f = int64_t(j) < continuous
                            ? std::clamp((float(j) + emission.accumulator) * emission.interval, 0.0f, 1.0f)
                            : 0.0f;
        const float tau = f * step;
        UpdateModules(particles, k, k + 1, tau);
        // Puts the newborn where the emitter was at its birth: v = 10, f = 0.3, extra = 3 and step
        // = 0.025 move it back by 0.825.
        particles.position[k] -= v * ((f + extra) * step);
        particles.lifetime[k] += tau * 100.0f * particles.invStartLifetime[k];
        if (particles.lifetime[k] > 100.0f)
        {
            if (subEmitters)
                TriggerEventSubEmitters(SubModule::kDeath, particles, k);
            // The last newborn is copied into k and k stays, so that particle is handled next. j
            // still advances, which gives it the next offset in time.
            particles.RemoveParticle(k, n);
            continue;
        }
        particles.position[k] += (particles.velocity[k] + particles.animatedVelocity[k]) * tau;
        if (particles.usesRotationalSpeed)
        {
            particles.rotation[k] += particles.rotationalSpeed[k] * tau;
            if (particles.uses3DRotation)
            {
                particles.rotationX[k] += particles.rotationalSpeedX[k] * tau;
                particles.rotationY[k] += particles.rotationalSpeedY[k] * tau;
            }
        }
        if (subEmitters)
            UpdateBirthSubEmitters(particles, k, k + 1, tau);
        ++k;
    }
    // Elements from n on are leftovers of removed newborns and are cut in one go.
    particles.SetCount(n);
}

void ParticleSystem::SimulateFixed(float time, bool procedural)
{
    m_State->recordSubEmits = false;
    PrepareUpdate(true, time);
    UpdateFunction(*m_Particles, true, procedural, 0, time);
    FinishUpdate();
}

// Sub-emits are replayed before the sub-emitter lists are freed, and staging is merged after the
// replay so that particles staged by then need not wait for the next update.
void ParticleSystem::FinishUpdate()
{
    ReplaySubEmits();
    FreeSubEmitterLists();
    m_State->collisionPlanes.clear();
    m_State->windRecords.clear();
    m_ShapeModule.ReleaseMeshData();
    MergeStaging();
    ParticleSystemState& state = *m_State;
    if (ParticleSystemRenderer* renderer = GetRenderer())
        renderer->SetWorldBounds(ComputeParticleSystemWorldBounds(*this));
    // The flag stays set while there is no game object, so the transform is notified once one
    // exists.
    if (state.scalingModeChanged && m_GameObject != nullptr)
    {
        state.scalingModeChanged = false;
        if (auto* transform = static_cast<Quarn::Transform*>(m_GameObject->FindTransform()))
            transform->SendTransformChanged(8);
    }
}
