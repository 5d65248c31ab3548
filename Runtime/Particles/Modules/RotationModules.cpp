// The rotation modules' per-step angular velocities and the closed-form rotation over a particle's age.
#include "Runtime/Particles/Modules/RotationModules.h"

#include <utility>

#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ModuleCurves.h"

namespace
{
/// Adds sign × the curves at each particle's time `timeOf`(i) to its angular speeds: "curve" about Z, and with
/// separate axes "x" and "y" about X and Y.
template <class TimeOf>
void AddAngularVelocities(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool separateAxes,
                          uint32_t randomId, ParticleSystemParticles& particles, size_t first, size_t end,
                          float randomize, TimeOf timeOf)
{
    // This flag gates the writes to all three speed arrays, so with it off the curves are not even
    // evaluated.
    if (!particles.usesRotationalSpeed)
        return;
    // Both switches are needed for X and Y. With separate axes set but no 3D rotation on the
    // particles, the Z curve still applies alone.
    const bool axes = separateAxes && particles.uses3DRotation;
    for (size_t i = first; i < end; ++i)
    {
        const float t = timeOf(i);
        // The draw is keyed by the particle's seed and the module's id, not by the step, and one
        // value serves all three axes.
        const float r = ModuleRandomFloat(particles.randomSeed[i], randomId);
        const float sign = InitialModule::RotationSign(particles.randomSeed[i], randomize);
        // The speeds are added to, not set, so contributions from several modules sum up. Running
        // the same range twice in a step would count it twice.
        particles.rotationalSpeed[i] += sign * EvaluateModuleCurve(z, t, r);
        if (axes)
        {
            particles.rotationalSpeedX[i] += sign * EvaluateModuleCurve(x, t, r);
            particles.rotationalSpeedY[i] += sign * EvaluateModuleCurve(y, t, r);
        }
    }
}
} // namespace

void RotationModule::Update(ParticleSystemParticles& particles, size_t first, size_t end,
                            float randomizeRotationDirection) const
{
    AddAngularVelocities(x, y, curve, separateAxes, kRandomId, particles, first, end, randomizeRotationDirection,
                         [&](size_t i) { return ParticleNormalizedTime(particles, i); });
}

void RotationBySpeedModule::Update(ParticleSystemParticles& particles, size_t first, size_t end,
                                   float randomizeRotationDirection) const
{
    // The range is the same for the whole batch, so it is converted once and captured by the
    // lambda.
    const std::pair<float, float> scaleOffset = SpeedRangeToScaleOffset(range.x, range.y);
    AddAngularVelocities(x, y, curve, separateAxes, kRandomId, particles, first, end, randomizeRotationDirection,
                         [&](size_t i) { return ParticleSpeedTime(particles, i, scaleOffset); });
}

void RotationModule::UpdateProcedural(ParticleSystemParticles& particles, float randomizeRotationDirection) const
{
    auto addAxis = [&](const MinMaxCurve& axis, dynamic_array<float>& rotations)
    {
        const IntegratedCurvePair forms(axis, true, false);
        for (size_t i = 0; i < particles.GetCount(); ++i)
        {
            // The integral runs over normalized age, so the lifetime turns it into real time. A
            // constant speed of 90 at half of a 4 second life integrates to 45, and 45 × 4 = 180
            // is 90 over 2 seconds.
            const float lifetime = 1.0f / particles.invStartLifetime[i];
            const float r = ModuleRandomFloat(particles.randomSeed[i], kRandomId);
            const float sign = InitialModule::RotationSign(particles.randomSeed[i], randomizeRotationDirection);
            // This is the whole rotation since birth, so the array must hold just the start
            // rotation beforehand.
            rotations[i] += sign * lifetime * forms.BlendedIntegral(ParticleNormalizedTime(particles, i), r);
        }
    };
    if (separateAxes && particles.uses3DRotation)
    {
        addAxis(x, particles.rotationX);
        addAxis(y, particles.rotationY);
    }
    addAxis(curve, particles.rotation);
}
