// RotationModule and RotationBySpeedModule: the angular velocity over a particle's life and over its speed:
// their stored settings, the speed range's after-load check, the per-step angular velocities and the closed-form
// rotation over a particle's age.
#pragma once

#include <cstddef>
#include <cstdint>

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

    static constexpr uint32_t kRandomId = 0x6AED452Eu;

    /// Adds each particle's angular velocity at its age, times its rotation sign, to the angular speeds of
    /// [first, end) (Z alone, or X, Y and Z with separate axes).
    void Update(ParticleSystemParticles& particles, size_t first, size_t end, float randomizeRotationDirection) const;
    /// The closed form: the rotation over every particle's age added to its rotations.
    void UpdateProcedural(ParticleSystemParticles& particles, float randomizeRotationDirection) const;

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

    /// The seed offset −557535583 (32-bit wrap-around).
    static constexpr uint32_t kRandomId = 0xDEC4AEA1u;

    /// As RotationModule::Update, over each particle's speed within the range.
    void Update(ParticleSystemParticles& particles, size_t first, size_t end, float randomizeRotationDirection) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes = false;
    Vector2f range{0.0f, 1.0f};
};
