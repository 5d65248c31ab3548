// ColorModule and ColorBySpeedModule: the colour over a particle's life and the colour over its speed: their
// stored settings, the speed range's after-load check and the tint of the colours a particle is drawn with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Particles/Modules/MinMaxGradient.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"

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

    static constexpr uint32_t kRandomId = 0x591BC05Cu;
    /// Tints the render colours of particles [first, end) by the gradient at their normalized age.
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t first, size_t end) const;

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

    static constexpr uint32_t kRandomId = 0x40EB95E4u;
    /// Tints the render colours of particles [first, end) by the gradient at their speed within the range.
    void Update(const ParticleSystemParticles& particles, ColorRGBA32* colors, size_t first, size_t end) const;

    MinMaxGradient gradient;
    Vector2f range{0.0f, 1.0f};
};
