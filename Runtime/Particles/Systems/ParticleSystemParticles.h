// ParticleSystemParticles: the live particles of one system as a structure of arrays, one array per
// attribute (optional attributes only once a module needs them), with growth in steps of 64, swap-removal of
// dead particles and the reference count that lets a renderer job keep the block alive.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Systems/ParticleCollisionEvent.h"

struct ParticleSystemParticles
{
    /// The most particles a block grows to; emission beyond it is refused and logged.
    static constexpr size_t kMaxParticles = size_t(1) << 20;
    /// Capacity grows in multiples of this.
    static constexpr size_t kGrowthStep = 64;
    static constexpr int kMaxEmitAccumulators = 2;

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> emitterVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotationX;
    dynamic_array<float> rotationY;
    dynamic_array<float> rotation;
    dynamic_array<float> rotationalSpeedX;
    dynamic_array<float> rotationalSpeedY;
    dynamic_array<float> rotationalSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    /// Age in percent of the particle's life; the particle dies above 100.
    dynamic_array<float> lifetime;
    /// 1 / start lifetime, or 100000 for start lifetimes of 1e-5 and below.
    dynamic_array<float> invStartLifetime;
    dynamic_array<float> emitAccumulator[kMaxEmitAccumulators];

    dynamic_array<ParticleCollisionEvent> collisionEvents[2];
    int32_t currentCollisionEvents = 0;

    bool usesAxisOfRotation = false;
    bool usesRotationalSpeed = false;
    bool uses3DRotation = false;
    bool usesEmitterVelocity = false;
    bool usesCollisionEvents = false;
    int32_t numEmitAccumulators = 0;
    std::atomic<int32_t> refCount{1};
    /// A refused growth is logged once per block, not at every emission.
    bool loggedRefusedGrowth = false;

    ParticleSystemParticles() = default;
    ParticleSystemParticles(const ParticleSystemParticles&) = delete;
    ParticleSystemParticles& operator=(const ParticleSystemParticles&) = delete;

    size_t GetCount() const { return position.size(); }

    /// Capacity n on every present array; false above kMaxParticles (logged once per block) or when memory runs
    /// out.
    bool Reserve(size_t n);
    /// Size n on every present array; new elements are left for the birth code to write. Same refusal as Reserve.
    bool SetCount(size_t n);
    /// Every present attribute of src copied over dst.
    void CopyParticle(size_t dst, size_t src);
    /// Every present attribute of i and j exchanged.
    void SwapParticles(size_t i, size_t j);
    /// All particles of `other` copied in from `start` on (the room must exist): the attributes this block
    /// holds, the axis only with `withAxis`, this block's accumulators only with `withAccumulators`.
    void AppendFrom(const ParticleSystemParticles& other, size_t start, bool withAxis, bool withAccumulators);

    void EnableAxisOfRotation();
    /// The Z speeds, and X and Y too when 3D rotation is on.
    void EnableRotationalSpeed();
    /// Rotations X and Y, and the X and Y speeds when rotational speed is on.
    void Enable3DRotation();
    void EnableEmitterVelocity();
    /// More accumulators are created zero-filled at the current count; fewer only lowers the number (0 ... 2).
    void SetNumEmitAccumulators(int count);
    /// Switching off empties both collision-event lists; no change does nothing.
    void SetUsesCollisionEvents(bool uses);

    /// Room for k more particles within `maxParticles`: the count becomes min(maxParticles, count + k) (a
    /// lowered maximum truncates here), capacity a multiple of 64; the index of the first new particle, equal
    /// to the new count when none fits. A refused growth logs and emits nothing.
    size_t AddParticles(size_t k, size_t maxParticles);

    /// Particle n − 1 copied over particle i, for a pass that walks with the running count n; n decreases.
    void RemoveParticle(size_t i, size_t& n)
    {
        CopyParticle(i, n - 1);
        --n;
    }

    /// Takes a reference for a reader such as a renderer job.
    void Retain() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    /// Drops a reference; true when it was the last, and the caller frees the block.
    bool Release() { return refCount.fetch_sub(1, std::memory_order_acq_rel) == 1; }

private:
    template <class Visit> void ForEachPresentArray(Visit visit);
    /// True (logged the first time) when n is above kMaxParticles.
    bool RefuseCount(size_t n);
};

/// Ages particles from `start` by dt and removes those past 100 percent, walking with a running count; the
/// block is resized once at the end. `onKill`(index) runs before a particle is removed. The new count.
template <class OnKill>
size_t AgeAndRemoveDeadParticles(ParticleSystemParticles& particles, size_t start, float dt, OnKill onKill)
{
    size_t n = particles.GetCount();
    size_t i = start;
    while (i < n)
    {
        float& age = particles.lifetime[i];
        age += dt * 100.0f * particles.invStartLifetime[i];
        if (age > 100.0f)
        {
            onKill(i);
            particles.RemoveParticle(i, n);
        }
        else
            ++i;
    }
    particles.SetCount(n);
    return n;
}

/// The inverse lifetime a particle of start lifetime `lifetime` stores.
inline float InverseStartLifetime(float lifetime)
{
    return lifetime > 1e-5f ? 1.0f / lifetime : 100000.0f;
}
