// ClampVelocityModule: the stored settings of the speed limit over a particle's life (per axis or on the speed,
// with the dampening of the excess) and their after-load check.
#pragma once

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ClampVelocityModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ClampVelocityModule"; }
    ClampVelocityModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }

    /// "dampen" within 0 ... 1, every limit's scalar at least 0 (non-finite values take their defaults). True
    /// when one was replaced.
    bool CheckConsistency();

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 1.0f;
};
