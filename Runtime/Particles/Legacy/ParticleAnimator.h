// ParticleAnimator: the legacy component that makes the emitter's particles live and die: it counts down their
// energy and removes dead ones, blends their colour through five keys over their life, applies force, random
// force, damping and a rotation of the velocity about an axis, moves, grows and spins them, recomputes the
// emitter's bounds and largest particle size, and can destroy its game object once its particles are gone.
// The emitter calls it once per update, after emitting.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Particles/Legacy/LegacyParticle.h"
#include "Runtime/Serialize/Transfer/GradientTransfer.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

class ParticleAnimator : public Quarn::Component
{
    QUARN_DECLARE_CLASS(ParticleAnimator, Quarn::Component)

public:
    static constexpr int kColorKeys = 5;
    enum AutodestructState : int32_t
    {
        kAutodestructOff = 0,
        kAutodestructWaiting = 1,
        kAutodestructArmed = 2,
    };

    ParticleAnimator(MemoryLabel label, ObjectCreationMode mode);
    ~ParticleAnimator() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS
    void Reset() override;

    /// The frame step: particles aged, coloured, pushed, moved, grown and spun, the dead removed, the bounds
    /// and largest size refreshed; with no particles left, the game object's destruction when due.
    void UpdateAnimator(ParticleArray& particles, ParticleEmitterInfo& info, float dt);
    bool WillAutodestruct(const ParticleEmitterInfo& info) const;
    int32_t GetAutodestructState() const { return m_AutodestructState; }
    void SetAutodestruct(bool on);

    Vector3f m_WorldRotationAxis;
    Vector3f m_LocalRotationAxis;
    Vector3f m_RndForce;
    Vector3f m_Force;
    float m_Damping = 1.0f;
    float m_SizeGrow = 0.0f;
    ColorRGBA32 m_ColorAnimation[kColorKeys];
    bool m_DoesAnimateColor = true;
    bool m_StopSimulation = false;

private:
    void AnimateParticles(ParticleArray& particles, ParticleEmitterInfo& info, float dt);
    /// Non-finite stored values take their defaults (one warning per component); "damping" within 0 ... 1.
    void CheckStoredValues();

    int32_t m_AutodestructState = kAutodestructOff;
    bool m_WarnedNonFinite = false;
};

template <class TransferFunction> void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    static const char* const kKeyNames[kColorKeys] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                                      "colorAnimation[3]", "colorAnimation[4]"};
    constexpr TransferMetaFlags kAnimatable = TransferMetaFlags(0x800);
    Component::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    for (int i = 0; i < kColorKeys; ++i)
    {
        GradientPackedColorTransfer key{m_ColorAnimation[i]};
        transfer.Transfer(key, kKeyNames[i], kAnimatable);
    }
    transfer.Transfer(m_WorldRotationAxis, "worldRotationAxis");
    transfer.Transfer(m_LocalRotationAxis, "localRotationAxis");
    transfer.Transfer(m_SizeGrow, "sizeGrow", kAnimatable);
    transfer.Transfer(m_RndForce, "rndForce", kAnimatable);
    transfer.Transfer(m_Force, "force", kAnimatable);
    transfer.Transfer(m_Damping, "damping", kAnimatable);
    transfer.Transfer(m_StopSimulation, "stopSimulation", TransferMetaFlags(0x1));
    bool autodestruct = m_AutodestructState != kAutodestructOff;
    transfer.Transfer(autodestruct, "autodestruct");
    if constexpr (TransferFunction::kIsReading)
        SetAutodestruct(autodestruct);
    CheckStoredValues();
}
