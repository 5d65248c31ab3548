// RotationModule and RotationBySpeedModule: the stored angular velocity over a particle's life and over its
// speed, with the speed range's after-load check.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

/// The angular velocity curves and the separate-axes switch both rotation modules store, in their order.
template <class TransferFunction>
void TransferRotationCurves(TransferFunction& transfer, MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& curve,
                            bool& separateAxes)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(curve, "curve");
    transfer.Transfer(separateAxes, "separateAxes");
    transfer.Align();
}

class RotationModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "RotationModule"; }
    RotationModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        TransferRotationCurves(transfer, x, y, curve, separateAxes);
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes = false;
};

class RotationBySpeedModule : public ParticleSystemModule
{
public:
    /// The meta flag the stored layout gives the speed range's node.
    static constexpr TransferMetaFlags kRangeMetaFlag = 0x200000;

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    RotationBySpeedModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        TransferRotationCurves(transfer, x, y, curve, separateAxes);
        transfer.Transfer(range, "range", kRangeMetaFlag);
    }

    /// The range's end at least 0.001 above its start (non-finite ends take 0 and 1). True when one was replaced.
    bool CheckConsistency();

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes = false;
    Vector2f range{0.0f, 1.0f};
};
