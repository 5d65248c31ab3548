// The particle block's array operations, optional attributes and growth.
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
// Fills the whole array, not just the new elements, so values already in it are lost. A failed
// allocation returns false before std::fill runs.
template <class T> bool ResizeFilled(dynamic_array<T>& array, size_t count, const T& value)
{
    if (!array.resize_uninitialized(count))
        return false;
    std::fill(array.begin(), array.end(), value);
    return true;
}

// Copies raw bytes with no bounds check: `to` must already have from.size() elements from `start`
// on, the arrays must not overlap and T must be trivially copyable. An empty source is skipped
// because memcpy must not get a null pointer even for zero bytes.
template <class T> void CopyRange(dynamic_array<T>& to, size_t start, const dynamic_array<T>& from)
{
    if (!from.empty())
        std::memcpy(to.data() + start, from.data(), from.size() * sizeof(T));
}

} // namespace

// The limit itself is allowed: 1048576 passes, 1048577 is refused. Reserve and SetCount ask here
// before they touch an array, so a refusal leaves the block as it was.
bool ParticleSystemParticles::RefuseCount(size_t n)
{
    if (n <= kMaxParticles)
        return false;
    if (!loggedRefusedGrowth)
        ErrorString(FormatString("Particle system: %zu particles exceed the limit of %zu; the block is not grown", n,
                                 kMaxParticles)
                        .c_str());
    loggedRefusedGrowth = true;
    return true;
}

// The single list of the arrays that count as present, which keeps them at one length. A new
// per-particle attribute must be visited here, or it would miss resizing, copying, swapping and
// removal. The collision-event lists stay out because they do not follow the particle count.
template <class Visit> void ParticleSystemParticles::ForEachPresentArray(Visit visit)
{
    visit(position);
    visit(velocity);
    visit(animatedVelocity);
    if (usesEmitterVelocity)
        visit(emitterVelocity);
    if (usesAxisOfRotation)
        visit(axisOfRotation);
    if (uses3DRotation)
    {
        visit(rotationX);
        visit(rotationY);
    }
    visit(rotation);
    if (usesRotationalSpeed)
    {
        // The X and Y speeds exist only when both flags are on, the same condition under which the
        // Enable methods create them.
        if (uses3DRotation)
        {
            visit(rotationalSpeedX);
            visit(rotationalSpeedY);
        }
        visit(rotationalSpeed);
    }
    visit(size);
    visit(color);
    visit(randomSeed);
    visit(lifetime);
    visit(invStartLifetime);
    for (int k = 0; k < numEmitAccumulators; ++k)
        visit(emitAccumulator[k]);
}

bool ParticleSystemParticles::Reserve(size_t n)
{
    if (RefuseCount(n))
        return false;
    bool ok = true;
    // reserve stands before `&& ok`, so the remaining arrays are still tried after one has failed.
    ForEachPresentArray([&](auto& array) { ok = array.reserve(n) && ok; });
    return ok;
}

bool ParticleSystemParticles::SetCount(size_t n)
{
    if (RefuseCount(n))
        return false;
    bool ok = true;
    ForEachPresentArray([&](auto& array) { ok = array.resize_uninitialized(n) && ok; });
    if (!ok)
    {
        // Keep every array at one length: the shortest that all reached.
        size_t reached = n;
        ForEachPresentArray([&](auto& array) { reached = std::min(reached, array.size()); });
        ForEachPresentArray([&](auto& array) { array.resize_uninitialized(reached); });
    }
    return ok;
}

void ParticleSystemParticles::CopyParticle(size_t dst, size_t src)
{
    ForEachPresentArray([&](auto& array) { array[dst] = array[src]; });
}

void ParticleSystemParticles::SwapParticles(size_t i, size_t j)
{
    ForEachPresentArray([&](auto& array) { std::swap(array[i], array[j]); });
}

// CopyRange copies nothing from an array that is empty in `other`, so an optional attribute must
// be enabled in both blocks first; UpdateFunction does that for the main and the staging block.
void ParticleSystemParticles::AppendFrom(const ParticleSystemParticles& other, size_t start, bool withAxis,
                                         bool withAccumulators)
{
    CopyRange(position, start, other.position);
    CopyRange(velocity, start, other.velocity);
    CopyRange(animatedVelocity, start, other.animatedVelocity);
    CopyRange(rotation, start, other.rotation);
    if (uses3DRotation)
    {
        CopyRange(rotationX, start, other.rotationX);
        CopyRange(rotationY, start, other.rotationY);
    }
    if (usesRotationalSpeed)
    {
        CopyRange(rotationalSpeed, start, other.rotationalSpeed);
        if (uses3DRotation)
        {
            CopyRange(rotationalSpeedX, start, other.rotationalSpeedX);
            CopyRange(rotationalSpeedY, start, other.rotationalSpeedY);
        }
    }
    if (usesEmitterVelocity)
        CopyRange(emitterVelocity, start, other.emitterVelocity);
    CopyRange(size, start, other.size);
    CopyRange(color, start, other.color);
    CopyRange(randomSeed, start, other.randomSeed);
    CopyRange(lifetime, start, other.lifetime);
    CopyRange(invStartLifetime, start, other.invStartLifetime);
    if (withAxis)
        CopyRange(axisOfRotation, start, other.axisOfRotation);
    if (withAccumulators)
        for (int k = 0; k < numEmitAccumulators; ++k)
            CopyRange(emitAccumulator[k], start, other.emitAccumulator[k]);
}

void ParticleSystemParticles::EnableAxisOfRotation()
{
    usesAxisOfRotation = true;
    ResizeFilled(axisOfRotation, GetCount(), Vector3f{0.0f, 1.0f, 0.0f});
}

void ParticleSystemParticles::EnableRotationalSpeed()
{
    usesRotationalSpeed = true;
    ResizeFilled(rotationalSpeed, GetCount(), 0.0f);
    if (uses3DRotation)
    {
        ResizeFilled(rotationalSpeedX, GetCount(), 0.0f);
        ResizeFilled(rotationalSpeedY, GetCount(), 0.0f);
    }
}

void ParticleSystemParticles::Enable3DRotation()
{
    // Set first because EnableRotationalSpeed, called below, reads this flag to decide whether to
    // create the X and Y speeds.
    uses3DRotation = true;
    ResizeFilled(rotationX, GetCount(), 0.0f);
    ResizeFilled(rotationY, GetCount(), 0.0f);
    if (usesRotationalSpeed)
        EnableRotationalSpeed();
}

void ParticleSystemParticles::EnableEmitterVelocity()
{
    usesEmitterVelocity = true;
    ResizeFilled(emitterVelocity, GetCount(), Vector3f{0.0f, 0.0f, 0.0f});
}

void ParticleSystemParticles::SetNumEmitAccumulators(int count)
{
    count = std::clamp(count, 0, kMaxEmitAccumulators);
    // ForEachPresentArray skips accumulators beyond the number in use, so after a lowering their
    // length no longer follows the count. Raising the number therefore sizes and zeroes them
    // afresh.
    for (int k = numEmitAccumulators; k < count; ++k)
        ResizeFilled(emitAccumulator[k], GetCount(), 0.0f);
    numEmitAccumulators = count;
}

void ParticleSystemParticles::SetUsesCollisionEvents(bool uses)
{
    if (uses == usesCollisionEvents)
        return;
    usesCollisionEvents = uses;
    if (!uses)
    {
        collisionEvents[0].clear();
        collisionEvents[1].clear();
    }
}

size_t ParticleSystemParticles::AddParticles(size_t k, size_t maxParticles)
{
    const size_t old = GetCount();
    // A k above the maximum is not added to the old count, so a huge k cannot wrap the sum. With
    // 60 alive, k = 10 and a maximum of 100, wanted is 70 and the capacity asked for is (70 + 63)
    // & ~63 = 128.
    const size_t wanted = k > maxParticles ? maxParticles : std::min(maxParticles, old + k);
    if (wanted > old && (!Reserve((wanted + kGrowthStep - 1) & ~(kGrowthStep - 1)) || !SetCount(wanted)))
        return GetCount();
    if (wanted < old)
        SetCount(wanted);
    // This is old when particles were added and wanted when the maximum cut the block; the new
    // particles run from this index to the count.
    return std::min(wanted, old);
}
