// What the renderer's jobs ask of a system's modules: the texture-sheet tile counts and the colours, sizes
// and sheet positions particles are drawn with.
#include <algorithm>
#include <cstring>

#include "Runtime/Particles/Modules/ColorModules.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"

// A disabled sheet counts as one tile of 1 by 1, whatever counts the module has stored.
void ParticleSystem::GetTileCount(int32_t& tilesX, int32_t& tilesY) const
{
    const bool sheet = m_UVModule->GetEnabled();
    tilesX = sheet ? m_UVModule->tilesX : 1;
    tilesY = sheet ? m_UVModule->tilesY : 1;
}

void ParticleSystem::EvaluateRenderAttributes(const ParticleSystemParticles& particles, ColorRGBA32* colors,
                                              float* sizes, float* sheetFrames, size_t from, size_t to) const
{
    EvaluateRenderAttributes(GetRenderModules(), particles, colors, sizes, sheetFrames, from, to);
}

// Takes the modules as an argument and touches no system, so the caller needs only the module
// pointers and the block. The output arrays are indexed by particle, not from `from`, and need
// room for `to` elements.
void ParticleSystem::EvaluateRenderAttributes(const ParticleRenderModules& modules,
                                              const ParticleSystemParticles& block, ColorRGBA32* colors,
                                              float* sizes, float* frames, size_t from, size_t to)
{
    if (to <= from)
        return;
    // The stored values go in first because the modules below work on the output arrays in place;
    // the by-speed modules run on what the lifetime modules left there.
    std::copy(block.color.begin() + ptrdiff_t(from), block.color.begin() + ptrdiff_t(to), colors + from);
    std::copy(block.size.begin() + ptrdiff_t(from), block.size.begin() + ptrdiff_t(to), sizes + from);
    if (modules.color != nullptr && modules.color->GetEnabled())
        modules.color->Update(block, colors, from, to);
    if (modules.colorBySpeed != nullptr && modules.colorBySpeed->GetEnabled())
        modules.colorBySpeed->Update(block, colors, from, to);
    if (modules.size != nullptr && modules.size->GetEnabled())
        modules.size->Update(block, sizes, from, to);
    if (modules.sizeBySpeed != nullptr && modules.sizeBySpeed->GetEnabled())
        modules.sizeBySpeed->Update(block, sizes, from, to);
    // Sheet positions are optional, and null skips them.
    if (frames == nullptr)
        return;
    // Whenever the module gives no positions, the range is still filled with zeros, so the caller
    // never reads unset values.
    if (modules.uv == nullptr || !modules.uv->GetEnabled() || !modules.uv->Update(block, frames, from, to))
        std::fill(frames + from, frames + to, 0.0f);
}
