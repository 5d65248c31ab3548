// Particle system playback: play with start delay and prewarm, stop, clear, simulate (paused at the new
// time), the script-facing setters, the closed-form eligibility and the start-up particle estimate.
#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/ForceModules.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"

// Moves a system between playing, stopped, culled and paused by setting flags in m_State that the
// frame update reads. Play goes through RestartPlay when needRestart is set, as Stop and
// StopAndClear leave it. Simulate with a restart reseeds, clears and plays again, then
// ComputePrewarmStart skips the time whose particles are already dead and SimulateFixed runs the
// rest; RestartPlay uses this for prewarm and OnBecameVisible to catch up after a cull. The
// setters for emission rate and start speed turn the closed form off until the next RestartPlay.
bool ParticleSystem::IsPlaying() const
{
    return m_State->playing;
}

void ParticleSystem::SetPlaybackSpeed(float speed)
{
    m_ReadOnlyState->speed = speed;
}

float ParticleSystem::GetPlaybackSpeed() const
{
    return m_ReadOnlyState->speed;
}

void ParticleSystem::SetEmissionRate(float rate)
{
    m_State->invalidateProcedural = true;
    m_EmissionModule.rate.scalar = rate;
    m_EmissionModule.rate.isOptimized = m_EmissionModule.rate.BuildCurves(rate);
}

float ParticleSystem::GetEmissionRate() const
{
    return m_EmissionModule.rate.scalar;
}

// The closed form recomputes particles from their birth, so under it a new start speed would also
// move those already in flight. invalidateProcedural makes IsProcedural false and the system is
// stepped instead.
void ParticleSystem::SetStartSpeed(float speed)
{
    m_State->invalidateProcedural = true;
    m_InitialModule->startSpeed.scalar = speed;
    m_InitialModule->startSpeed.isOptimized = m_InitialModule->startSpeed.BuildCurves(speed);
}

float ParticleSystem::GetStartSpeed() const
{
    return m_InitialModule->startSpeed.scalar;
}

// The closed form needs a motion that follows from a particle's age. Modules that react to speed,
// collisions or outside forces depend on the path taken, so one of them enabled is enough to
// refuse. RestartPlay stores the answer.
bool ParticleSystem::ComputeSupportsProcedural() const
{
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    if (!settings.moveWithTransform || m_EmissionModule.m_Type != EmissionModule::kRateOverTime ||
        m_ExternalForcesModule->GetEnabled() || m_ClampVelocityModule->GetEnabled() ||
        m_RotationBySpeedModule->GetEnabled() || m_CollisionModule->GetEnabled() || m_SubModule->GetEnabled())
        return false;
    auto polynomial = [](const MinMaxCurve& curve) { return curve.CanBuildPolynomialCurves(curve.minMaxState); };
    if (m_RotationModule->GetEnabled())
    {
        if (!polynomial(m_RotationModule->curve))
            return false;
        if (m_RotationModule->separateAxes && !(polynomial(m_RotationModule->x) && polynomial(m_RotationModule->y)))
            return false;
    }
    if (m_VelocityModule->GetEnabled() &&
        !(polynomial(m_VelocityModule->x) && polynomial(m_VelocityModule->y) && polynomial(m_VelocityModule->z)))
        return false;
    // A force redrawn on each frame cannot be written as a polynomial of age, even if its curves
    // can.
    if (m_ForceModule->GetEnabled() &&
        (!(polynomial(m_ForceModule->x) && polynomial(m_ForceModule->y) && polynomial(m_ForceModule->z)) ||
         m_ForceModule->randomizePerFrame))
        return false;
    return true;
}

ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    if (m_GameObject == nullptr)
        return nullptr;
    return static_cast<ParticleSystemRenderer*>(
        m_GameObject->FindComponentOfExactClass(ParticleSystemRenderer::kClassID));
}

bool ParticleSystem::IsProcedural() const
{
    if (const ParticleSystemRenderer* renderer = GetRenderer())
        if (renderer->m_RenderMode == ParticleSystemRenderer::kStretchedBillboard)
            return false;
    return m_State->supportsProcedural && !m_State->invalidateProcedural;
}

// Continuous emission contributes rate times lifetime: 10 per second living 5 s gives 50. Bursts
// contribute the fullest window of one lifetime: counts 30, 20 and 40 at 0, 1 and 4 s with a
// lifetime of 2 s give windows of 50, 20 and 40, so 50 is added.
size_t ParticleSystem::EstimateMaxParticles() const
{
    const float maxRate = m_EmissionModule.rate.FindMinMax().second;
    const float maxLifetime = m_InitialModule->startLifetime.FindMinMax().second;
    const double continuous = std::ceil(double(maxRate) * double(maxLifetime));
    int64_t largestBursts = 0;
    const int bursts = m_EmissionModule.GetBurstCount();
    for (int i = 0; i < bursts; ++i)
    {
        int64_t sum = m_EmissionModule.cnt[i];
        // The scan stops at the first burst past the window, so it counts on burst times in
        // ascending order.
        for (int j = i + 1; j < bursts && m_EmissionModule.time[j] <= m_EmissionModule.time[i] + maxLifetime; ++j)
            sum += m_EmissionModule.cnt[j];
        largestBursts = std::max(largestBursts, sum);
    }
    const double total = (continuous > 0.0 ? continuous : 0.0) + double(largestBursts);
    return total >= double(kMaxReservedParticles) ? kMaxReservedParticles : size_t(total);
}

void ParticleSystem::RestartPlay(bool allowPrewarm)
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    // Simulate comes back here through Play(false), and allowPrewarm = false is what ends that
    // recursion. Simulating to time 0 ends at a loop boundary, so t = 0 below agrees with the
    // prewarmed particles.
    if (!settings.prewarm)
        state.delayT = settings.EvaluateStartDelay();
    else if (allowPrewarm && settings.looping)
        Simulate(0.0f, true);
    state.playing = true;
    state.t = 0.0f;
    state.numLoops = 0;
    state.invalidateProcedural = false;
    state.supportsProcedural = ComputeSupportsProcedural();
    state.accumulatedDt = 0.0f;
    state.emissionState = ParticleEmissionState();
}

void ParticleSystem::Play(bool allowPrewarm)
{
    if (m_GameObject == nullptr || !m_GameObject->IsActive())
        return;
    ParticleSystemState& state = *m_State;
    if (state.isSubEmitter)
    {
        if (state.playing)
            return;
        state.playing = true;
        state.needRestart = true;
        AddToUpdateList();
        return;
    }
    state.stopEmitting = false;
    state.playing = true;
    state.firstUpdate = true;
    if (state.needRestart)
        RestartPlay(allowPrewarm);
    // The system is still out of view: Cull runs again to set cullTime to now, so the catch-up in
    // OnBecameVisible counts from this play.
    if (state.culled && IsProcedural())
    {
        Cull();
        return;
    }
    AddToUpdateList();
}

// Living particles go on ageing, since playing stays set and the block is not cleared. With
// cullTime at 0, the first update of the next play draws the start delay.
void ParticleSystem::Stop()
{
    m_State->needRestart = true;
    m_State->stopEmitting = true;
    m_State->cullTime = 0.0;
}

void ParticleSystem::Clear(bool updateBounds, bool keepPlaying)
{
    m_Particles->SetCount(0);
    m_StagingParticles.SetCount(0);
    m_State->proceduralEmissions.clear();
    if (m_State->stopEmitting)
    {
        if (!keepPlaying)
            m_State->playing = false;
        RemoveFromUpdateList();
    }
    if (updateBounds)
    {
        UpdateBounds();
        FinishUpdate();
    }
}

void ParticleSystem::StopAndClear()
{
    m_State->needRestart = true;
    // Must be set before Clear, which reads it to decide whether to leave the update list.
    m_State->stopEmitting = true;
    m_State->cullTime = 0.0;
    Clear(true, true);
}

void ParticleSystem::Cull()
{
    if (!IsInPlayMode())
        return;
    m_State->culled = true;
    Clear(false, true);
    m_State->cullTime = GetClock().time;
    RemoveFromUpdateList();
}

void ParticleSystem::OnBecameInvisible()
{
    const ParticleSystemRenderer* renderer = GetRenderer();
    if (renderer != nullptr && renderer->GetSceneHandle() != -1 && !m_State->culled && IsProcedural() &&
        m_Particles->GetCount() > 0)
        Cull();
}

void ParticleSystem::OnBecameVisible()
{
    ParticleSystemState& state = *m_State;
    if (!state.culled)
        return;
    // Reset before Play is called below, which would otherwise cull a procedural system again.
    state.culled = false;
    if (!state.playing || !IsInPlayMode())
        return;
    const double elapsed = GetClock().time - state.cullTime;
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    if (!settings.looping &&
        elapsed + state.t > double(settings.lengthInSec) + double(m_InitialModule->startLifetime.scalar))
    {
        StopAndClear();
        return;
    }
    // The argument is the time since the play began: 10 s unseen, 3 loops of 5 s and t = 2 give 27
    // s. Simulate leaves the system paused, so Play has to follow.
    Simulate(float(elapsed + double(state.numLoops) * settings.lengthInSec + state.t), true);
    Play(true);
}

void ParticleSystem::Simulate(float time, bool restart)
{
    ParticleSystemState& state = *m_State;
    if (!restart)
    {
        state.playing = true;
        SimulateFixed(time, false);
    }
    else
    {
        // Reseeding from the stored seed makes repeated calls draw the same random numbers.
        const uint32_t seed = m_ReadOnlyState->randomSeed;
        m_InitialModule->SeedGenerator(seed);
        m_EmissionModule.SeedGenerator(seed);
        m_ShapeModule.ResetSeed(seed);
        m_CollisionModule->ResetSeed(seed);
        state.needRestart = true;
        state.stopEmitting = true;
        state.cullTime = 0.0;
        Clear(true, true);
        Play(false);
        ConsumeStartDelay(state.delayT, time);
        // The delay was drawn and consumed here: the simulation below must not draw it again as a new play.
        state.firstUpdate = false;
        state.oldEmitterPosition = state.localToWorld.GetPosition();
        float remaining = 0.0f;
        if (!ComputePrewarmStart(time, remaining))
        {
            StopAndClear();
            return;
        }
        SimulateFixed(remaining, IsProcedural());
    }
    // Paused at the new time: with needRestart off, a later Play continues from here instead of
    // starting over.
    state.playing = false;
    state.needRestart = false;
    RemoveFromUpdateList();
}

// Only particles born within the longest lifetime m before `time` can still be alive, so the time
// before that is skipped and just its emission remainder is computed. With time 20, m = 3 and a 5
// s loop, skip is 17, the state starts at t = 2 and 3 s are simulated. False tells Simulate to
// stop and clear.
bool ParticleSystem::ComputePrewarmStart(float time, float& remaining)
{
    const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
    const float f = GetClock().fixedDeltaTime;
    const float lifetime = m_InitialModule->startLifetime.FindMinMax().second;
    const float duration = settings.lengthInSec;
    if (!settings.looping && lifetime + duration < time)
        return false;
    const float m = std::max(lifetime, 0.0f);
    const float r = std::fmod(time, f);
    float skip = time - m - r;
    remaining = r + m;
    if (!settings.prewarm)
    {
        skip = std::max(skip, 0.0f);
        remaining = std::min(r + m, time);
    }
    // A prewarmed start before time 0 is moved up by whole loops: time 0 with m = 3 and a 5 s loop
    // gives skip = -3 and g = 2.
    float g = skip;
    if (skip < 0.0f)
        g = skip + std::ceil(-skip / duration) * duration;
    if (g < 0.0f)
        g += duration;
    m_State->t = std::fmod(g, duration);
    const float l = std::fabs(skip) + g;
    // The walk below ends only if adding f changes g; at 1048576 s floats are 0.125 apart and a
    // step of 0.02 is lost. The negated comparison also catches NaN.
    if (!(l + f > l) || g + f == g || g + f < g || !std::isfinite(l))
    {
        ErrorStringObject(kPrewarmPrecisionError, GetInstanceID());
        return false;
    }
    ParticleEmissionState catchUp;
    int32_t continuous = 0;
    // The emission over the skipped time decides the fraction carried into the simulated part.
    while (g + 0.0001f < l)
    {
        ComputeEmission(catchUp, std::fmod(g, duration), std::fmod(g + f, duration), f, continuous);
        g += f;
    }
    const float carried = catchUp.accumulator;
    // For a negative skip the walk ran from the start up to time 0. Starting with the complement
    // brings the accumulator to a whole number there: a remainder of 0.3 gives 0.7. The 0.0001
    // offsets rounding that would leave the sum just short of a particle.
    m_State->emissionState.accumulator = (skip >= 0.0f ? carried : 1.0f - carried) + 0.0001f;
    return true;
}
