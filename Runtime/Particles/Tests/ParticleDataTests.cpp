// The particle block: ageing and swap-removal, growth in steps of 64 within the maximum and the block's limit,
// optional attributes created at the current count, appending a staged block; and the module base's stored
// form and shared helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Particles/Modules/ParticleSystemModule.h"
#include "Runtime/Particles/Systems/ParticleSystemParticles.h"
#include "Runtime/Particles/Tests/ParticleModuleTestSupport.h"

using ParticleModuleTests::Logged;
using ParticleModuleTests::RecordLog;

namespace
{
/// Particles whose seeds are their birth indices, with the given ages and inverse lifetimes.
void Fill(ParticleSystemParticles& particles, const std::vector<float>& ages, float inverseLifetime)
{
    // AddParticles returns the slot of the first new particle. On an empty block that is 0, so
    // slot, seed and x position all start out equal, and a later test can tell from either value
    // which particle has moved where.
    const size_t first = particles.AddParticles(ages.size(), 1000);
    for (size_t k = 0; k < ages.size(); ++k)
    {
        const size_t i = first + k;
        particles.position[i] = Vector3f{float(i), 0.0f, 0.0f};
        particles.velocity[i] = particles.animatedVelocity[i] = Vector3f{};
        particles.rotation[i] = 0.0f;
        particles.size[i] = 1.0f;
        particles.color[i] = ColorRGBA32{255, 255, 255, 255};
        particles.randomSeed[i] = uint32_t(i);
        // The field counts the share of life used up, from 0 to 100, and not seconds. A step adds
        // dt times the inverse lifetime times 100.
        particles.lifetime[i] = ages[k];
        particles.invStartLifetime[i] = inverseLifetime;
    }
}

std::vector<uint32_t> Seeds(const ParticleSystemParticles& particles)
{
    return std::vector<uint32_t>(particles.randomSeed.begin(), particles.randomSeed.end());
}
} // namespace

TEST(ParticleData, AgeingKillsOnlyPastOneHundredPercent)
{
    struct Case
    {
        const char* name;
        float age, inverseLifetime, dt;
        bool survives;
    };
    // Worked through: 50 + 0.5 * 1 * 100 is exactly 100 and lives, while 0.5001 gives 100.01 and
    // dies. With an inverse lifetime of 100000, a step of 1e-5 adds 100 and one of 2e-5 adds 200.
    const Case cases[] = {
        {"a step landing on 100", 50.0f, 1.0f, 0.5f, true},
        {"a step past 100", 50.0f, 1.0f, 0.5001f, false},
        {"start lifetime 0, a step of 1e-5", 0.0f, InverseStartLifetime(0.0f), 0.00001f, true},
        {"start lifetime 0, a step of 2e-5", 0.0f, InverseStartLifetime(0.0f), 0.00002f, false},
    };
    // A start lifetime of 0 gives a large finite inverse instead of a division by zero, which is
    // why such a particle can still live through a very short step.
    EXPECT_EQ(InverseStartLifetime(0.0f), 100000.0f);
    EXPECT_EQ(InverseStartLifetime(2.0f), 0.5f);
    for (const Case& c : cases)
    {
        ParticleSystemParticles particles;
        Fill(particles, {c.age}, c.inverseLifetime);
        int killed = 0;
        // The callback runs once for each particle that dies, and the return value is the count
        // left, which must agree with the block's own.
        const size_t count = AgeAndRemoveDeadParticles(particles, 0, c.dt, [&](size_t) { ++killed; });
        EXPECT_EQ(count, c.survives ? 1u : 0u) << c.name;
        EXPECT_EQ(particles.GetCount(), count) << c.name;
        EXPECT_EQ(killed, c.survives ? 0 : 1) << c.name;
    }
}

TEST(ParticleData, RemovalMovesTheLastParticleIntoTheGapAndExaminesItAgain)
{
    ParticleSystemParticles particles;
    // Seeds 0 ... 4, a step of 2 percent: 0, 3 and 4 die. 4 moves into slot 0 and dies there too, then 3, then
    // slot 0 holds 2.
    Fill(particles, {99.0f, 10.0f, 10.0f, 99.0f, 99.0f}, 1.0f);
    std::vector<uint32_t> killedSeeds;
    // The callback reads the seed through the slot index, so it has to run before the last
    // particle is copied into that slot. Ages of 99 become 101 and die, ages of 10 become 12 and
    // live. Had the moved particle not been examined again, it would have missed this step.
    AgeAndRemoveDeadParticles(particles, 0, 0.02f, [&](size_t i) { killedSeeds.push_back(particles.randomSeed[i]); });
    EXPECT_EQ(killedSeeds, (std::vector<uint32_t>{0, 4, 3}));
    EXPECT_EQ(Seeds(particles), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(particles.position[0].x, 2.0f) << "every attribute moves with the particle";

    // Killing the last particle copies it onto itself and leaves the count one lower.
    size_t n = particles.GetCount();
    // RemoveParticle lowers the count passed to it, and the test then hands that count to SetCount
    // so that the arrays shrink to match.
    particles.RemoveParticle(n - 1, n);
    particles.SetCount(n);
    EXPECT_EQ(Seeds(particles), (std::vector<uint32_t>{2}));

    // A pass starting further in leaves the particles before it alone.
    ParticleSystemParticles later;
    // The first particle is far past 100 and would die if it were looked at, so its survival shows
    // that the pass began at slot 1. The second goes from 99 to 101 and is removed.
    Fill(later, {200.0f, 99.0f}, 1.0f);
    AgeAndRemoveDeadParticles(later, 1, 0.02f, [](size_t) {});
    EXPECT_EQ(Seeds(later), (std::vector<uint32_t>{0}));
}

TEST(ParticleData, GrowthIsInStepsOf64WithinTheMaximumAndALoweredMaximumTruncatesAtTheNextEmission)
{
    ParticleSystemParticles particles;
    // One call of AddParticles with the values expected after it: the returned first slot, the
    // count and the capacity. The steps share one block, so each starts from the state the one
    // before it left.
    struct Step
    {
        size_t add, maximum, first, count, capacity;
    };
    // Count 1 needs one step of 64 and count 65 needs two. Adding 100 to 65 is cut off at the
    // maximum of 120. Truncating to 50 leaves the capacity at 128, as lowering the count gives no
    // memory back.
    const Step steps[] = {
        {1, 1000, 0, 1, 64},      {64, 1000, 1, 65, 128},
        {100, 120, 65, 120, 128}, {5, 120, 120, 120, 128}, // full: nothing emitted
        {3, 50, 50, 50, 128},                              // a lowered maximum truncates here, emitting nothing
    };
    for (const Step& step : steps)
    {
        EXPECT_EQ(particles.AddParticles(step.add, step.maximum), step.first) << step.add << " of " << step.maximum;
        EXPECT_EQ(particles.GetCount(), step.count);
        EXPECT_EQ(particles.lifetime.size(), step.count) << "every present array keeps the count";
        EXPECT_EQ(particles.randomSeed.capacity(), step.capacity);
    }
    EXPECT_EQ(particles.emitterVelocity.size(), 0u) << "an absent attribute stays empty";

    // A maximum from hostile data cannot make the block allocate beyond its own limit.
    Logged().clear();
    // The hook is process-wide, so it is set just for the two calls below and taken off again
    // before the log is examined.
    SetLogPreprocessHook(&RecordLog);
    // Unlike a request over the maximum, which is cut to fit, one over the block's limit is
    // refused whole: the count stays at 50, and the returned first slot equals that count.
    EXPECT_EQ(particles.AddParticles(size_t(1e9), 0x7FFFFFFF), 50u);
    EXPECT_EQ(particles.AddParticles(size_t(1e9), 0x7FFFFFFF), 50u) << "refused again, logged once";
    SetLogPreprocessHook(nullptr);
    EXPECT_EQ(particles.GetCount(), 50u);
    EXPECT_LT(particles.position.capacity(), 4096u);
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_NE(Logged()[0].find("exceed the limit"), std::string::npos) << Logged()[0];
}

TEST(ParticleData, OptionalAttributesAreCreatedAtTheCurrentCountWithTheirInitialContent)
{
    ParticleSystemParticles particles;
    Fill(particles, {1.0f, 2.0f, 3.0f}, 1.0f);
    particles.EnableRotationalSpeed();
    EXPECT_EQ(particles.rotationalSpeed.size(), 3u);
    EXPECT_EQ(particles.rotationalSpeedX.size(), 0u) << "X and Y speeds come only with 3D rotation";
    // A value other than zero, so that the refill by Enable3DRotation below can be seen.
    particles.rotationalSpeed[1] = 5.0f;

    // Switching 3D rotation on afterwards creates the X and Y speeds too (and refills the Z speeds).
    particles.Enable3DRotation();
    for (const dynamic_array<float>* array : {&particles.rotationX, &particles.rotationY, &particles.rotationalSpeedX,
                                              &particles.rotationalSpeedY, &particles.rotationalSpeed})
        EXPECT_EQ(std::vector<float>(array->begin(), array->end()), (std::vector<float>{0, 0, 0}));

    particles.EnableAxisOfRotation();
    // The axis starts as the unit Y vector, whereas the rotation and speed arrays above start at
    // zero.
    EXPECT_EQ(particles.axisOfRotation[2], (Vector3f{0.0f, 1.0f, 0.0f}));
    particles.SetNumEmitAccumulators(2);
    EXPECT_EQ(particles.emitAccumulator[1].size(), 3u);
    // A number above the two accumulators there are is clamped to 2, and the arrays keep their
    // contents.
    particles.SetNumEmitAccumulators(7);
    EXPECT_EQ(particles.numEmitAccumulators, 2);
    particles.SetNumEmitAccumulators(1);
    EXPECT_EQ(particles.numEmitAccumulators, 1);

    // The new arrays take part in growth and removal from now on.
    particles.AddParticles(2, 1000);
    // Three particles plus two make five in each array that is in use.
    EXPECT_EQ(particles.rotationalSpeedY.size(), 5u);
    EXPECT_EQ(particles.axisOfRotation.size(), 5u);
    EXPECT_EQ(particles.emitAccumulator[0].size(), 5u);
    EXPECT_EQ(particles.emitAccumulator[1].size(), 3u) << "an accumulator past the number is left alone";
    particles.rotationX[4] = 7.0f;
    // The destination comes first: slot 4 is copied over slot 0. The swap then carries the same
    // value on to slot 1.
    particles.CopyParticle(0, 4);
    EXPECT_EQ(particles.rotationX[0], 7.0f);
    particles.SwapParticles(0, 1);
    EXPECT_EQ(particles.rotationX[1], 7.0f);

    particles.collisionEvents[0].push_back(ParticleCollisionEvent{});
    // The flag is already false here, so the stored event stays. It takes a real change from true
    // to false to empty the lists.
    particles.SetUsesCollisionEvents(false);
    EXPECT_EQ(particles.collisionEvents[0].size(), 1u) << "no change does nothing";
    particles.SetUsesCollisionEvents(true);
    particles.SetUsesCollisionEvents(false);
    EXPECT_EQ(particles.collisionEvents[0].size(), 0u);
}

TEST(ParticleData, AppendingCopiesTheAttributesTheReceivingBlockHolds)
{
    ParticleSystemParticles main, staged;
    Fill(main, {1.0f}, 1.0f);
    main.EnableAxisOfRotation();
    main.EnableEmitterVelocity();
    Fill(staged, {5.0f, 6.0f}, 0.5f);
    staged.EnableAxisOfRotation();
    staged.EnableEmitterVelocity();
    staged.axisOfRotation[1] = Vector3f{1.0f, 0.0f, 0.0f};
    staged.emitterVelocity[0] = Vector3f{0.0f, 0.0f, 3.0f};

    // AppendFrom writes into slots that must already exist, so the count is raised first, to one
    // particle of its own plus two staged. The second argument is the slot where the staged ones
    // begin, so staged 0 and 1 land in slots 1 and 2.
    ASSERT_TRUE(main.SetCount(3));
    // A marker that neither block would hold by itself, to show whether the axis was written.
    main.axisOfRotation[2] = Vector3f{9.0f, 9.0f, 9.0f};
    main.AppendFrom(staged, 1, /*withAxis*/ false, /*withAccumulators*/ false);
    EXPECT_EQ(main.lifetime[2], 6.0f);
    EXPECT_EQ(main.invStartLifetime[1], 0.5f);
    EXPECT_EQ(main.emitterVelocity[1], (Vector3f{0.0f, 0.0f, 3.0f}));
    EXPECT_EQ(main.axisOfRotation[2], (Vector3f{9.0f, 9.0f, 9.0f})) << "the axis comes only when asked for";
    // Appending at the same slot again overwrites the earlier copy, and this time the marker is
    // replaced.
    main.AppendFrom(staged, 1, true, false);
    EXPECT_EQ(main.axisOfRotation[2], (Vector3f{1.0f, 0.0f, 0.0f}));

    // The block starts with one reference. Release returns false because that one remains after
    // the extra one is dropped.
    main.Retain();
    EXPECT_FALSE(main.Release());
    EXPECT_EQ(main.refCount.load(), 1);
}

namespace
{
// Adds no state to the base class, so whatever is stored or read through it is the base's own.
class PlainModule : public ParticleSystemModule
{
public:
    explicit PlainModule(bool enabled) : ParticleSystemModule(enabled) {}
};

struct StoredModule
{
    static const char* GetTypeString() { return "Module"; }
    PlainModule module{false};
    // Four different byte values, so that wrong padding or byte order before this field would show
    // up in the stored bytes.
    int32_t after = 0x01020304;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        module.Transfer(transfer);
        transfer.Transfer(after, "after");
    }
};

// Writes the same data as StoredModule but with no module in front, which gives the tolerant read
// something that lacks "enabled".
struct StoredWithoutEnabled
{
    static const char* GetTypeString() { return "Module"; }
    int32_t after = 7;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(after, "after"); }
};
} // namespace

TEST(ParticleModule, EnabledIsOneBytePaddedToFourAndHelpersFollowTheirRules)
{
    StoredModule stored;
    stored.module.SetEnabled(true);
    const std::vector<uint8_t> bytes = ParticleModuleTests::Write(stored);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 0, 0, 4, 3, 2, 1}));

    StoredModule read;
    // Cleared so that the value checked below must have come from the bytes and not from the
    // initialiser.
    read.after = 0;
    ParticleModuleTests::Read(bytes, read);
    EXPECT_TRUE(read.module.GetEnabled());
    EXPECT_EQ(read.after, 0x01020304);

    // Data without "enabled" leaves each module at its own default.
    StoredWithoutEnabled bare;
    // Both defaults are tried, because a fixed fallback of true or false would pass one of them by
    // chance.
    for (bool enabledByDefault : {true, false})
    {
        StoredModule tolerant;
        tolerant.module = PlainModule(enabledByDefault);
        ParticleModuleTests::ReadTolerant(bare, tolerant);
        EXPECT_EQ(tolerant.module.GetEnabled(), enabledByDefault);
        EXPECT_EQ(tolerant.after, 7);
    }

    // Seed 0 takes consecutive process-wide seeds; a stored seed reproduces the same sequence.
    ParticleRandom a, b, c, d;
    // These two calls must follow each other directly. The generator b is compared with one seeded
    // one past a, and another draw of a process-wide seed in between would break that.
    ParticleSystemModule::SeedGenerator(a, 0);
    ParticleSystemModule::SeedGenerator(b, 0);
    ParticleRandom expectedB;
    expectedB.Seed(a.x + 1u);
    EXPECT_EQ(b.w, expectedB.w);
    ParticleSystemModule::SeedGenerator(c, 77);
    ParticleSystemModule::SeedGenerator(d, 77);
    EXPECT_EQ(c.Next(), d.Next());

    Matrix4x4f toWorld, toLocal;
    toWorld.SetIdentity();
    toLocal.SetIdentity();
    // Element 12 is the x translation. The two matrices are inverses with opposite signs, so the
    // value found there tells which one was picked.
    toWorld.m_Data[12] = 5.0f;
    toLocal.m_Data[12] = -5.0f;
    struct Case
    {
        bool systemInWorld, moduleInWorld, converts;
        float translation, backTranslation;
    };
    // Equal spaces give identity both ways. For a world-space system with a local module, values
    // go to the system through toWorld (+5) and back through toLocal (-5); the last case is the
    // reverse.
    const Case cases[] = {
        {true, true, false, 0, 0}, {false, false, false, 0, 0}, {true, false, true, 5, -5}, {false, true, true, -5, 5}};
    for (const Case& k : cases)
    {
        const SpaceConversionPair pair = SelectSpaceConversionPair(k.systemInWorld, k.moduleInWorld, toWorld, toLocal);
        EXPECT_EQ(pair.converts, k.converts);
        EXPECT_EQ(pair.toSystem.m_Data[12], k.translation);
        EXPECT_EQ(pair.toModule.m_Data[12], k.backTranslation);
        EXPECT_EQ(SelectSpaceConversion(k.systemInWorld, k.moduleInWorld, toWorld, toLocal).second, k.converts);
    }

    const std::pair<float, float> scaleOffset = SpeedRangeToScaleOffset(0.0f, 1.0f);
    EXPECT_EQ(scaleOffset, (std::pair<float, float>{1.0f, 0.0f}));
    ParticleSystemParticles particles;
    Fill(particles, {50.0f, 10.0f}, 1.0f);
    // Speed is the length of the velocity and the animated velocity added together: 0.3 + 0.2 =
    // 0.5. The other particle's speed of 3 lies beyond the range 0 to 1 and is clamped to 1, but
    // is halfway through the range 2 to 4.
    particles.velocity[0] = Vector3f{0.3f, 0.0f, 0.0f};
    particles.animatedVelocity[0] = Vector3f{0.2f, 0.0f, 0.0f};
    particles.velocity[1] = Vector3f{0.0f, 3.0f, 0.0f};
    EXPECT_NEAR(ParticleSpeedTime(particles, 0, scaleOffset), 0.5f, 1e-6f);
    EXPECT_EQ(ParticleSpeedTime(particles, 1, scaleOffset), 1.0f);
    EXPECT_EQ(ParticleNormalizedTime(particles, 0), 0.5f);
    EXPECT_NEAR(ParticleSpeedTime(particles, 1, SpeedRangeToScaleOffset(2.0f, 4.0f)), 0.5f, 1e-6f);
}
