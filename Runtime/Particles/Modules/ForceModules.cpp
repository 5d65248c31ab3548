// The force module's per-step update, closed form and displacement bounds, and the external forces' wind.
#include "Runtime/Particles/Modules/ForceModules.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Meshes/Geometry/Intersection.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/ModuleCurves.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"

// Changes velocities only. It is not const because the per-frame path advances m_Random.
void ForceModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                         ParticleSystemParticles& particles, size_t first, size_t end, float dt)
{
    const std::pair<Matrix4x4f, bool> conversion =
        SelectSpaceConversion(!settings.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    auto apply = [&](size_t i, Vector3f force)
    {
        // The components are evaluated in the module's own space and converted as one vector,
        // since a rotation mixes the axes.
        if (conversion.second)
            force = conversion.first.MultiplyVector3(force);
        particles.velocity[i] += force * dt;
    };
    if (randomizePerFrame)
    {
        for (size_t i = first; i < end; ++i)
        {
            const float t = ParticleNormalizedTime(particles, i);
            // Three numbers are drawn for each particle whatever the curves are, so the factors
            // depend on the order and number of the particles updated before.
            const float rx = m_Random.NextFloat(), ry = m_Random.NextFloat(), rz = m_Random.NextFloat();
            apply(i, Vector3f{x.Evaluate(t, rx), y.Evaluate(t, ry), z.Evaluate(t, rz)});
        }
        return;
    }
    // The path depends on the curves alone, so it is chosen once for all particles.
    const CurveTriplePath path = ChooseCurveTriplePath(x, y, z);
    for (size_t i = first; i < end; ++i)
    {
        float r[3];
        // The factors come from the particle's seed, so a particle keeps the same ones on every
        // step of its life.
        ModuleRandomFloats(particles.randomSeed[i], kRandomId, r);
        apply(i, EvaluateCurveTriple(path, x, y, z, ParticleNormalizedTime(particles, i), r));
    }
}

// Replaces stepping by one evaluation at the current age. The results are added to what position
// and velocity already hold, so a second call on the same particles would count the force twice.
void ForceModule::UpdateProcedural(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                                   ParticleSystemParticles& particles) const
{
    const std::pair<Matrix4x4f, bool> conversion =
        SelectSpaceConversion(!settings.moveWithTransform, inWorldSpace, state.localToWorld, state.worldToLocal);
    // The fast form is used only when all three curves allow it, so the axes share one kind of
    // evaluation.
    const bool fast = x.isOptimized && y.isOptimized && z.isOptimized;
    const IntegratedCurvePair forms[3] = {IntegratedCurvePair(x, fast, true), IntegratedCurvePair(y, fast, true),
                                          IntegratedCurvePair(z, fast, true)};
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        const float lifetime = 1.0f / particles.invStartLifetime[i];
        const float t = ParticleNormalizedTime(particles, i);
        float r[3];
        // Same seed and id as in Update, so a particle gets the same factors on both paths.
        ModuleRandomFloats(particles.randomSeed[i], kRandomId, r);
        Vector3f velocity, position;
        float* v = &velocity.x;
        float* p = &position.x;
        for (int a = 0; a < 3; ++a)
        {
            // The integrals run over normalized age, so each integration brings in one factor of
            // the lifetime. A constant force of 2 with a lifetime of 4 at t = 0.5 has integrals 1
            // and 0.25, giving a velocity of 4 and an offset of 4, as 2 seconds of that force do.
            v[a] = lifetime * forms[a].BlendedIntegral(t, r[a]);
            p[a] = lifetime * lifetime * forms[a].BlendedDoubleIntegral(t, r[a]);
        }
        // Conversion waits until all three components are known. The current matrix is applied to
        // the whole past path.
        if (conversion.second)
        {
            velocity = conversion.first.MultiplyVector3(velocity);
            position = conversion.first.MultiplyVector3(position);
        }
        particles.position[i] += position;
        particles.velocity[i] += velocity;
    }
}

void ForceModule::GetBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Matrix4x4f& matrix, float duration) const
{
    // Displacement is a double integral over normalized time, so it grows with the square of the
    // duration: a curve result of 1 over 3 seconds becomes 9.
    const float squared = duration * duration;
    const std::pair<float, float> rx = x.FindMinMaxDoubleIntegrated(), ry = y.FindMinMaxDoubleIntegrated(),
                                  rz = z.FindMinMaxDoubleIntegrated();
    boundsMin = Vector3f{rx.first, ry.first, rz.first} * squared;
    boundsMax = Vector3f{rx.second, ry.second, rz.second} * squared;
    if (!inWorldSpace)
        return;
    TurnBounds(boundsMin, boundsMax, matrix);
}

void ExternalForcesModule::PrepareWindZones(const WindZoneList& zones, float sceneTime,
                                            dynamic_array<WindRecord>& records)
{
    records.clear();
    // When the memory cannot be had, the list stays empty and the frame has no wind.
    if (!records.reserve(zones.size()))
        return;
    for (const WindZone* zone : zones)
    {
        // Null zones leave no record, so a record's index need not match its zone's index in the
        // list.
        if (zone == nullptr)
            continue;
        WindRecord record;
        record.mode = zone->mode;
        record.radius = zone->radius;
        const auto* transform = zone->gameObject != nullptr
                                    ? static_cast<const Quarn::Transform*>(zone->gameObject->FindTransform())
                                    : nullptr;
        if (transform != nullptr)
        {
            record.position = transform->GetPosition();
            const Matrix4x4f matrix = transform->GetLocalToWorldMatrix();
            // The axis is not normalized, so a directional zone scaled by 2 along Z pushes twice
            // as hard.
            record.direction = Vector3f{matrix.Get(0, 2), matrix.Get(1, 2), matrix.Get(2, 2)};
            const float a = sceneTime * 3.1415927f * zone->windPulseFrequency;
            // The three cosines run at different speeds, and their sum times 0.333 stays within
            // about -1 to 1. At time 0, a main strength of 2 with a pulse magnitude of 0.5 gives 2
            // * (0.4995 + 1), or 2.999.
            record.strength = zone->windMain * (zone->windPulseMagnitude *
                                                    ((std::cos(a) + std::cos(0.375f * a) + std::cos(0.05f * a)) * 0.333f) +
                                                1.0f);
        }
        records.push_back(record);
    }
}

void ExternalForcesModule::Update(const ParticleSystemReadOnlyState& settings, const ParticleSystemState& state,
                                  const WindRecord* records, size_t recordCount, ParticleSystemParticles& particles,
                                  size_t first, size_t end, float dt) const
{
    AABB bounds;
    bounds.m_Center = (state.boundsMin + state.boundsMax) * 0.5f;
    bounds.m_Extent = (state.boundsMax - state.boundsMin) * 0.5f;
    // Wind records are in world space. Particles that move with the transform are stored in local
    // space, so the wind is brought there; otherwise it is used as it is.
    Matrix4x4f toSystem;
    if (settings.moveWithTransform)
        toSystem = state.worldToLocal;
    else
        toSystem.SetIdentity();
    for (size_t w = 0; w < recordCount; ++w)
    {
        const WindRecord& record = records[w];
        const float strength = record.strength * multiplier;
        if (record.mode == WindRecord::kDirectional)
        {
            // The push is the same for all particles, so it is computed once per record.
            const Vector3f push = toSystem.MultiplyVector3(record.direction) * (strength * dt);
            for (size_t i = first; i < end; ++i)
                particles.velocity[i] += push;
        }
        else if (record.mode == WindRecord::kSpherical)
        {
            const Vector3f centre = toSystem.MultiplyPoint3(record.position);
            // The bounds in the state have to enclose the particles in simulation space, because a
            // zone that misses them is skipped without looking at any particle.
            if (!IntersectAABBSphere(bounds, centre, record.radius))
                continue;
            for (size_t i = first; i < end; ++i)
            {
                const Vector3f v = centre - particles.position[i];
                const float l = Magnitude(v);
                // A zone without radius reaches no particle (and divides by nothing).
                const float f = record.radius > 0.0f ? std::clamp(l / record.radius, 0.0f, 1.0f) : 1.0f;
                // At the centre there is no direction to pull in, so the particle gets no push and
                // nothing is divided by zero.
                const Vector3f direction = l > 0.00001f ? v / l : Vector3f{};
                // The weight is 1 near the centre, 0.75 at half the radius and 0 from the radius
                // outwards; without the clamp above it would turn negative there and push
                // particles away. A negative strength reverses the pull.
                particles.velocity[i] += direction * (strength * (1.0f - f * f) * dt);
            }
        }
    }
}
