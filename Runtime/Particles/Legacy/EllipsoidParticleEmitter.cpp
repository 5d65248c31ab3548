// The ellipsoid emitter: each new particle's life, its start in the ellipsoid (spread along the emitter's path
// since the last emission), its random, tangential and radial velocity, rotation, spin and size.
#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Particles/Legacy/ParticleEmitter.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kThird = 0.33333334f;

// Takes the length ready-made and returns the zero vector for lengths up to 0.00001, so a particle
// on an axis or at the centre gets no extra velocity instead of a division by zero.
Vector3f Unit(const Vector3f& v, float length)
{
    return length > 0.00001f ? v / length : Vector3f{};
}
} // namespace

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode)
    : ParticleEmitter(label, mode)
{
}

EllipsoidParticleEmitter::~EllipsoidParticleEmitter() = default;

QUARN_DEFINE_OBJECT_TRANSFERS(EllipsoidParticleEmitter)

void EllipsoidParticleEmitter::Reset()
{
    ParticleEmitter::Reset();
    m_Ellipsoid = Vector3f{1.0f, 1.0f, 1.0f};
    m_MinEmitterRange = 0.0f;
}

void EllipsoidParticleEmitter::ReplaceNonFiniteSettings()
{
    // The base call can set the flag itself. Testing it again below keeps a component with bad
    // values in both classes to one warning.
    const bool warned = m_WarnedNonFinite;
    ParticleEmitter::ReplaceNonFiniteSettings();
    bool replaced = false;
    if (!(std::isfinite(m_Ellipsoid.x) && std::isfinite(m_Ellipsoid.y) && std::isfinite(m_Ellipsoid.z)))
    {
        m_Ellipsoid = Vector3f{1.0f, 1.0f, 1.0f};
        replaced = true;
    }
    if (!std::isfinite(m_MinEmitterRange))
    {
        m_MinEmitterRange = 0.0f;
        replaced = true;
    }
    if (replaced && !warned && !m_WarnedNonFinite)
    {
        m_WarnedNonFinite = true;
        WarningStringObject("A particle emitter was stored with values that are not finite numbers; they take "
                            "their defaults.",
                            GetInstanceID());
    }
}

void EllipsoidParticleEmitter::SetupParticles(ParticleArray& particles, const Vector3f& velocity,
                                              const Matrix3x3f& rotation, size_t first)
{
    // The generator is shared by all ellipsoid emitters, so the number and order of draws here
    // shift the values every later particle gets.
    ParticleRandom& random = LegacyEllipsoidRandom();
    const float dt = ParticleSystem::GetClock().deltaTime;
    const Vector3f path = m_EmitterPosition - m_PreviousEmitterPosition;
    for (size_t i = first; i < particles.size(); ++i)
    {
        Particle& p = particles[i];
        const float r1 = random.NextFloat();
        // A draw of 0 gives the longest life and 1 the shortest: with energies 3 and 5, a draw of
        // 0.25 gives 0.75 + 3.75 = 4.5 seconds.
        const float life = std::clamp(m_MinEnergy * r1 + m_MaxEnergy * (1.0f - r1), 0.0f, 1e20f);
        p.startEnergy = life;
        // An animator takes dt off in this same update. The added dt cancels that, and the 0.001
        // lets even a particle with life 0 outlast its first step.
        p.energy = life + dt + 0.001f;
        p.position = m_PreviousEmitterPosition;
        const float r2 = random.NextFloat();
        p.position += velocity * ((1.0f - r2) * dt);
        const float r3 = random.NextFloat();
        p.position += path * r3;
        const float r4 = random.NextFloat();
        // A cosine spread evenly over -1 ... 1 spreads directions evenly over the sphere; an even
        // angle would crowd them at the poles. The max below keeps rounding from passing a
        // negative number to the square root.
        const float cosTheta = (1.0f - r4) - r4;
        const float sinTheta = std::sqrt(std::max(1.0f - cosTheta * cosTheta, 0.0f));
        const float r5 = random.NextFloat();
        const float phi = (1.0f - r5) * kTwoPi;
        const float r6 = random.NextFloat();
        // The cube root fills the volume evenly instead of crowding the centre. The range is
        // applied before the root, so a setting of 0.125 leaves a hollow core of half the radius,
        // and 1 puts every particle on the surface.
        const float rho = std::pow(m_MinEmitterRange * r6 + (1.0f - r6), kThird);
        const Vector3f o{sinTheta * std::cos(phi) * m_Ellipsoid.x * rho, sinTheta * std::sin(phi) * m_Ellipsoid.y * rho,
                         rho * (m_Ellipsoid.z * cosTheta)};
        // The unrotated offset is kept, because the tangential and outward directions below are
        // built from it and rotated afterwards.
        p.position += rotation.MultiplyVector3(o);
        p.velocity = velocity;
        const float r7 = random.NextFloat();
        const float cosTheta2 = (1.0f - r7) - r7;
        const float r8 = random.NextFloat();
        const float phi2 = (1.0f - r8) * kTwoPi;
        const float sinTheta2 = std::sqrt(std::max(1.0f - cosTheta2 * cosTheta2, 0.0f));
        const float r9 = random.NextFloat();
        const float rho2 = std::pow(r9, kThird);
        const Vector3f w{sinTheta2 * std::cos(phi2) * rho2 * m_RndVelocity.x,
                         rho2 * sinTheta2 * std::sin(phi2) * m_RndVelocity.y, m_RndVelocity.z * rho2 * cosTheta2};
        p.velocity += rotation.MultiplyVector3(w);
        // The draw happens only when random rotation is on: twelve draws per particle with it,
        // eleven without.
        if (m_RndRotation)
            p.rotation = (1.0f - random.NextFloat()) * kTwoPi;
        else
            p.rotation = 0.0f;
        const float r11 = random.NextFloat();
        // Degrees per second become radians per second: 90 with no random part gives 0.25 * 2 *
        // pi, about 1.57.
        p.angularVelocity =
            ((m_AngularVelocity + (m_RndAngularVelocity * (1.0f - r11) - m_RndAngularVelocity * r11)) / 360.0f * 2.0f) *
            kPi;
        // Around the emitter's y axis, about its z axis, and outwards.
        const Vector3f t1 = Unit(Vector3f{o.z, 0.0f, -o.x}, std::sqrt(o.x * o.x + o.z * o.z));
        p.velocity += rotation.MultiplyVector3(t1 * m_TangentVelocity.x);
        const Vector3f t2 = Unit(Vector3f{-o.y, o.x, 0.0f}, std::sqrt(o.x * o.x + o.y * o.y));
        p.velocity += rotation.MultiplyVector3(t2 * m_TangentVelocity.y);
        const Vector3f t3 = Unit(o, Magnitude(o));
        p.velocity += rotation.MultiplyVector3(t3 * m_TangentVelocity.z);
        p.color = ColorRGBA32{255, 255, 255, 255};
        const float r12 = random.NextFloat();
        p.size = m_MinSize * r12 + m_MaxSize * (1.0f - r12);
        // An animator that steps the particles discards this box and rebuilds it from their moved
        // positions.
        m_Info.Encapsulate(p.position);
    }
}

QUARN_REGISTER_CLASS(EllipsoidParticleEmitter, EllipsoidParticleEmitter, nullptr, nullptr, nullptr)
