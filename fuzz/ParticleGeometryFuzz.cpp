// Particle geometry from arbitrary words: a particle block of up to 300 particles (NaN and huge positions,
// zero, negative and NaN sizes, rotations of 1e30, sheet positions outside 0 ... 1, 3D rotation or not) and
// renderer settings (render modes 0-9, sort modes 0-5, pivots, scales, tile counts up to 65535) through the
// job's setup, sort and module evaluation, the billboard writer and the quad index writer, each writing into
// a buffer with guard bytes on both sides: nothing may be written outside the job's vertices and indices.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Renderer/BillboardGeometry.h"
#include "Runtime/Particles/Renderer/ParticleRenderSetup.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"
#include "fuzz/FuzzCoreRuntime.h"
#include "fuzz/FuzzWords.h"
#include "fuzz/ParticleFuzzInput.h"

using ParticleFuzz::GuardedBuffer;
using ParticleFuzz::Hostile;

namespace
{
constexpr size_t kMostParticles = 300;

Vector3f HostileVector(FuzzWords& words)
{
    return Vector3f{Hostile(words), Hostile(words), Hostile(words)};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzCoreRuntime(true);
    FuzzWords words{data, size};
    ParticleSystemParticles particles;
    const size_t count = words.Next() % (kMostParticles + 1);
    if (words.Next() % 2u == 0)
        particles.Enable3DRotation();
    if (!particles.SetCount(count))
        return 0;
    for (size_t i = 0; i < count; ++i)
    {
        particles.position[i] = HostileVector(words);
        particles.velocity[i] = HostileVector(words);
        particles.animatedVelocity[i] = HostileVector(words);
        particles.rotation[i] = Hostile(words);
        if (particles.uses3DRotation)
        {
            particles.rotationX[i] = Hostile(words);
            particles.rotationY[i] = Hostile(words);
        }
        const uint32_t kind = words.Next() % 4u;
        particles.size[i] = kind == 0 ? 0.0f : kind == 1 ? -words.Within(5.0f) : Hostile(words);
        const uint32_t colour = words.Next();
        std::memcpy(&particles.color[i], &colour, sizeof colour);
        particles.randomSeed[i] = words.Next();
        particles.lifetime[i] = Hostile(words);
        particles.invStartLifetime[i] = 1.0f;
    }

    ParticleRendererSettings settings;
    settings.renderMode = uint16_t(words.Next() % 10u);
    settings.sortMode = uint16_t(words.Next() % 6u);
    settings.minParticleSize = Hostile(words);
    settings.maxParticleSize = Hostile(words);
    settings.cameraVelocityScale = Hostile(words);
    settings.velocityScale = Hostile(words);
    settings.lengthScale = Hostile(words);
    settings.normalDirection = Hostile(words);
    settings.renderAlignment = int32_t(words.Next() % 4u);
    settings.pivot = words.Next() % 2u == 0 ? Vector3f{} : HostileVector(words);

    UVModule sheet;
    sheet.SetEnabled(words.Next() % 2u == 0);
    sheet.tilesX = int32_t(words.Next() % 65535u) + 1;
    sheet.tilesY = int32_t(words.Next() % 65535u) + 1;
    sheet.animationType = int32_t(words.Next() % 3u);
    sheet.rowIndex = int32_t(words.Next());
    sheet.cycles = Hostile(words);
    sheet.randomRow = words.Next() % 2u == 0;
    sheet.frameOverTime.scalar = Hostile(words);
    ParticleRenderModules modules;
    modules.uv = &sheet;

    ParticleRenderSetup setup;
    for (float& value : setup.worldToCamera.m_Data)
        value = words.Next() % 3u == 0 ? Hostile(words) : value;
    setup.simulationToWorld.Scale(HostileVector(words));
    setup.cameraVelocity = HostileVector(words);
    setup.renderScale = HostileVector(words);
    setup.tilesX = uint16_t(std::min(sheet.tilesX, ParticleRenderSetup::kMaxTilesX));
    setup.tilesY = uint16_t(std::min(sheet.tilesY, ParticleRenderSetup::kMaxTilesY));
    setup.minSizeSlope = Hostile(words);
    setup.maxSizeSlope = Hostile(words);
    setup.minSizeConst = Hostile(words);
    setup.maxSizeConst = Hostile(words);

    // The job's render values: sheet positions only with the sheet module, some written out of 0 ... 1.
    std::vector<ColorRGBA32> colors(count);
    std::vector<float> sizes(count), frames(count);
    ParticleRenderValues values;
    values.colors = colors.data();
    values.sizes = sizes.data();
    values.sheetFrames = sheet.GetEnabled() ? frames.data() : nullptr;
    values.count = count;
    PrepareParticleRenderData(setup, settings, particles, modules, values);
    if (particles.GetCount() != count)
        __builtin_trap();
    if (values.sheetFrames != nullptr && words.Next() % 2u == 0)
        for (size_t i = 0; i < count; ++i)
            frames[i] = Hostile(words);

    // Reserved vertices: the four per particle the batch reserves, sometimes fewer or more.
    const size_t reserved = 4 * count + (words.Next() % 3u == 0 ? 0 : words.Next() % 9u);
    const size_t vertexCount = words.Next() % 4u == 0 && reserved > 8 ? reserved - 8 : reserved;
    GuardedBuffer vertices(vertexCount * sizeof(ParticleBillboardVertex));
    WriteBillboardVertices(setup, settings, particles, values, static_cast<ParticleBillboardVertex*>(vertices.Data()),
                           vertexCount);
    vertices.Check();

    const size_t indexCount = words.Next() % (6 * 16384 + 16);
    GuardedBuffer indices(indexCount * sizeof(uint16_t));
    WriteParticleQuadIndices(static_cast<uint16_t*>(indices.Data()), indexCount);
    indices.Check();
    return 0;
}
