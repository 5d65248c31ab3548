// Billboard geometry: the four world-space vertices each particle is drawn with in the billboard render modes
// (camera-facing or aligned, stretched along the velocity, horizontal, vertical), written by the geometry job
// into mapped vertex memory; and the shared quad index list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Renderer/ParticleRenderSetup.h"

/// One billboard corner: the default layout of position, normal, colour, first texture coordinates and tangent.
struct ParticleBillboardVertex
{
    Vector3f position;
    /// The bent normal.
    Vector3f normal;
    ColorRGBA32 color;
    /// The corner in the current texture-sheet frame.
    float u, v;
    /// The corner in the next frame, the blend towards it, 0.
    float tangent[4];
};
static_assert(sizeof(ParticleBillboardVertex) == 52, "the billboard vertex is the 52-byte default layout");

/// Channels of the billboard vertex: position, normal, colour, texture coordinates 0 and tangent.
constexpr uint32_t kParticleBillboardChannels = 0x8Fu;

/// Writes the four corners of the first `vertexCount` / 4 particles, in particle order, for the render mode of
/// `settings` (modes 1 to 3 as such, any other as a camera-facing billboard). Reserved vertices beyond the
/// particles are zeroed, so that everything reserved is written.
void WriteBillboardVertices(const ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                            const ParticleSystemParticles& particles, const ParticleRenderValues& values,
                            ParticleBillboardVertex* out, size_t vertexCount);

/// The quad index pattern (4q, 4q + 1, 4q + 2, 4q, 4q + 2, 4q + 3) for the first `indexCount` / 6 quads.
void WriteParticleQuadIndices(uint16_t* indices, size_t indexCount);
