// Physics2DSettings and PhysicsMaterial2D: defaults, the layer matrix, and the repair of loaded values
// (clamps, values that are not numbers, a matrix of the wrong size).
#include <limits>

#include "Runtime/Physics2D/Core/Tests/Physics2DTestSupport.h"

namespace Physics2DTests
{
namespace
{
using SettingsTest = Physics2DFixture;
// A NaN takes the default of its field, while an infinity in a scalar field is clamped like any
// other value that is too large.
constexpr float kPhysics2DSettingsNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// The stored layout of the settings, with values of the test's choosing.
struct StoredSettings
{
    static const char* GetTypeString() { return "Physics2DSettings"; }
    Vector2f gravity{0.0f, -9.81f};
    PPtr<PhysicsMaterial2D> material;
    int32_t velocityIterations = 8, positionIterations = 3;
    // The values run parallel to `kNames` in Transfer, and tests change them by index: 0 is the
    // velocity threshold, 3 the translation speed, 5 the penetration and 8 the time to sleep.
    // Reordering one array without the other would put values under wrong names.
    float tuning[11] = {1, 0.2f, 8, 100, 360, 0.01f, 0.2f, 0.75f, 0.5f, 0.01f, 2};
    bool flags[3] = {true, true, false};
    // One row per layer and one bit per other layer. A set bit means that the pair collides, so
    // this default ignores nothing.
    std::vector<uint32_t> matrix = std::vector<uint32_t>(32, 0xFFFFFFFFu);

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[11] = {
            "m_VelocityThreshold",  "m_MaxLinearCorrection",      "m_MaxAngularCorrection",
            "m_MaxTranslationSpeed", "m_MaxRotationSpeed",        "m_MinPenetrationForPenalty",
            "m_BaumgarteScale",     "m_BaumgarteTimeOfImpactScale", "m_TimeToSleep",
            "m_LinearSleepTolerance", "m_AngularSleepTolerance"};
        transfer.Transfer(gravity, "m_Gravity");
        transfer.Transfer(material, "m_DefaultMaterial");
        transfer.Transfer(velocityIterations, "m_VelocityIterations");
        transfer.Transfer(positionIterations, "m_PositionIterations");
        for (int i = 0; i < 11; ++i)
            transfer.Transfer(tuning[i], kNames[i]);
        transfer.Transfer(flags[0], "m_QueriesHitTriggers");
        transfer.Transfer(flags[1], "m_QueriesStartInColliders");
        transfer.Transfer(flags[2], "m_ChangeStopsCallbacks");
        // The three flags do not fill an aligned unit, so the stream is padded before the matrix
        // begins.
        transfer.Align();
        transfer.Transfer(matrix, "m_LayerCollisionMatrix");
    }
};

// The stored layout of a material, with the same defaults that the repair falls back to: friction
// 0.4 and bounciness 0.
struct StoredMaterial
{
    static const char* GetTypeString() { return "PhysicsMaterial2D"; }
    TempString name;
    float friction = 0.4f, bounciness = 0.0f;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        // The name can have any length, so the position is aligned again before the numbers.
        transfer.Align();
        transfer.Transfer(friction, "friction");
        transfer.Transfer(bounciness, "bounciness");
    }
};

TEST_F(SettingsTest, DefaultsCollideEveryLayerWithGravityAndEightAndThreeIterations)
{
    EXPECT_FLOAT_EQ(m_Settings->GetGravity().x, 0.0f);
    EXPECT_FLOAT_EQ(m_Settings->GetGravity().y, -9.81f);
    EXPECT_EQ(m_Settings->GetVelocityIterations(), 8);
    EXPECT_EQ(m_Settings->GetPositionIterations(), 3);
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b)
            ASSERT_FALSE(m_Settings->GetIgnoreLayerCollision(a, b));
    // None of the 32 * 32 valid pairs may log, which fixes 0 and 31 as being inside the range.
    EXPECT_EQ(ObjectTests::CountCaptured("GetIgnoreLayerCollision"), 0);
}

// A layer outside 0 to 31 is reported and answered with "not ignored", whether it is too large or
// negative and in either argument. For valid layers, setting one pair also sets its mirror: (3, 7)
// and (7, 3) agree, while (3, 8) is untouched.
TEST_F(SettingsTest, LayersOutsideTheMatrixAreLoggedAndCollide)
{
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(3, 40));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(-1, 2));
    EXPECT_EQ(ObjectTests::CountCaptured("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"), 2);
    m_Settings->SetIgnoreLayerCollision(3, 7, true);
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(3, 7));
    EXPECT_TRUE(m_Settings->GetIgnoreLayerCollision(7, 3));
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(3, 8));
}

TEST_F(SettingsTest, LoadedValuesAreClampedAndValuesThatAreNotNumbersTakeTheirDefaults)
{
    StoredSettings stored;
    // One bad component discards the whole vector, so the valid y of 2 is replaced by -9.81 as
    // well.
    stored.gravity = {kPhysics2DSettingsNaN, 2.0f};
    // Both iteration counts have a lower bound of 1, so 0 and -5 end at the same value.
    stored.velocityIterations = 0;
    stored.positionIterations = -5;
    stored.tuning[0] = kPhysics2DSettingsNaN;       // velocity threshold
    stored.tuning[5] = 5.0f;       // penetration: at most 1
    stored.tuning[8] = 0.0f;       // time to sleep: at least 1e-4
    stored.tuning[3] = kInfinity;  // translation speed: at most 1e6
    auto* settings = New<Physics2DSettings>();
    ASSERT_TRUE(ReadStored(stored, *settings));
    EXPECT_FLOAT_EQ(settings->GetGravity().y, -9.81f) << "a gravity that is not finite takes the default";
    EXPECT_EQ(settings->GetVelocityIterations(), 1);
    EXPECT_EQ(settings->GetPositionIterations(), 1);
    EXPECT_FLOAT_EQ(settings->GetVelocityThreshold(), 1.0f);
    EXPECT_FLOAT_EQ(settings->GetMinPenetrationForPenalty(), 1.0f);
    EXPECT_FLOAT_EQ(settings->GetTimeToSleep(), 1e-4f);
    // The two texts come from different repairs: the first from the scalar threshold, the second
    // from the gravity vector.
    EXPECT_GE(ObjectTests::CountCaptured("is not a number"), 1);
    EXPECT_GE(ObjectTests::CountCaptured("not finite"), 1);
}

// Missing rows are filled with ones and surplus rows are cut off. The counts 0, 5 and 40 cover an
// empty, a short and a long matrix.
TEST_F(SettingsTest, ALoadedMatrixOfAnotherSizeGetsExactlyThirtyTwoRows)
{
    for (size_t count : {size_t(0), size_t(5), size_t(40)})
    {
        StoredSettings stored;
        stored.matrix.assign(count, 0u); // the stored rows ignore every layer
        auto* settings = New<Physics2DSettings>();
        ASSERT_TRUE(ReadStored(stored, *settings));
        ASSERT_EQ(settings->GetLayerCollisionMatrix().size(), 32u) << count;
        // The first layer picks the row. With 5 stored rows, row 0 ignores everything, yet (31, 0)
        // collides because row 31 was filled in; with 40 rows, row 31 is a stored one and ignores
        // layer 0.
        EXPECT_EQ(settings->GetIgnoreLayerCollision(31, 0), count > 31) << "a missing row collides with every layer";
        if (count > 3)
        {
            EXPECT_TRUE(settings->GetIgnoreLayerCollision(3, 3)) << "a stored row is kept";
        }
    }
}

// Both values are held in 0 to 1e5: a friction of -1 becomes 0, and a bounciness of 2e5 becomes
// 1e5. An infinite friction is clamped to 1e5, and the valid 0.5 beside it stays.
TEST_F(SettingsTest, MaterialValuesAreClampedAndNaNTakesTheDefault)
{
    struct
    {
        float friction, bounciness, expectedFriction, expectedBounciness;
    } cases[] = {{-1.0f, 2e5f, 0.0f, 1e5f}, {kPhysics2DSettingsNaN, kPhysics2DSettingsNaN, 0.4f, 0.0f}, {kInfinity, 0.5f, 1e5f, 0.5f}};
    for (const auto& c : cases)
    {
        StoredMaterial stored;
        stored.friction = c.friction;
        stored.bounciness = c.bounciness;
        auto* material = New<PhysicsMaterial2D>();
        ASSERT_TRUE(ReadStored(stored, *material));
        EXPECT_FLOAT_EQ(material->GetFriction(), c.expectedFriction);
        EXPECT_FLOAT_EQ(material->GetBounciness(), c.expectedBounciness);
    }
}

// Sleeping bodies are not simulated, so a new gravity would not move them unless they are woken. A
// body with a gravity scale of 0 would not be moved by it anyway and stays asleep.
TEST_F(SettingsTest, ANonZeroGravityWakesSleepingDynamicBodiesWithGravityScale)
{
    GameObject* falling = Make("falling", {0, 0, 0}, "Rigidbody2D", "BoxCollider2D");
    GameObject* floating = Make("floating", {5, 0, 0}, "Rigidbody2D", "BoxCollider2D");
    Get<Rigidbody2D>(floating)->SetGravityScale(0.0f);
    Get<Rigidbody2D>(falling)->SetSleeping(true);
    Get<Rigidbody2D>(floating)->SetSleeping(true);
    // A gravity of zero gives a sleeping body no reason to move, so this change must not wake even
    // the body with a gravity scale.
    m_Settings->SetGravity({0.0f, 0.0f});
    EXPECT_TRUE(Get<Rigidbody2D>(falling)->IsSleeping());
    m_Settings->SetGravity({1.0f, 0.0f});
    EXPECT_FALSE(Get<Rigidbody2D>(falling)->IsSleeping());
    EXPECT_TRUE(Get<Rigidbody2D>(floating)->IsSleeping());
    // The setting is also passed on to the running world, without a rebuild.
    EXPECT_FLOAT_EQ(World().GetGravity().x, 1.0f);
}
} // namespace
} // namespace Physics2DTests
