// InheritVelocityModule: the share of the emitter's velocity a particle takes, at birth or every frame: its
// stored settings and the per-step update (the share at birth is added by the system's emission).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

class InheritVelocityModule : public ParticleSystemModule
{
public:
    enum Mode : int32_t
    {
        kInitial = 0,
        kCurrent = 1,
    };

    static const char* GetTypeString() { return "InheritVelocityModule"; }
    InheritVelocityModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(m_Mode, "m_Mode");
        transfer.Transfer(m_Curve, "m_Curve");
    }

    /// Older data's share kept in the initial module: a positive one enables this module with that constant
    /// share (the mode stays).
    void TakeLegacyShare(float share)
    {
        if (!(share > 0.0f))
            return;
        SetEnabled(true);
        m_Curve.minMaxState = kMinMaxCurveConstant;
        m_Curve.scalar = share;
        m_Curve.isOptimized = m_Curve.BuildCurves(share);
    }

    static constexpr uint32_t kRandomId = 0x0033E627u;

    /// True when the share is added once at birth (mode initial with a constant or two constants).
    bool AppliesAtBirth() const
    {
        return m_Mode == kInitial && (m_Curve.minMaxState == kMinMaxCurveConstant ||
                                      m_Curve.minMaxState == kMinMaxCurveRandomBetweenConstants);
    }
    /// Adds the share at each particle's age of its birth-time (or the current) emitter velocity to the
    /// animated velocity of [first, end); nothing in a system that simulates in local space.
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end) const;

    int32_t m_Mode = kInitial;
    MinMaxCurve m_Curve;
};
