// The box collider: half extents from size and scale, older stored data, values the kit cannot take, and a
// centre change on a body of another game object.
#include <cfloat>
#include <cmath>
#include <limits>

#include "Runtime/Objects/Registry/BuiltinRenamedFields.h"
#include "Runtime/Physics/Colliders/BoxCollider.h"
#include "Runtime/Physics/Glue/KitConvert.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

namespace PhysicsTests
{
namespace
{
using BoxColliderTest = PhysicsFixture;

/// The stored layout of a box collider; version 1 holds half sizes under "m_Extents".
template <int Version> struct StoredBox
{
    static const char* GetTypeString() { return "BoxCollider"; }
    PPtr<GameObject> gameObject;
    PPtr<PhysicMaterial> material;
    bool isTrigger = false, enabled = true;
    Vector3f sizeOrExtents;
    Vector3f center;

    // The vector sits in the same place in both versions; the version number and the field name
    // alone tell the reader whether it holds half or full sizes.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(Version);
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(material, "m_Material");
        transfer.Transfer(isTrigger, "m_IsTrigger");
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(sizeOrExtents, Version == 1 ? "m_Extents" : "m_Size");
        transfer.Transfer(center, "m_Center");
    }
};

// EXPECT_FLOAT_EQ allows a few units in the last place, not a fixed distance, so an expected
// FLT_EPSILON does not match 0.
void ExpectVector(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST_F(BoxColliderTest, HalfExtentsArePositiveAndNeverZeroWhateverTheSizeAndScale)
{
    struct Case
    {
        // Each half extent is |size × scale| / 2, but at least FLT_EPSILON. In the last row x is
        // |-1 × 2| / 2 = 1 and z is |4 × -0.5| / 2 = 1. The middle row reaches the minimum once
        // through a zero size and once through a zero scale.
        Vector3f size, scale, half;
    } cases[] = {
        {{1, 2, 4}, {1, 1, 1}, {0.5f, 1, 2}},
        {{0, 2, 4}, {1, 0, 1}, {FLT_EPSILON, FLT_EPSILON, 2}},
        {{-1, 2, 4}, {2, -1, -0.5f}, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        GameObject* go = Make("box", {0, 0, 0}, "BoxCollider");
        Quarn::TransformOf(go)->SetLocalScale(c.scale);
        Box(go)->SetSize(c.size);
        ExpectVector(Box(go)->GetScaledHalfExtents({1, 1, 1}), c.half);
        ASSERT_NE(Box(go)->GetShape(), nullptr);
        // The live shape is checked as well as the computed value, so a size change has to reach
        // the kit at once.
        ExpectVector(FromKit(Box(go)->GetShape()->GetHalfExtents()), c.half);
    }
}

TEST_F(BoxColliderTest, OlderDataDoublesItsExtentsAndValuesTheKitCannotTakeAreRefused)
{
    // Has to run before the read: version 1 stores its vector as "m_Extents", a name that the
    // current layout, with "m_Size", does not use.
    RegisterBuiltinRenamedFields();
    StoredBox<1> older;
    older.sizeOrExtents = {0.5f, 1, 2};
    older.center = {0, 1, 0};
    auto* box = New<BoxCollider>();
    ASSERT_TRUE(ReadStoredTolerant(older, *box));
    // Half sizes {0.5, 1, 2} become full sizes {1, 2, 4}; the centre is taken unchanged.
    ExpectVector(box->GetSize(), {1, 2, 4});
    ExpectVector(box->GetCenter(), {0, 1, 0});

    const float nan = std::numeric_limits<float>::quiet_NaN();
    StoredBox<2> broken;
    broken.sizeOrExtents = {nan, 1, 1};
    broken.center = {0, std::numeric_limits<float>::infinity(), 0};
    // This reads into the same box, which still holds the older values. A vector with one bad
    // component gives way to the default, not to what was there: the centre becomes {0, 0, 0} and
    // not {0, 1, 0}.
    ASSERT_TRUE(ReadStored(broken, *box));
    ExpectVector(box->GetSize(), {1, 1, 1});
    ExpectVector(box->GetCenter(), {0, 0, 0});
    EXPECT_EQ(CountLogged("BoxCollider size is not finite", kLogTypeError), 1);
    EXPECT_EQ(CountLogged("BoxCollider center is not finite", kLogTypeError), 1);

    box->SetSize({1, nan, 1});
    ExpectVector(box->GetSize(), {1, 1, 1});
    DestroyObjectWithChecks(box, false);
}

TEST_F(BoxColliderTest, ACentreChangeOnAChildOfABodyMovesTheShapeAndTheBodysCentreOfMass)
{
    GameObject* body = Make("body", {0, 0, 0}, "Rigidbody");
    GameObject* part = Make("part", {0, 0, 0}, "BoxCollider");
    Quarn::TransformOf(part)->SetParent(Quarn::TransformOf(body));
    Get<Rigidbody>(body)->SetUseGravity(false);
    ASSERT_EQ(Box(part)->GetRigidbody(), Get<Rigidbody>(body));
    // Part and body share the origin, so a centre of x = 2 is also the shape's local x. It is the
    // body's only collider, hence its centre of mass must follow to 2 without a step being run.
    Box(part)->SetCenter({2, 0, 0});
    EXPECT_FLOAT_EQ(Box(part)->GetShape()->GetLocalPose().p.x, 2.0f);
    EXPECT_FLOAT_EQ(Get<Rigidbody>(body)->GetActor()->GetCMassLocalPose().p.x, 2.0f);
    const Collider::Bounds bounds = Box(part)->GetBounds();
    EXPECT_FLOAT_EQ(bounds.center.x, 2.0f);
}
} // namespace
} // namespace PhysicsTests
