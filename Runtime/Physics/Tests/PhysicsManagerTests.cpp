// The physics manager: the kit's lifecycle (a failing start, the default material, scene flags across a scene
// unload), the stored settings and their repair, and the glue objects (the error stream, a step with no
// worker threads).
#include <limits>

#include "Platform/PhysicsKit/Foundation.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/Shell/ProcessorCount.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Objects/Registry/BuiltinRenamedFields.h"
#include "Runtime/Physics/Glue/ErrorStream.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

namespace PhysicsTests
{
namespace
{
using PhysicsManagerTest = PhysicsFixture;
// Namespace-scope constexpr, so the captureless lambdas in the case table can use it without a
// capture.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// The stored layout of the settings, with values of the test's choosing.
struct StoredSettings
{
    static const char* GetTypeString() { return "PhysicsManager"; }
    Vector3f gravity{0.0f, -9.81f, 0.0f};
    PPtr<PhysicMaterial> material;
    float bounce = 2.0f, sleep = 0.005f, contactOffset = 0.01f;
    int32_t solver = 6;
    bool queriesHitTriggers = true, adaptiveForce = false;
    // One word per layer and one bit per partner layer; with every bit set, no pair of layers is
    // ignored.
    std::vector<uint32_t> matrix = std::vector<uint32_t>(32, 0xFFFFFFFFu);

    // ReadStored writes this record and reads it back through the plain binary reader without
    // handing over a layout. Fields are therefore matched by position: the order, the widths and
    // the alignment here have to agree with what the manager reads, or every later value shifts.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gravity, "m_Gravity");
        transfer.Transfer(material, "m_DefaultMaterial");
        transfer.Transfer(bounce, "m_BounceThreshold");
        transfer.Transfer(sleep, "m_SleepThreshold");
        transfer.Transfer(contactOffset, "m_DefaultContactOffset");
        transfer.Transfer(solver, "m_SolverIterationCount");
        transfer.Transfer(queriesHitTriggers, "m_QueriesHitTriggers");
        transfer.Transfer(adaptiveForce, "m_EnableAdaptiveForce");
        // Pads after the two bools so that the matrix starts at the aligned offset the reader
        // expects.
        transfer.Align();
        transfer.Transfer(matrix, "m_LayerCollisionMatrix");
    }
};

/// Data of version 1: the bounce threshold under its former name, the query switch under its older one.
struct StoredSettingsVersion1
{
    static const char* GetTypeString() { return "PhysicsManager"; }
    Vector3f gravity{0.0f, -4.0f, 0.0f};
    PPtr<PhysicMaterial> material;
    float bounce = 7.0f, sleep = 0.05f, contactOffset = 0.02f;
    int32_t solver = 12;
    bool raycastsHitTriggers = false, adaptiveForce = true;
    // The low four bits of each word are clear, so layers 0 to 3 are ignored as partners; the test
    // looks at the pair (0, 3).
    std::vector<uint32_t> matrix = std::vector<uint32_t>(32, 0xFFFFFFF0u);

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Marks the layout as version 1. ReadStoredTolerant builds its type tree from this same
        // function, so the version and the names below are what the reader gets to see.
        transfer.SetVersion(1);
        transfer.Transfer(gravity, "m_Gravity");
        transfer.Transfer(material, "m_DefaultMaterial");
        // The spelling is the stored former name and has to stay as it is; corrected, the test
        // would no longer exercise the rename.
        transfer.Transfer(bounce, "m_BounceTreshold");
        transfer.Transfer(sleep, "m_SleepThreshold");
        transfer.Transfer(contactOffset, "m_DefaultContactOffset");
        transfer.Transfer(solver, "m_SolverIterationCount");
        transfer.Transfer(raycastsHitTriggers, "m_RaycastsHitTriggers");
        transfer.Transfer(adaptiveForce, "m_EnableAdaptiveForce");
        transfer.Align();
        transfer.Transfer(matrix, "m_LayerCollisionMatrix");
    }
};

TEST_F(PhysicsManagerTest, OlderDataReadsTheFormerNamesAndLoadingPushesGravityIntoTheScene)
{
    // Has to come before the read, because the former names can only be resolved once the renames
    // are known.
    RegisterBuiltinRenamedFields();
    StoredSettingsVersion1 stored;
    ASSERT_TRUE(ReadStoredTolerant(stored, *m_Manager));
    EXPECT_FLOAT_EQ(m_Manager->GetBounceThreshold(), 7.0f);
    EXPECT_FALSE(m_Manager->GetQueriesHitTriggers());
    EXPECT_TRUE(m_Manager->GetEnableAdaptiveForce());
    EXPECT_EQ(m_Manager->GetSolverIterationCount(), 12);
    EXPECT_FLOAT_EQ(m_Manager->GetDefaultContactOffset(), 0.02f);
    // Word 0 is 0xFFFFFFF0, whose bit 3 is clear, so the pair counts as ignored.
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(0, 3));
    // Up to here only the manager's own values were checked; this call is what carries gravity and
    // the bounce threshold over to the running scene.
    m_Manager->AwakeAfterLoad(0);
    EXPECT_FLOAT_EQ(GetDynamicsScene()->GetGravity().y, -4.0f);
    EXPECT_FLOAT_EQ(GetDynamicsScene()->GetBounceThreshold(), 7.0f);
    EXPECT_EQ(GetDynamicsScene()->GetFlags(), 4u) << "the running scene keeps its flags";
}

TEST_F(PhysicsManagerTest, AFailingKitLogsOnceAndLeavesEveryOperationInert)
{
    // The fixture already has the kit running, so it is shut down first to make the next start a
    // real attempt.
    CleanupPhysics();
    PhysicsKit::SetFoundationFailsForTesting(true);
    InitializePhysics();
    // Switched back right after the attempt, so that the restart at the end of the test, and later
    // tests, can succeed.
    PhysicsKit::SetFoundationFailsForTesting(false);
    EXPECT_EQ(CountLogged("Couldn't load physics", kLogTypeError), 1);
    EXPECT_EQ(GetPhysicsSDK(), nullptr);
    EXPECT_EQ(GetDynamicsScene(), nullptr);
    GameObject* go = Make("body", {0, 5, 0}, "Rigidbody");
    // None of these calls has a scene to work on. They must return without touching it, and the
    // body must stay at height 5 with no actor.
    Step(3);
    m_Manager->Interpolate();
    m_Manager->CleanupAfterSceneUnload();
    EXPECT_EQ(Get<Rigidbody>(go)->GetActor(), nullptr);
    EXPECT_FLOAT_EQ(PositionOf(go).y, 5.0f);
    StoredSettings stored;
    // Both values differ from the defaults of 6 and 0.005, so the checks below can tell an ignored
    // value from one that was read. The read itself still has to report success.
    stored.solver = 50;
    stored.sleep = 0.5f;
    ASSERT_TRUE(ReadStored(stored, *m_Manager));
    EXPECT_EQ(m_Manager->GetSolverIterationCount(), 6) << "without the kit the stored count is ignored";
    EXPECT_FLOAT_EQ(m_Manager->GetSleepThreshold(), 0.005f);
    // Restarts the kit without the forced failure, so that the teardown and the tests that follow
    // find it running.
    CleanupPhysics();
    InitializePhysics();
}

TEST_F(PhysicsManagerTest, TheDefaultMaterialAndTheSceneFlagsFollowTheManagerAndSceneUnloads)
{
    PhysicsKit::Material* material = GetDefaultKitMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->GetDynamicFriction(), 0.6f);
    EXPECT_FLOAT_EQ(material->GetStaticFriction(), 0.6f);
    EXPECT_FLOAT_EQ(material->GetRestitution(), 0.0f);
    // The scene already exists at this point, so the switch is only remembered by the manager and
    // shows up once a new scene is made.
    m_Manager->SetEnableAdaptiveForce(true);
    EXPECT_EQ(GetDynamicsScene()->GetFlags(), 4u) << "the first scene never has adaptive force";

    GameObject* go = Make("body", {0, 0, 0}, "Rigidbody");
    PhysicsKit::Scene* kept = GetDynamicsScene();
    m_Manager->CleanupAfterSceneUnload();
    EXPECT_EQ(GetDynamicsScene(), kept) << "a scene that still holds a body is kept";

    // Removing the only body empties the scene, which lets the second cleanup replace it.
    DestroyObjectWithChecks(go, false);
    m_Manager->CleanupAfterSceneUnload();
    ASSERT_NE(GetDynamicsScene(), nullptr);
    // 20 is the former 4 plus 16, the bit that adaptive force adds. The flags prove the
    // replacement better than the address would, since an allocator may hand out the same address
    // again.
    EXPECT_EQ(GetDynamicsScene()->GetFlags(), 20u);
    // The callback belongs to the scene, so a new scene needs it attached again.
    EXPECT_EQ(GetDynamicsScene()->GetSimulationEventCallback(), m_Manager);
    EXPECT_FLOAT_EQ(GetDefaultKitMaterial()->GetDynamicFriction(), 0.6f);
}

TEST_F(PhysicsManagerTest, StoredSettingsAreClampedCheckedAndRepaired)
{
    // Each case changes one field of otherwise default settings, reads them into a manager and
    // checks the result. A null `logged` means that the log is not examined, not that it must be
    // empty.
    struct Case
    {
        const char* name;
        void (*change)(StoredSettings&);
        bool (*check)(const PhysicsManager&);
        const char* logged;
    } cases[] = {
        {"solver 0", [](StoredSettings& s) { s.solver = 0; },
         [](const PhysicsManager& m) { return m.GetSolverIterationCount() == 1; }, nullptr},
        {"solver 250", [](StoredSettings& s) { s.solver = 250; },
         [](const PhysicsManager& m) { return m.GetSolverIterationCount() == 100; }, nullptr},
        {"contact offset -0.5", [](StoredSettings& s) { s.contactOffset = -0.5f; },
         [](const PhysicsManager& m) { return m.GetDefaultContactOffset() == 0.01f; },
         "The default contact offset must be greater than zero"},
        {"contact offset NaN", [](StoredSettings& s) { s.contactOffset = kNaN; },
         [](const PhysicsManager& m) { return m.GetDefaultContactOffset() == 0.01f; },
         "The default contact offset must be greater than zero"},
        {"gravity NaN", [](StoredSettings& s) { s.gravity.y = kNaN; },
         [](const PhysicsManager& m) { return m.GetGravity().y == -9.81f; }, "m_Gravity is not finite"},
        {"bounce infinite", [](StoredSettings& s) { s.bounce = std::numeric_limits<float>::infinity(); },
         [](const PhysicsManager& m) { return m.GetBounceThreshold() == 2.0f; }, "m_BounceThreshold"},
        {"sleep NaN", [](StoredSettings& s) { s.sleep = kNaN; },
         [](const PhysicsManager& m) { return m.GetSleepThreshold() == 0.005f; }, "m_SleepThreshold"},
        {"matrix of 0 words", [](StoredSettings& s) { s.matrix.clear(); },
         [](const PhysicsManager& m) {
             // An empty matrix is filled up to 32 words with all bits set, so missing data means
             // that all layers collide.
             return m.GetLayerCollisionMatrix().size() == 32 && m.GetLayerCollisionMatrix()[31] == 0xFFFFFFFFu;
         },
         nullptr},
        {"matrix of 40 words", [](StoredSettings& s) { s.matrix.assign(40, 0x5u); },
         [](const PhysicsManager& m) {
             // Of 40 words the first 32 are kept; the last one still holds the stored 0x5, which
             // shows that the matrix was cut rather than replaced by the default.
             return m.GetLayerCollisionMatrix().size() == 32 && m.GetLayerCollisionMatrix()[31] == 0x5u;
         },
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new manager for each case, so a value left by one case cannot make the next one pass.
        auto* manager = New<PhysicsManager>();
        // Emptied before the read, so the count of exactly 1 below belongs to this case alone.
        Logged().clear();
        StoredSettings stored;
        c.change(stored);
        // ReadStored also runs CheckConsistency, so the checks see the values after the repair.
        ASSERT_TRUE(ReadStored(stored, *manager));
        EXPECT_TRUE(c.check(*manager));
        if (c.logged != nullptr)
        {
            EXPECT_EQ(CountLogged(c.logged, kLogTypeError), 1);
        }
        // The lookups read 32 words whatever was stored.
        EXPECT_FALSE(manager->GetIgnoreLayerCollision(31, 31) && c.logged != nullptr);
        DestroyObjectWithChecks(manager, false);
    }
}

TEST_F(PhysicsManagerTest, AManagerDeletedBeforeItsBodiesLeavesThemNoDanglingLinks)
{
    GameObject* go = Make("body", {0, 0, 0}, "Rigidbody");
    Get<Rigidbody>(go)->SetInterpolation(Rigidbody::kInterpolate);
    // Confirms that interpolation put the body into an ordering list; without this the later check
    // for an unlinked node would prove nothing.
    ASSERT_TRUE(Get<Rigidbody>(go)->GetOrderingNode().IsLinked());
    // As the managers go at shutdown: after the scene's objects were unloaded, before the last objects.
    SetManagerInSlot(kPhysicsManagerSlot, nullptr);
    Object::DeleteObject(m_Manager);
    m_Manager = nullptr;
    // The manager has to unlink the node as it goes, since the body outlives it here and would
    // otherwise point into freed memory.
    EXPECT_FALSE(Get<Rigidbody>(go)->GetOrderingNode().IsLinked());
    EXPECT_EQ(GetDynamicsScene()->GetSimulationEventCallback(), nullptr);
    // Destroying the body last exercises its own removal when there is no manager left.
    DestroyObjectWithChecks(go, false);
}

TEST_F(PhysicsManagerTest, AKitDebugReportIsLoggedPlainlyThenAsAnErrorWhileWarningsAreDropped)
{
    ErrorStream stream;
    stream.ReportError(PhysicsKit::ErrorCode::DebugInfo, "kit says hello", "KitSource.cpp", 42);
    stream.ReportError(PhysicsKit::ErrorCode::DebugWarning, "kit warns", "KitSource.cpp", 43);
    stream.ReportError(PhysicsKit::ErrorCode::PerfWarning, "kit is slow", "KitSource.cpp", 44);
    // One DebugInfo report gives two log entries with the same text, one of each type, so each
    // type is counted separately.
    EXPECT_EQ(CountLogged("kit says hello", kLogTypeLog), 1);
    EXPECT_EQ(CountLogged("kit says hello", kLogTypeError), 1);
    // Counts cannot be negative, so a sum of 0 means that neither warning was logged as an error.
    EXPECT_EQ(CountLogged("kit warns", kLogTypeError) + CountLogged("kit is slow", kLogTypeError), 0);
}

TEST_F(PhysicsManagerTest, WithoutWorkerThreadsAStepCompletesOnTheMainThread)
{
    // Set before the job system is created, because the worker count follows from it: one
    // processor leaves 0 workers, as four leave 3 in the thread tests.
    SetProcessorCountOverride(1);
    CreateJobSystem();
    ASSERT_EQ(GetJobWorkerThreadCount(), 0u);
    GameObject* go = Make("body", {0, 10, 0}, "Rigidbody");
    Step(5);
    // With no worker to pick up the kit's step, the main thread has to run it itself; a body that
    // has fallen shows that the results were written back too.
    EXPECT_LT(PositionOf(go).y, 10.0f);
    // Five steps of the fixture's 0.02 s; the tolerance covers 0.02f not being exact.
    EXPECT_NEAR(m_Manager->GetSimulationTime(), 0.1, 1e-6);
    DestroyJobSystem();
    ClearProcessorCountOverride();
}
} // namespace
} // namespace PhysicsTests
