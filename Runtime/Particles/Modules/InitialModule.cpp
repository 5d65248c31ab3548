// The initial module's after-load check, gravity, per-step update, particle start and closed-form start.
#include "Runtime/Particles/Modules/InitialModule.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Particles/Modules/LoadedValues.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"
#include "Runtime/Physics/Interface/IPhysics.h"

namespace
{
/// Update jobs of several systems may reach the fallback at once: the exchange lets exactly one warn.
std::atomic<bool> g_WarnedAboutDefaultGravity{false};
} // namespace

// Each value is made finite before it is clamped, because std::clamp and std::max can let a NaN
// through.
bool InitialModule::CheckConsistency()
{
    bool replaced = ReplaceNonFinite(startLifetime, 1.0f);
    startLifetime.scalar = std::clamp(startLifetime.scalar, 0.05f, 100000.0f);
    // The fast forms have the scalar multiplied in, so they are rebuilt after the clamp; otherwise
    // they would still evaluate with the old one.
    startLifetime.isOptimized = startLifetime.BuildCurves(startLifetime.scalar);
    // The call stands left of the || so that it runs even when an earlier value was already
    // replaced.
    replaced = ReplaceNonFinite(startSize, 1.0f) || replaced;
    startSize.scalar = std::max(startSize.scalar, 0.0f);
    startSize.isOptimized = startSize.BuildCurves(startSize.scalar);
    maxNumParticles = std::max(maxNumParticles, 0);
    replaced = ReplaceNonFinite(randomizeRotationDirection, 0.0f) || replaced;
    randomizeRotationDirection = std::clamp(randomizeRotationDirection, 0.0f, 1.0f);
    return replaced;
}

Vector3f InitialModule::GetGravity(bool simulatesInLocalSpace, const Matrix4x4f& worldToLocal) const
{
    // Leaving early also keeps systems without gravity from looking up physics or using up the one
    // warning.
    if (gravityModifier == 0.0f)
        return Vector3f{};
    Vector3f gravity{0.0f, -9.81f, 0.0f};
    // Relaxed ordering is enough here: only the flag's own exchange has to be atomic, and no other
    // data is published through it.
    if (IPhysics* physics = GetIPhysics())
        gravity = physics->GetGravity();
    else if (!g_WarnedAboutDefaultGravity.exchange(true, std::memory_order_relaxed))
        WarningString(
            "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default "
            "value for gravity. Disable stripping in Player Settings to fix this.");
    gravity = gravity * gravityModifier;
    // Gravity is a direction, so only the matrix's 3×3 part may act on it; the emitter's position
    // must not shift it.
    if (simulatesInLocalSpace)
        gravity = worldToLocal.MultiplyVector3(gravity);
    return gravity;
}

void InitialModule::Update(ParticleSystemParticles& particles, size_t first, size_t end, bool rotationModulesEnabled,
                           const Vector3f& gravity, float dt) const
{
    const Vector3f delta = gravity * dt;
    // The limit is on the squared length, so steps shorter than about 0.0001 are dropped: 9.81 ×
    // 0.02 s gives 0.196 and is added, 9.81 × 0.00001 s gives 0.0000981 and is not.
    if (SqrMagnitude(delta) > 9.99999905e-9f)
        for (size_t i = first; i < end; ++i)
            particles.velocity[i] += delta;
    // Later modules add to this with +=, so it has to be zero before they run or last step's share
    // would be counted again.
    for (size_t i = first; i < end; ++i)
        particles.animatedVelocity[i] = Vector3f{};
    // With no rotation module enabled nothing rebuilds the speeds, so they keep their values.
    if (particles.usesRotationalSpeed && rotationModulesEnabled)
    {
        std::fill(particles.rotationalSpeed.begin() + first, particles.rotationalSpeed.begin() + end, 0.0f);
        if (particles.uses3DRotation)
        {
            std::fill(particles.rotationalSpeedX.begin() + first, particles.rotationalSpeedX.begin() + end, 0.0f);
            std::fill(particles.rotationalSpeedY.begin() + first, particles.rotationalSpeedY.begin() + end, 0.0f);
        }
    }
}

// The order of the generator draws decides which value goes to which attribute; reordering them
// changes the look of every effect replayed from a fixed seed.
void InitialModule::Start(ParticleSystemParticles& particles, const Matrix4x4f& emitter, size_t first,
                          float normalizedTime, const Vector3f& emitterVelocity)
{
    const float tau = normalizedTime;
    const Vector3f origin{emitter.m_Data[12], emitter.m_Data[13], emitter.m_Data[14]};
    Vector3f direction = emitter.MultiplyVector3(Vector3f{0.0f, 0.0f, 1.0f});
    const float length = Magnitude(direction);
    // A matrix that flattens the z axis gives a zero direction instead of a division by almost
    // zero.
    direction = length > 0.00001f ? direction / length : Vector3f{};

    for (size_t i = first; i < particles.GetCount(); ++i)
    {
        const uint8_t colourByte = m_Random.NextByte();
        const float sizeFactor = m_Random.NextFloat();
        const float lifetimeFactor = m_Random.NextFloat();
        const float rotationFactor = m_Random.NextFloat();
        particles.randomSeed[i] = m_Random.Next();
        particles.color[i] = startColor.Evaluate(tau, colourByte);
        particles.size[i] = std::max(startSize.Evaluate(tau, sizeFactor), 0.0f);
        particles.invStartLifetime[i] = InverseStartLifetime(startLifetime.Evaluate(tau, lifetimeFactor));
        // Lifetime holds the elapsed share of life in percent, so 0 is a newborn; StartProcedural
        // writes the same scale.
        particles.lifetime[i] = 0.0f;
        StartRest(particles, i, tau, rotationFactor, origin, direction, emitterVelocity);
    }
}

// Reads randomSeed[i], so both callers store the seed first. It draws nothing from the module
// generator.
void InitialModule::StartRest(ParticleSystemParticles& particles, size_t i, float tau, float rotationFactor,
                              const Vector3f& origin, const Vector3f& direction, const Vector3f& emitterVelocity) const
{
    // One sign serves all axes. With a randomness of 0.25, a draw of 0.6 gives +1 and a draw of
    // 0.1 gives −1.
    const float sign = RotationSign(particles.randomSeed[i], randomizeRotationDirection);
    particles.rotation[i] = sign * startRotation.Evaluate(tau, rotationFactor);
    if (particles.uses3DRotation)
    {
        // The X and Y columns can be in use while this module's 3D switch is off; they are then
        // zeroed so that no stale angle stays in the slot.
        particles.rotationX[i] = rotation3D ? sign * startRotationX.Evaluate(tau, rotationFactor) : 0.0f;
        particles.rotationY[i] = rotation3D ? sign * startRotationY.Evaluate(tau, rotationFactor) : 0.0f;
    }
    particles.position[i] = origin;
    // Only a direction for now; ApplyStartSpeed later multiplies the speed in.
    particles.velocity[i] = direction;
    particles.animatedVelocity[i] = Vector3f{};
    if (particles.usesRotationalSpeed)
    {
        particles.rotationalSpeed[i] = 0.0f;
        if (particles.uses3DRotation)
            particles.rotationalSpeedX[i] = particles.rotationalSpeedY[i] = 0.0f;
    }
    if (particles.usesEmitterVelocity)
        particles.emitterVelocity[i] = emitterVelocity;
    if (particles.usesAxisOfRotation)
        particles.axisOfRotation[i] = Vector3f{0.0f, 0.0f, 1.0f};
    // Clears what an earlier particle may have left in this slot.
    for (int k = 0; k < particles.numEmitAccumulators; ++k)
        particles.emitAccumulator[k][i] = 0.0f;
}

void InitialModule::StartProcedural(ParticleSystemParticles& particles, const Matrix4x4f& emitter,
                                    const ProceduralEmission& record, float lengthInSec,
                                    const Vector3f& emitterVelocity)
{
    if (record.count <= 0)
        return;
    // All candidates share the record's cycle time: 2.5 s into a 5 s cycle gives 0.5.
    const float tau = record.loopTime / lengthInSec;
    const Vector3f origin = emitter.GetPosition();
    const Vector3f direction = emitter.MultiplyVector3(Vector3f{0.0f, 0.0f, 1.0f});
    const size_t first = particles.GetCount();
    const size_t candidates = size_t(record.count);
    // Rounds the capacity up to a multiple of the growth step, which works only for a power of
    // two: with a step of 32, 40 particles would reserve 64. On failure it returns before any draw
    // is taken.
    if (!particles.Reserve((first + candidates + ParticleSystemParticles::kGrowthStep - 1) &
                           ~(ParticleSystemParticles::kGrowthStep - 1)) ||
        !particles.SetCount(first + candidates))
        return;
    // Survivors are packed from here on; k never passes first + i, so dead candidates leave no
    // gaps.
    size_t k = first;
    for (size_t i = 0; i < candidates; ++i)
    {
        const uint8_t colourByte = m_Random.NextByte();
        const float sizeFactor = m_Random.NextFloat();
        const float lifetimeFactor = m_Random.NextFloat();
        const float rotationFactor = m_Random.NextFloat();
        const ColorRGBA32 colour = startColor.Evaluate(tau, colourByte);
        const float size = std::max(startSize.Evaluate(tau, sizeFactor), 0.0f);
        const float lifetime = std::max(startLifetime.Evaluate(tau, lifetimeFactor), 0.0f);
        // Example: lifetime 1, age 0.35, interval 0.1, accumulator 0.5. Continuous candidate 2 is
        // a further 2.5 × 0.1 = 0.25 old, so 0.4 remains and its lifetime is stored as 60 percent.
        // Candidates past the continuous ones lose only the record's age.
        float remaining = lifetime - record.age;
        if (i < record.continuous)
            remaining -= (float(i) + record.accumulator) * record.interval;
        // Written as a negation so that NaN is skipped along with expired candidates.
        if (!(remaining > 0.0f))
            continue;
        particles.randomSeed[k] = m_Random.Next();
        particles.color[k] = colour;
        particles.size[k] = size;
        particles.lifetime[k] = (1.0f - remaining / lifetime) * 100.0f;
        particles.invStartLifetime[k] = 1.0f / lifetime;
        StartRest(particles, k, tau, rotationFactor, origin, direction, emitterVelocity);
        ++k;
    }
    // Cuts off the slots reserved for candidates that turned out to be dead.
    particles.SetCount(k);
}

// Multiplies in place, so it must run once per new particle; a second call would apply the speed
// twice.
void InitialModule::ApplyStartSpeed(ParticleSystemParticles& particles, size_t first, float normalizedTime) const
{
    for (size_t i = first; i < particles.GetCount(); ++i)
    {
        ParticleRandom random;
        // A separate generator from the particle's seed leaves the module generator's sequence
        // untouched. The unsigned subtraction wraps for small seeds, which is well defined.
        random.Seed(particles.randomSeed[i] - kStartSpeedRandomOffset);
        particles.velocity[i] = particles.velocity[i] * startSpeed.Evaluate(normalizedTime, random.NextFloat());
    }
}
