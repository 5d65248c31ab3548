// ParticleEmitter: the legacy emitter's base, which owns the particles and drives every update of its game
// object's legacy particles (emission timing, start velocity, the animator's step, the renderer's queueing);
// EllipsoidParticleEmitter places the new particles in an ellipsoid around the emitter. Active emitters are
// updated each frame in the order they became active.
#pragma once

#include <cstdint>
#include <cstddef>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Particles/Legacy/LegacyParticle.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class ParticleEmitter : public Quarn::Component
{
    QUARN_DECLARE_CLASS(ParticleEmitter, Quarn::Component)

public:
    ParticleEmitter(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleEmitter() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    void AwakeAfterLoad(int32_t mode) override;
    void Deactivate(int32_t mode) override;
    void ReleaseBeforeDestroy() override;
    /// Registers the frame driver and the generators' reseed.
    static void InitializeClass();
    static void CleanupClass();

    bool GetEmit() const { return m_Emit; }
    /// A change joins or leaves the update list as the game object's activity says; switching on resets the
    /// emitter position, so the first new particles do not spread back to a stale one.
    void SetEmit(bool emit);
    /// Places particles [first, count) of `particles`, moving at `velocity` in the axes of `rotation`.
    virtual void SetupParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                                size_t first) = 0;
    /// One emitter's frame: emission, the animator's step, the renderer queued for its refresh.
    void UpdateEmitter(float dt);
    void EmitForFrame(float dt);
    void EmitParticles(uint32_t count, float inverseDeltaTime);
    /// Empties the particles (their room kept).
    void ClearParticles();
    void UpdateListMembership(bool member);
    bool IsListed() const { return m_Listed; }
    void ResetEmitterPosition();

    ParticleArray& GetParticles() { return m_Particles; }
    const ParticleArray& GetParticles() const { return m_Particles; }
    ParticleEmitterInfo& GetInfo() { return m_Info; }
    const ParticleEmitterInfo& GetInfo() const { return m_Info; }
    float GetEmissionFraction() const { return m_EmissionFraction; }
    const Vector3f& GetEmitterPosition() const { return m_EmitterPosition; }
    const Vector3f& GetPreviousEmitterPosition() const { return m_PreviousEmitterPosition; }

    bool m_Enabled = true;
    float m_MinSize = 0.1f;
    float m_MaxSize = 0.1f;
    float m_MinEnergy = 3.0f;
    float m_MaxEnergy = 3.0f;
    float m_MinEmission = 50.0f;
    float m_MaxEmission = 50.0f;
    Vector3f m_WorldVelocity;
    Vector3f m_LocalVelocity;
    Vector3f m_RndVelocity;
    float m_EmitterVelocityScale = 0.05f;
    Vector3f m_TangentVelocity;
    float m_AngularVelocity = 0.0f;
    float m_RndAngularVelocity = 0.0f;
    bool m_RndRotation = false;
    bool m_UseWorldSpace = true;
    bool m_OneShot = false;

protected:
    /// Replaces non-finite stored values by their defaults (one warning per component).
    virtual void ReplaceNonFiniteSettings();
    bool m_WarnedNonFinite = false;

    Vector3f m_EmitterPosition;
    Vector3f m_PreviousEmitterPosition;
    ParticleArray m_Particles{kMemParticles};
    ParticleEmitterInfo m_Info;
    float m_EmissionFraction = 0.0f;
    bool m_Emit = true;
    bool m_FirstEmission = true;

private:
    friend struct ParticleEmitterList;
    /// The base velocity of new particles and the rotation they are placed with.
    void ComputeBaseVelocity(float inverseDeltaTime, Vector3f& velocity, Matrix3x3f& rotation);

    ParticleEmitter* m_Previous = nullptr;
    ParticleEmitter* m_Next = nullptr;
    bool m_Listed = false;
};

class EllipsoidParticleEmitter : public ParticleEmitter
{
    QUARN_DECLARE_CLASS(EllipsoidParticleEmitter, ParticleEmitter)

public:
    EllipsoidParticleEmitter(MemoryLabel label, ObjectCreationMode mode);
    ~EllipsoidParticleEmitter() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void Reset() override;
    void SetupParticles(ParticleArray& particles, const Vector3f& velocity, const Matrix3x3f& rotation,
                        size_t first) override;

protected:
    void ReplaceNonFiniteSettings() override;

public:
    Vector3f m_Ellipsoid{1.0f, 1.0f, 1.0f};
    float m_MinEmitterRange = 0.0f;
};

/// The frame driver: every active emitter's frame, in the order they became active; nothing below a delta
/// time of 0.0001.
void UpdateAllParticleEmitters();
/// The active emitters (for tests).
size_t CountListedParticleEmitters();
/// Installs the frame driver as the player loop's legacy-particle step and after each scene load.
void RegisterLegacyParticlesModule();

template <class TransferFunction> void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    constexpr TransferMetaFlags kAnimatable = TransferMetaFlags(0x800);
    transfer.SetVersion(2);
    Component::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(0x1));
    transfer.Transfer(m_Emit, "m_Emit", kAnimatable);
    transfer.Align();
    transfer.Transfer(m_MinSize, "minSize", kAnimatable);
    transfer.Transfer(m_MaxSize, "maxSize", kAnimatable);
    transfer.Transfer(m_MinEnergy, "minEnergy", kAnimatable);
    transfer.Transfer(m_MaxEnergy, "maxEnergy", kAnimatable);
    transfer.Transfer(m_MinEmission, "minEmission", kAnimatable);
    transfer.Transfer(m_MaxEmission, "maxEmission", kAnimatable);
    transfer.Transfer(m_WorldVelocity, "worldVelocity", kAnimatable);
    transfer.Transfer(m_LocalVelocity, "localVelocity", kAnimatable);
    transfer.Transfer(m_RndVelocity, "rndVelocity", kAnimatable);
    transfer.Transfer(m_EmitterVelocityScale, "emitterVelocityScale");
    if constexpr (TransferFunction::kIsReading)
        if (transfer.IsVersionAtMost(1))
            m_EmitterVelocityScale /= 40.0f;
    transfer.Transfer(m_TangentVelocity, "tangentVelocity");
    transfer.Transfer(m_AngularVelocity, "angularVelocity", kAnimatable);
    transfer.Transfer(m_RndAngularVelocity, "rndAngularVelocity", kAnimatable);
    transfer.Transfer(m_RndRotation, "rndRotation", kAnimatable);
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
    if constexpr (TransferFunction::kIsReading)
        ReplaceNonFiniteSettings();
}

template <class TransferFunction> void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    ParticleEmitter::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", TransferMetaFlags(0x800));
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
    if constexpr (TransferFunction::kIsReading)
        ReplaceNonFiniteSettings();
}
