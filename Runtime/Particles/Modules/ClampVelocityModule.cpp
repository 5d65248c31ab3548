// The limit-velocity module's per-step update: per axis in the module's space, or on the speed.
#include "Runtime/Particles/Modules/ClampVelocityModule.h"

#include <cmath>

#include "Runtime/Particles/Modules/ModuleCurves.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"

namespace
{
/// s limited to `limit` in absolute value, the excess kept by the share 1 − k; the sign stays.
inline float Limit(float s, float limit, float k)
{
    // For s = -10, limit 4 and k = 0.5 the result is -(4 * 0.5 + 10 * 0.5) = -7. k = 1 cuts
    // straight to the limit and k = 0 changes nothing.
    const float magnitude = std::fabs(s);
    if (!(magnitude > limit))
        return s;
    const float limited = limit * k + magnitude * (1.0f - k);
    return s < 0.0f ? -limited : limited;
}
} // namespace

void ClampVelocityModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                                 ParticleSystemParticles& particles, size_t first, size_t end, float dt) const
{
    // The exponent makes damping independent of the step length: at 1/30 s k equals dampen, and a
    // step of 1/15 s with dampen 0.5 gives 0.75, the same as two halvings.
    const float k = 1.0f - std::pow(1.0f - dampen, dt * 30.0f);
    if (separateAxis)
    {
        const SpaceConversionPair conversion = SelectSpaceConversionPair(!settings.moveWithTransform, inWorldSpace,
                                                                         state.localToWorld, state.worldToLocal);
        for (size_t i = first; i < end; ++i)
        {
            // The limit applies to the total velocity. The animated part is subtracted again
            // before storing, so that it is not counted twice.
            Vector3f w = particles.velocity[i] + particles.animatedVelocity[i];
            if (conversion.converts)
                w = conversion.toModule.MultiplyVector3(w);
            const float t = ParticleNormalizedTime(particles, i);
            float r[3];
            ModuleRandomFloats(particles.randomSeed[i], kRandomId, r);
            w.x = Limit(w.x, x.Evaluate(t, r[0]), k);
            w.y = Limit(w.y, y.Evaluate(t, r[1]), k);
            w.z = Limit(w.z, z.Evaluate(t, r[2]), k);
            // Back to the system's space before the subtraction, since animatedVelocity is held
            // there.
            if (conversion.converts)
                w = conversion.toSystem.MultiplyVector3(w);
            particles.velocity[i] = w - particles.animatedVelocity[i];
        }
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        const Vector3f w = particles.velocity[i] + particles.animatedVelocity[i];
        const float s = Magnitude(w);
        // Below the threshold the direction is zero, which avoids dividing by a vanishing speed
        // and leaves a total velocity of zero.
        const Vector3f direction = s > 0.00001f ? w / s : Vector3f{};
        const float t = ParticleNormalizedTime(particles, i);
        // `magnitude` is the module's limit curve here, not the particle's speed, which is s.
        const float limit = EvaluateModuleCurve(magnitude, t, ModuleRandomFloat(particles.randomSeed[i], kRandomId));
        particles.velocity[i] = direction * Limit(s, limit, k) - particles.animatedVelocity[i];
    }
}
