// InitialModule: the start values of new particles (lifetime, speed, colour, size, rotations), the rotation
// direction randomness, the gravity modifier, the particle capacity and the 3D rotation switch; it starts new
// particles, applies gravity and clears the per-step accumulators the later modules rebuild.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"

struct ProceduralEmission;

class InitialModule : public ParticleSystemModule
{
public:
    /// Offsets of the per-particle generators from a particle's seed.
    static constexpr uint32_t kRotationDirectionRandomOffset = 13913692u;
    static constexpr uint32_t kStartSpeedRandomOffset = 1767223837u;

    static const char* GetTypeString() { return "InitialModule"; }

    /// The rotation direction of a particle of seed `seed`: −1 with probability `randomize`, else +1.
    static float RotationSign(uint32_t seed, float randomize)
    {
        ParticleRandom random;
        random.Seed(seed - kRotationDirectionRandomOffset);
        return randomize < random.NextFloat() ? 1.0f : -1.0f;
    }

    InitialModule() : ParticleSystemModule(true) {}

    /// Version 2; always written as enabled. Data of version 1 or older also carries "inheritVelocity".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    /// Start lifetime within 0.05 ... 100000, start size and capacity at least 0, the rotation direction
    /// randomness within 0 ... 1; non-finite values take their defaults. True when one was replaced.
    bool CheckConsistency();

    /// Gravity times the modifier in simulation space (rotated by worldToLocal's 3×3 part in local space).
    /// Without a 3D physics module the default gravity is used, with one warning per process.
    Vector3f GetGravity(bool simulatesInLocalSpace, const Matrix4x4f& worldToLocal) const;

    /// Per step for particles [first, end): gravity × dt added to the velocity (when not negligible), the
    /// animated velocity cleared, and the rotational speeds cleared when a rotation module rebuilds them.
    void Update(ParticleSystemParticles& particles, size_t first, size_t end, bool rotationModulesEnabled,
                const Vector3f& gravity, float dt) const;

    /// Start attributes of particles [first, count) at the emitter matrix `emitter` and normalized cycle time
    /// τ; five draws of the module generator per particle.
    void Start(ParticleSystemParticles& particles, const Matrix4x4f& emitter, size_t first, float normalizedTime,
               const Vector3f& emitterVelocity);
    /// Appends the particles of the closed-form emission `record` still alive at its age, already aged; each
    /// candidate takes four draws of the module generator and each appended particle a fifth for its seed.
    void StartProcedural(ParticleSystemParticles& particles, const Matrix4x4f& emitter,
                         const ProceduralEmission& record, float lengthInSec, const Vector3f& emitterVelocity);
    /// The start speed times the velocity of particles [first, count), after the shape has set directions.
    void ApplyStartSpeed(ParticleSystemParticles& particles, size_t first, float normalizedTime) const;

    ParticleRandom& GetRandom() { return m_Random; }
    void SeedGenerator(uint32_t systemSeed) { ParticleSystemModule::SeedGenerator(m_Random, systemSeed); }

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotationX;
    MinMaxCurve startRotationY;
    MinMaxCurve startRotation;
    float randomizeRotationDirection = 0.0f;
    float gravityModifier = 0.0f;
    int32_t maxNumParticles = 1000;
    bool rotation3D = false;
    /// Read from data of version 1 or older only; the system turns a positive value into its inherit-velocity
    /// module.
    float inheritVelocity = 0.0f;

private:
    /// The start values of particle i after its seed, colour, size and lifetime: rotations, position, direction
    /// and the optional attributes.
    void StartRest(ParticleSystemParticles& particles, size_t i, float tau, float rotationFactor,
                   const Vector3f& origin, const Vector3f& direction, const Vector3f& emitterVelocity) const;

    ParticleRandom m_Random;
};

template <class TransferFunction> void InitialModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    m_Enabled = true;
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startRotationX, "startRotationX");
    transfer.Transfer(startRotationY, "startRotationY");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(randomizeRotationDirection, "randomizeRotationDirection");
    transfer.Transfer(gravityModifier, "gravityModifier");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
    transfer.Transfer(rotation3D, "rotation3D");
    transfer.Align();
    if (transfer.IsVersionAtMost(1))
        transfer.Transfer(inheritVelocity, "inheritVelocity");
}
