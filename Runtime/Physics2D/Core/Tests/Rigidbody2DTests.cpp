// Rigidbody2D: the mass rule, unit conversions, forces by body type, the load repairs and bodies made from
// poses that are not finite.
#include <limits>

#include "Runtime/Objects/Messages/AnimatorMoveRecord.h"
#include "Runtime/Physics2D/Core/Tests/Physics2DTestSupport.h"

namespace Physics2DTests
{
namespace
{
using RigidbodyTest = Physics2DFixture;
constexpr float kRigidbody2DNaN = std::numeric_limits<float>::quiet_NaN();

// Mirrors the stored layout of a Rigidbody2D so that a test can load values which the setters
// might not let through. The order of the transfers and the alignments has to match what the
// component reads; moving one would shift everything after it.
struct StoredRigidbody
{
    static const char* GetTypeString() { return "Rigidbody2D"; }
    PPtr<Object> gameObject;
    // The defaults are valid values, so a test changes only the fields it is about.
    bool useAutoMass = false;
    float mass = 1, linearDrag = 0, angularDrag = 0.05f, gravityScale = 1;
    bool kinematic = false;
    // Raw bytes rather than enumerations, so that values outside the valid modes can be stored.
    uint8_t interpolate = 0, sleeping = 1, collision = 0;
    int32_t constraints = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(useAutoMass, "m_UseAutoMass");
        // The single bool leaves the stream off its boundary, so it is aligned before the floats.
        transfer.Align();
        transfer.Transfer(mass, "m_Mass");
        transfer.Transfer(linearDrag, "m_LinearDrag");
        transfer.Transfer(angularDrag, "m_AngularDrag");
        transfer.Transfer(gravityScale, "m_GravityScale");
        transfer.Transfer(kinematic, "m_IsKinematic");
        transfer.Transfer(interpolate, "m_Interpolate");
        transfer.Transfer(sleeping, "m_SleepingMode");
        transfer.Transfer(collision, "m_CollisionDetection");
        transfer.Align();
        transfer.Transfer(constraints, "m_Constraints");
    }
};

TEST_F(RigidbodyTest, SettingTheMassOfAnAutomaticMassBodyIsRefused)
{
    GameObject* box = Make("box", {0, 0, 0}, "Rigidbody2D");
    Rigidbody2D* rigidbody = Get<Rigidbody2D>(box);
    rigidbody->SetUseAutoMass(true);
    // The refused 5 must leave no trace, either in the component's value or in the Box2D body, so
    // both are read below.
    rigidbody->SetMass(5.0f);
    EXPECT_FLOAT_EQ(rigidbody->GetMass(), 1.0f) << "no collider: automatic mass is 1";
    EXPECT_FLOAT_EQ(rigidbody->GetBody()->GetMass(), 1.0f);
    EXPECT_EQ(ObjectTests::CountCaptured("Mass cannot be set"), 0) << "the refusal is a warning, not an error";
}

TEST_F(RigidbodyTest, AutomaticMassFollowsTheFixturesClampedToTheRange)
{
    // Mass is area times density. 2 x 1 at density 1 gives 2; 1000 x 2000 gives 2,000,000, cut to
    // 1e6; 0.01 x 0.01 at 0.001 gives 1e-7, raised to 1e-4.
    struct
    {
        Vector2f size;
        float density, expected;
    } cases[] = {{{2, 1}, 1.0f, 2.0f}, {{1000, 2000}, 1.0f, 1e6f}, {{0.01f, 0.01f}, 1e-3f, 1e-4f}};
    for (const auto& c : cases)
    {
        GameObject* box = Make("box", {0, 0, 0}, "Rigidbody2D", "BoxCollider2D");
        Get<BoxCollider2D>(box)->SetDensity(c.density);
        Get<BoxCollider2D>(box)->SetSize(c.size);
        Rigidbody2D* rigidbody = Get<Rigidbody2D>(box);
        rigidbody->SetUseAutoMass(true);
        // The tolerance is relative, a thousandth of the expected mass, because the cases span ten
        // orders of magnitude: 1000 would be far too loose for the smallest one.
        EXPECT_NEAR(rigidbody->GetMass(), c.expected, c.expected * 1e-3f);
        EXPECT_NEAR(rigidbody->GetBody()->GetMass(), c.expected, c.expected * 1e-3f);
        // Removed each round so that the next box does not share the origin with it.
        DestroyObjectWithChecks(box, false);
    }
}

TEST_F(RigidbodyTest, AFixedMassScalesTheShapesInertiaAndTriggersCarryNoMass)
{
    GameObject* box = Make("box", {0, 0, 0}, "Rigidbody2D", "BoxCollider2D");
    Get<BoxCollider2D>(box)->SetSize({2, 1});
    Rigidbody2D* rigidbody = Get<Rigidbody2D>(box);
    rigidbody->SetMass(5.0f);
    // A 2 x 1 box of mass m has inertia m (w^2 + h^2) / 12 about its centre.
    EXPECT_NEAR(rigidbody->GetBody()->GetMass(), 5.0f, 1e-5f);
    // The sum is 5 x (4 + 1) / 12, about 2.083. At density 1 the shape alone has mass 2 and
    // inertia 0.833, and scaling by 5 / 2 gives the same. Box2D reports inertia about the body's
    // origin, which equals the centre here because the box has no offset.
    EXPECT_NEAR(rigidbody->GetBody()->GetInertia(), 5.0f * 5.0f / 12.0f, 1e-3f);

    Get<BoxCollider2D>(box)->SetIsTrigger(true);
    // Switched on after the box became a trigger. Had the fixture counted, a 2 x 1 box at density
    // 1 would give mass 2, so the 1 below shows that it was left out.
    rigidbody->SetUseAutoMass(true);
    EXPECT_FLOAT_EQ(rigidbody->GetMass(), 1.0f) << "only trigger fixtures: mass 1";
    // Box2D gives a body of zero inertia a zero inverse inertia, and torques would then have no
    // effect on it.
    EXPECT_FLOAT_EQ(rigidbody->GetBody()->GetInertia(), 1.0f) << "no massive fixture: it still turns";
}

TEST_F(RigidbodyTest, AngularVelocityIsInDegreesAndForcesMoveOnlyDynamicBodies)
{
    m_Settings->SetGravity({0.0f, 0.0f});
    GameObject* box = Make("box", {0, 0, 0}, "Rigidbody2D", "BoxCollider2D");
    Rigidbody2D* rigidbody = Get<Rigidbody2D>(box);
    rigidbody->SetAngularVelocity(90.0f);
    EXPECT_NEAR(rigidbody->GetAngularVelocity(), 90.0f, 1e-4f);
    // The component speaks degrees and Box2D radians: 90 x pi / 180 = 1.5707964. Reading both
    // sides catches a conversion that is wrong in the setter and the getter alike.
    EXPECT_NEAR(rigidbody->GetBody()->GetAngularVelocity(), 1.5707964f, 1e-6f);

    rigidbody->SetIsKinematic(true);
    EXPECT_EQ(rigidbody->GetAngularVelocity(), 0.0f) << "becoming kinematic stops the body";
    // Mode 1 is an impulse, which changes the velocity at once, so the effects are checked without
    // a step. The second call pushes off centre and the third is pure torque, so both linear and
    // angular motion are tried.
    rigidbody->AddForce({100, 0}, 1);
    rigidbody->AddForceAtPosition({100, 0}, {0, 1}, 1);
    rigidbody->AddTorque(10.0f, 1);
    EXPECT_EQ(rigidbody->GetVelocity().x, 0.0f);
    EXPECT_EQ(rigidbody->GetAngularVelocity(), 0.0f);
    rigidbody->SetVelocity({3, 0});
    EXPECT_FLOAT_EQ(rigidbody->GetVelocity().x, 3.0f) << "a kinematic body takes a velocity";

    rigidbody->SetIsKinematic(false);
    EXPECT_FLOAT_EQ(rigidbody->GetVelocity().x, 3.0f) << "becoming dynamic keeps the velocity";
    rigidbody->AddForce({0, 2}, 1);
    EXPECT_FLOAT_EQ(rigidbody->GetVelocity().y, 2.0f) << "an impulse of 2 on mass 1";
    EXPECT_EQ(rigidbody->GetAngularVelocity(), 0.0f) << "at the centre of mass: no turn";
    // The push is 0.5 to the right of the centre and upwards, so the torque is 0.5 x 2 = 1, which
    // is positive and turns the body counter-clockwise.
    rigidbody->AddForceAtPosition({0, 2}, {0.5f, 0}, 1);
    EXPECT_GT(rigidbody->GetAngularVelocity(), 0.0f);
    // The earlier x of 3 must survive, so the call is dropped as a whole instead of being replaced
    // by a zero velocity.
    rigidbody->SetVelocity({kRigidbody2DNaN, 0});
    EXPECT_FLOAT_EQ(rigidbody->GetVelocity().x, 3.0f) << "a velocity that is not a number is refused";
}

TEST_F(RigidbodyTest, StoredValuesAreClampedAndValuesThatAreNotNumbersTakeTheirDefaults)
{
    StoredRigidbody stored;
    stored.mass = kRigidbody2DNaN;
    stored.linearDrag = -2.0f;
    stored.angularDrag = kRigidbody2DNaN;
    stored.gravityScale = -1e9f;
    stored.interpolate = 7;
    stored.sleeping = 9;
    stored.collision = 3;
    // Belongs to no game object, so this test covers the component's values alone and not a Box2D
    // body.
    auto* rigidbody = New<Rigidbody2D>();
    // True although nearly every field is bad: the result reports whether the stream could be
    // read, not whether values were repaired.
    ASSERT_TRUE(ReadStored(stored, *rigidbody));
    EXPECT_FLOAT_EQ(rigidbody->GetMass(), 1.0f);
    EXPECT_FLOAT_EQ(rigidbody->GetLinearDrag(), 0.0f);
    EXPECT_FLOAT_EQ(rigidbody->GetAngularDrag(), 0.05f);
    // Out of range but still a number, so it is clamped to the nearest limit, -1e6, instead of
    // going back to the default of 1.
    EXPECT_FLOAT_EQ(rigidbody->GetGravityScale(), -1e6f);
    EXPECT_EQ(rigidbody->GetInterpolation(), 0);
    // An unknown mode takes its default, which for sleeping is 1 and not 0 as for the other two.
    EXPECT_EQ(rigidbody->GetSleepingMode(), 1);
    EXPECT_EQ(rigidbody->GetCollisionDetection(), 0);
    // One report each for the mass and the angular drag; clamped numbers and unknown modes add
    // none. This has to be checked before the second read below, where the angular drag is still
    // not a number.
    EXPECT_EQ(ObjectTests::CountCaptured("is not a number"), 2);

    stored.mass = 2e7f;
    ASSERT_TRUE(ReadStored(stored, *rigidbody));
    EXPECT_FLOAT_EQ(rigidbody->GetMass(), 1e6f);
}

TEST_F(RigidbodyTest, ABodyOfATransformWhosePoseIsNotFiniteStartsAtTheOrigin)
{
    // Made without a body, so that the pose is already broken when the body is created; the
    // teleport further down covers a body that exists.
    GameObject* box = Make("box", {0, 0, 0});
    TransformOf(box)->SetLocalPosition({kRigidbody2DNaN, 2.0f, 0.0f});
    box->AddComponentInternal(New<Rigidbody2D>());
    b2Body* body = Get<Rigidbody2D>(box)->GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetPosition().x, 0.0f);
    // The transform's y was a good 2, yet the body's is 0: one bad coordinate discards the whole
    // position.
    EXPECT_EQ(body->GetPosition().y, 0.0f);

    // A teleport to a pose that is not finite puts the body back at the origin too.
    TransformOf(box)->SetLocalPosition({4.0f, 5.0f, 0.0f});
    // Read without a step in between: moving the transform carries the body along immediately.
    EXPECT_FLOAT_EQ(body->GetPosition().x, 4.0f);
    // Only the rotation is bad here, but the position goes back from 4 to 0 as well, so the pose
    // is judged as a whole.
    TransformOf(box)->SetLocalRotation({0.0f, 0.0f, kRigidbody2DNaN, 1.0f});
    EXPECT_EQ(body->GetPosition().x, 0.0f);
    // Nothing is checked afterwards; the step just has to run through with the transform still
    // holding the bad rotation.
    Step();
}

TEST_F(RigidbodyTest, FreezingPositionAndRotationHoldsTheBody)
{
    GameObject* box = Make("box", {2, 3, 0}, "Rigidbody2D", "BoxCollider2D");
    Rigidbody2D* rigidbody = Get<Rigidbody2D>(box);
    rigidbody->SetConstraints(Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezeRotation);
    // Set after the constraints. Unheld, a speed of 5 would carry the body well beyond the
    // tolerance within ten steps.
    rigidbody->SetVelocity({5, 0});
    // Goes to the Box2D body directly, past the component, so it is the body itself that has to
    // resist turning.
    rigidbody->GetBody()->ApplyAngularImpulse(1.0f, true);
    Step(10);
    EXPECT_NEAR(rigidbody->GetBody()->GetPosition().x, 2.0f, 1e-3f);
    EXPECT_LT(rigidbody->GetBody()->GetPosition().y, 3.0f) << "free to fall along y";
    // Compared exactly, unlike x: a frozen rotation may not drift at all.
    EXPECT_EQ(rigidbody->GetBody()->GetAngle(), 0.0f);
}

TEST_F(RigidbodyTest, AnAnimatorsBuiltinRootMotionMovesTheBodyAndLeavesTheTransformToTheStep)
{
    // Without gravity the step adds no motion, so the final transform shows the root motion alone.
    m_Settings->SetGravity({0.0f, 0.0f});
    GameObject* box = Make("box", {1, 2, 0}, "Rigidbody2D", "BoxCollider2D");
    Rigidbody2D* rigidbody = Get<Rigidbody2D>(box);
    const float half = std::sqrt(0.5f);
    // The cases run in order on one body. The first takes it from (1, 2) to (1.5, 1.75) and turns
    // it by a quarter. The second has an infinite delta, so its expected pose is unchanged; its
    // valid rotation must be refused too, or the angle would reach pi.
    const struct
    {
        Vector3f delta;
        bool handled;
        float x, y, angle;
    } cases[] = {
        {{0.5f, -0.25f, 3.0f}, true, 1.5f, 1.75f, 1.5707964f}, // z is no 2D motion
        {{std::numeric_limits<float>::infinity(), 0.0f, 0.0f}, false, 1.5f, 1.75f, 1.5707964f},
    };
    for (const auto& c : cases)
    {
        // A new record each round, so that the first case's handled flag cannot pass for the
        // second's.
        AnimatorMoveBuiltinRecord record;
        record.deltaPosition = c.delta;
        record.rotation = Quaternionf{0.0f, 0.0f, half, half}; // 90 degrees about z
        MessageArgument argument = MessageArgument::FromPointer(&record, kOnAnimatorMoveBuiltin.parameterKind);
        box->SendNativeMessage(kOnAnimatorMoveBuiltin, argument);
        EXPECT_EQ(record.handled, c.handled);
        EXPECT_NEAR(rigidbody->GetBody()->GetPosition().x, c.x, 1e-5f);
        EXPECT_NEAR(rigidbody->GetBody()->GetPosition().y, c.y, 1e-5f);
        EXPECT_NEAR(rigidbody->GetBody()->GetAngle(), c.angle, 1e-5f);
        EXPECT_EQ(TransformOf(box)->GetPosition().x, 1.0f) << "the transform waits for the step";
    }
    // The step is what copies the body's pose to the transform, which until now still stood at (1,
    // 2).
    Step();
    EXPECT_NEAR(TransformOf(box)->GetPosition().x, 1.5f, 1e-4f);
    EXPECT_NEAR(TransformOf(box)->GetPosition().y, 1.75f, 1e-4f);

    // Without a body on the game object nothing takes the motion.
    GameObject* plain = Make("plain", {0, 0, 0});
    AnimatorMoveBuiltinRecord record;
    record.deltaPosition = {1.0f, 0.0f, 0.0f};
    MessageArgument argument = MessageArgument::FromPointer(&record, kOnAnimatorMoveBuiltin.parameterKind);
    plain->SendNativeMessage(kOnAnimatorMoveBuiltin, argument);
    // The flag keeps its initial value because no component took the message; a sender can tell
    // from this that the motion is still to be applied.
    EXPECT_FALSE(record.handled);
}
} // namespace
} // namespace Physics2DTests
