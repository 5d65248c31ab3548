// InheritVelocityModule: the stored share of the emitter's velocity a particle takes, at birth or every frame.
#pragma once

#include <cstdint>

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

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

    int32_t m_Mode = kInitial;
    MinMaxCurve m_Curve;
};
