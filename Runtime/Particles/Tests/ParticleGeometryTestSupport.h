// Shared helpers of the particle geometry tests: a particle block filled from a table, a camera looking down
// the world's -Z axis, and render values with their own storage.
#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Particles/Renderer/BillboardGeometry.h"
#include "Runtime/Particles/Renderer/ParticleRenderSetup.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"

namespace ParticleGeometryTests
{
/// `count` white particles of size 1 at the origin, at rest, rotation 0, age 50 %.
inline void FillParticles(ParticleSystemParticles& particles, size_t count)
{
    particles.SetCount(count);
    for (size_t i = 0; i < count; ++i)
    {
        particles.position[i] = Vector3f{};
        particles.velocity[i] = Vector3f{};
        particles.animatedVelocity[i] = Vector3f{};
        particles.rotation[i] = 0.0f;
        particles.size[i] = 1.0f;
        particles.color[i] = ColorRGBA32{255, 255, 255, 255};
        particles.randomSeed[i] = uint32_t(i + 1);
        particles.lifetime[i] = 50.0f;
        particles.invStartLifetime[i] = 1.0f;
    }
}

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
