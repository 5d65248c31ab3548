#include "Runtime/Particles/Renderer/ParticleSorting.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"

namespace
{
/// A particle index and its key's bit pattern; after the sort the key field holds a destination.
struct SortPair
{
    uint32_t index;
    uint32_t key;
};

/// Up to this many particles the pairs live on the stack.
constexpr size_t kStackPairs = 248;

uint32_t KeyBits(float key)
{
    uint32_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    return bits;
}
} // namespace

void SortParticles(const Matrix4x4f& simulationToCamera, const Matrix4x4f& cameraToWorld,
                   ParticleSystemParticles& particles, uint32_t sortMode)
{
    const size_t count = particles.GetCount();
    if (count < 2 || sortMode < 1 || sortMode > 3 || count > UINT32_MAX)
        return;
    alignas(16) SortPair local[kStackPairs];
    SortPair* pairs = local;
    if (count > kStackPairs)
        pairs = static_cast<SortPair*>(AllocateLabelled(sizeof(SortPair) * count, 16, kMemTempAlloc,
                                                        kAllocateOptionNone, __FILE__, __LINE__));
    if (pairs == nullptr)
        return;
    if (sortMode == 1)
    {
        Vector3f n{simulationToCamera.Get(2, 0), simulationToCamera.Get(2, 1), simulationToCamera.Get(2, 2)};
        n = n / Magnitude(n);
        const float d = -Dot(n, cameraToWorld.GetPosition());
        for (size_t i = 0; i < count; ++i)
            pairs[i] = {uint32_t(i), KeyBits(std::min(Dot(n, particles.position[i]) + d, -1.1920929e-7f))};
    }
    else
    {
        const bool oldestOnTop = sortMode == 2;
        for (size_t i = 0; i < count; ++i)
        {
            const float age = particles.lifetime[i];
            pairs[i] = {uint32_t(i), KeyBits(oldestOnTop ? 100.0f - age : age)};
        }
    }
    std::sort(pairs, pairs + count, [](const SortPair& a, const SortPair& b) { return a.key > b.key; });
    // The sorted keys are done with: the pair at array position r now takes the place its particle goes to.
    for (size_t i = 0; i < count; ++i)
        pairs[pairs[i].index].key = uint32_t(i);
    // Each particle moves along its permutation cycle straight to its place: at most count - 1 swaps.
    for (size_t i = 0; i < count; ++i)
        for (size_t j = pairs[i].key; j != i; j = pairs[i].key)
        {
            std::swap(pairs[i], pairs[j]);
            particles.SwapParticles(i, j);
        }
    if (pairs != local)
        FreeLabelled(pairs, kMemTempAlloc);
}
