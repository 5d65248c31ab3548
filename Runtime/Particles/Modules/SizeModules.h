// SizeModule, SizeBySpeedModule and VelocityModule: the size factor over a particle's life and over its speed
// (applied to the sizes particles are drawn with), and the velocity added over its life (per step, in closed
// form and as displacement bounds), with their stored settings and the speed range's after-load check.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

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

    static constexpr uint32_t kRandomId = 0x8D2C8431u;
    /// Multiplies the render sizes of particles [first, end) by the curve at their age, never below 0.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const;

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

    static constexpr uint32_t kRandomId = 0xF3857F6Fu;
    /// Multiplies the render sizes of particles [first, end) by the curve at their speed within the range.
    void Update(const ParticleSystemParticles& particles, float* sizes, size_t first, size_t end) const;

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

    /// Per-particle factors: the first draw serves "x", the second "y", the third "z".
    static constexpr uint32_t kRandomId = 0xE0FBD834u;

    /// Adds the velocity at each particle's age, in simulation space, to the animated velocity of [first, end).
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end) const;
    /// The closed form: the velocity's integral over every particle's age (times its start lifetime) added to
    /// its position, and the current velocity to its animated velocity.
    void UpdateProcedural(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    /// The box of the displacement the curves can cause over `duration` seconds; in world space it is turned by
    /// `matrix` without its translation.
    void GetBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix, float duration) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
};
