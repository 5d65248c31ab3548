// The per-particle modules' effect on particle data: the speed limit with its dampening, the colour and size
// factors of drawn particles, forces (per step, in closed form and as bounds), wind, the inherited emitter
// velocity, angular velocities, the velocity over life and the texture-sheet position; the frame's wind records
// made from the scene's wind zones; and the system running them in its step and for drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Meshes/Wind/WindZones.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/ColorModules.h"
#include "Runtime/Particles/Modules/ForceModules.h"
#include "Runtime/Particles/Modules/InheritVelocityModule.h"
#include "Runtime/Particles/Modules/RotationModules.h"
#include "Runtime/Particles/Modules/SizeModules.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Tests/ParticleSystemTestSupport.h"

using ParticleSystemTests::FillParticles;
using ParticleSystemTests::ParticleSystemFixture;
using ParticleSystemTests::SetConstant;

namespace
{
/// A linear curve from `from` at 0 to `to` at 1, with its fast forms.
void SetLinear(MinMaxCurve& curve, float from, float to)
{
    // The curve state selects `maxCurve` as the source of values, and scalar 1 leaves those values
    // unscaled, so `from` and `to` are what a module reads at the two ends.
    curve.minMaxState = kMinMaxCurveCurve;
    curve.scalar = 1.0f;
    curve.maxCurve.GetKeys().clear();
    Keyframe start(0.0f, from), end(1.0f, to);
    // The keys lie one unit of time apart, so the slope of the straight line is simply `to -
    // from`. With the same tangent at both ends the cubic between the keys collapses to that line:
    // from 1 to 0 the slope is -1 and the value at 0.5 is 0.5.
    start.outSlope = start.inSlope = end.inSlope = end.outSlope = to - from;
    curve.maxCurve.GetKeys().push_back(start);
    curve.maxCurve.GetKeys().push_back(end);
    // The keys were edited directly in the container, so the cached segment has to be dropped
    // before the fast form is built from them.
    curve.maxCurve.InvalidateCache();
    curve.isOptimized = curve.BuildCurves(1.0f);
}

/// A two-key gradient from colour `from` to `to`, alpha 255 to `toAlpha`.
void SetGradient(MinMaxGradient& gradient, ColorRGBA32 from, ColorRGBA32 to)
{
    gradient.minMaxState = kMinMaxGradientGradient;
    GradientNEW& g = gradient.maxGradient;
    g.m_NumColorKeys = 2;
    g.m_NumAlphaKeys = 2;
    // Colour and alpha keys share these entries: the alpha of `from` and `to` is the alpha ramp,
    // and the two time arrays are set alike so that both ramps span the same stretch.
    g.m_Keys[0] = from;
    g.m_Keys[1] = to;
    // Gradient times are whole numbers, with 0 as the start of the gradient and 65535 as its end.
    g.m_ColorTimes[0] = g.m_AlphaTimes[0] = 0;
    g.m_ColorTimes[1] = g.m_AlphaTimes[1] = 65535;
}

// Snaps each component to a multiple of `step` so that an exact vector comparison ignores rounding
// noise well below the step: 2.99998 becomes 3 at the default step. Use it on computed results;
// values the code merely copies can be compared directly.
Vector3f Near(const Vector3f& v, float step = 1e-4f)
{
    return Vector3f{std::round(v.x / step) * step, std::round(v.y / step) * step, std::round(v.z / step) * step};
}

/// A quarter turn about +Y: +Z goes to +X.
Matrix4x4f QuarterTurnAboutY()
{
    Matrix4x4f m;
    // The arguments are the images of the X, Y and Z axes. The inverse therefore takes +X back to
    // +Z, which is what the world-space velocity test further down relies on.
    m.SetAxes(Vector3f{0.0f, 0.0f, -1.0f}, Vector3f{0.0f, 1.0f, 0.0f}, Vector3f{1.0f, 0.0f, 0.0f});
    return m;
}
} // namespace

// Dampening compounds over time: a step keeps (1 - dampen)^(30·dt) of the excess over the limit.
// Results then depend on elapsed time and not on the number of steps, and dampen 1 removes the
// whole excess at any positive step length.
TEST(ParticleModuleUpdate, TheSpeedLimitRemovesItsShareOfTheExcessPerThirtiethOfASecond)
{
    struct Case
    {
        const char* what;
        bool separateAxis;
        float dampen, dt, limit;
        Vector3f velocity, animated, expected;
    };
    // At 1/60 s the exponent is one half, so √0.5 of the excess survives and about 0.293 is
    // removed. Two such steps keep √0.5 · √0.5 = 0.5, the same as one step of 1/30 s.
    const float share60 = 1.0f - std::sqrt(0.5f);
    // In the first case the excess is 10 - 4 = 6, and half of it goes, leaving 7. With an animated
    // share the limit applies to the sum: 5 + 3 = 8 is cut to 6, and the stored velocity becomes 6
    // - 3 = 3. Per axis the sign is kept, so -10 becomes -4, while 2 is under its limit and stays.
    // The case at rest has no direction to scale and must still give zero.
    const Case cases[] = {
        {"half at 1/30 s", false, 0.5f, 1.0f / 30.0f, 4.0f, {0, 0, 10}, {}, {0, 0, 7}},
        {"1/60 s", false, 0.5f, 1.0f / 60.0f, 4.0f, {0, 0, 10}, {}, {0, 0, 10.0f - 6.0f * share60}},
        {"at the limit", false, 1.0f, 0.02f, 4.0f, {0, 4, 0}, {}, {0, 4, 0}},
        {"at rest", false, 1.0f, 0.02f, 4.0f, {}, {}, {}},
        {"animated share", false, 1.0f, 0.02f, 6.0f, {0, 5, 0}, {0, 3, 0}, {0, 3, 0}},
        {"dampen 0", false, 0.0f, 0.02f, 1.0f, {0, 0, 10}, {}, {0, 0, 10}},
        {"zero limit stops", false, 1.0f, 0.02f, 0.0f, {3, 0, 4}, {}, {}},
        {"per axis", true, 1.0f, 0.02f, 4.0f, {-10, 2, 5}, {}, {-4, 2, 4}},
    };
    ParticleSystemReadOnlyState settings;
    ParticleSystemState state;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ClampVelocityModule module;
        module.separateAxis = c.separateAxis;
        module.dampen = c.dampen;
        // Both ways of limiting get the same number, the three axis curves for `separateAxis` and
        // `magnitude` otherwise, so the flag alone decides which applies.
        for (MinMaxCurve* curve : {&module.x, &module.y, &module.z, &module.magnitude})
            SetConstant(*curve, c.limit);
        ParticleSystemParticles particles;
        FillParticles(particles, 1);
        particles.velocity[0] = c.velocity;
        particles.animatedVelocity[0] = c.animated;
        module.Update(settings, state, particles, 0, 1, c.dt);
        EXPECT_EQ(Near(particles.velocity[0]), Near(c.expected));
    }
}

TEST(ParticleModuleUpdate, ColourModulesTintTheDrawnColoursInFixedPointAndKeepTheStoredOnes)
{
    ParticleSystemParticles particles;
    FillParticles(particles, 2);
    std::vector<ColorRGBA32> colours(2, ColorRGBA32{200, 100, 50, 255});

    // A default module has to be neutral: multiplying by white in fixed point must not lose a
    // unit, so 200 stays exactly 200.
    ColorModule white;
    white.Update(particles, colours.data(), 0, 2);
    EXPECT_EQ(colours[1].r, 200);
    EXPECT_EQ(colours[1].a, 255);

    ColorModule black;
    black.gradient.maxColor = ColorRGBA32{0, 0, 0, 0};
    // The range is half open, so 0 to 1 touches the first colour and leaves the second as it was.
    black.Update(particles, colours.data(), 0, 1);
    EXPECT_EQ(colours[0].r + colours[0].g + colours[0].b + colours[0].a, 0);
    EXPECT_EQ(colours[1].r, 200) << "only the range given";

    // Alpha from 255 to 0 over the life: at half life the baked factor is 128 and alpha 255 draws as 127.
    ColorModule fading;
    SetGradient(fading.gradient, ColorRGBA32{255, 255, 255, 255}, ColorRGBA32{255, 255, 255, 0});
    // `lifetime` counts up in percent of the particle's life, 0 at birth and 100 at death, so 50
    // is half life.
    particles.lifetime[1] = 50.0f;
    colours[1] = ColorRGBA32{255, 255, 255, 255};
    fading.Update(particles, colours.data(), 1, 2);
    // Exact division would give 255 × 128 / 255 = 128. Expecting 127 pins the unit that the
    // fixed-point product loses, so a change to rounding shows up here.
    EXPECT_EQ(colours[1].a, 127);
    EXPECT_EQ(colours[1].r, 255);
    EXPECT_EQ(particles.color[1].a, 255) << "the particle's own colour stays";

    // By speed, black at the range's start and white at its end: speed 1 maps to 0, speed 5 to 1.
    ColorBySpeedModule bySpeed;
    SetGradient(bySpeed.gradient, ColorRGBA32{0, 0, 0, 255}, ColorRGBA32{255, 255, 255, 255});
    bySpeed.range = {1.0f, 5.0f};
    particles.velocity[0] = Vector3f{0.0f, 1.0f, 0.0f};
    // The length of (3, 0, 4) is 5, the upper end of the range, so the factor is (5 - 1) / (5 - 1)
    // = 1.
    particles.velocity[1] = Vector3f{3.0f, 0.0f, 4.0f};
    // Starting again from white makes the drawn colour equal to the gradient's factor.
    colours.assign(2, ColorRGBA32{255, 255, 255, 255});
    bySpeed.Update(particles, colours.data(), 0, 2);
    EXPECT_EQ(colours[0].g, 0);
    EXPECT_EQ(colours[0].a, 255);
    EXPECT_EQ(colours[1].g, 255);
}

// The stepped update adds acceleration × dt to the velocity. The closed form instead works out
// velocity and position from a particle's age alone, so the two must agree for the same force and
// the same age.
TEST(ParticleModuleUpdate, ForcesAccelerateInTheirSpaceAndTheirClosedFormMatchesTheSteps)
{
    ParticleSystemReadOnlyState settings;
    ParticleSystemState state;
    ForceModule force;
    SetConstant(force.x, 0.0f);
    SetConstant(force.y, -10.0f);
    SetConstant(force.z, 0.0f);
    ParticleSystemParticles particles;
    FillParticles(particles, 3);
    // 25 steps of 0.02 s make 0.5 s, and -10 × 0.5 = -5. Checking the last of three particles also
    // shows that the whole range is covered.
    for (int step = 0; step < 25; ++step)
        force.Update(settings, state, particles, 0, 3, 0.02f);
    EXPECT_EQ(Near(particles.velocity[2]), (Vector3f{0.0f, -5.0f, 0.0f}));

    // A local force (0, 0, 1) in a world-space system turned a quarter about Y pushes along +X.
    settings.moveWithTransform = false;
    state.localToWorld = QuarterTurnAboutY();
    // The two matrices are separate fields with nothing here to keep them in step, so the inverse
    // has to be renewed whenever `localToWorld` is set by hand.
    InvertMatrix4x4Affine(state.localToWorld, state.worldToLocal);
    SetConstant(force.y, 0.0f);
    SetConstant(force.z, 1.0f);
    // Refilling puts the particle back at rest, so the velocity after a one-second step is the
    // acceleration itself.
    FillParticles(particles, 1);
    force.Update(settings, state, particles, 0, 1, 1.0f);
    EXPECT_EQ(Near(particles.velocity[0]), (Vector3f{1.0f, 0.0f, 0.0f}));

    // Closed form: a constant (0, 2, 0) over half of a 4 s life adds 4 to the speed and 4 to the height.
    settings.moveWithTransform = true;
    SetConstant(force.y, 2.0f);
    SetConstant(force.z, 0.0f);
    FillParticles(particles, 1);
    // An inverse life of 0.25 means 4 s, and 50 percent of that is an age of 2 s. The speed is 2 ×
    // 2 = 4 and the height ½ × 2 × 2² = 4.
    particles.invStartLifetime[0] = 0.25f;
    particles.lifetime[0] = 50.0f;
    force.UpdateProcedural(settings, state, particles);
    EXPECT_EQ(Near(particles.velocity[0]), (Vector3f{0.0f, 4.0f, 0.0f}));
    EXPECT_EQ(Near(particles.position[0]), (Vector3f{0.0f, 4.0f, 0.0f}));

    // A force rising linearly over the life: the closed form lands where fine steps land.
    SetLinear(force.y, 0.0f, 6.0f);
    ParticleSystemParticles stepped, closed;
    FillParticles(stepped, 1);
    FillParticles(closed, 1);
    // The life is 2 s, so the force at age t is 3t. At the 1.5 s reached below, the speed is 1.5
    // t² = 3.375 and the height 0.5 t³ = 1.6875.
    stepped.invStartLifetime[0] = closed.invStartLifetime[0] = 0.5f;
    const float dt = 0.001f;
    for (int step = 0; step < 1500; ++step)
    {
        // The order matters: the force is sampled at the age the step starts with, the position
        // then uses the new velocity, and the age advances last. The error of such steps shrinks
        // with dt, and at 1 ms it stays within the 0.01 allowed below.
        force.Update(settings, state, stepped, 0, 1, dt);
        stepped.position[0] += stepped.velocity[0] * dt;
        stepped.lifetime[0] += dt * 100.0f * stepped.invStartLifetime[0];
    }
    // Copying the summed age, and not writing 75, gives both particles the same age even though
    // 1500 float additions drift a little.
    closed.lifetime[0] = stepped.lifetime[0];
    force.UpdateProcedural(settings, state, closed);
    EXPECT_NEAR(closed.velocity[0].y, stepped.velocity[0].y, 0.01f);
    EXPECT_NEAR(closed.position[0].y, stepped.position[0].y, 0.01f);

    // Bounds over 2 s: the constant force moves a particle by ½·a·T² at most.
    ForceModule lifting;
    SetConstant(lifting.x, 0.0f);
    SetConstant(lifting.y, 2.0f);
    SetConstant(lifting.z, 0.0f);
    Vector3f low, high;
    // ½ × 2 × 2² = 4 upwards. The lower bound stays at zero because a particle that has just been
    // born has not moved yet.
    lifting.GetBounds(low, high, state.worldToLocal, 2.0f);
    EXPECT_EQ(Near(high), (Vector3f{0.0f, 4.0f, 0.0f}));
    EXPECT_EQ(Near(low), (Vector3f{}));
}

TEST(ParticleModuleUpdate, WindPushesAlongDirectionalZonesAndPullsTowardsSphericalOnesItReaches)
{
    ParticleSystemReadOnlyState settings;
    ParticleSystemState state;
    // The module tests a spherical zone against this box, so the box has to enclose the three
    // particles placed below for the first zone to count.
    state.boundsMin = Vector3f{-1.0f, -1.0f, -1.0f};
    state.boundsMax = Vector3f{11.0f, 1.0f, 1.0f};
    ExternalForcesModule module;
    ParticleSystemParticles particles;
    FillParticles(particles, 3);
    particles.position[1] = Vector3f{5.0f, 0.0f, 0.0f};
    particles.position[2] = Vector3f{10.0f, 0.0f, 0.0f};

    // The zone keeps its default position at the origin, where the first particle sits as well.
    WindRecord sphere;
    sphere.mode = WindRecord::kSpherical;
    sphere.radius = 10.0f;
    sphere.strength = 2.0f;
    module.Update(settings, state, &sphere, 1, particles, 0, 3, 0.5f);
    EXPECT_EQ(Near(particles.velocity[0]), (Vector3f{})) << "at the centre: no direction";
    // The pull falls off with the square of the distance: 1 - (5 / 10)² = 0.75. Times strength 2
    // and 0.5 s that is 0.75 towards the centre, hence negative X. At the radius the factor is 1 -
    // 1 = 0.
    EXPECT_EQ(Near(particles.velocity[1]), (Vector3f{-0.75f, 0.0f, 0.0f})) << "halfway: three quarters";
    EXPECT_EQ(Near(particles.velocity[2]), (Vector3f{})) << "at the radius: nothing";

    // A zone whose sphere misses the system's box is skipped.
    WindRecord far = sphere;
    // The zone's sphere reaches down to y = 40 while the box ends at y = 1. The velocity left by
    // the previous call must therefore come through unchanged.
    far.position = Vector3f{0.0f, 50.0f, 0.0f};
    module.Update(settings, state, &far, 1, particles, 0, 3, 0.5f);
    EXPECT_EQ(Near(particles.velocity[1]), (Vector3f{-0.75f, 0.0f, 0.0f}));

    WindRecord directional;
    // The direction is used with its length, not normalised: 2 × 3 × 0.5 s = 3. The length of a
    // zone's forward axis thus acts as a second strength.
    directional.direction = Vector3f{0.0f, 0.0f, 2.0f};
    directional.strength = 3.0f;
    FillParticles(particles, 1);
    module.Update(settings, state, &directional, 1, particles, 0, 1, 0.5f);
    EXPECT_EQ(Near(particles.velocity[0]), (Vector3f{0.0f, 0.0f, 3.0f}));
    module.multiplier = 0.0f;
    module.Update(settings, state, &directional, 1, particles, 0, 1, 0.5f);
    EXPECT_EQ(Near(particles.velocity[0]), (Vector3f{0.0f, 0.0f, 3.0f})) << "multiplier 0 cancels every wind";
    // With a count of zero the record pointer may be null, so the module must not read it.
    module.Update(settings, state, nullptr, 0, particles, 0, 1, 0.5f);
    EXPECT_EQ(Near(particles.velocity[0]), (Vector3f{0.0f, 0.0f, 3.0f})) << "no zones";
}

// The module writes its share into `animatedVelocity`, not `velocity`. In local space the
// particles already move with the transform, so adding the emitter's velocity there would count it
// twice.
TEST(ParticleModuleUpdate, InheritedVelocityFollowsTheEmitterInWorldSpaceOnly)
{
    ParticleSystemReadOnlyState settings;
    ParticleSystemState state;
    state.emitterVelocity = Vector3f{4.0f, 0.0f, 0.0f};
    InheritVelocityModule module;
    module.m_Mode = InheritVelocityModule::kCurrent;
    SetConstant(module.m_Curve, 1.0f);
    ParticleSystemParticles particles;
    FillParticles(particles, 2);
    module.Update(settings, state, particles, 0, 2);
    EXPECT_EQ(particles.animatedVelocity[1], (Vector3f{})) << "a local-space system ignores the module";

    settings.moveWithTransform = false;
    module.Update(settings, state, particles, 0, 2);
    EXPECT_EQ(particles.animatedVelocity[1], (Vector3f{4.0f, 0.0f, 0.0f}));

    // Mode initial with a constant share works at birth only.
    module.m_Mode = InheritVelocityModule::kInitial;
    FillParticles(particles, 2);
    module.Update(settings, state, particles, 0, 2);
    EXPECT_EQ(particles.animatedVelocity[0], (Vector3f{}));

    // Falling from 1 to 0 over the life, applied to the birth-time velocity, whatever the emitter does now.
    SetLinear(module.m_Curve, 1.0f, 0.0f);
    // The per-particle emitter velocity is an optional array, and it has to be enabled before the
    // next line writes to it.
    particles.EnableEmitterVelocity();
    particles.emitterVelocity[0] = particles.emitterVelocity[1] = Vector3f{0.0f, 2.0f, 0.0f};
    // The first particle is at age 0 and takes a share of 1, the second at 100 percent takes 0.
    // The state's emitter velocity is still (4, 0, 0), so the result (0, 2, 0) shows that the
    // stored birth velocity was used.
    particles.lifetime[1] = 100.0f;
    module.Update(settings, state, particles, 0, 2);
    EXPECT_EQ(Near(particles.animatedVelocity[0]), (Vector3f{0.0f, 2.0f, 0.0f}));
    EXPECT_EQ(Near(particles.animatedVelocity[1]), (Vector3f{}));
}

TEST(ParticleModuleUpdate, AngularVelocitiesTakeTheParticlesRotationSignAndTheClosedFormIntegratesThem)
{
    ParticleSystemParticles particles;
    FillParticles(particles, 8);
    // Rotational speeds and the extra rotation axes are optional arrays. Enabling them is what
    // lets the module write its results at all.
    particles.EnableRotationalSpeed();
    particles.Enable3DRotation();
    RotationModule module;
    SetConstant(module.curve, 3.0f);
    SetConstant(module.x, 5.0f);
    // The last argument is the direction randomness: 1 turns the sign of all eight particles and 0
    // of none.
    module.Update(particles, 0, 8, 1.0f);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(particles.rotationalSpeed[i], -3.0f) << "direction randomness 1: every particle backwards";
        EXPECT_EQ(particles.rotationalSpeedX[i], 0.0f) << "without separate axes X is left alone";
    }
    FillParticles(particles, 8);
    module.separateAxes = true;
    // The speeds were cleared by the refill, so the curve values 3 and 5 appear unchanged with
    // randomness 0.
    module.Update(particles, 0, 8, 0.0f);
    EXPECT_EQ(particles.rotationalSpeed[3], 3.0f);
    EXPECT_EQ(particles.rotationalSpeedX[3], 5.0f);
    EXPECT_EQ(particles.rotationalSpeedY[3], 1.0f) << "the default curve";

    // Without rotational speeds the update writes nothing.
    ParticleSystemParticles plain;
    FillParticles(plain, 1);
    module.Update(plain, 0, 1, 0.0f);

    // Closed form: 2 rad/s over half of a 3 s life turns by 3 rad.
    module.separateAxes = false;
    SetConstant(module.curve, 2.0f);
    FillParticles(particles, 2);
    // Half of a 3 s life is 1.5 s, and 2 rad/s × 1.5 s = 3 rad. The closed form writes the angle
    // itself, not a speed.
    particles.invStartLifetime[0] = particles.invStartLifetime[1] = 1.0f / 3.0f;
    particles.lifetime[0] = particles.lifetime[1] = 50.0f;
    module.UpdateProcedural(particles, 0.0f);
    EXPECT_NEAR(particles.rotation[0], 3.0f, 1e-4f);

    // By speed: a curve rising from 0 to 10 over the range 0 ... 10 gives the speed back.
    RotationBySpeedModule bySpeed;
    SetLinear(bySpeed.curve, 0.0f, 10.0f);
    bySpeed.range = {0.0f, 10.0f};
    FillParticles(particles, 2);
    particles.velocity[0] = Vector3f{0.0f, 3.0f, 0.0f};
    // The speed is taken from the sum of both velocities: (0, 3, 4) has length 5. Without the
    // animated part the result would be 3.
    particles.animatedVelocity[0] = Vector3f{0.0f, 0.0f, 4.0f};
    particles.velocity[1] = Vector3f{0.0f, 30.0f, 0.0f};
    bySpeed.Update(particles, 0, 2, 0.0f);
    EXPECT_NEAR(particles.rotationalSpeed[0], 5.0f, 1e-4f);
    EXPECT_NEAR(particles.rotationalSpeed[1], 10.0f, 1e-4f) << "speeds past the range take its end";
}

TEST(ParticleModuleUpdate, SizeFactorsNeverGoBelowZeroAndFollowAgeOrSpeed)
{
    ParticleSystemParticles particles;
    FillParticles(particles, 2);
    particles.lifetime[1] = 50.0f;
    // The working sizes start at 2 while the stored size is 1, so a test can tell which of the two
    // a module multiplied.
    std::vector<float> sizes(2, 2.0f);
    SizeModule module;
    // 2 × -2 would be -4. The factor is held at zero from below, so a negative curve makes a
    // particle vanish and never turns it inside out.
    SetConstant(module.curve, -2.0f);
    module.Update(particles, sizes.data(), 0, 2);
    EXPECT_EQ(sizes[0], 0.0f);
    EXPECT_EQ(particles.size[0], 1.0f) << "the stored size stays";

    sizes.assign(2, 2.0f);
    // At age 0 the factor is 1 and 2 stays 2. At half life it is 0.5 and 2 becomes 1.
    SetLinear(module.curve, 1.0f, 0.0f);
    module.Update(particles, sizes.data(), 0, 2);
    EXPECT_NEAR(sizes[0], 2.0f, 1e-5f);
    EXPECT_NEAR(sizes[1], 1.0f, 1e-5f);

    SizeBySpeedModule bySpeed;
    SetLinear(bySpeed.curve, 0.0f, 4.0f);
    // Speed 3 lies halfway through 2 to 4, so the curve gives 2. Speed 1 is below the range and
    // takes its start, where the curve is 0.
    bySpeed.range = {2.0f, 4.0f};
    particles.velocity[0] = Vector3f{3.0f, 0.0f, 0.0f};
    particles.velocity[1] = Vector3f{1.0f, 0.0f, 0.0f};
    sizes.assign(2, 1.0f);
    bySpeed.Update(particles, sizes.data(), 0, 2);
    EXPECT_NEAR(sizes[0], 2.0f, 1e-5f);
    EXPECT_EQ(sizes[1], 0.0f);
}

TEST(ParticleModuleUpdate, VelocityOverLifeAddsToTheAnimatedVelocityInItsSpaceAndIntegratesInClosedForm)
{
    ParticleSystemReadOnlyState settings;
    ParticleSystemState state;
    VelocityModule module;
    SetConstant(module.x, 3.0f);
    SetConstant(module.y, 0.0f);
    SetConstant(module.z, 0.0f);
    ParticleSystemParticles particles;
    FillParticles(particles, 2);
    // Two calls without a reset add up to 3 + 3 = 6. Whoever runs the modules has to clear
    // `animatedVelocity` before each step, or the contribution grows from step to step.
    module.Update(settings, state, particles, 0, 2);
    module.Update(settings, state, particles, 0, 2);
    EXPECT_EQ(particles.animatedVelocity[1], (Vector3f{6.0f, 0.0f, 0.0f}));
    EXPECT_EQ(particles.velocity[1], (Vector3f{}));

    // World-space curves in a system that moves with a transform turned a quarter about Y.
    state.localToWorld = QuarterTurnAboutY();
    InvertMatrix4x4Affine(state.localToWorld, state.worldToLocal);
    module.inWorldSpace = true;
    FillParticles(particles, 1);
    module.Update(settings, state, particles, 0, 1);
    EXPECT_EQ(Near(particles.animatedVelocity[0]), (Vector3f{0.0f, 0.0f, 3.0f}));

    // Closed form: (3, 0, 0) over half of a 4 s life moves by 6 and is the current velocity.
    module.inWorldSpace = false;
    FillParticles(particles, 1);
    // Half of 4 s is 2 s, and 3 × 2 = 6. The closed form fills in the animated velocity as well,
    // since by-speed modules and drawing may need the current speed and not just the position.
    particles.invStartLifetime[0] = 0.25f;
    particles.lifetime[0] = 50.0f;
    module.UpdateProcedural(settings, state, particles);
    EXPECT_EQ(Near(particles.position[0]), (Vector3f{6.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Near(particles.animatedVelocity[0]), (Vector3f{3.0f, 0.0f, 0.0f}));

    Vector3f low, high;
    // Over the full 4 s the particle travels 3 × 4 = 12. Zero remains inside the bounds because
    // the path starts there.
    module.GetBounds(low, high, state.worldToLocal, 4.0f);
    EXPECT_EQ(Near(high), (Vector3f{12.0f, 0.0f, 0.0f}));
    module.inWorldSpace = true;
    module.GetBounds(low, high, state.worldToLocal, 4.0f);
    EXPECT_EQ(Near(low), (Vector3f{}));
    EXPECT_EQ(Near(high), (Vector3f{0.0f, 0.0f, 12.0f})) << "turned into the system's space";
}

TEST(ParticleModuleUpdate, TheSheetPositionRunsThroughTheSheetOrOneRow)
{
    struct Case
    {
        const char* what;
        int32_t type;
        float frame, cycles;
        int32_t tilesY, row;
        bool randomRow;
        float low, high;
    };
    // Positions are fractions of the whole sheet. A frame of 1 wraps round to 0, and 0.3 over two
    // cycles gives 0.6. Row 3 of 4 at half its length is (3 + 0.5) / 4 = 0.875. A random row k
    // starts at k / 4, so the largest value is 0.75. An unknown type leaves the frames as they
    // were.
    const Case cases[] = {
        {"whole sheet at 1", UVModule::kWholeSheet, 1.0f, 1.0f, 1, 0, false, 0.0f, 0.0f},
        {"two cycles", UVModule::kWholeSheet, 0.3f, 2.0f, 1, 0, false, 0.6f, 0.6f},
        {"fixed last row", UVModule::kSingleRow, 0.5f, 1.0f, 4, 3, false, 0.875f, 0.875f},
        {"random row", UVModule::kSingleRow, 0.0f, 1.0f, 4, 0, true, 0.0f, 0.75f},
        {"unknown type", 7, 0.5f, 1.0f, 1, 0, false, -1.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UVModule module;
        module.animationType = c.type;
        SetConstant(module.frameOverTime, c.frame);
        module.cycles = c.cycles;
        module.tilesX = 2;
        module.tilesY = c.tilesY;
        module.rowIndex = c.row;
        module.randomRow = c.randomRow;
        ParticleSystemParticles particles;
        FillParticles(particles, 6);
        // The row is picked from the particle's seed, so two particles with equal seeds must show
        // the same frame, and the choice stays the same from one frame to the next.
        particles.randomSeed[5] = particles.randomSeed[4];
        // -1 lies outside the range of sheet positions, so an entry that was not written can be
        // recognised.
        std::vector<float> frames(6, -1.0f);
        module.Update(particles, frames.data(), 0, 6);
        for (float s : frames)
        {
            EXPECT_GE(s, c.low - 1e-5f);
            EXPECT_LE(s, c.high + 1e-5f);
            // A random row starts a row: a multiple of a quarter.
            if (c.randomRow)
            {
                EXPECT_NEAR(s * 4.0f, std::round(s * 4.0f), 1e-5f);
            }
        }
        EXPECT_EQ(frames[4], frames[5]) << "the same seed shows the same frame";
    }
}

// Here the modules run through the system itself: first the step, which changes the particle data,
// then the evaluation for drawing, which fills separate arrays and leaves the particles alone.
TEST_F(ParticleSystemFixture, TheStepRunsTheEnabledModulesAndDrawingTakesTheirColoursSizesAndFrames)
{
    // Velocity over life (2, 0, 0) on top of the start speed 1 along +Z, limited to speed 1 per axis in X.
    ParticleSystem* system = MakeSystem("moved", 10.0f, 5.0f);
    // Without gravity the motion comes from the start speed and the velocity curves alone, so
    // positions can be worked out from the age.
    system->GetInitialModule().gravityModifier = 0.0f;
    VelocityModule& velocity = system->GetVelocityModule();
    velocity.SetEnabled(true);
    SetConstant(velocity.x, 2.0f);
    SetConstant(velocity.y, 0.0f);
    SetConstant(velocity.z, 0.0f);
    system->Play();
    RunFrames(50, 0.02f);
    // One second at 10 per second gives ten particles. Nine are accepted because the summed
    // emission may fall just short of the tenth.
    ASSERT_GE(system->GetParticleCount(), 9u);
    ParticleSystemParticles& particles = system->GetParticles();
    for (size_t i = 0; i < particles.GetCount(); ++i)
    {
        // One percent of 5 s is 0.05 s. At a speed of 1 along Z the distance travelled equals this
        // age.
        const float age = particles.lifetime[i] * 0.05f; // 5 s life
        EXPECT_NEAR(particles.position[i].x, 2.0f * particles.position[i].z, 1e-3f) << "x moves twice as fast as z";
        EXPECT_NEAR(particles.position[i].z, age, 1e-3f);
        EXPECT_EQ(particles.animatedVelocity[i], (Vector3f{2.0f, 0.0f, 0.0f})) << "rebuilt every step, not summed";
    }

    ClampVelocityModule& clamp = system->GetClampVelocityModule();
    clamp.SetEnabled(true);
    clamp.separateAxis = true;
    // The sum in X is cut from 2 to 1. The animated part is rebuilt as 2, so the stored velocity
    // has to become -1, and the check below adds the two. The limit of 10 leaves the speed along Z
    // alone.
    SetConstant(clamp.x, 1.0f);
    SetConstant(clamp.z, 10.0f);
    RunFrames(1, 0.02f);
    for (size_t i = 0; i < particles.GetCount(); ++i)
        EXPECT_NEAR(particles.velocity[i].x + particles.animatedVelocity[i].x, 1.0f, 1e-4f);

    // Drawing: half-size particles, black colours, frames zero without the sheet module.
    system->GetSizeModule().SetEnabled(true);
    SetConstant(system->GetSizeModule().curve, 0.5f);
    system->GetColorModule().SetEnabled(true);
    // Black with alpha 255 clears the colour channels but multiplies alpha by one, so the
    // particle's own alpha must come through.
    system->GetColorModule().gradient.maxColor = ColorRGBA32{0, 0, 0, 255};
    const size_t n = particles.GetCount();
    std::vector<ColorRGBA32> colours(n);
    std::vector<float> sizes(n), frames(n, -1.0f);
    // The arrays need no preparation: each entry begins with the particle's stored colour and size
    // and a frame of 0, and the enabled modules then multiply or replace it.
    system->EvaluateRenderAttributes(particles, colours.data(), sizes.data(), frames.data(), 0, n);
    for (size_t i = 0; i < n; ++i)
    {
        EXPECT_EQ(sizes[i], 0.5f * particles.size[i]);
        EXPECT_EQ(colours[i].r, 0);
        EXPECT_EQ(colours[i].a, particles.color[i].a);
        EXPECT_EQ(frames[i], 0.0f);
    }
    system->GetUVModule().SetEnabled(true);
    SetConstant(system->GetUVModule().frameOverTime, 0.25f);
    system->EvaluateRenderAttributes(particles, colours.data(), sizes.data(), frames.data(), 0, n);
    EXPECT_EQ(frames[0], 0.25f);
}

TEST_F(ParticleSystemFixture, WindZonesBecomeTheFramesRecordsWithTheirPulseAndPushTheParticlesOfTheStep)
{
    // A zone at (1, 2, 3) turned a quarter about Y and scaled 2: its forward axis is (2, 0, 0).
    Quarn::GameObject* go = CreateGameObjectWithComponents("zone", "Transform", nullptr);
    auto* transform = static_cast<Quarn::Transform*>(go->FindTransform());
    transform->SetPosition(Vector3f{1.0f, 2.0f, 3.0f});
    // The sine and cosine of 45° make a turn of 90° about Y, since a quaternion holds the half
    // angle.
    transform->SetRotation(Quaternionf{0.0f, 0.70710678f, 0.0f, 0.70710678f});
    transform->SetLocalScale(Vector3f{2.0f, 2.0f, 2.0f});
    WindZone zone;
    zone.gameObject = go;
    zone.mode = WindZone::kSpherical;
    zone.radius = 7.0f;
    zone.windMain = 3.0f;
    zone.windPulseMagnitude = 0.5f;
    zone.windPulseFrequency = 0.25f;
    // This zone has no game object and so no transform to read a position or direction from.
    WindZone orphan;
    struct Case
    {
        float sceneTime;
        float strength;
    };
    // strength = main × (pulse × (cos a + cos 0.375a + cos 0.05a) × 0.333 + 1), a = τ × π × frequency.
    const Case cases[] = {
        {0.0f, 3.0f * (0.5f * 3.0f * 0.333f + 1.0f)},
        {4.0f, 3.0f * (0.5f * (std::cos(3.1415927f) + std::cos(0.375f * 3.1415927f) + std::cos(0.05f * 3.1415927f)) *
                           0.333f +
                       1.0f)},
    };
    dynamic_array<WindRecord> records;
    for (const Case& c : cases)
    {
        // The same array is passed for both times and must hold two records after each call, so
        // the function replaces the old contents. The orphan still gets a record, which keeps
        // records and zones at matching indices.
        ExternalForcesModule::PrepareWindZones(WindZoneList{&zone, &orphan}, c.sceneTime, records);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].mode, int32_t(WindRecord::kSpherical));
        EXPECT_EQ(records[0].radius, 7.0f);
        EXPECT_NEAR(records[0].position.y, 2.0f, 1e-5f);
        EXPECT_NEAR(records[0].direction.x, 2.0f, 1e-5f);
        EXPECT_NEAR(records[0].direction.z, 0.0f, 1e-5f);
        EXPECT_NEAR(records[0].strength, c.strength, 1e-5f) << "at " << c.sceneTime << " s";
        EXPECT_EQ(records[1].strength, 0.0f) << "a zone without a game object pushes nothing";
    }

    // The scene's list reaches the step: a directional zone pushes along +X; without zones nothing moves aside.
    zone.mode = WindZone::kDirectional;
    zone.windPulseMagnitude = 0.0f;
    zone.windMain = 1.0f;
    // The forward axis keeps the transform's scale, so the scale returns to 1 for the push to
    // equal `windMain`.
    transform->SetLocalScale(Vector3f{1.0f, 1.0f, 1.0f});
    for (const bool listed : {false, true})
    {
        ParticleSystem* system = MakeSystem(listed ? "blown" : "calm", 10.0f, 5.0f);
        system->GetInitialModule().gravityModifier = 0.0f;
        system->GetExternalForcesModule().SetEnabled(true);
        if (listed)
            GetWindZones().push_back(&zone);
        system->Play();
        RunFrames(25, 0.02f);
        // The list holds a plain pointer to a local zone. It has to be emptied before the zone
        // goes out of scope, and the calm pass needs it empty too.
        GetWindZones().clear();
        // The loop below would pass without checking anything if the system had no particles.
        ASSERT_GT(system->GetParticleCount(), 0u);
        const ParticleSystemParticles& particles = system->GetParticles();
        for (size_t i = 0; i < particles.GetCount(); ++i)
        {
            // At most the push of 25 steps of 0.02 s at strength 1.
            EXPECT_LE(particles.velocity[i].x, 0.5f + 1e-4f);
            // The comparison is strict in both directions: with the zone listed even the youngest
            // particle must have been pushed, and without it no particle may drift.
            EXPECT_EQ(particles.velocity[i].x > 0.0f, listed) << "particle " << i;
        }
        // Ends this pass's system and drops its particles, so the next pass runs its frames
        // without it.
        system->Stop();
        system->Clear(false, false);
    }
}
