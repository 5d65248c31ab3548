// The inherit-velocity module's per-step share of the emitter's velocity.
#include "Runtime/Particles/Modules/InheritVelocityModule.h"

#include "Runtime/Particles/Modules/ModuleCurves.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"

// Adds a share of the emitter's velocity to the animated velocity of a range of particles.
// Constant shares of the initial mode are left to emission, and a constant share of the current
// mode is one vector for the whole range. Otherwise a factor from age and seed scales either the
// current velocity or the one stored at birth. It accumulates, so InitialModule::Update must have
// cleared the animated velocity earlier in the step.
void InheritVelocityModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                                   ParticleSystemParticles& particles, size_t first, size_t end) const
{
    if (settings.moveWithTransform || AppliesAtBirth())
        return;
    const Vector3f current = state.emitterVelocity;
    if (m_Mode == kCurrent && m_Curve.minMaxState == kMinMaxCurveConstant)
    {
        const Vector3f share = current * m_Curve.scalar;
        for (size_t i = first; i < end; ++i)
            particles.animatedVelocity[i] += share;
        return;
    }
    // Every mode but the current one takes the particle's birth-time velocity, which only exists once the
    // particles carry it.
    if (m_Mode != kCurrent && !particles.usesEmitterVelocity)
        return;
    for (size_t i = first; i < end; ++i)
    {
        const float t = ParticleNormalizedTime(particles, i);
        // Drawn from the particle's own seed, so a particle keeps the same random factor from step
        // to step instead of flickering.
        const float r = ModuleRandomFloat(particles.randomSeed[i], kRandomId);
        float k;
        if (!m_Curve.isOptimized)
            k = EvaluateGeneralCurve(m_Curve, t, r);
        else if (IsRandomCurveState(m_Curve.minMaxState))
            k = (1.0f - r) * m_Curve.optimizedCurves[1].Evaluate(t) + r * m_Curve.optimizedCurves[0].Evaluate(t);
        else
            k = m_Curve.optimizedCurves[0].Evaluate(t);
        const Vector3f& v = m_Mode == kCurrent ? current : particles.emitterVelocity[i];
        particles.animatedVelocity[i] += v * k;
    }
}
