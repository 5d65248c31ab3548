// SizeModule, SizeBySpeedModule and VelocityModule: the stored size factor over a particle's life and over
// its speed, and the velocity added over its life, with the speed range's after-load check.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

class SizeModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "SizeModule"; }
    SizeModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
    }

    MinMaxCurve curve;
};

class SizeBySpeedModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    SizeBySpeedModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(curve, "curve");
        transfer.Transfer(range, "range");
    }

    /// The range's start at most 0.001 below its end (non-finite ends take 0 and 1). True when one was replaced.
    bool CheckConsistency();

    MinMaxCurve curve;
    Vector2f range{0.0f, 1.0f};
};

class VelocityModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return "VelocityModule"; }
    VelocityModule() : ParticleSystemModule(false) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
};
