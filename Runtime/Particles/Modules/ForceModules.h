// ForceModule and ExternalForcesModule: the stored constant or curved force over a particle's life (with its
// own generator for factors drawn every frame) and the multiplier of outside forces.
#pragma once

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class ForceModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ForceModule"; }
    ForceModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }

    /// With "randomizePerFrame"; keeps its default state (never reseeded).
    ParticleRandom& GetRandom() { return m_Random; }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;

private:
    ParticleRandom m_Random;
};

class ExternalForcesModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "ExternalForcesModule"; }
    ExternalForcesModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }

    float multiplier = 1.0f;
};
