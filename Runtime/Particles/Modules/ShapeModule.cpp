// The shape module's after-load check, analytic placement and bounds (the mesh shapes place in ShapeMeshes).
#include "Runtime/Particles/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Particles/Modules/LoadedValues.h"

namespace
{
constexpr float kTwoPi = 6.28318530718f;

/// a·u + b·(1 − u): the draw weights the first bound.
inline float Range(float a, float b, float u)
{
    return a * u + b * (1.0f - u);
}

/// A point on the unit circle at the full-turn angle of draw u.
inline void CirclePoint(float u, float& x, float& y)
{
    // A draw of 0.25 gives three quarters of a turn, the point (0, −1).
    const float phi = (1.0f - u) * kTwoPi;
    x = std::cos(phi);
    y = std::sin(phi);
}

// The result reports replaced non-finite values alone: an angle of 120 is silently clamped to 90
// and returns false.
bool ClampNonFinite(float& value, float fallback, float low, float high)
{
    const bool replaced = ReplaceNonFinite(value, fallback);
    value = std::clamp(value, low, high);
    return replaced;
}

/// value when above `floor`, else `floor`.
bool AtLeast(float& value, float fallback, float floor)
{
    const bool replaced = ReplaceNonFinite(value, fallback);
    value = value > floor ? value : floor;
    return replaced;
}
} // namespace

bool ShapeModule::CheckConsistency()
{
    // The type indexes no table here but selects cases, and its clamp, like the placement mode's,
    // does not count as a replacement.
    type = std::clamp<int32_t>(type, 0, kShapeTypeCount - 1);
    placementMode = std::clamp<int32_t>(placementMode, kMeshPlacementVertex, kMeshPlacementTriangle);
    bool replaced = ClampNonFinite(angle, 25.0f, 0.0f, 90.0f);
    // The call stands before `|| replaced` so that it runs each time. The other way round, the
    // first replaced value would short-circuit the remaining checks.
    replaced = AtLeast(radius, 1.0f, 0.01f) || replaced;
    replaced = AtLeast(length, 5.0f, 0.0f) || replaced;
    replaced = AtLeast(boxX, 1.0f, 0.0f) || replaced;
    replaced = AtLeast(boxY, 1.0f, 0.0f) || replaced;
    replaced = AtLeast(boxZ, 1.0f, 0.0f) || replaced;
    replaced = ClampNonFinite(arc, 360.0f, 0.0f, 360.0f) || replaced;
    replaced = ReplaceNonFinite(m_MeshNormalOffset, 0.0f) || replaced;
    // Without a resolved mesh the upper limit is unknown, so the index waits for the clamp in
    // ResolveMesh.
    if (m_CachedMesh != nullptr)
        m_MeshMaterialIndex = std::clamp<int32_t>(m_MeshMaterialIndex, 0,
                                                  std::max<int32_t>(int32_t(m_CachedMesh->GetSubMeshCount()) - 1, 0));
    return replaced;
}

// Writes the point p and direction d in shape space. The direction may have any length, as Finish
// normalizes it. The number and order of the draws are part of the result: moving one changes
// every later placement from the same random state.
bool ShapeModule::PlaceAnalytic(Vector3f& p, Vector3f& d, bool& finishRandom)
{
    const float a = angle * kTwoPi / 360.0f;
    const float sA = std::sin(a), cA = std::cos(a);
    const float r = radius;
    // Finish replaces the direction by a random one when this is set; the cone base turns it off
    // again below.
    finishRandom = randomDirection;
    auto sphere = [&](bool volume, bool upper)
    {
        // Equal slices of height cover equal areas of a sphere, so an even z with an even angle
        // spreads points evenly over the surface.
        const float z = 1.0f - 2.0f * m_Random.NextFloat();
        float cx, cy;
        CirclePoint(m_Random.NextFloat(), cx, cy);
        // The cube root evens out the density, as half the radius encloses an eighth of the
        // volume: a draw of 0.125 gives 0.5. Surface shapes skip this draw.
        const float k = volume ? std::pow(m_Random.NextFloat(), 0.33333334f) : 1.0f;
        // Rounding could push 1 − z² just below zero, and the square root would then be NaN.
        const float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
        p = Vector3f{s * cx, s * cy, z} * (r * k);
        if (upper)
            p.z = std::fabs(p.z);
        // The direction points from the centre through the particle.
        d = p;
    };
    // A point of the unit disc: the angle's draw, then √(1 − u) of the next as its distance.
    auto disc = [&](float& qx, float& qy)
    {
        CirclePoint(m_Random.NextFloat(), qx, qy);
        // The root keeps the area density even: a draw of 0.75 gives distance 0.5, whose circle
        // holds a quarter of the area.
        const float k = std::sqrt(1.0f - m_Random.NextFloat());
        qx *= k;
        qy *= k;
    };
    auto rim = [&](float u, float& qx, float& qy)
    {
        CirclePoint(u, qx, qy);
        const float l = std::sqrt(qx * qx + qy * qy);
        if (l > 1e-5f)
        {
            qx /= l;
            qy /= l;
        }
        else
            qx = qy = 0.0f;
    };
    switch (type)
    {
    case kShapeSphere:
        sphere(true, false);
        return true;
    case kShapeSphereSurface:
        sphere(false, false);
        return true;
    case kShapeHemisphere:
        sphere(true, true);
        return true;
    case kShapeHemisphereSurface:
        sphere(false, true);
        return true;
    case kShapeConeBase:
    case kShapeConeBaseEdge:
    {
        float qx, qy;
        if (type == kShapeConeBase)
            disc(qx, qy);
        else
            rim(m_Random.NextFloat(), qx, qy);
        p = Vector3f{r * qx, r * qy, 0.0f};
        float ex = qx, ey = qy;
        // A random direction on the cone base is a second disc point used as the lean, so it stays
        // inside the cone angle.
        if (randomDirection)
            disc(ex, ey);
        // At 30 degrees a rim point (1, 0) leans to (0.5, 0, 0.866), while the centre point goes
        // straight along Z.
        d = Vector3f{sA * ex, sA * ey, cA};
        // The randomness is already in the lean; a random direction from Finish would leave the
        // cone.
        finishRandom = false;
        return true;
    }
    case kShapeConeVolume:
    case kShapeConeVolumeEdge:
    {
        float qx, qy;
        if (type == kShapeConeVolume)
            disc(qx, qy);
        else
            rim(m_Random.NextFloat(), qx, qy);
        d = Vector3f{sA * qx, sA * qy, cA};
        const float along = length * m_Random.NextFloat();
        // Inner points have a direction shorter than 1, so dividing by its length makes `along` a
        // true distance on the slanted path.
        const float l = Magnitude(d);
        p = Vector3f{r * qx, r * qy, 0.0f};
        if (l > 1e-5f)
            p += d * (along / l);
        return true;
    }
    case kShapeBox:
    {
        const float hx = boxX * 0.5f, hy = boxY * 0.5f, hz = boxZ * 0.5f;
        const float ux = m_Random.NextFloat(), uy = m_Random.NextFloat(), uz = m_Random.NextFloat();
        // Each axis is half × (1 − 2u): a width of 2 and a draw of 0.25 give 0.5.
        p = Vector3f{hx * (1.0f - ux) - hx * ux, hy * (1.0f - uy) - hy * uy, hz * (1.0f - uz) - hz * uz};
        d = Vector3f{0.0f, 0.0f, 1.0f};
        return true;
    }
    case kShapeCircle:
    case kShapeCircleEdge:
    {
        // The angle is drawn before the radius. An arc of 90 degrees and a draw of 0.5 give 45
        // degrees.
        const float theta = (1.0f - m_Random.NextFloat()) * arc * kTwoPi / 360.0f;
        // The radius is drawn linearly, without the root used by the disc, so particles lie denser
        // towards the centre.
        const float rho = type == kShapeCircle ? Range(0.00001f, r, m_Random.NextFloat()) : r;
        p = d = Vector3f{rho * std::cos(theta), rho * std::sin(theta), 0.0f};
        return true;
    }
    case kShapeEdge:
    {
        const float u = m_Random.NextFloat();
        p = Vector3f{r * (1.0f - u) - r * u, 0.0f, 0.0f};
        d = Vector3f{0.0f, 1.0f, 0.0f};
        return true;
    }
    default:
        // The mesh shapes need a resolved mesh; unknown types place nothing.
        return false;
    }
}

void ShapeModule::Finish(ParticleSystemParticles& particles, size_t i, Vector3f p, Vector3f d, bool random,
                         const Matrix4x4f& emitter, const Vector3f& scale, bool wantAxis)
{
    // Replaces the shape's direction by an even one over the whole sphere, using two more draws.
    if (random)
    {
        const float z = 1.0f - 2.0f * m_Random.NextFloat();
        float cx, cy;
        CirclePoint(m_Random.NextFloat(), cx, cy);
        const float s = std::sqrt(std::max(1.0f - z * z, 0.0f));
        d = Vector3f{s * cx, s * cy, z};
    }
    const float l = Magnitude(d);
    // A direction too short to normalize becomes zero, and the velocity below becomes zero with
    // it.
    d = l > 1e-5f ? d / l : Vector3f{};
    // The scale stretches the position alone; the direction, and so the speed, is not scaled.
    p = Vector3f{p.x * scale.x, p.y * scale.y, p.z * scale.z};
    const Vector3f turned = emitter.MultiplyVector3(p);
    // The offset is added to the position the particle already has.
    particles.position[i] += turned;
    // The start velocity supplies just its length: (0, 0, 5) with direction (1, 0, 0) becomes 5
    // along X before the emitter's matrix. It must be set before this call.
    particles.velocity[i] = emitter.MultiplyVector3(d * Magnitude(particles.velocity[i]));
    if (particles.usesAxisOfRotation && wantAxis)
    {
        // This axis is at right angles to the direction and lies in the XY plane. It vanishes for
        // a direction along Z, so the turned position is tried next and the Y axis last, which
        // keeps Normalize from getting a near-zero vector.
        Vector3f axis{-d.y, d.x, 0.0f};
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Vector3f{-turned.y, turned.x, 0.0f};
        if (SqrMagnitude(axis) <= 0.01f)
            axis = Vector3f{0.0f, 1.0f, 0.0f};
        particles.axisOfRotation[i] = Normalize(axis);
    }
}

void ShapeModule::Start(ParticleSystemParticles& particles, const Matrix4x4f& emitter, const Vector3f& scale,
                        size_t first, bool wantAxis)
{
    if (IsMeshShape())
    {
        StartOnMesh(particles, emitter, scale, first, wantAxis);
        return;
    }
    for (size_t i = first; i < particles.GetCount(); ++i)
    {
        Vector3f p, d;
        bool finishRandom = false;
        // The type is the same for the whole batch, so the first refusal ends the loop with no
        // particle touched.
        if (!PlaceAnalytic(p, d, finishRandom))
            return;
        Finish(particles, i, p, d, finishRandom, emitter, scale, wantAxis);
    }
}

void ShapeModule::GetBounds(Vector3f& boundsMin, Vector3f& boundsMax, const Vector3f& scale, float minSpeed,
                            float maxSpeed) const
{
    const float a = angle * kTwoPi / 360.0f;
    const float sA = std::sin(a), cA = std::cos(a);
    const float r = radius;
    // A type with no case below keeps the caller's box as its starting shape.
    Vector3f low = boundsMin, high = boundsMax;
    switch (type)
    {
    case kShapeSphere:
    case kShapeSphereSurface:
        low = Vector3f{-r, -r, -r}, high = Vector3f{r, r, r};
        break;
    case kShapeHemisphere:
    case kShapeHemisphereSurface:
        low = Vector3f{-r, -r, 0.0f}, high = Vector3f{r, r, r};
        break;
    case kShapeConeBase:
    case kShapeConeBaseEdge:
        low = Vector3f{-r, -r, 0.0f}, high = Vector3f{r, r, 0.0f};
        break;
    case kShapeBox:
        // The comma orders the two assignments, so low mirrors the new high.
        high = Vector3f{boxX * 0.5f, boxY * 0.5f, boxZ * 0.5f}, low = high * -1.0f;
        break;
    case kShapeConeVolume:
    case kShapeConeVolumeEdge:
    {
        // The far end of the cone is the widest: radius 1, length 4 and 30 degrees reach 1 + 4 ×
        // 0.5 = 3 sideways and about 3.46 along Z.
        const float reach = r + length * sA;
        low = Vector3f{-reach, -reach, 0.0f}, high = Vector3f{reach, reach, length * cA};
        break;
    }
    case kShapeCircle:
    case kShapeCircleEdge:
        // The flat shapes get a small thickness so that the box is not empty along their missing
        // axes.
        low = Vector3f{-r, -r, -0.1f}, high = Vector3f{r, r, 0.1f};
        break;
    case kShapeEdge:
        low = Vector3f{-r, -0.1f, -0.1f}, high = Vector3f{r, 0.1f, 0.1f};
        break;
    case kShapeMeshAsset:
    case kShapeMeshRendererMesh:
    case kShapeSkinnedMeshRendererMesh:
        low = m_MeshBounds.m_Center - m_MeshBounds.m_Extent;
        high = m_MeshBounds.m_Center + m_MeshBounds.m_Extent;
        break;
    default:
        break;
    }
    low = Vector3f{low.x * scale.x, low.y * scale.y, low.z * scale.z};
    high = Vector3f{high.x * scale.x, high.y * scale.y, high.z * scale.z};

    const float inf = std::numeric_limits<float>::infinity();
    Vector3f dMin{-1.0f, -1.0f, -1.0f}, dMax{1.0f, 1.0f, 1.0f};
    const bool cone = type == kShapeConeBase || type == kShapeConeBaseEdge;
    if (randomDirection)
    {
        // PlaceAnalytic keeps the cone base's random directions inside the cone, so its tighter
        // range holds here too.
        if (cone)
            dMin = Vector3f{-sA, -sA, 0.0f}, dMax = Vector3f{sA, sA, 1.0f};
        else
        {
            // With directions over the whole sphere a speed's sign makes no difference, so the
            // magnitudes are used.
            minSpeed = std::fabs(minSpeed);
            maxSpeed = std::fabs(maxSpeed);
        }
    }
    else
    {
        switch (type)
        {
        case kShapeHemisphere:
        case kShapeHemisphereSurface:
            // Hemisphere points have z ≥ 0 and the direction is the point itself, so it doesn't
            // lean below the base.
            dMin.z = 0.0f;
            break;
        case kShapeConeBase:
        case kShapeConeBaseEdge:
        case kShapeConeVolume:
        case kShapeConeVolumeEdge:
            dMin = Vector3f{-sA, -sA, 0.0f}, dMax = Vector3f{sA, sA, 1.0f};
            break;
        case kShapeBox:
            dMin = Vector3f{}, dMax = Vector3f{0.0f, 0.0f, 1.0f};
            break;
        case kShapeEdge:
            dMin = Vector3f{}, dMax = Vector3f{0.0f, 1.0f, 0.0f};
            break;
        default:
            if (type < 0 || type >= kShapeTypeCount)
                dMin = Vector3f{inf, inf, inf}, dMax = Vector3f{-inf, -inf, -inf};
            break;
        }
    }
    const float lows[3] = {low.x, low.y, low.z}, highs[3] = {high.x, high.y, high.z};
    const float dl[3] = {dMin.x, dMin.y, dMin.z}, dh[3] = {dMax.x, dMax.y, dMax.z};
    float outLow[3], outHigh[3];
    for (int k = 0; k < 3; ++k)
    {
        // The box grows by the travel at top speed over one time unit: an edge at −1 with
        // direction −1 and speed 5 moves to −6. The outer minimum keeps directions that point
        // inwards from shrinking the shape's own box.
        float lo = std::min(lows[k], lows[k] + dl[k] * maxSpeed);
        float hi = std::max(highs[k], highs[k] + dh[k] * maxSpeed);
        lo = std::min({lo, dh[k] * minSpeed, dl[k] * minSpeed});
        hi = std::max({hi, dh[k] * minSpeed, dl[k] * minSpeed});
        outLow[k] = lo;
        outHigh[k] = hi;
    }
    boundsMin = Vector3f{outLow[0], outLow[1], outLow[2]};
    boundsMax = Vector3f{outHigh[0], outHigh[1], outHigh[2]};
}
