// ParticleSystemModule: the base of every particle system module (its "enabled" flag and stored form), and
// the helpers several modules share: seeding a module's generator, choosing a space conversion, and mapping
// particle age and speed to curve time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "Runtime/Core/Math/AABBOperations.h"
#include "Runtime/Core/Math/BoundsMinMax.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"

class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabledByDefault) : m_Enabled(enabledByDefault) {}
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    /// "enabled" (one byte), then aligned to 4. A tolerant read of data without it keeps the current value.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

    /// Seeds `random` with the system's seed, or with the next process-wide seed when that is 0.
    static void SeedGenerator(ParticleRandom& random, uint32_t systemSeed)
    {
        random.Seed(systemSeed != 0 ? systemSeed : NextGlobalRandomSeed());
    }

protected:
    bool m_Enabled;
};

/// The matrix taking vectors of a module's space into the system's simulation space: identity and false when
/// both are the same; localToWorld for a world-space system with a local module, worldToLocal the other way.
inline std::pair<Matrix4x4f, bool> SelectSpaceConversion(bool systemInWorld, bool moduleInWorld,
                                                         const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal)
{
    if (systemInWorld == moduleInWorld)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        return {identity, false};
    }
    return {systemInWorld ? localToWorld : worldToLocal, true};
}

/// SelectSpaceConversion's matrix and the opposite one, to convert into the module's space and back.
struct SpaceConversionPair
{
    Matrix4x4f toSystem;
    Matrix4x4f toModule;
    bool converts;
};
inline SpaceConversionPair SelectSpaceConversionPair(bool systemInWorld, bool moduleInWorld,
                                                     const Matrix4x4f& localToWorld, const Matrix4x4f& worldToLocal)
{
    const std::pair<Matrix4x4f, bool> chosen =
        SelectSpaceConversion(systemInWorld, moduleInWorld, localToWorld, worldToLocal);
    if (!chosen.second)
        return {chosen.first, chosen.first, false};
    return {chosen.first, systemInWorld ? worldToLocal : localToWorld, true};
}

/// {scale, offset} mapping a speed range (min, max) onto 0 ... 1.
inline std::pair<float, float> SpeedRangeToScaleOffset(float minSpeed, float maxSpeed)
{
    const float scale = 1.0f / (maxSpeed - minSpeed);
    return {scale, -minSpeed * scale};
}

/// The normalized age of particle i (0 at birth, 1 at the end of its life).
inline float ParticleNormalizedTime(const ParticleSystemParticles& particles, size_t i)
{
    return particles.lifetime[i] * 0.01f;
}

/// The speed of particle i (persistent plus animated velocity) mapped by {scale, offset} and clamped to 0 ... 1.
inline float ParticleSpeedTime(const ParticleSystemParticles& particles, size_t i, std::pair<float, float> scaleOffset)
{
    const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
    return std::clamp(Magnitude(v) * scaleOffset.first + scaleOffset.second, 0.0f, 1.0f);
}

/// Replaces the box [boundsMin, boundsMax] by the box of its corners turned by `matrix` without its translation.
inline void TurnBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix)
{
    Matrix4x4f turn = matrix;
    turn.m_Data[12] = turn.m_Data[13] = turn.m_Data[14] = 0.0f;
    const BoundsMinMax turned = TransformAABBByCorners(BoundsMinMax(boundsMin, boundsMax), turn);
    boundsMin = turned.m_Min;
    boundsMax = turned.m_Max;
}
