// The legacy particles' shared records: one particle as the emitter, animator and renderer hold it, the
// per-emitter values the animator and renderer read, and the three class generators of the legacy components.
#pragma once

#include <cstdint>
#include <limits>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"

struct Particle
{
    /// World space for a world-space emitter, else the emitter's local space; `velocity` likewise.
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    /// Seconds of life left; the particle dies when this is no longer above 0.
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};
static_assert(sizeof(Particle) == 48, "a particle is twelve 32-bit fields");

/// An emitter never holds more particles than this.
inline constexpr uint32_t kMaxLegacyParticles = 16250;

using ParticleArray = dynamic_array<Particle>;

/// Refreshed by every emitter update; read by the animator and the renderer.
struct ParticleEmitterInfo
{
    Vector3f aabbMin{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::infinity()};
    Vector3f aabbMax{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     -std::numeric_limits<float>::infinity()};
    float maxEmitterParticleSize = 0.0f;
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    bool hadEverEmitted = false;
    bool isEmitting = false;

    /// The empty box: +infinity to -infinity.
    void ResetBounds()
    {
        constexpr float inf = std::numeric_limits<float>::infinity();
        aabbMin = Vector3f{inf, inf, inf};
        aabbMax = Vector3f{-inf, -inf, -inf};
    }
    void Encapsulate(const Vector3f& p)
    {
        aabbMin = Vector3f{p.x < aabbMin.x ? p.x : aabbMin.x, p.y < aabbMin.y ? p.y : aabbMin.y,
                           p.z < aabbMin.z ? p.z : aabbMin.z};
        aabbMax = Vector3f{p.x > aabbMax.x ? p.x : aabbMax.x, p.y > aabbMax.y ? p.y : aabbMax.y,
                           p.z > aabbMax.z ? p.z : aabbMax.z};
    }
};

/// A float as an unsigned count: negative values and NaN give 0, huge ones stay within 32 bits.
inline uint32_t TruncateToCount(float value)
{
    if (!(value > 0.0f))
        return 0;
    return value >= 4294967040.0f ? 0xFFFFFF00u : uint32_t(value);
}

inline bool IsFiniteVector(const Vector3f& v)
{
    return v.x - v.x == 0.0f && v.y - v.y == 0.0f && v.z - v.z == 0.0f;
}

/// The class generators: the emitters' emission counts, the ellipsoid's placement, the animator's random
/// force. Shared by every instance of their class; main thread only.
ParticleRandom& LegacyEmitterRandom();
ParticleRandom& LegacyEllipsoidRandom();
ParticleRandom& LegacyAnimatorRandom();
/// The generators back at their first state (seeds 5, 3 and 2), as after every scene load.
void ReseedLegacyParticleRandoms();
