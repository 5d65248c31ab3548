// EmissionModule: how many particles a system emits in one step, a continuous rate per second or per unit the
// emitter travels with the fraction carried between steps, plus up to four bursts at fixed cycle times.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

/// The caller's emission state: seconds between two continuous particles and the carried fraction.
struct ParticleEmissionState
{
    float interval = 0.0f;
    float accumulator = 0.0f;
};

class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxBursts = 4;
    enum Type : int32_t
    {
        kRateOverTime = 0,
        kRateOverDistance = 1,
    };

    static const char* GetTypeString() { return "EmissionModule"; }

    EmissionModule() : ParticleSystemModule(true) {}

    /// Version 2. A read clamps the burst count to 4; data of version 1 or older gets every maximum count equal
    /// to its count.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    /// The rate scalar at least 0 (a non-finite one becomes 1), burst times in use at least 0 (non-finite ones
    /// 0) and their maximum counts at least their counts. True when a non-finite value was replaced.
    bool CheckConsistency();

    /// The particles to emit in the step from cycle time t0 to t1 (dt long, cycle `length`): the continuous
    /// count in `continuous`, the total with bursts as the result. One draw of `random` per call.
    int32_t ComputeEmission(ParticleEmissionState& state, ParticleRandom& random, const Vector3f& emitterVelocity,
                            float t0, float t1, float dt, float length, int32_t& continuous) const;
    /// The summed counts of the bursts in use whose time lies in [a, b), drawing for randomized ones.
    int32_t CountBursts(ParticleRandom& random, float a, float b) const;

    /// The stored burst count limited to the four slots.
    int GetBurstCount() const { return m_BurstCount < kMaxBursts ? m_BurstCount : kMaxBursts; }

    ParticleRandom& GetRandom() { return m_Random; }
    void SeedGenerator(uint32_t systemSeed) { ParticleSystemModule::SeedGenerator(m_Random, systemSeed); }

    int32_t m_Type = kRateOverTime;
    MinMaxCurve rate;
    uint16_t cnt[kMaxBursts] = {30, 30, 30, 30};
    uint16_t cntmax[kMaxBursts] = {30, 30, 30, 30};
    float time[kMaxBursts] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t m_BurstCount = 0;

private:
    ParticleRandom m_Random;
};

template <class TransferFunction> void EmissionModule::Transfer(TransferFunction& transfer)
{
    static const char* const kCountNames[kMaxBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const kMaxCountNames[kMaxBursts] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
    static const char* const kTimeNames[kMaxBursts] = {"time0", "time1", "time2", "time3"};
    transfer.SetVersion(2);
    ParticleSystemModule::Transfer(transfer);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(rate, "rate");
    for (int i = 0; i < kMaxBursts; ++i)
        transfer.Transfer(cnt[i], kCountNames[i]);
    for (int i = 0; i < kMaxBursts; ++i)
        transfer.Transfer(cntmax[i], kMaxCountNames[i]);
    for (int i = 0; i < kMaxBursts; ++i)
        transfer.Transfer(time[i], kTimeNames[i]);
    transfer.Transfer(m_BurstCount, "m_BurstCount");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        if (m_BurstCount > kMaxBursts)
            m_BurstCount = kMaxBursts;
        if (transfer.IsVersionAtMost(1))
            for (int i = 0; i < kMaxBursts; ++i)
                cntmax[i] = cnt[i];
    }
}
