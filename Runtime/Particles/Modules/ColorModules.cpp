// The colour modules' tint of the colours particles are drawn with: the gradient baked once per call, one
// packed evaluation per particle, each channel multiplied in 8-bit fixed point.
#include "Runtime/Particles/Modules/ColorModules.h"

#include <utility>

#include "Runtime/Particles/Modules/ModuleCurves.h"

namespace
{
/// Multiplies `colors`[first, end) by `gradient` at each particle's time `timeOf`(i); the random byte comes from
/// the particle's seed plus `randomId`.
template <class TimeOf>
void TintParticleColors(const MinMaxGradient& gradient, uint32_t randomId, const ParticleSystemParticles& particles,
                        ColorRGBA32* colors, size_t first, size_t end, TimeOf timeOf)
{
    BakedGradient high, low;
    gradient.BakeGradients(high, low);
    for (size_t i = first; i < end; ++i)
    {
        const float t = timeOf(i);
        ColorRGBA32 k;
        switch (gradient.minMaxState)
        {
        case kMinMaxGradientRandomBetweenGradients:
        {
            const uint32_t t16 = GradientTime16(t);
            const uint8_t r = ModuleRandom(particles.randomSeed[i], randomId).NextByte();
            k = UnpackColor(PackedColorLerp(EvaluateBakedGradient(low, t16), EvaluateBakedGradient(high, t16), r));
            break;
        }
        case kMinMaxGradientGradient:
            k = UnpackColor(EvaluateBakedGradient(high, GradientTime16(t)));
            break;
        default:
            k = gradient.Evaluate(t, ModuleRandom(particles.randomSeed[i], randomId).NextByte());
            break;
        }
        ColorRGBA32& c = colors[i];
        c = ColorRGBA32{TintChannel(c.r, k.r), TintChannel(c.g, k.g), TintChannel(c.b, k.b), TintChannel(c.a, k.a)};
    }
}
} // namespace

void ColorModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t first, size_t end) const
{
    TintParticleColors(gradient, kRandomId, particles, colors, first, end,
                       [&](size_t i) { return ParticleNormalizedTime(particles, i); });
}

void ColorBySpeedModule::Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t first,
                                size_t end) const
{
    const std::pair<float, float> scaleOffset = SpeedRangeToScaleOffset(range.x, range.y);
    TintParticleColors(gradient, kRandomId, particles, colors, first, end,
                       [&](size_t i) { return ParticleSpeedTime(particles, i, scaleOffset); });
}
