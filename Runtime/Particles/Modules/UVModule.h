// UVModule: the texture-sheet animation of particles: its stored settings (tiles, animation type, row,
// cycles), their after-load check, and the sheet position each particle is drawn at.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

struct ParticleSystemParticles;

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

    static constexpr uint32_t kFrameRandomId = 0x13740583u;
    static constexpr uint32_t kRowRandomId = 0xAF502044u;
    /// The sheet positions of particles [first, end) as a fraction 0 ... 1 of all frames: the whole sheet, or
    /// one row (a random one per particle, or "rowIndex"). False, writing nothing, for another animation type.
    bool Update(const ParticleSystemParticles& particles, float* sheetFrames, size_t first, size_t end) const;

    MinMaxCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = kWholeSheet;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
};
