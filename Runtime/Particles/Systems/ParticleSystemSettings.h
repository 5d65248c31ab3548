// ParticleSystemReadOnlyState: a particle system's stored main settings (duration, start delay, playback
// speed, seed, looping, prewarm, play on awake, simulation space, scaling mode) and their after-load rules.
#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/Particles/Modules/LoadedValues.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"

enum ParticleScalingMode : int32_t
{
    kScalingHierarchy = 0,
    kScalingLocal = 1,
    kScalingShape = 2,
};

struct ParticleSystemReadOnlyState
{
    static constexpr float kMinLength = 0.1f;
    static constexpr float kMaxLength = 100000.0f;

    ParticleSystemReadOnlyState()
    {
        startDelay.scalar = 0.0f;
        startDelay.isOptimized = startDelay.BuildCurves(0.0f);
    }

    MinMaxCurve startDelay;
    float lengthInSec = 5.0f;
    float speed = 1.0f;
    uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    /// True: particles are simulated in the emitter's local space.
    bool moveWithTransform = true;
    int32_t scalingMode = kScalingLocal;

    /// The fields at the level of the component, in stored order. Tolerant reads of version 1 or older take
    /// "startDelay" as a float scalar and get the shape scaling mode.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lengthInSec, "lengthInSec");
        if (transfer.IsVersionAtMost(1))
        {
            if constexpr (TransferFunction::kIsReading)
            {
                transfer.Transfer(startDelay.scalar, "startDelay");
                startDelay.isOptimized = startDelay.BuildCurves(startDelay.scalar);
            }
        }
        else
            transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
        transfer.Align();
        if (transfer.IsVersionAtMost(1))
        {
            if constexpr (TransferFunction::kIsReading)
                scalingMode = kScalingShape;
        }
        else
            transfer.Transfer(scalingMode, "scalingMode");
    }

    /// The start delay's scalar at least 0, the duration within 0.1 ... 100000 and the speed at least 0;
    /// non-finite values take their defaults. True when one was replaced.
    bool CheckConsistency()
    {
        bool replaced = ReplaceNonFinite(startDelay, 0.0f);
        startDelay.scalar = std::max(startDelay.scalar, 0.0f);
        startDelay.isOptimized = startDelay.BuildCurves(startDelay.scalar);
        replaced = ReplaceNonFinite(lengthInSec, 5.0f) || replaced;
        lengthInSec = std::clamp(lengthInSec, kMinLength, kMaxLength);
        replaced = ReplaceNonFinite(speed, 1.0f) || replaced;
        speed = std::max(speed, 0.0f);
        return replaced;
    }

    /// The start delay at time 0 with the random factor of `randomSeed`.
    float EvaluateStartDelay() const
    {
        ParticleRandom random;
        random.Seed(randomSeed);
        return startDelay.Evaluate(0.0f, random.NextFloat());
    }
};
