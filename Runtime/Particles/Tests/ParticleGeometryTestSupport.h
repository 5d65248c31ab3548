// Shared helpers of the particle geometry tests: a camera looking down the world's -Z axis, render values with
// their own storage, and the vertices a block is drawn with.
#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Particles/Renderer/BillboardGeometry.h"
#include "Runtime/Particles/Renderer/ParticleRenderSetup.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

namespace ParticleGeometryTests
{
using ParticleSystemTests::FillParticles;

/// A camera at `position` looking down the world's -Z axis (camera space is world space moved).
inline Matrix4x4f CameraAt(const Vector3f& position)
{
    Matrix4x4f worldToCamera;
    worldToCamera.SetTranslate(-position);
    return worldToCamera;
}

/// Render values with storage for `count` particles (sheet positions only with `sheet`).
struct RenderValuesStore
{
    RenderValuesStore(size_t count, bool sheet) : colors(count), sizes(count), frames(sheet ? count : 0)
    {
        values.colors = colors.data();
        values.sizes = sizes.data();
        values.sheetFrames = sheet ? frames.data() : nullptr;
        values.count = count;
    }
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    std::vector<float> frames;
    ParticleRenderValues values;
};

/// The setup completed for `particles` and their vertices written: four per particle.
inline std::vector<ParticleBillboardVertex> Draw(ParticleRenderSetup& setup, const ParticleRendererSettings& settings,
                                                 ParticleSystemParticles& particles, RenderValuesStore& store,
                                                 const ParticleRenderModules& modules = {})
{
    PrepareParticleRenderData(setup, settings, particles, modules, store.values);
    std::vector<ParticleBillboardVertex> vertices(4 * particles.GetCount());
    WriteBillboardVertices(setup, settings, particles, store.values, vertices.data(), vertices.size());
    return vertices;
}
} // namespace ParticleGeometryTests
