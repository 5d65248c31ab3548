// The initial module: the after-load check, gravity with and without a physics module, the per-step update,
// the start of new particles and their start speed, and the stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Tests/ParticleModuleTestSupport.h"
#include "Runtime/Physics/Interface/IPhysics.h"

using ParticleModuleTests::Logged;
using ParticleModuleTests::RecordLog;

namespace
{
// Gravity along Z with a strength of 2, so that its result can't be confused with the default of
// −9.81 along Y.
class GravityPhysics : public IPhysics
{
public:
    ScriptingObjectPtr ConvertCollisionToScripting(void*) override { return ScriptingObjectPtr{}; }
    Vector3f GetGravity() override { return Vector3f{0.0f, 0.0f, -2.0f}; }
};

/// `count` new particles started by `module` at the identity emitter.
ParticleSystemParticles& StartParticles(ParticleSystemParticles& particles, InitialModule& module, size_t count)
{
    // The index of the first new particle, handed to Start so that it begins there and not at the
    // particles already in the array.
    const size_t first = particles.AddParticles(count, 1000);
    Matrix4x4f emitter;
    module.Start(particles, emitter, first, 0.0f, Vector3f{});
    return particles;
}
} // namespace

TEST(InitialModule, AfterLoadCheckClampsAndReplacesNonFiniteValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        float lifetime, size, randomize;
        int32_t maxParticles;
        float expectedLifetime, expectedSize, expectedRandomize;
        int32_t expectedMax;
        // The expected return value: true only where a non-finite value was replaced. Clamping a
        // finite value, as in the low and high cases, returns false.
        bool replaced;
    };
    // The lifetime is held to 0.05 to 100000, the randomisation to 0 to 1, and size and particle
    // limit only from below at 0, so a size of 1e9 passes. Non-finite values are replaced before
    // any clamping: a size of −infinity becomes 1, not 0.
    const Case cases[] = {
        {"in range", 2.0f, 3.0f, 0.5f, 10, 2.0f, 3.0f, 0.5f, 10, false},
        {"low", 0.01f, -1.0f, -0.5f, -3, 0.05f, 0.0f, 0.0f, 0, false},
        {"high", 1e9f, 1e9f, 2.0f, 0x7FFFFFFF, 100000.0f, 1e9f, 1.0f, 0x7FFFFFFF, false},
        {"NaN", nan, nan, nan, 0, 1.0f, 1.0f, 0.0f, 0, true},
        {"infinite", inf, -inf, inf, 0, 1.0f, 1.0f, 0.0f, 0, true},
    };
    for (const Case& c : cases)
    {
        InitialModule module;
        module.startLifetime.scalar = c.lifetime;
        module.startSize.scalar = c.size;
        module.randomizeRotationDirection = c.randomize;
        module.maxNumParticles = c.maxParticles;
        EXPECT_EQ(module.CheckConsistency(), c.replaced) << c.name;
        EXPECT_EQ(module.startLifetime.scalar, c.expectedLifetime) << c.name;
        EXPECT_EQ(module.startSize.scalar, c.expectedSize) << c.name;
        EXPECT_EQ(module.randomizeRotationDirection, c.expectedRandomize) << c.name;
        EXPECT_EQ(module.maxNumParticles, c.expectedMax) << c.name;
        EXPECT_TRUE(module.startLifetime.isOptimized) << c.name << ": the fast forms are rebuilt with the scalar";
    }
}

TEST(InitialModule, GravityComesFromThePhysicsModuleOrTheDefaultWithOneWarningPerProcess)
{
    // The recorded log is shared between tests, so it is emptied before lines are counted.
    Logged().clear();
    SetLogPreprocessHook(&RecordLog);
    Matrix4x4f worldToLocal;
    InitialModule module;
    // With a modifier of 0 the result is zero without a need for the default, so no warning may be
    // spent here.
    EXPECT_EQ(module.GetGravity(false, worldToLocal), (Vector3f{})) << "modifier 0";
    EXPECT_TRUE(Logged().empty());

    module.gravityModifier = 2.0f;
    // The default of −9.81 times the modifier of 2. The warning is given once per process, so the
    // count below holds only if no earlier test in the same process has already caused it.
    EXPECT_EQ(module.GetGravity(false, worldToLocal), (Vector3f{0.0f, -19.62f, 0.0f}));
    EXPECT_EQ(module.GetGravity(false, worldToLocal), (Vector3f{0.0f, -19.62f, 0.0f}));
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0], "The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a "
                           "default value for gravity. Disable stripping in Player Settings to fix this.");

    GravityPhysics physics;
    // The interface points at a local object, so it has to be set back to null before the test
    // returns.
    SetIPhysics(&physics);
    EXPECT_EQ(module.GetGravity(false, worldToLocal), (Vector3f{0.0f, 0.0f, -4.0f}));
    // In local space the vector turns with the inverse transform: a quarter turn about X takes −Z to +Y.
    worldToLocal.m_Data[5] = 0.0f;
    // The elements are stored column by column. The new y is m[5] × y + m[9] × z = 0 + 1 × −4 =
    // −4, and the new z is m[6] × y + m[10] × z = 0.
    worldToLocal.m_Data[6] = -1.0f;
    worldToLocal.m_Data[9] = 1.0f;
    worldToLocal.m_Data[10] = 0.0f;
    worldToLocal.m_Data[12] = 50.0f; // translation does not move a vector
    const Vector3f local = module.GetGravity(true, worldToLocal);
    EXPECT_NEAR(local.x, 0.0f, 1e-6f);
    EXPECT_NEAR(local.y, -4.0f, 1e-6f);
    EXPECT_NEAR(local.z, 0.0f, 1e-6f);
    SetIPhysics(nullptr);
    SetLogPreprocessHook(nullptr);
    // Gravity taken from the physics module must not add a second warning.
    EXPECT_EQ(Logged().size(), 1u);
}

TEST(InitialModule, UpdateAddsGravityAndClearsTheRebuiltAccumulators)
{
    struct Case
    {
        const char* name;
        Vector3f gravity;
        bool rotationModules;
        float expectedVelocityY, expectedSpeed;
    };
    // In the first case −10 × 0.05 takes 0.5 from a velocity of 1. In the last, the rotation
    // modules build the speeds anew each step, so the old 3 must go to 0 first or it would add up;
    // without those modules it is kept.
    const Case cases[] = {
        {"gravity", Vector3f{0.0f, -10.0f, 0.0f}, false, 1.0f - 0.5f, 3.0f},
        {"negligible gravity", Vector3f{0.0f, -0.000001f, 0.0f}, false, 1.0f, 3.0f},
        {"rotation modules rebuild the speeds", Vector3f{}, true, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        ParticleSystemParticles particles;
        // The optional arrays are switched on before any particle is added, because the loop below
        // writes to them.
        particles.EnableRotationalSpeed();
        particles.Enable3DRotation();
        InitialModule module;
        StartParticles(particles, module, 3);
        for (size_t i = 0; i < 3; ++i)
        {
            particles.velocity[i] = Vector3f{0.0f, 1.0f, 0.0f};
            particles.animatedVelocity[i] = Vector3f{5.0f, 5.0f, 5.0f};
            particles.rotationalSpeed[i] = particles.rotationalSpeedX[i] = 3.0f;
        }
        // Updates indices 1 and 2 only. Index 0 keeps its values and shows that the start of the
        // range is respected.
        module.Update(particles, 1, 3, c.rotationModules, c.gravity, 0.05f);
        EXPECT_FLOAT_EQ(particles.velocity[2].y, c.expectedVelocityY) << c.name;
        EXPECT_EQ(particles.animatedVelocity[2], (Vector3f{})) << c.name;
        EXPECT_EQ(particles.rotationalSpeed[1], c.expectedSpeed) << c.name;
        EXPECT_EQ(particles.rotationalSpeedX[1], c.expectedSpeed) << c.name;
        EXPECT_EQ(particles.velocity[0].y, 1.0f) << c.name << ": outside the range";
        EXPECT_EQ(particles.animatedVelocity[0].x, 5.0f) << c.name;
    }
}

TEST(InitialModule, StartSetsEveryAttributeAndTheRotationDirection)
{
    struct Case
    {
        float randomize;
        float sign;
    };
    // The two ends of the range leave nothing to chance: 1 flips the direction of every particle
    // and 0 flips none, so the exact comparisons below hold for any seed.
    for (const Case& c : {Case{1.0f, -1.0f}, Case{0.0f, 1.0f}})
    {
        ParticleSystemParticles particles;
        particles.Enable3DRotation();
        particles.EnableAxisOfRotation();
        particles.SetNumEmitAccumulators(1);
        InitialModule module;
        module.randomizeRotationDirection = c.randomize;
        module.startRotation.scalar = 0.5f;
        module.startRotationX.scalar = 0.25f;
        module.rotation3D = true;
        module.startLifetime.scalar = 4.0f;
        module.startSize.scalar = 2.0f;
        // With 40 particles, a flip decided by an ordinary random draw would hardly pass as always
        // or never.
        StartParticles(particles, module, 40);
        for (size_t i = 0; i < particles.GetCount(); ++i)
        {
            ASSERT_EQ(particles.rotation[i], c.sign * 0.5f) << i;
            ASSERT_EQ(particles.rotationX[i], c.sign * 0.25f) << i;
        }
        // At the identity emitter (a local-space system) every particle starts at the origin moving along +Z.
        EXPECT_EQ(particles.position[7], (Vector3f{}));
        EXPECT_EQ(particles.velocity[7], (Vector3f{0.0f, 0.0f, 1.0f}));
        // The start lifetime of 4 is kept as its reciprocal, 1 / 4, while the lifetime itself
        // still reads 0 after Start.
        EXPECT_EQ(particles.invStartLifetime[7], 0.25f);
        EXPECT_EQ(particles.lifetime[7], 0.0f);
        EXPECT_EQ(particles.size[7], 2.0f);
        EXPECT_EQ(particles.axisOfRotation[7], (Vector3f{0.0f, 0.0f, 1.0f}));
        EXPECT_EQ(particles.emitAccumulator[0][7], 0.0f);
        EXPECT_NE(particles.randomSeed[6], particles.randomSeed[7]);
    }

    // A seeded generator reproduces the same particles; five draws per particle, the fifth the seed.
    InitialModule a, b;
    a.SeedGenerator(42);
    b.SeedGenerator(42);
    ParticleSystemParticles pa, pb;
    StartParticles(pa, a, 2);
    StartParticles(pb, b, 2);
    EXPECT_EQ(pa.randomSeed[1], pb.randomSeed[1]);
    ParticleRandom reference;
    reference.Seed(42);
    // Skips the four draws the first particle uses for its other attributes; the next one must be
    // its seed. A draw added to or removed from Start shifts this and changes what a given seed
    // produces.
    for (int k = 0; k < 4; ++k)
        reference.Next();
    EXPECT_EQ(pa.randomSeed[0], reference.Next());

    // The start speed scales the direction; a random-between-constants speed stays within its constants.
    InitialModule speed;
    speed.startSpeed.minMaxState = kMinMaxCurveRandomBetweenConstants;
    // In this mode the two constants are the values of the first key of the minimum and maximum
    // curves.
    speed.startSpeed.minCurve.GetKeys()[0].value = 2.0f;
    speed.startSpeed.maxCurve.GetKeys()[0].value = 4.0f;
    ParticleSystemParticles moving;
    StartParticles(moving, speed, 20);
    // Start leaves each velocity as a unit direction along +Z, and this separate call scales it,
    // so the z component below is the speed itself. It must come after Start.
    speed.ApplyStartSpeed(moving, 0, 0.0f);
    bool varies = false;
    for (size_t i = 0; i < moving.GetCount(); ++i)
    {
        EXPECT_GE(moving.velocity[i].z, 2.0f);
        EXPECT_LE(moving.velocity[i].z, 4.0f);
        varies = varies || moving.velocity[i].z != moving.velocity[0].z;
    }
    EXPECT_TRUE(varies) << "each particle draws from its own seed";
}

namespace
{
struct StoredVersion1Initial
{
    static const char* GetTypeString() { return "InitialModule"; }
    InitialModule current;
    float inheritVelocity = 0.75f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The current fields go first, then version 1 is given as the last version, and the old
        // field follows. The data is thus a current module plus the one value that newer data no
        // longer holds.
        current.Transfer(transfer);
        transfer.SetVersion(1);
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};
} // namespace

TEST(InitialModule, IsAlwaysStoredEnabledAndOlderDataCarriesInheritVelocity)
{
    InitialModule written;
    // The flag is the first thing written, and the byte must be 1 even though the module was
    // disabled.
    written.SetEnabled(false);
    written.maxNumParticles = 77;
    written.rotation3D = true;
    const std::vector<uint8_t> bytes = ParticleModuleTests::Write(written);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes.size() % 4, 0u);
    InitialModule read;
    // Set to the opposite of the stored value, so a true afterwards can only come from the data.
    read.rotation3D = false;
    ParticleModuleTests::Read(bytes, read);
    EXPECT_EQ(read.maxNumParticles, 77);
    EXPECT_TRUE(read.rotation3D);
    // The current form doesn't store this value, so it stays at 0; only the older data below
    // brings one in.
    EXPECT_EQ(read.inheritVelocity, 0.0f);

    StoredVersion1Initial old;
    InitialModule upgraded;
    ParticleModuleTests::ReadTolerant(old, upgraded);
    EXPECT_EQ(upgraded.inheritVelocity, 0.75f);
}
