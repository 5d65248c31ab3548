// The texture-sheet module's sheet position of each particle: through the whole sheet, or through one row
// (fixed or drawn per particle).
#include "Runtime/Particles/Modules/UVModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/Modules/ModuleCurves.h"

bool UVModule::Update(const ParticleSystemParticles& particles, float* sheetFrames, size_t first, size_t end) const
{
    if (animationType != kWholeSheet && animationType != kSingleRow)
        return false;
    const float columns = float(tilesX > 1 ? tilesX : 1);
    const int32_t rows = tilesY > 1 ? tilesY : 1;
    const float rowHeight = (1.0f / (columns * float(rows))) * columns;
    // The fixed row, kept within the sheet like the stored one.
    const float fixedRow = std::floor(float(rows) * (rowHeight * float(std::max(rowIndex, 0))));
    const float lastRow = float(rows - 1);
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
        float row = fixedRow;
        // A row draw of exactly 1 would name the row past the last one: the last row it is.
        if (randomRow)
            row = std::floor(float(rows) * ModuleRandomFloat(particles.randomSeed[i], kRowRandomId));
        const float start = rowHeight * std::min(row, lastRow);
        sheetFrames[i] = (1.0f - u) * start + u * (rowHeight + start);
    }
    return true;
}
