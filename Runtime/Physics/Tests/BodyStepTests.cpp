// Collision filtering, the collider base (through the tests' box), rigidbodies and the fixed step: pair flags,
// where a collider's shape hangs, mass, write-back order, interpolation and extrapolation.
#include <cmath>
#include <limits>

#include "Platform/PhysicsKit/Actor.h"
#include "Runtime/Physics/Filtering/CollisionFilter.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

namespace PhysicsTests
{
namespace
{
using BodyStepTest = PhysicsFixture;
using namespace CollisionFilter;
namespace PF = PhysicsKit::PairFlag;

// Fills word 0 and word 2 alone. In these tests word 0 carries the layer and the stay request, and
// word 2 carries the actor kind, its detection mode and the collisions-disabled bit.
PhysicsKit::FilterData Word2(uint32_t word2, uint32_t word0 = 0)
{
    PhysicsKit::FilterData data;
    data.word0 = word0;
    data.word2 = word2;
    return data;
}

TEST_F(BodyStepTest, TheFilterSuppressesDisabledAndIgnoredPairsAndChoosesTriggerOrContactDetection)
{
    using PhysicsKit::FilterObject::Trigger;
    // The first argument of ActorWord tells a dynamic actor from a static one, the second is the
    // collision detection mode: 0 discrete, 1 continuous, 2 continuous dynamic.
    const uint32_t discrete = ActorWord(true, 0), continuous = ActorWord(true, 1), dynamic = ActorWord(true, 2);
    const uint32_t still = ActorWord(false, 0);
    struct Case
    {
        const char* name;
        // Attributes and word 2 are given for both sides, but word 0 only for the first, so a stay
        // request comes from side 0 and side 1 passes 0.
        uint32_t attributes0, word2a, attributes1, word2b, word0a;
        // The rows fix when DetectContinuous is added: a continuous body gets it against a static
        // one but not against another continuous body, while a continuous dynamic body gets it
        // against a discrete one too. A stay request reaches the pair flags by shifting its word 0
        // bit right by eight.
        uint32_t result, flags;
    } cases[] = {
        {"discrete pair", 0, discrete, 0, discrete, 0, 0, PF::Resolve | PF::DetectDiscrete},
        {"discrete against continuous dynamic", 0, discrete, 0, dynamic, 0, 0,
         PF::Resolve | PF::DetectDiscrete | PF::DetectContinuous},
        {"two continuous bodies", 0, continuous, 0, continuous, 0, 0, PF::Resolve | PF::DetectDiscrete},
        {"static against continuous", 0, still, 0, continuous, 0, 0,
         PF::Resolve | PF::DetectDiscrete | PF::DetectContinuous},
        {"static against continuous dynamic", 0, still, 0, dynamic, 0, 0,
         PF::Resolve | PF::DetectDiscrete | PF::DetectContinuous},
        {"static against discrete", 0, still, 0, discrete, 0, 0, PF::Resolve | PF::DetectDiscrete},
        {"trigger with a stay request", Trigger, discrete, 0, discrete, kReportStay, 0,
         PF::NotifyTouchFound | PF::NotifyTouchLost | (kReportStay >> 8)},
        {"disabled trigger", Trigger, discrete | kCollisionsDisabled, 0, discrete, 0, PhysicsKit::FilterFlag::Suppress, 0},
        {"disabled contact", 0, discrete, 0, still | kCollisionsDisabled, 0, PhysicsKit::FilterFlag::Suppress, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Starting with bits set shows that the filter assigns the flags and does not merely add
        // to them. The suppressed rows must come back as 0, not as 0xFFFF.
        uint32_t flags = 0xFFFF;
        EXPECT_EQ(SimulationFilter(c.attributes0, Word2(c.word2a, c.word0a), c.attributes1, Word2(c.word2b), flags,
                                   nullptr, 0),
                  c.result);
        EXPECT_EQ(flags, c.flags);
        if (c.attributes0 & Trigger)
        {
            // A trigger pair reports touches but must not be resolved as a contact, so Resolve and
            // DetectDiscrete may not both be set.
            EXPECT_NE(flags & (PF::Resolve | PF::DetectDiscrete), PF::Resolve | PF::DetectDiscrete);
        }
    }
    // The filter call below gets a null pointer and size 0, so the layer matrix has to reach it
    // through state that the manager shares with it, not through its arguments.
    m_Manager->SetIgnoreLayerCollision(3, 5, true);
    uint32_t flags = 0;
    EXPECT_EQ(SimulationFilter(0, Word2(discrete, 3), 0, Word2(discrete, 5), flags, nullptr, 0),
              PhysicsKit::FilterFlag::Suppress);
    // Layer 40 is outside 0 to 31: the query answers false and logs one error.
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(3, 40));
    EXPECT_EQ(CountLogged("layer numbers must be between 0 and 31", kLogTypeError), 1);
}

TEST_F(BodyStepTest, AColliderHangsOnTheNearestActiveBodyAndMovesWhenItGoes)
{
    GameObject* parent = Make("parent", {0, 0, 0}, "Rigidbody");
    GameObject* child = Make("child", {1, 0, 0}, "Rigidbody", "BoxCollider");
    // Parenting keeps the world position, so the child stays at x = 1 under a parent at the
    // origin.
    Quarn::TransformOf(child)->SetParent(Quarn::TransformOf(parent));
    TestBox* box = Box(child);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), Get<Rigidbody>(child)) << "the body on the collider's own game object wins";

    // Without its own body the collider goes over to the parent's. The shape's local pose is then
    // measured from that body: 1 - 0 = 1.
    DestroyObjectWithChecks(Get<Rigidbody>(child), false);
    EXPECT_EQ(box->GetRigidbody(), Get<Rigidbody>(parent));
    EXPECT_NEAR(box->GetShape()->GetLocalPose().p.x, 1.0f, 1e-6f);

    // With no body left above it, the collider keeps a shape, but on a static actor.
    DestroyObjectWithChecks(Get<Rigidbody>(parent), false);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), nullptr);
    EXPECT_EQ(box->GetShape()->GetActor()->GetType(), PhysicsKit::ActorType::Static);

    // Disabling takes the shape away. The bounds then shrink to a point at the collider's
    // position, x = 1 with zero extents, and enabling makes a shape again with half the unit
    // height, 0.5.
    box->SetEnabled(false);
    EXPECT_EQ(box->GetShape(), nullptr);
    const Collider::Bounds bounds = box->GetBounds();
    EXPECT_FLOAT_EQ(bounds.center.x, 1.0f);
    EXPECT_FLOAT_EQ(bounds.extents.x + bounds.extents.y + bounds.extents.z, 0.0f);
    box->SetEnabled(true);
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(box->GetBounds().extents.y, 0.5f);
}

TEST_F(BodyStepTest, ALayerChangeRewritesTheFilterWordsAndANewParentMovesTheShapeToItsBody)
{
    GameObject* first = Make("first", {0, 0, 0}, "Rigidbody");
    GameObject* second = Make("second", {5, 0, 0}, "Rigidbody");
    GameObject* part = Make("part", {1, 0, 0}, "BoxCollider");
    Quarn::TransformOf(part)->SetParent(Quarn::TransformOf(first));
    TestBox* box = Box(part);
    ASSERT_EQ(box->GetRigidbody(), Get<Rigidbody>(first));
    // Kept to prove identity: a layer change must rewrite the filter words in place and not make a
    // new shape.
    const PhysicsKit::Shape* shape = box->GetShape();
    part->SetLayer(9);
    EXPECT_EQ(box->GetShape(), shape) << "the shape is kept";
    // Word 0 holds more than the layer, so the test masks it with kLayerBits before comparing.
    EXPECT_EQ(shape->GetSimulationFilterData().word0 & kLayerBits, 9u);
    EXPECT_EQ(shape->GetQueryFilterData().word0 & kLayerBits, 9u);
    // The owner is read back out of the same filter data, so rewriting the layer must leave the
    // owner's part and the actor word as they were.
    EXPECT_EQ(OwnerOf(shape->GetSimulationFilterData()), box);
    EXPECT_EQ(shape->GetSimulationFilterData().word2, ActorWord(true, 0));

    Quarn::TransformOf(part)->SetParent(Quarn::TransformOf(second));
    ASSERT_NE(box->GetShape(), nullptr);
    EXPECT_EQ(box->GetRigidbody(), Get<Rigidbody>(second));
    // The part stays at world x = 1 and its new body is at x = 5, which gives 1 - 5 = -4. The
    // shape is fetched again, since the earlier pointer need not survive a move to another body.
    EXPECT_NEAR(box->GetShape()->GetLocalPose().p.x, -4.0f, 1e-5f);
}

TEST_F(BodyStepTest, AChangedDetectionModeRebuildsTheBodysShapesWithItsWordAndContinuousFlag)
{
    GameObject* go = Make("body", {0, 0, 0}, "Rigidbody", "BoxCollider");
    auto* body = Get<Rigidbody>(go);
    // Modes 1 and 2 both set the body's continuous flag and differ only in word 2. Mode 0 comes
    // last, after the flag was set, so its row proves that the flag is cleared again.
    const struct
    {
        int32_t mode;
        uint32_t word2;
        bool continuous;
    } modes[] = {{2, kDynamicActor + kContinuousDynamic, true}, {1, kDynamicActor + kContinuous, true},
                 {0, kDynamicActor, false}};
    for (const auto& m : modes)
    {
        SCOPED_TRACE(m.mode);
        body->SetCollisionDetectionMode(m.mode);
        // The shape is looked up again on every pass because a mode change rebuilds it, and a
        // pointer from the pass before would be stale.
        ASSERT_NE(Box(go)->GetShape(), nullptr);
        EXPECT_EQ(Box(go)->GetShape()->GetSimulationFilterData().word2, m.word2);
        EXPECT_EQ((body->GetActor()->GetRigidBodyFlags() & PhysicsKit::BodyFlag::EnableContinuous) != 0,
                  m.continuous);
    }
    // A static shape is made with mode 0 whatever it stood beside.
    DestroyObjectWithChecks(body, false);
    EXPECT_EQ(Box(go)->GetShape()->GetSimulationFilterData().word2, kStaticActor);
}

TEST_F(BodyStepTest, MassIsClampedAndTriggersDoNotCountForIt)
{
    GameObject* go = Make("body", {0, 0, 0}, "Rigidbody", "BoxCollider");
    auto* body = Get<Rigidbody>(go);
    // SetMass keeps the mass between 1e-7 and 1e9, so a body never ends up with zero mass through
    // it.
    body->SetMass(0.0f);
    EXPECT_FLOAT_EQ(body->GetMass(), 1e-7f);
    body->SetMass(1e12f);
    EXPECT_FLOAT_EQ(body->GetMass(), 1e9f);
    body->SetMass(2.0f);
    const PhysicsKit::Vec3 solid = body->GetActor()->GetMassSpaceInertiaTensor();
    // A solid box has inertia m(a² + b²) / 12 about an axis; here 2 × (1 + 1) / 12 = 1/3.
    EXPECT_NEAR(solid.x, 2.0f / 6.0f, 1e-4f) << "a unit cube of mass 2";
    // As a trigger the only shape no longer counts, so there is no volume to derive inertia from.
    // The tensor falls back to one per axis, a sum of 3, and the centre of mass to the origin,
    // while the set mass of 2 stays.
    Box(go)->SetIsTrigger(true);
    const PhysicsKit::Vec3 trigger = body->GetActor()->GetMassSpaceInertiaTensor();
    EXPECT_FLOAT_EQ(trigger.x + trigger.y + trigger.z, 3.0f);
    EXPECT_FLOAT_EQ(body->GetActor()->GetCMassLocalPose().p.y, 0.0f);
    EXPECT_FLOAT_EQ(body->GetMass(), 2.0f);
}

/// A body of version 1: rotation freezing as one switch.
struct StoredBodyVersion1
{
    // Names the class these data are read into, not this struct.
    static const char* GetTypeString() { return "Rigidbody"; }
    PPtr<GameObject> owner;
    // Mass has no default here, so a test has to set it before the record is read.
    float mass, drag = 0.0f, angularDrag = 0.05f;
    bool useGravity = true, isKinematic = false;
    uint8_t interpolate = 0;
    bool freezeRotation = true;
    int32_t collisionDetection = 0;

    // The order and the Align calls make up the stored layout: each Align closes a run of one-byte
    // fields before a wider field or the next run. Moving a line would change what the body reads.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(owner, "m_GameObject");
        transfer.Transfer(mass, "m_Mass");
        transfer.Transfer(drag, "m_Drag");
        transfer.Transfer(angularDrag, "m_AngularDrag");
        transfer.Transfer(useGravity, "m_UseGravity");
        transfer.Transfer(isKinematic, "m_IsKinematic");
        transfer.Transfer(interpolate, "m_Interpolate");
        transfer.Align();
        transfer.Transfer(freezeRotation, "m_FreezeRotation");
        transfer.Align();
        transfer.Transfer(collisionDetection, "m_CollisionDetection");
    }
};

TEST_F(BodyStepTest, StoredBodiesAreRepairedAndOlderOnesFreezeRotationOnAllAxes)
{
    // Zero is raised to the lower limit, but NaN and infinity become 1. Infinity is therefore not
    // treated like a merely large value, which SetMass brings down to 1e9.
    struct Case
    {
        const char* name;
        float mass;
        float expectedMass;
    } cases[] = {{"mass 0", 0.0f, 1e-7f}, {"mass NaN", std::numeric_limits<float>::quiet_NaN(), 1.0f},
                 {"mass infinite", std::numeric_limits<float>::infinity(), 1.0f}, {"mass 3", 3.0f, 3.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* body = New<Rigidbody>();
        StoredBodyVersion1 stored;
        stored.mass = c.mass;
        ASSERT_TRUE(ReadStoredTolerant(stored, *body));
        EXPECT_EQ(body->GetConstraints(), int32_t(Rigidbody::kFreezeRotation));
        EXPECT_FLOAT_EQ(body->GetMass(), c.expectedMass);
        DestroyObjectWithChecks(body, false);
    }
}

TEST_F(BodyStepTest, ANonFiniteTransformNeverReachesTheKit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject* wall = Make("wall", {nan, 0, 0}, "BoxCollider");
    TestBox* box = Box(wall);
    ASSERT_NE(box->GetShape(), nullptr);
    const PhysicsKit::Pose pose = box->GetShape()->GetActor()->GetGlobalPose();
    EXPECT_TRUE(std::isfinite(pose.p.x)) << "the static actor stays at a pose the kit can take";
    // The test asks for at least one message, not exactly one, so it does not depend on how often
    // the pose is worked out.
    EXPECT_GE(CountLogged("Infinity or NaN floating point numbers appear when calculating the transform matrix for a "
                          "Collider. wall",
                          kLogTypeError),
              1);

    GameObject* body = Make("body", {1, 2, 3}, "Rigidbody");
    // A NaN in y must not reach the body: its y stays 2, and the step that follows must leave it
    // finite.
    Quarn::TransformOf(body)->SetPosition({0, nan, 0});
    const Vector3f position = Get<Rigidbody>(body)->GetPosition();
    EXPECT_FLOAT_EQ(position.y, 2.0f) << "the body keeps its last finite pose";
    Step();
    EXPECT_TRUE(std::isfinite(Get<Rigidbody>(body)->GetPosition().y));
}

TEST_F(BodyStepTest, DeactivatingAndReactivatingKeepsVelocitiesSolverCountsAndSleepThreshold)
{
    GameObject* go = Make("body", {0, 0, 0}, "Rigidbody");
    auto* body = Get<Rigidbody>(go);
    body->SetVelocity({1, 2, 3});
    // The solver counts and the sleep threshold are set on the actor, past the Rigidbody.
    // Deactivation must therefore keep the actor or carry its values over.
    body->GetActor()->SetSolverIterationCounts(9, 1);
    body->GetActor()->SetSleepThreshold(0.25f);
    go->SetActive(false);
    EXPECT_FALSE(body->IsInScene());
    go->SetActive(true);
    // The actor is fetched anew after reactivation, as nothing promises that it is the same one.
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_TRUE(body->IsInScene());
    EXPECT_FLOAT_EQ(body->GetVelocity().z, 3.0f);
    EXPECT_EQ(body->GetActor()->GetPositionIterations(), 9u);
    EXPECT_FLOAT_EQ(body->GetActor()->GetSleepThreshold(), 0.25f);
}

TEST_F(BodyStepTest, FallingBodiesAreWrittenBackParentFirstAndSleepingOrPendingOnesKeepTheirTransforms)
{
    GameObject* parent = Make("parent", {0, 10, 0}, "Rigidbody");
    GameObject* child = Make("child", {2, 10, 0}, "Rigidbody");
    Quarn::TransformOf(child)->SetParent(Quarn::TransformOf(parent));
    const int n = 10;
    Step(n);
    const float dt = 0.02f, g = 9.81f;
    // Each step adds g × dt to the speed before moving, so step k falls k × g × dt². Ten steps
    // give 0.003924 × 55, about 0.216, and y ends near 9.784.
    const float fallen = g * dt * dt * n * (n + 1) / 2;
    EXPECT_NEAR(PositionOf(parent).y, 10.0f - fallen, 1e-3f);
    // Writing the child before its parent would let the parent's move drag the child along a
    // second time.
    EXPECT_NEAR(PositionOf(child).y, 10.0f - fallen, 1e-3f) << "the child's world pose survives its parent's write";

    Get<Rigidbody>(parent)->GetActor()->PutToSleep();
    // The transform is moved without notification, so the sleeping body does not hear of it. A
    // write-back would return y from 50 to about 9.78.
    Quarn::TransformOf(parent)->SetPositionAndRotationWithoutNotification({0, 50, 0}, {0, 0, 0, 1});
    GameObject* kinematic = Make("kinematic", {5, 0, 0}, "Rigidbody");
    Get<Rigidbody>(kinematic)->SetIsKinematic(true);
    // Moving a kinematic body through its transform leaves a target pending. The step must not
    // overwrite y = 3 with the old simulated pose at y = 0.
    Quarn::TransformOf(kinematic)->SetPosition({5, 3, 0});
    ASSERT_TRUE(Get<Rigidbody>(kinematic)->IsKinematicTargetPending());
    Step();
    EXPECT_FLOAT_EQ(PositionOf(parent).y, 50.0f) << "a sleeping body is not written";
    EXPECT_FLOAT_EQ(PositionOf(kinematic).y, 3.0f);

    GameObject* deep = Make("deep", {0, 0, 0}, "Rigidbody");
    Logged().clear();
    BodyListNode<Rigidbody>& node = Get<Rigidbody>(deep)->GetOrderingNode();
    // Linking at depth 70 directly avoids building a hierarchy that deep. Past the depth limit the
    // node must still be linked, so that the body is not lost from the write-back, and one error
    // is logged.
    m_Manager->LinkOrderingNode(70, node);
    EXPECT_TRUE(node.IsLinked());
    EXPECT_EQ(CountLogged("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange",
                          kLogTypeError),
              1);
}

TEST_F(BodyStepTest, InterpolationBlendsTheLastTwoPosesAndExtrapolationRunsAhead)
{
    GameObject* blended = Make("interpolate", {0, 10, 0}, "Rigidbody");
    GameObject* ahead = Make("extrapolate", {3, 10, 0}, "Rigidbody");
    Get<Rigidbody>(blended)->SetInterpolation(Rigidbody::kInterpolate);
    Get<Rigidbody>(ahead)->SetInterpolation(Rigidbody::kExtrapolate);
    // Running ahead with this spin would add about 2.5e-9 to the rotation's y, which the exact
    // comparison below would notice. So a spin this small must leave the rotation as simulated.
    Get<Rigidbody>(ahead)->SetAngularVelocity({0, 1e-6f, 0});
    Step(3);
    // Two steps fall 0.003924 × (1 + 2), which puts the previous pose at about 9.98823; the third
    // step brings the current one to about 9.97646.
    const float previous = 10.0f - 9.81f * 0.02f * 0.02f * 3;   // after two steps
    const float current = Get<Rigidbody>(blended)->GetPosition().y;
    const float velocity = Get<Rigidbody>(ahead)->GetVelocity().y;
    const Quaternionf rotation = Get<Rigidbody>(ahead)->GetRotation();
    m_Time->SetFixedTime(1.0);
    // The frame lies a quarter of a 0.02 step past the fixed time. Interpolation gives 9.98823 -
    // 0.25 × 0.01177, about 9.98529. Extrapolation goes 0.005 seconds on from the current pose at
    // its velocity of about -0.589.
    m_Time->SetFrameTime(1.0 + 0.25 * 0.02);
    m_Manager->Interpolate();
    EXPECT_NEAR(PositionOf(blended).y, previous + 0.25f * (current - previous), 1e-4f);
    EXPECT_NEAR(PositionOf(ahead).y, Get<Rigidbody>(ahead)->GetPosition().y + 0.25f * 0.02f * velocity, 1e-4f);
    const Quaternionf kept = Quarn::TransformOf(ahead)->GetRotation();
    EXPECT_FLOAT_EQ(kept.w, rotation.w);
    EXPECT_FLOAT_EQ(kept.y, rotation.y);

    // Puts the transform back on the simulated pose, so that the blended pose is not taken for the
    // body's real position.
    m_Manager->ResetInterpolatedTransforms();
    EXPECT_NEAR(PositionOf(blended).y, current, 1e-5f);
}
} // namespace
} // namespace PhysicsTests
