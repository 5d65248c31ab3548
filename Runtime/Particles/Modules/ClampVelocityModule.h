// ClampVelocityModule: the speed limit over a particle's life (per axis or on the speed, with the dampening of
// the excess): its stored settings, their after-load check and the per-step update.
#pragma once

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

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

    /// Per-particle factors: the first draw serves "x" and "magnitude", the second "y", the third "z".
    static constexpr uint32_t kRandomId = 0x13371337u;

    /// Pulls the speed (or each component) of particles [first, end) above its limit at the particle's age
    /// towards the limit, removing the share 1 − (1 − dampen)^(30·dt) of the excess.
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float dt) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    bool separateAxis = false;
    bool inWorldSpace = false;
    float dampen = 1.0f;
};
