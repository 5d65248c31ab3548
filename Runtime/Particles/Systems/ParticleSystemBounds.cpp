// A particle system's bounds in simulation space: the particles' positions (and the tails of stretched
// particles), or, for a system in closed form, a box predicted from its settings; then the size margin and the
// renderer's pivot.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Runtime/Particles/Modules/ForceModules.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Renderer/ParticleSystemRenderer.h"
#include "Runtime/Particles/Systems/ParticleSystem.h"
#include "Runtime/Particles/Systems/ParticleSystemSettings.h"
#include "Runtime/Particles/Systems/ParticleSystemState.h"

namespace
{
/// Each component of the box of an empty system: far away from any scene.
constexpr float kFarAway = 3.4e19f;
/// The share of the start size that covers a particle's half diagonal.
constexpr float kSizeMarginShare = 0.71f;
/// The correction the stretched-particle geometry applies to its reciprocal length.
constexpr float kReciprocalLengthCorrection = 1.0019569f;

// The first point included in an inverted box (minimum at +infinity, maximum at -infinity) sets
// both corners. The accumulated bound is the first argument of std::min and std::max, so a NaN
// coordinate compares false and leaves the bound as it was.
void Include(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& p)
{
    boundsMin = Vector3f{std::min(boundsMin.x, p.x), std::min(boundsMin.y, p.y), std::min(boundsMin.z, p.z)};
    boundsMax = Vector3f{std::max(boundsMax.x, p.x), std::max(boundsMax.y, p.y), std::max(boundsMax.z, p.z)};
}

/// Adds the negative components of `offset` to the minimum and the positive ones to the maximum.
void Spread(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& offset)
{
    // Indexing from x relies on Vector3f storing x, y and z as consecutive floats.
    const float* o = &offset.x;
    float* low = &boundsMin.x;
    float* high = &boundsMax.x;
    for (int a = 0; a < 3; ++a)
        (o[a] > 0.0f ? high[a] : low[a]) += o[a];
}

void Grow(Vector3f& boundsMin, Vector3f& boundsMax, float margin)
{
    const Vector3f m{margin, margin, margin};
    boundsMin -= m;
    boundsMax += m;
}
} // namespace

// Works on local corners and stores them in the state at the end. Scanning costs time per
// particle, while the closed-form branch reads only settings, so its cost does not grow with the
// particle count.
void ParticleSystem::UpdateBounds()
{
    ParticleSystemState& state = *m_State;
    const ParticleSystemParticles& particles = *m_Particles;
    const size_t count = particles.GetCount();
    if (count == 0)
    {
        // Returning here keeps the inverted infinite box of an empty scan out of the state.
        state.boundsMin = state.boundsMax = Vector3f{kFarAway, kFarAway, kFarAway};
        return;
    }
    const float infinity = std::numeric_limits<float>::infinity();
    Vector3f boundsMin{infinity, infinity, infinity};
    Vector3f boundsMax{-infinity, -infinity, -infinity};
    const ParticleSystemRenderer* renderer = GetRenderer();
    const InitialModule& initial = *m_InitialModule;
    if (!IsProcedural())
    {
        for (size_t i = 0; i < count; ++i)
            Include(boundsMin, boundsMax, particles.position[i]);
        if (renderer != nullptr && renderer->m_RenderMode == ParticleSystemRenderer::kStretchedBillboard)
            for (size_t i = 0; i < count; ++i)
            {
                const Vector3f v = particles.velocity[i] + particles.animatedVelocity[i];
                const float squared = SqrMagnitude(v);
                // Skips speeds below about 0.003, which keeps the reciprocal finite. The negated
                // test also skips a NaN speed.
                if (!(squared > 0.00001f))
                    continue;
                const float reciprocal = kReciprocalLengthCorrection / std::sqrt(squared);
                // Multiplied by v, this gives a tail of speed * velocity scale + size * length
                // scale, slightly lengthened by the correction. With speed 2, size 1, velocity
                // scale 0.5 and length scale 2, stretch is about 1.502 and the tail ends about
                // 3.004 behind the particle.
                const float stretch =
                    renderer->m_VelocityScale + renderer->m_LengthScale * particles.size[i] * reciprocal;
                Include(boundsMin, boundsMax, particles.position[i] - v * stretch);
            }
    }
    else
    {
        const ParticleSystemReadOnlyState& settings = *m_ReadOnlyState;
        const float lifetime = initial.startLifetime.FindMinMax().second;
        const std::pair<float, float> speeds = initial.startSpeed.FindMinMax();
        // Distances travelled along z over the longest lifetime: speeds -1 to 5 with lifetime 2
        // give -2 and 10.
        const float slowest = speeds.first * lifetime, fastest = speeds.second * lifetime;
        // The origin covers newborn particles; these three points also make the box finite before
        // the shape module receives it.
        Include(boundsMin, boundsMax, Vector3f{});
        Include(boundsMin, boundsMax, Vector3f{0.0f, 0.0f, slowest});
        Include(boundsMin, boundsMax, Vector3f{0.0f, 0.0f, fastest});
        if (m_ShapeModule.GetEnabled())
            m_ShapeModule.GetBounds(boundsMin, boundsMax, state.shapeScale, slowest, fastest);
        const Vector3f gravity = initial.GetGravity(settings.moveWithTransform, state.worldToLocal);
        // Displacement is g * t² / 2, largest at the longest lifetime: gravity -9.81 on y over 2 s
        // lowers the minimum by 19.62. The opposite side stays, because young particles have
        // barely moved.
        Spread(boundsMin, boundsMax, gravity * (lifetime * lifetime * 0.5f));
        Vector3f low, high;
        if (m_VelocityModule->GetEnabled())
        {
            m_VelocityModule->GetBounds(low, high, state.worldToLocal, lifetime);
            // Displacement ranges add up, so each corner moves by its own extreme.
            boundsMin += low;
            boundsMax += high;
        }
        if (m_ForceModule->GetEnabled())
        {
            m_ForceModule->GetBounds(low, high, state.worldToLocal, lifetime);
            boundsMin += low;
            boundsMax += high;
        }
    }

    // The share is just above half of √2, a unit square's half diagonal. Size 2 gives 1.42, and a
    // size curve peaking at 1.5 makes it 2.13.
    float margin = initial.startSize.FindMinMax().second * kSizeMarginShare;
    if (m_SizeModule->GetEnabled())
        margin *= m_SizeModule->curve.FindMinMax().second;
    if (m_SizeBySpeedModule->GetEnabled())
        margin *= m_SizeBySpeedModule->curve.FindMinMax().second;
    // A negative margin would make Grow shrink the box.
    margin = std::max(margin, 0.0f);
    // An extent of 0 is left out, since multiplying by it would erase the margin.
    if (renderer != nullptr && renderer->m_RenderMode == ParticleSystemRenderer::kMeshParticles &&
        renderer->GetLargestMeshExtent() != 0.0f)
        margin *= renderer->GetLargestMeshExtent();
    Grow(boundsMin, boundsMax, margin);
    if (renderer != nullptr)
    {
        const Vector3f& pivot = renderer->m_Pivot;
        // The largest pivot component pads every axis, whatever the pivot's direction: (0.1, -0.5,
        // 0) adds 0.5 on each side.
        Grow(boundsMin, boundsMax, std::max({std::fabs(pivot.x), std::fabs(pivot.y), std::fabs(pivot.z)}));
    }
    state.boundsMin = boundsMin;
    state.boundsMax = boundsMax;
}
