// ForceModule and ExternalForcesModule: the constant or curved force over a particle's life (with its own
// generator for factors drawn every frame), its closed form and displacement bounds; and the outside forces
// (the frame's wind records, made from the scene's wind zones) scaled by a multiplier.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Meshes/Wind/WindZones.h"
#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"

struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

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

    /// Per-particle factors: the first draw serves "x", the second "y", the third "z".
    static constexpr uint32_t kRandomId = 0x12460F3Bu;

    /// Adds the force at each particle's age, in simulation space, times dt to the velocity of [first, end).
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                ParticleSystemParticles& particles, size_t first, size_t end, float dt);
    /// The closed form over every particle's age: the force's integral to the velocity, its double integral to
    /// the position, both scaled by the start lifetime.
    void UpdateProcedural(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                          ParticleSystemParticles& particles) const;
    /// The box of the displacement the force can cause over `duration` seconds; in world space it is turned by
    /// `matrix` without its translation.
    void GetBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix, float duration) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;

private:
    ParticleRandom m_Random;
};

/// One wind zone of the frame as the external forces see it.
struct WindRecord
{
    enum Mode : int32_t
    {
        kDirectional = 0,
        kSpherical = 1,
    };
    /// World position.
    Vector3f position;
    /// The zone's local Z axis in world space, scale included.
    Vector3f direction;
    int32_t mode = kDirectional;
    float radius = 0.0f;
    float strength = 0.0f;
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

    /// The frame's record of every zone of `zones` (in list order, a zone without a transform as a zone of no
    /// strength), at `sceneTime` seconds after the scene finished loading: position, forward axis (column Z
    /// of the zone's matrix), mode, radius, and the main strength with its pulse. Main thread.
    static void PrepareWindZones(const WindZoneList& zones, float sceneTime, dynamic_array<WindRecord>& records);

    /// Applies the wind records to the velocity of [first, end): directional zones push every particle,
    /// spherical ones that reach the system's bounds pull particles towards their centre, weaker outwards.
    void Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                const WindRecord* records, size_t recordCount, ParticleSystemParticles& particles, size_t first,
                size_t end, float dt) const;

    float multiplier = 1.0f;
};
