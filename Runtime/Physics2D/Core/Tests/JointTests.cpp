// 2D joints: anchors and their auto-configuration across re-creations, the self-connection warning, breaking
// and its message, the library joints the concrete classes build, the load repairs, and joints whose bodies go.
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Logging/Log.h"

#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Physics2D/Core/Tests/Physics2DTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"

namespace Physics2DTests
{
namespace
{
// In the load-repair tests a NaN ends at its field's default, while an infinity in a scalar field
// ends at the nearer end of its range: an infinite distance becomes 1e6, a break force of minus
// infinity becomes 0.
constexpr float kJointNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kJointInf = std::numeric_limits<float>::infinity();

// The hook is a plain function pointer and can capture nothing, so it shares this list with the
// test that installs it. The list lives as long as the process, so a test clears it before
// recording.
std::vector<std::pair<std::string, int32_t>>& LoggedWithContext()
{
    static std::vector<std::pair<std::string, int32_t>> messages;
    return messages;
}

// Keeps only the message, copied into a string, and the instance ID of the object it was logged
// for. The parameters passed by reference are left as they came.
void RecordLogged(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t,
                  int32_t instanceID)
{
    LoggedWithContext().emplace_back(message, instanceID);
}

class JointTest : public Physics2DFixture
{
protected:
    /// A game object with a rigidbody and, added while it is inactive, a joint of type T that `setup`
    /// configures; then activated, which creates the joint.
    template <class T, class Setup> static GameObject* MakeJointed(const char* name, const Vector3f& position, Setup setup)
    {
        GameObject* go = Make(name, position, "Rigidbody2D");
        // The joint must be added and configured while the object is inactive. Were it active, the
        // joint could be created from its defaults first, and an automatic connected anchor would
        // be measured before `setup` had run.
        go->SetActive(false);
        auto* joint = New<T>();
        // Defaults come before `setup`; the other way round they would overwrite what the test
        // configured.
        joint->Reset();
        go->AddComponentInternal(joint);
        setup(*joint);
        go->SetActive(true);
        return go;
    }
};

// An automatic connected anchor is measured when the joint is created after an activation, and a
// mere disable and enable reuses it. The numbers: the body at (5, 2) with scale 2 and own anchor
// (1, 0) gives 5 + 2 * 1 = 7, and from x = 8 it gives 10.
TEST_F(JointTest, AnAutoConfiguredAnchorIsTheWorldPointAtTheFirstCreationUntilReactivation)
{
    // Activation has already measured the anchor once here, at (5, 2). Scale and anchor are
    // therefore changed while the object is inactive, so the next activation has to measure again.
    GameObject* go = MakeJointed<HingeJoint2D>("hinge", {5, 2, 0}, [](HingeJoint2D&) {});
    go->SetActive(false);
    TransformOf(go)->SetLocalScale({2, 1, 1});
    auto* hinge = Get<HingeJoint2D>(go);
    hinge->SetAnchor({1, 0});
    EXPECT_EQ(hinge->GetJoint(), nullptr) << "without a live joint the anchor is only stored";
    go->SetActive(true);
    ASSERT_NE(hinge->GetJoint(), nullptr);
    EXPECT_FLOAT_EQ(hinge->GetConnectedAnchor().x, 7.0f);
    EXPECT_FLOAT_EQ(hinge->GetConnectedAnchor().y, 2.0f);
    // The library joint holds anchors in body space, which has no scale, so the stored (1, 0)
    // becomes 2 there.
    const b2Vec2 localA = static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetLocalAnchorA();
    EXPECT_FLOAT_EQ(localA.x, 2.0f) << "the own anchor is scaled by the transform";

    // Moving the body by 3 tells the two cases apart: a kept anchor still reads 7, a measured one
    // would read 10.
    TransformOf(go)->SetPosition({8, 2, 0});
    hinge->SetEnabled(false);
    EXPECT_EQ(hinge->GetJoint(), nullptr);
    hinge->SetEnabled(true);
    EXPECT_FLOAT_EQ(hinge->GetConnectedAnchor().x, 7.0f) << "disable and enable keep the connected anchor";

    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(hinge->GetConnectedAnchor().x, 10.0f) << "re-activation measures it from the pose again";
}

// The stored connected anchor is in the other transform's scaled space. The hinge sits 3 units
// left of a body with scale 2, so -3 / 2 = -1.5 is stored, and the library gets -1.5 * 2 = -3
// back.
TEST_F(JointTest, AConnectedAnchorIsStoredUnscaledAndScaledAgainAtTheNextCreation)
{
    GameObject* other = Make("other", {3, 0, 0}, "Rigidbody2D");
    TransformOf(other)->SetLocalScale({2, 2, 1});
    GameObject* go = MakeJointed<HingeJoint2D>("hinge", {0, 0, 0}, [&](HingeJoint2D& hinge) {
        hinge.SetConnectedBody(Get<Rigidbody2D>(other));
    });
    auto* hinge = Get<HingeJoint2D>(go);
    EXPECT_FLOAT_EQ(hinge->GetConnectedAnchor().x, -1.5f) << "the world origin is 3 units left of the other body";
    // The anchor is set on a live joint, which brings about the next creation. The library joint
    // is fetched only afterwards, as a pointer taken earlier could belong to the joint before.
    hinge->SetAnchor({0, 0});
    EXPECT_FLOAT_EQ(static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetLocalAnchorB().x, -3.0f);
}

TEST_F(JointTest, AJointConnectedToItsOwnBodyWarnsAtEachAttemptAndMakesNothing)
{
    // The joint starts out connected to nothing and is created normally; only then is it tied to
    // its own body. The zero joint count below thus also shows that the earlier library joint was
    // removed.
    GameObject* go = MakeJointed<DistanceJoint2D>("self", {0, 0, 0}, [](DistanceJoint2D&) {});
    auto* joint = Get<DistanceJoint2D>(go);
    joint->SetConnectedBody(Get<Rigidbody2D>(go));
    // Clearing and hooking come after SetConnectedBody, so that only the two explicit attempts are
    // counted, whatever the setter itself logs.
    LoggedWithContext().clear();
    SetLogPreprocessHook(&RecordLogged);
    joint->RecreateJoint(true);
    joint->RecreateJoint(true);
    // The hook goes before the checks: a failing ASSERT returns from the test at once and would
    // otherwise leave it installed for later tests.
    SetLogPreprocessHook(nullptr);
    EXPECT_EQ(joint->GetJoint(), nullptr);
    EXPECT_EQ(World().GetJointCount(), 0);
    ASSERT_EQ(LoggedWithContext().size(), 2u);
    for (const auto& [message, context] : LoggedWithContext())
    {
        EXPECT_EQ(message, "Cannot create 2D joint on 'self' as it connects to itself.\n");
        // The context is the joint component, not the game object whose name appears in the text.
        EXPECT_EQ(context, joint->GetInstanceID());
    }
}

TEST_F(JointTest, ABreakTellsTheGameObjectWhileDestructionIsRefusedThenDestroysTheJoint)
{
    GameObject* go = MakeJointed<HingeJoint2D>("hanging", {0, 0, 0}, [](HingeJoint2D& hinge) {
        // With the anchor one unit above the body, the hinge carries the body's weight. A
        // threshold of 0 is therefore exceeded in the very first step.
        hinge.SetAnchor({0, 1});
        hinge.SetBreakForce(0.0f);
    });
    AddProbe(go);
    auto* hinge = Get<HingeJoint2D>(go);
    EXPECT_TRUE(m_Manager->IsBreakableJoint(*hinge));
    Step();
    ASSERT_EQ(Count("OnJointBreak2D", go), 1);
    // The component is already gone at this point, so `hinge` serves only as an address to compare
    // and must not be dereferenced.
    EXPECT_EQ(Received()[0].joint, hinge);
    EXPECT_TRUE(Received()[0].destroyForbidden);
    EXPECT_EQ(Get<HingeJoint2D>(go), nullptr) << "the broken joint is destroyed after the message";
    EXPECT_EQ(World().GetJointCount(), 0);
}

// The disabled hinge has the same anchor and threshold as one that breaks in its first step, so
// surviving five steps is owed to its being disabled. The other hinge keeps its default threshold,
// which makes it unbreakable.
TEST_F(JointTest, UnbreakableAndDisabledJointsDoNotBreak)
{
    GameObject* unbreakable = MakeJointed<HingeJoint2D>("unbreakable", {0, 0, 0}, [](HingeJoint2D& hinge) {
        hinge.SetAnchor({0, 1});
    });
    GameObject* disabled = MakeJointed<HingeJoint2D>("disabled", {5, 0, 0}, [](HingeJoint2D& hinge) {
        hinge.SetAnchor({0, 1});
        hinge.SetBreakForce(0.0f);
    });
    EXPECT_FALSE(m_Manager->IsBreakableJoint(*Get<HingeJoint2D>(unbreakable)));
    Get<HingeJoint2D>(disabled)->SetEnabled(false);
    // Registration follows the thresholds, not the enabled state: a disabled joint stays
    // registered although it has no library joint that could report a reaction.
    EXPECT_TRUE(m_Manager->IsBreakableJoint(*Get<HingeJoint2D>(disabled)));
    Step(5);
    EXPECT_NE(Get<HingeJoint2D>(unbreakable), nullptr);
    EXPECT_NE(Get<HingeJoint2D>(disabled), nullptr);
}

// The same load is applied in both directions against a break torque of 10. A reaction near 50
// exceeds it and breaks the hinge; one near -50 does not, since the signed value is compared and
// not its magnitude.
TEST_F(JointTest, OnlyAPositiveReactionTorqueBreaks)
{
    for (const float applied : {50.0f, -50.0f})
    {
        GameObject* go = MakeJointed<HingeJoint2D>("held", {0, 0, 0}, [](HingeJoint2D& hinge) {
            // Equal limits lock the rotation, so the hinge has to answer the whole applied torque.
            // Without them the body would simply spin and there would be no reaction to measure.
            hinge.SetUseLimits(true);
            hinge.SetLimits({0.0f, 0.0f});
        });
        Get<Rigidbody2D>(go)->SetGravityScale(0.0f);
        auto* hinge = Get<HingeJoint2D>(go);
        Step();
        Get<Rigidbody2D>(go)->AddTorque(applied, 0);
        Step();
        const float reaction = hinge->GetReactionTorque(m_Time->GetFixedTimestep());
        EXPECT_NEAR(std::fabs(reaction), 50.0f, 1.0f);
        // The expectation is taken from the measured sign, so the test does not depend on which
        // direction of applied torque gives a positive reaction.
        const bool breaks = reaction > 0.0f;
        // The threshold is lowered only after the measurement, as the joint might otherwise break
        // before its reaction is read. The registration is then refreshed explicitly so that the
        // manager takes the new threshold into account.
        hinge->SetBreakTorque(10.0f);
        hinge->UpdateBreakableRegistration();
        // The library clears applied torques after a step, so the load has to be applied again.
        Get<Rigidbody2D>(go)->AddTorque(applied, 0);
        Step();
        EXPECT_EQ(Get<HingeJoint2D>(go) == nullptr, breaks) << "applied " << applied;
        DestroyObjectWithChecks(go, false);
    }
}

// Checks how stored values turn into library values: degrees become radians, reversed limits are
// put in order, a distance of zero is raised to a small minimum, and the spring's frequency
// decides between a soft and a rigid joint.
TEST_F(JointTest, TheConcreteJointsBuildTheirLibraryJoints)
{
    GameObject* rod = MakeJointed<DistanceJoint2D>("rod", {0, 0, 0}, [](DistanceJoint2D&) {});
    auto* rodJoint = static_cast<b2DistanceJoint*>(Get<DistanceJoint2D>(rod)->GetJoint());
    // Both anchors lie at the same point, so the measured distance is 0 and is raised to 0.005,
    // the same lower bound that the load repair uses. Equal minimum and maximum lengths make the
    // rod rigid.
    EXPECT_FLOAT_EQ(Get<DistanceJoint2D>(rod)->GetDistance(), 0.005f) << "coinciding anchors";
    EXPECT_FLOAT_EQ(rodJoint->GetMinLength(), rodJoint->GetMaxLength());

    GameObject* hinge = MakeJointed<HingeJoint2D>("hinge", {3, 0, 0}, [](HingeJoint2D& joint) {
        // The limits are given in reverse on purpose. Creation hands the library -90 and 90
        // degrees as -1.5707963 and 1.5707963, but orders only its own copy. The motor's 180
        // degrees per second become 3.1415927 radians per second.
        joint.SetLimits({90.0f, -90.0f});
        joint.SetMotor({180.0f, 20.0f});
    });
    auto* revolute = static_cast<b2RevoluteJoint*>(Get<HingeJoint2D>(hinge)->GetJoint());
    EXPECT_FLOAT_EQ(revolute->GetLowerLimit(), -1.5707963f);
    EXPECT_FLOAT_EQ(revolute->GetUpperLimit(), 1.5707963f);
    EXPECT_EQ(revolute->GetMotorSpeed(), 3.1415927f);
    EXPECT_FLOAT_EQ(revolute->GetMaxMotorTorque(), 20.0f);
    EXPECT_FLOAT_EQ(Get<HingeJoint2D>(hinge)->GetLimits().m_LowerAngle, 90.0f) << "the stored limits stay";

    GameObject* spring = MakeJointed<SpringJoint2D>("spring", {6, 0, 0}, [](SpringJoint2D& joint) {
        // Automatic distance is turned off so that creation uses the 2 set below instead of a
        // measurement.
        joint.SetAutoConfigureDistance(false);
        joint.SetConnectedAnchor({6, 2});
        joint.SetDistance(2.0f);
        joint.SetFrequency(2.0f);
    });
    auto* springJoint = static_cast<b2DistanceJoint*>(Get<SpringJoint2D>(spring)->GetJoint());
    EXPECT_GT(springJoint->GetStiffness(), 0.0f);
    EXPECT_FLOAT_EQ(springJoint->GetLength(), 2.0f);
    // A soft spring may stretch without bound; only its stiffness pulls it back to the rest
    // length.
    EXPECT_FLOAT_EQ(springJoint->GetMaxLength(), FLT_MAX);
    Get<SpringJoint2D>(spring)->SetFrequency(0.0f);
    // AwakeAfterLoad brings the live joint in line with the stored values without replacing it,
    // which is why `springJoint`, fetched before, is still the one read below.
    Get<SpringJoint2D>(spring)->AwakeAfterLoad(16);
    EXPECT_FLOAT_EQ(springJoint->GetStiffness(), 0.0f);
    EXPECT_FLOAT_EQ(springJoint->GetMinLength(), 2.0f) << "a frequency of 0 holds the rest length rigidly";
    EXPECT_FLOAT_EQ(springJoint->GetMaxLength(), 2.0f);
}

// The lantern starts 1 unit from the world anchor at the origin, inside a rope of 1.5, then falls
// and swings for 300 steps. A rigid rod of that length would push it outwards at once, so a
// nearest distance below 1.1 tells the two apart.
TEST_F(JointTest, ARopeLetsTheBodyCloserButNeverFarther)
{
    GameObject* lantern = MakeJointed<DistanceJoint2D>("lantern", {1, 0, 0}, [](DistanceJoint2D& joint) {
        joint.SetMaxDistanceOnly(true);
        joint.SetAutoConfigureDistance(false);
        joint.SetDistance(1.5f);
        joint.SetConnectedAnchor({0, 0});
    });
    b2Body* body = Get<Rigidbody2D>(lantern)->GetBody();
    // The starting values lie beyond what the first step can give, so that step replaces both.
    float farthest = 0.0f, nearest = 10.0f;
    for (int i = 0; i < 300; ++i)
    {
        Step();
        // The own anchor is at the body's origin and the connected one at the world's, so the
        // length of the position is the length of the rope in use.
        farthest = std::max(farthest, body->GetPosition().Length());
        nearest = std::min(nearest, body->GetPosition().Length());
    }
    // The solver lets a constraint be off by its linear slop, so the bound includes it.
    EXPECT_LE(farthest, 1.5f + b2_linearSlop);
    EXPECT_GT(farthest, 1.45f) << "the rope goes taut";
    EXPECT_LT(nearest, 1.1f) << "inside the rope's length the body moves freely";
}

// The reference angle is the connected body's angle less the hinge's own: 30 degrees (0.5235988)
// less 0 at first. It is kept until another body is connected.
TEST_F(JointTest, AHingeKeepsItsRestAngleUntilItsConnectionChanges)
{
    GameObject* other = Make("other", {0, 0, 0}, "Rigidbody2D");
    GameObject* third = Make("third", {0, 0, 0}, "Rigidbody2D");
    TransformOf(other)->SetRotation({0, 0, std::sin(0.5f * 0.5235988f), std::cos(0.5f * 0.5235988f)});
    GameObject* go = MakeJointed<HingeJoint2D>("hinge", {0, 0, 0}, [&](HingeJoint2D& hinge) {
        hinge.SetConnectedBody(Get<Rigidbody2D>(other));
    });
    auto* hinge = Get<HingeJoint2D>(go);
    // Fetches the library joint on each call, because disabling, enabling and re-creating replace
    // it and a stored pointer would dangle.
    auto reference = [&] { return static_cast<b2RevoluteJoint*>(hinge->GetJoint())->GetReferenceAngle(); };
    EXPECT_NEAR(reference(), 0.5235988f, 1e-5f);
    // With the other body turned back, a new measurement would give 0. The angle of 30 degrees
    // below can therefore only be the kept one.
    TransformOf(other)->SetRotation({0, 0, 0, 1});
    hinge->SetEnabled(false);
    hinge->SetEnabled(true);
    EXPECT_NEAR(reference(), 0.5235988f, 1e-5f) << "disable and enable keep the rest angle";
    hinge->SetConnectedBody(Get<Rigidbody2D>(third));
    hinge->RecreateJoint(true);
    EXPECT_NEAR(reference(), 0.0f, 1e-5f) << "a new connection measures it again";
}

// The library destroys a body's joints along with the body, so the component has to drop its
// pointer when the connected body goes. It survives itself and can be created again.
TEST_F(JointTest, AJointWhoseConnectedBodyGoesLetsGoOfItsLibraryJoint)
{
    GameObject* other = Make("other", {2, 0, 0}, "Rigidbody2D");
    GameObject* go = MakeJointed<SpringJoint2D>("spring", {0, 0, 0}, [&](SpringJoint2D& joint) {
        joint.SetConnectedBody(Get<Rigidbody2D>(other));
    });
    auto* spring = Get<SpringJoint2D>(go);
    ASSERT_NE(spring->GetJoint(), nullptr);
    DestroyObjectWithChecks(other, false);
    EXPECT_EQ(spring->GetJoint(), nullptr);
    Step();
    spring->RecreateJoint(true);
    ASSERT_NE(spring->GetJoint(), nullptr) << "a connection that no longer resolves joins the world";
    // A connection that does not resolve is treated like none: the ground body takes the second
    // place.
    EXPECT_EQ(spring->GetJoint()->GetBodyB(), GetPhysics2DGroundBody());
}

TEST_F(JointTest, LoadRepairsClampValuesAndGiveNumbersThatAreNotNumbersTheirDefaults)
{
    GameObject* go = Make("repairs", {0, 0, 0}, "Rigidbody2D", "DistanceJoint2D", "SpringJoint2D");
    // While the object is inactive there is no live library joint, so the setters only store these
    // extreme values and CheckConsistency is what repairs them.
    go->SetActive(false);
    auto* distance = Get<DistanceJoint2D>(go);
    auto* spring = Get<SpringJoint2D>(go);
    struct
    {
        // The allowed range is 0.005 to 1e6, and both infinities land on its ends. Only NaN takes
        // the default of 1.
        float value, expected;
    } distances[] = {{0.0f, 0.005f}, {5e6f, 1e6f}, {kJointInf, 1e6f}, {-kJointInf, 0.005f}, {kJointNaN, 1.0f}};
    for (const auto& c : distances)
    {
        distance->SetDistance(c.value);
        distance->CheckConsistency();
        EXPECT_EQ(distance->GetDistance(), c.expected) << c.value;
    }
    struct
    {
        // The ratio is held in 0 to 1 and the frequency in 0 to 1e6; their defaults are 0 and 1.
        // So 1.5 becomes 1 and -2 becomes 0.
        float ratio, frequency, expectedRatio, expectedFrequency;
    } springs[] = {{1.5f, -2.0f, 1.0f, 0.0f}, {kJointNaN, kJointNaN, 0.0f, 1.0f}, {-kJointInf, kJointInf, 0.0f, 1e6f}};
    for (const auto& c : springs)
    {
        spring->SetDampingRatio(c.ratio);
        spring->SetFrequency(c.frequency);
        spring->CheckConsistency();
        EXPECT_EQ(spring->GetDampingRatio(), c.expectedRatio);
        EXPECT_EQ(spring->GetFrequency(), c.expectedFrequency);
    }
    struct
    {
        // Positive infinity is a valid threshold and also the default, meaning that the joint
        // never breaks. NaN therefore makes a joint unbreakable rather than one that breaks at
        // once.
        float value, expected;
    } thresholds[] = {{-5.0f, 0.0f}, {-kJointInf, 0.0f}, {kJointInf, kJointInf}, {kJointNaN, kJointInf}};
    for (const auto& c : thresholds)
    {
        distance->SetBreakForce(c.value);
        distance->SetBreakTorque(c.value);
        distance->CheckConsistency();
        EXPECT_EQ(distance->GetBreakForce(), c.expected) << c.value;
        EXPECT_EQ(distance->GetBreakTorque(), c.expected) << c.value;
    }
    // One component that is not finite discards the whole vector: the valid y of 1 is lost too.
    distance->SetAnchor({kJointInf, 1});
    distance->CheckConsistency();
    EXPECT_EQ(distance->GetAnchor(), (Vector2f{0, 0}));
    // Each bad value is logged once, because the repair replaces it: the distance is back at 1
    // before the threshold loop checks the same joint again.
    EXPECT_EQ(ObjectTests::CountCaptured("is not a number; it is set to its default."), 5)
        << "one distance, the spring's ratio and frequency, the two thresholds; infinities are not logged";
}

// Repairing each value by itself can leave the limits reversed: a lower NaN becomes 0 and an upper
// minus infinity becomes -1e6. Creation still has to hand the library a lower limit that does not
// exceed the upper one.
TEST_F(JointTest, AHingeWithLimitsThatAreNotNumbersLoadsItsDefaultsAndCanBeCreated)
{
    GameObject* go = Make("hinge", {0, 0, 0}, "Rigidbody2D");
    go->SetActive(false);
    auto* hinge = New<HingeJoint2D>();
    hinge->Reset();
    go->AddComponentInternal(hinge);
    hinge->SetUseLimits(true);
    hinge->SetUseMotor(true);
    struct StoredLimits
    {
        JointAngleLimits2D limits;
        JointMotor2D motor;
    } stored{{kJointNaN, -kJointInf}, {kJointNaN, kJointInf}};
    hinge->SetLimits(stored.limits);
    hinge->SetMotor(stored.motor);
    hinge->CheckConsistency();
    EXPECT_EQ(hinge->GetLimits().m_LowerAngle, 0.0f);
    EXPECT_EQ(hinge->GetLimits().m_UpperAngle, -1e6f);
    EXPECT_EQ(hinge->GetMotor().m_MotorSpeed, 0.0f);
    EXPECT_EQ(hinge->GetMotor().m_MaximumMotorForce, 1e6f);
    // Activation follows the repair, so the library joint is built from finite numbers only.
    go->SetActive(true);
    auto* revolute = static_cast<b2RevoluteJoint*>(hinge->GetJoint());
    ASSERT_NE(revolute, nullptr);
    EXPECT_LE(revolute->GetLowerLimit(), revolute->GetUpperLimit());
}
} // namespace
} // namespace Physics2DTests

namespace Physics2DTests
{
namespace
{
/// `joint`'s data read into `target` against its own layout stored as of class `version`, as a file written
/// then would be read.
void ReadAsVersion(Joint2D& joint, Joint2D& target, int16_t version)
{
    // The tree describes the current layout and only the root's version is changed. The bytes
    // therefore match the tree for every version, and a difference in the result comes from the
    // version alone.
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(joint, tree, kLoadFromSerializedFile | kBuildCurrentTypeTree);
    tree.NodeAt(0).m_Version = version;
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    joint.TransferWrite(writer);
    // A failing ASSERT leaves only this helper; the calling test goes on with `target` unread.
    ASSERT_TRUE(writer.FinishWriting());
    const uint64_t size = sink.GetSize();
    MemoryCacherReadBlocks blocks(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    TolerantBinaryReader reader(0, kMemTempAlloc);
    reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(blocks, 0, size);
    target.TransferTolerantRead(reader);
    reader.End();
    EXPECT_FALSE(reader.HasFailed());
}
} // namespace

// Runs each class through versions 1 to 4, on both sides of the boundary: up to version 3 the
// automatic flags load as off even though the data holds them as on, and from version 4 the stored
// flags count.
TEST_F(JointTest, DataOfClassVersionThreeOrLowerLoadsWithoutAutomaticAnchorOrDistance)
{
    for (int16_t version = 1; version <= 4; ++version)
        for (ClassIDType classID : {DistanceJoint2D::kClassID, SpringJoint2D::kClassID, HingeJoint2D::kClassID})
        {
            SCOPED_TRACE(testing::Message() << "class " << classID << ", version " << version);
            auto* stored = static_cast<AnchoredJoint2D*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
            auto* loaded = static_cast<AnchoredJoint2D*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
            stored->Reset();
            // Reset turns the automatic anchor on, so finding it off after the read shows that the
            // load cleared it.
            loaded->Reset();
            stored->SetAutoConfigureConnectedAnchor(true);
            stored->SetConnectedAnchor({2, 3});
            if (classID == DistanceJoint2D::kClassID)
                static_cast<DistanceJoint2D*>(stored)->SetAutoConfigureDistance(true);
            if (classID == SpringJoint2D::kClassID)
                static_cast<SpringJoint2D*>(stored)->SetAutoConfigureDistance(true);
            ReadAsVersion(*stored, *loaded, version);

            const bool automatic = version >= 4;
            EXPECT_EQ(loaded->GetAutoConfigureConnectedAnchor(), automatic);
            // The anchor is kept in every version. With the flag cleared, this stored value is
            // what an old joint goes on using.
            EXPECT_EQ(loaded->GetConnectedAnchor(), (Vector2f{2, 3})) << "the stored connected anchor is kept";
            if (classID == DistanceJoint2D::kClassID)
            {
                EXPECT_EQ(static_cast<DistanceJoint2D*>(loaded)->GetAutoConfigureDistance(), automatic);
            }
            if (classID == SpringJoint2D::kClassID)
            {
                EXPECT_EQ(static_cast<SpringJoint2D*>(loaded)->GetAutoConfigureDistance(), automatic);
            }
            // These joints were produced directly and belong to no game object, so the test
            // deletes them itself.
            Object::DeleteObject(stored);
            Object::DeleteObject(loaded);
        }
}
} // namespace Physics2DTests
