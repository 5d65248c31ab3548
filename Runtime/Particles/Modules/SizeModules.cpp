// The size modules' factors on the sizes particles are drawn with, and the velocity module's per-step
// velocity, closed form and displacement bounds.
#include "Runtime/Particles/Modules/SizeModules.h"

#include <algorithm>
#include <utility>

#include "Runtime/Particles/Modules/ModuleCurves.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"

namespace
{
/// Multiplies `sizes`[first, end) by max(curve at `timeOf`(i), 0), with the first draw for `randomId`.
template <class TimeOf>
void ScaleSizes(const MinMaxCurve& curve, uint32_t randomId, const ParticleSystemParticles& particles, float* sizes,
                size_t first, size_t end, TimeOf timeOf)
{
    // A constant curve gives one factor for the whole range, so neither age nor random draw is
    // evaluated; a negative scalar counts as 0.
    if (curve.minMaxState == kMinMaxCurveConstant)
    {
        const float factor = std::max(curve.scalar, 0.0f);
        for (size_t i = first; i < end; ++i)
            sizes[i] *= factor;
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        // The draw comes from the particle's own seed and the module's id, so a particle keeps the
        // same draw from call to call without it being stored.
        const float r = ModuleRandomFloat(particles.randomSeed[i], randomId);
        // The factor multiplies what the caller has already put in the array, so the size and
        // size-by-speed modules stack.
        sizes[i] *= std::max(EvaluateModuleCurve(curve, timeOf(i), r), 0.0f);
    }
}
} // namespace

void SizeModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const
{
    ScaleSizes(curve, kRandomId, particles, sizes, first, end,
               [&](size_t i) { return ParticleNormalizedTime(particles, i); });
}

void SizeBySpeedModule::Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const
{
    const std::pair<float, float> scaleOffset = SpeedRangeToScaleOffset(range.x, range.y);
    ScaleSizes(curve, kRandomId, particles, sizes, first, end,
               [&](size_t i) { return ParticleSpeedTime(particles, i, scaleOffset); });
}

void VelocityModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                            ParticleSystemParticles& particles, size_t first, size_t end) const
{
    // The first argument is true when particles do not follow the transform; the returned flag
    // tells whether the matrix has to be applied.
    const std::pair<Matrix4x4f, bool> conversion =
        SelectSpaceConversion(!settings.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    const CurveTriplePath path = ChooseCurveTriplePath(x, y, z);
    for (size_t i = first; i < end; ++i)
    {
        float r[3];
        ModuleRandomFloats(particles.randomSeed[i], kRandomId, r);
        Vector3f v = EvaluateCurveTriple(path, x, y, z, ParticleNormalizedTime(particles, i), r);
        if (conversion.second)
            v = conversion.first.MultiplyVector3(v);
        // Adds rather than assigns, so velocity from other sources survives and a second call in
        // the same step would count twice.
        particles.animatedVelocity[i] += v;
    }
}

void VelocityModule::UpdateProcedural(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                                      ParticleSystemParticles& particles) const
{
    const std::pair<Matrix4x4f, bool> conversion =
        SelectSpaceConversion(!settings.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    // One curve without the optimized form turns the fast form off for all three axes.
    const bool fast = x.isOptimized && y.isOptimized && z.isOptimized;
    const IntegratedCurvePair forms[3] = {IntegratedCurvePair(x, fast, false), IntegratedCurvePair(y, fast, false),
                                          IntegratedCurvePair(z, fast, false)};
    const MinMaxCurve* curves[3] = {&x, &y, &z};
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        const float f = ParticleNormalizedTime(particles, i);
        float r[3];
        ModuleRandomFloats(particles.randomSeed[i], kRandomId, r);
        Vector3f velocity, offset;
        // Indexing the axes through these pointers relies on x, y and z lying one after another in
        // Vector3f.
        float* v = &velocity.x;
        float* p = &offset.x;
        for (int a = 0; a < 3; ++a)
        {
            v[a] = curves[a]->Evaluate(f, r[a]);
            // The integral runs over normalized age; dividing by the inverse lifetime turns it
            // into seconds. With a constant velocity of 2, f = 0.5 and a lifetime of 4 seconds: 2
            // * 0.5 = 1 and 1 / 0.25 = 4, which is 2 units per second for 2 seconds.
            // invStartLifetime must not be 0.
            p[a] = forms[a].BlendedIntegral(f, r[a]) / particles.invStartLifetime[i];
        }
        if (conversion.second)
        {
            velocity = conversion.first.MultiplyVector3(velocity);
            offset = conversion.first.MultiplyVector3(offset);
        }
        // The offset covers the whole age so far, so the position must still be the starting one;
        // running this twice on the same particles would double the displacement.
        particles.position[i] += offset;
        particles.animatedVelocity[i] += velocity;
    }
}

void VelocityModule::GetBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix, float duration) const
{
    const std::pair<float, float> rx = x.FindMinMaxIntegrated(), ry = y.FindMinMaxIntegrated(),
                                  rz = z.FindMinMaxIntegrated();
    // The extremes are for a normalized life, so an integral between -1 and 3 over a duration of 2
    // gives -2 to 6.
    boundsMin = Vector3f{rx.first, ry.first, rz.first} * duration;
    boundsMax = Vector3f{rx.second, ry.second, rz.second} * duration;
    if (!inWorldSpace)
        return;
    TurnBounds(boundsMin, boundsMax, matrix);
}
