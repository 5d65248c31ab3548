// ColorModule and ColorBySpeedModule: the stored colour over a particle's life and the colour over its speed,
// with the speed range's after-load check.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/Modules/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ColorModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ColorModule"; }
    ColorModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
    }

    MinMaxGradient gradient;
};

class ColorBySpeedModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    ColorBySpeedModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range");
    }

    /// The range's start at most 0.001 below its end (non-finite ends take 0 and 1). True when one was replaced.
    bool CheckConsistency();

    MinMaxGradient gradient;
    Vector2f range{0.0f, 1.0f};
};
