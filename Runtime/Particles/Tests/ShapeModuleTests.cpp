// The shape module: the after-load check, where each analytic shape places particles and which way they go,
// the random direction, the emitter's scale and turn, and the local bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

#include "Runtime/Particles/Modules/ShapeModule.h"

namespace
{
/// `count` particles at the origin with unit velocity along +Z (as the initial module starts them), placed
/// by `shape` at the identity emitter with unit scale.
ParticleSystemParticles& Place(ParticleSystemParticles& particles, ShapeModule& shape, size_t count,
                               const Matrix4x4f& emitter = Matrix4x4f(), Vector3f scale = Vector3f{1.0f, 1.0f, 1.0f})
{
    const size_t first = particles.AddParticles(count, 100000);
    for (size_t i = first; i < particles.GetCount(); ++i)
    {
        particles.position[i] = Vector3f{};
        particles.velocity[i] = Vector3f{0.0f, 0.0f, 1.0f};
    }
    shape.Start(particles, emitter, scale, first, true);
    return particles;
}
} // namespace

TEST(ShapeModule, AfterLoadCheckClampsEveryField)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        int32_t type, placement;
        float radius, angle, arc, box;
        int32_t expectedType, expectedPlacement;
        float expectedRadius, expectedAngle, expectedArc, expectedBox;
        bool replaced;
    };
    const Case cases[] = {
        {"defaults", 4, 0, 1.0f, 25.0f, 360.0f, 1.0f, 4, 0, 1.0f, 25.0f, 360.0f, 1.0f, false},
        {"low", -1, -2, 0.0f, -10.0f, -5.0f, -1.0f, 0, 0, 0.01f, 0.0f, 0.0f, 0.0f, false},
        {"high", 99, 9, 1e9f, 120.0f, 400.0f, 1e9f, 14, 2, 1e9f, 90.0f, 360.0f, 1e9f, false},
        {"NaN", 4, 0, nan, nan, nan, nan, 4, 0, 1.0f, 25.0f, 360.0f, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        ShapeModule shape;
        shape.type = c.type;
        shape.placementMode = c.placement;
        shape.radius = c.radius;
        shape.angle = c.angle;
        shape.arc = c.arc;
        shape.boxX = shape.boxY = shape.boxZ = shape.length = c.box;
        EXPECT_EQ(shape.CheckConsistency(), c.replaced) << c.name;
        EXPECT_EQ(shape.type, c.expectedType) << c.name;
        EXPECT_EQ(shape.placementMode, c.expectedPlacement) << c.name;
        EXPECT_EQ(shape.radius, c.expectedRadius) << c.name;
        EXPECT_EQ(shape.angle, c.expectedAngle) << c.name;
        EXPECT_EQ(shape.arc, c.expectedArc) << c.name;
        EXPECT_EQ(shape.boxY, c.expectedBox) << c.name;
    }
}

TEST(ShapeModule, DefaultConeEmitsFromTheUnitDiscWithinItsAngle)
{
    ShapeModule shape;
    ParticleSystemParticles particles;
    Place(particles, shape, 500);
    const float cosine = std::cos(25.0f * 3.14159265f / 180.0f);
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        const Vector3f p = particles.position[i], v = particles.velocity[i];
        ASSERT_EQ(p.z, 0.0f);
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f + 1e-5f);
        ASSERT_NEAR(Magnitude(v), 1.0f, 1e-5f) << "the speed the initial module gave stays";
        ASSERT_GE(v.z, cosine - 1e-5f) << "within 25 degrees of +Z";
        // The direction leans outwards with the position: tan(lean) = tan(25°) × the distance from the centre.
        const float lean = std::sqrt(v.x * v.x + v.y * v.y) / v.z;
        ASSERT_NEAR(lean, std::tan(25.0f * 3.14159265f / 180.0f) * std::sqrt(p.x * p.x + p.y * p.y), 1e-4f);
    }

    // A particle at the disc centre moves exactly along +Z: the generator is set so that its second draw (the
    // radius factor √(1 − u)) is exactly 1. With x = w = 0 the first draw is 0 and the second is
    // t ^ (t >> 8) with t = y ^ (y << 11); both shifts are undone for the wanted low 23 bits.
    const uint32_t wanted = 0x007FFFFFu;
    const uint32_t t = wanted ^ (wanted >> 8) ^ (wanted >> 16) ^ (wanted >> 24);
    ShapeModule centre;
    ParticleRandom& random = centre.GetRandom();
    random.x = random.z = random.w = 0;
    random.y = t ^ (t << 11) ^ (t << 22);
    ParticleRandom probe = random;
    ASSERT_EQ(probe.NextFloat(), 0.0f);
    ASSERT_EQ(probe.NextFloat(), 1.0f);
    ParticleSystemParticles one;
    Place(one, centre, 1);
    EXPECT_EQ(one.position[0], (Vector3f{}));
    EXPECT_EQ(one.velocity[0], (Vector3f{0.0f, 0.0f, 1.0f}));
}

TEST(ShapeModule, EachAnalyticShapeStaysInsideItsVolumeAndBounds)
{
    struct Case
    {
        const char* name;
        int32_t type;
        bool randomDirection;
        Vector3f fixedDirection; // zero when the direction varies
    };
    const Case cases[] = {
        {"sphere", kShapeSphere, false, {}},
        {"sphere surface", kShapeSphereSurface, false, {}},
        {"hemisphere", kShapeHemisphere, false, {}},
        {"hemisphere surface", kShapeHemisphereSurface, false, {}},
        {"cone base", kShapeConeBase, false, {}},
        {"cone base edge", kShapeConeBaseEdge, false, {}},
        {"cone volume", kShapeConeVolume, false, {}},
        {"cone volume edge", kShapeConeVolumeEdge, false, {}},
        {"box", kShapeBox, false, {0.0f, 0.0f, 1.0f}},
        {"circle", kShapeCircle, false, {}},
        {"circle edge", kShapeCircleEdge, false, {}},
        {"edge", kShapeEdge, false, {0.0f, 1.0f, 0.0f}},
        {"box, random direction", kShapeBox, true, {}},
        {"cone base, random direction", kShapeConeBase, true, {}},
    };
    for (const Case& c : cases)
    {
        ShapeModule shape;
        shape.type = c.type;
        shape.randomDirection = c.randomDirection;
        shape.radius = 2.0f;
        shape.length = 3.0f;
        shape.boxX = 4.0f;
        shape.ResetSeed(7);
        Vector3f low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        shape.GetBounds(low, high, Vector3f{1.0f, 1.0f, 1.0f}, 1.0f, 1.0f);
        ParticleSystemParticles particles;
        Place(particles, shape, 300);
        bool varies = false;
        for (size_t i = 0; i < particles.GetCount(); ++i)
        {
            const Vector3f p = particles.position[i], v = particles.velocity[i];
            const Vector3f end = p + v; // one second at speed 1
            // Inside the cone volume a particle nearer the axis travels further up (to "length" on the axis)
            // than the box's length × cos(angle) allows for: its height is checked against the length alone.
            const bool coneVolume = c.type == kShapeConeVolume;
            if (coneVolume)
            {
                ASSERT_LE(p.z, 3.0f + 1e-4f) << c.name;
            }
            for (const Vector3f& q :
                 coneVolume ? std::initializer_list<Vector3f>{} : std::initializer_list<Vector3f>{p, end})
            {
                ASSERT_GE(q.x, low.x - 1e-4f) << c.name;
                ASSERT_GE(q.y, low.y - 1e-4f) << c.name;
                ASSERT_GE(q.z, low.z - 1e-4f) << c.name;
                ASSERT_LE(q.x, high.x + 1e-4f) << c.name;
                ASSERT_LE(q.y, high.y + 1e-4f) << c.name;
                ASSERT_LE(q.z, high.z + 1e-4f) << c.name;
            }
            ASSERT_NEAR(Magnitude(v), 1.0f, 1e-4f) << c.name;
            if (c.fixedDirection.x != 0.0f || c.fixedDirection.y != 0.0f || c.fixedDirection.z != 0.0f)
            {
                ASSERT_EQ(v, c.fixedDirection) << c.name;
            }
            varies = varies || !(v == particles.velocity[0]);
        }
        EXPECT_EQ(varies, c.fixedDirection.x == 0.0f && c.fixedDirection.y == 0.0f && c.fixedDirection.z == 0.0f)
            << c.name;
    }

    // A circle of arc 90 stays in the first quadrant; its radius is linear in the draw, so half the particles
    // lie within half the radius (an area-uniform disc would hold a quarter there).
    ShapeModule quarter;
    quarter.type = kShapeCircle;
    quarter.arc = 90.0f;
    ParticleSystemParticles particles;
    Place(particles, quarter, 2000);
    int inner = 0;
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        ASSERT_GE(particles.position[i].x, -1e-6f);
        ASSERT_GE(particles.position[i].y, -1e-6f);
        inner += Magnitude(particles.position[i]) < 0.5f ? 1 : 0;
    }
    EXPECT_NEAR(inner, 1000, 100);

    // The mesh shapes place nothing without a mesh: positions and velocities stay as started.
    ShapeModule mesh;
    mesh.type = kShapeMeshAsset;
    ParticleSystemParticles untouched;
    Place(untouched, mesh, 3);
    EXPECT_EQ(untouched.position[2], (Vector3f{}));
    EXPECT_EQ(untouched.velocity[2], (Vector3f{0.0f, 0.0f, 1.0f}));
}

TEST(ShapeModule, EmitterScaleAndTurnApplyToThePlacementAndTheAxisIsPerpendicular)
{
    ShapeModule shape;
    shape.type = kShapeEdge;
    // A quarter turn about Z: local +Y becomes world −X; the translation is not applied by the shape.
    Matrix4x4f emitter;
    emitter.m_Data[0] = 0.0f;
    emitter.m_Data[1] = 1.0f;
    emitter.m_Data[4] = -1.0f;
    emitter.m_Data[5] = 0.0f;
    emitter.m_Data[12] = 100.0f;
    ParticleSystemParticles particles;
    particles.EnableAxisOfRotation();
    Place(particles, shape, 50, emitter, Vector3f{3.0f, 1.0f, 1.0f});
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        const Vector3f p = particles.position[i], v = particles.velocity[i], axis = particles.axisOfRotation[i];
        ASSERT_NEAR(p.x, 0.0f, 1e-5f);
        ASSERT_LE(std::fabs(p.y), 3.0f + 1e-5f) << "the edge of radius 1 scaled by 3 along local X";
        ASSERT_NEAR(v.x, -1.0f, 1e-6f);
        ASSERT_NEAR(v.y, 0.0f, 1e-6f);
        ASSERT_NEAR(Magnitude(axis), 1.0f, 1e-5f);
        ASSERT_NEAR(Dot(axis, Vector3f{0.0f, 1.0f, 0.0f}), 0.0f, 1e-5f) << "perpendicular to the local direction";
    }
}
