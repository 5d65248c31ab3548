// SubModule: the stored references to the particle systems that emit at this system's particle events, two
// each at birth, at collision and at death, and the systems set for each kind.
#pragma once

#include <cstdint>

#include "Runtime/Particles/Modules/ModuleReferences.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class SubModule : public ParticleSystemModule
{
public:
    static constexpr int kSlots = 6;
    enum Kind : int32_t
    {
        kBirth = 0,
        kCollision = 1,
        kDeath = 2,
    };

    static const char* GetTypeString() { return "SubModule"; }
    SubModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[kSlots] = {"subEmitterBirth",      "subEmitterBirth1", "subEmitterCollision",
                                                   "subEmitterCollision1", "subEmitterDeath",  "subEmitterDeath1"};
        ParticleSystemModule::Transfer(transfer);
        for (int i = 0; i < kSlots; ++i)
            transfer.Transfer(slots[i], kNames[i]);
    }

    /// Slots in stored order: birth 0 and 1, collision 0 and 1, death 0 and 1.
    ParticleSystemReference slots[kSlots];
};
