#include "Runtime/Particles/Modules/UVModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"

namespace
{
/// The first float draw of a generator seeded with the particle's seed plus the id.
float DrawFor(uint32_t seed, uint32_t id)
{
    ParticleRandom random;
    random.Seed(seed + id);
    return random.NextFloat();
}

/// The fraction of f · cycles past its whole part.
float Cycled(float f, float cycles)
{
    const float x = f * cycles;
    return x - std::floor(x);
}
} // namespace

bool UVModule::Update(const ParticleSystemParticles& particles, float* sheetFrames, size_t first, size_t end) const
{
    if (animationType != kWholeSheet && animationType != kSingleRow)
        return false;
    const float c = cycles;
    if (animationType == kWholeSheet)
    {
        if (frameOverTime.minMaxState == kMinMaxCurveConstant)
        {
            const float s = Cycled(frameOverTime.scalar, c);
            for (size_t i = first; i < end; ++i)
                sheetFrames[i] = s;
            return true;
        }
        for (size_t i = first; i < end; ++i)
        {
            const float r = DrawFor(particles.randomSeed[i], kFrameRandomId);
            sheetFrames[i] = Cycled(frameOverTime.Evaluate(particles.lifetime[i] * 0.01f, r), c);
        }
        return true;
    }
    const int32_t rows = tilesY > 1 ? tilesY : 1;
    const float h = (1.0f / (float(tilesX > 1 ? tilesX : 1) * float(rows))) * float(tilesX > 1 ? tilesX : 1);
    // The fixed row, clamped to the sheet like the stored one.
    const float fixedRow = std::floor(float(rows) * (h * float(rowIndex < 0 ? 0 : rowIndex)));
    const float fixedStart = h * std::min(fixedRow, float(rows - 1));
    for (size_t i = first; i < end; ++i)
    {
        const float r = DrawFor(particles.randomSeed[i], kFrameRandomId);
        const float u = Cycled(frameOverTime.Evaluate(particles.lifetime[i] * 0.01f, r), c);
        float a = fixedStart;
        if (randomRow)
        {
            // A row draw of exactly 1 would name the row past the last one: the last row it is.
            const float row = std::floor(float(rows) * DrawFor(particles.randomSeed[i], kRowRandomId));
            a = h * std::min(row, float(rows - 1));
        }
        sheetFrames[i] = (1.0f - u) * a + u * (h + a);
    }
    return true;
}
