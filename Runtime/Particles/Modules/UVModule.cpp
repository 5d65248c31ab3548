// The texture-sheet module's sheet position of each particle: through the whole sheet, or through one row
// (fixed or drawn per particle).
#include "Runtime/Particles/Modules/UVModule.h"

#include <cmath>

#include "Runtime/Particles/Modules/ModuleCurves.h"

void UVModule::Update(const ParticleSystemParticles& particles, float* sheetFrames, size_t first, size_t end) const
{
    if (animationType != kWholeSheet && animationType != kSingleRow)
        return;
    const float rowHeight = (1.0f / (float(tilesX) * float(tilesY))) * float(tilesX);
    for (size_t i = first; i < end; ++i)
    {
        const float t = ParticleNormalizedTime(particles, i);
        const float f = frameOverTime.Evaluate(t, ModuleRandomFloat(particles.randomSeed[i], kFrameRandomId));
        const float u = f * cycles - std::floor(f * cycles);
        if (animationType == kWholeSheet)
        {
            sheetFrames[i] = u;
            continue;
        }
        float row;
        if (randomRow)
            row = std::floor(float(tilesY) * ModuleRandomFloat(particles.randomSeed[i], kRowRandomId));
        else
            row = std::floor(float(tilesY) * (rowHeight * float(rowIndex)));
        const float start = rowHeight * row;
        sheetFrames[i] = (1.0f - u) * start + u * (rowHeight + start);
    }
}
