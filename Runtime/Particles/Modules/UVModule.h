// UVModule: the stored texture-sheet animation of particles (tiles, animation type, row, cycles) and its
// after-load check.
#pragma once

#include <cstdint>

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class UVModule : public ParticleSystemModule
{
public:
    enum AnimationType : int32_t
    {
        kWholeSheet = 0,
        kSingleRow = 1,
    };

    static const char* GetTypeString() { return "UVModule"; }
    UVModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }

    /// Animation type 0 ... 1, tiles at least 1, cycles a whole number of at least 1, the row within the tiles,
    /// the frame scalar within 0 ... 1 (non-finite values take their defaults). True when one was replaced.
    bool CheckConsistency();

    MinMaxCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = kWholeSheet;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
};
