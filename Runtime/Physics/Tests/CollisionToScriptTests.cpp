// The collision a script receives: one record seen from each side, contacts whose collider is gone, and a
// record without contacts.
#include "Runtime/Physics/Contacts/CollisionToScript.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

namespace PhysicsTests
{
namespace
{
using CollisionToScriptTest = PhysicsFixture;

// Exact comparison is right here, since the view only copies or negates values. Negating a zero
// component gives -0, which still compares equal to 0.
void ExpectVector(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.z, expected.z) << what;
}

TEST_F(CollisionToScriptTest, EachSideSeesTheOtherPartyWithOppositeNormalsVelocitiesAndSwappedColliderIDs)
{
    GameObject* crate = Make("Crate", {0, 1, 0}, "Rigidbody", "BoxCollider");
    GameObject* ground = Make("Ground", {0, 0, 0}, "BoxCollider");
    GameObject* gone = Make("Gone", {0, 0, 0}, "BoxCollider");
    const int32_t crateID = int32_t(Box(crate)->GetInstanceID()), groundID = int32_t(Box(ground)->GetInstanceID());
    ASSERT_NE(gone, nullptr);

    CollisionRecord record;
    // Only side 0 has a body. Side 1 is left unset because the ground has none, so the crate's
    // view must show a null other body.
    record.bodies[0] = Get<Rigidbody>(crate);
    record.colliders[0] = Box(crate);
    record.colliders[1] = Box(ground);
    record.impulse = {0, 3, 0};
    record.relativeVelocity = {1, -2, 0};
    record.contacts[0] = {{Box(crate), Box(ground)}, {0.5f, 0.5f, 0}, {0, 1, 0}};
    // The second contact has lost its collider on side 1. Its instance ID must be 0 in the view,
    // while the other side's ID is still filled in.
    record.contacts[1] = {{Box(crate), nullptr}, {-0.5f, 0.5f, 0.25f}, {0, 0.6f, 0.8f}};
    record.contactCount = 2;

    // The normal is multiplied by sign and the velocity by -sign. For side 1 the normal {0, 0.6,
    // 0.8} becomes {0, -0.6, -0.8} and the velocity stays {1, -2, 0}; for side 0 it is the other
    // way round.
    struct Case
    {
        uint8_t side;
        Rigidbody* otherBody;
        Collider* otherCollider;
        float sign;
        int32_t thisIDs[2], otherIDs[2];
    } cases[] = {
        {0, nullptr, Box(ground), 1.0f, {crateID, crateID}, {groundID, 0}},
        {1, Get<Rigidbody>(crate), Box(crate), -1.0f, {groundID, 0}, {crateID, crateID}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.side));
        // Both passes share one record and change only the receiving side, so making a view must
        // leave the record as it was.
        record.receivingSide = c.side;
        const CollisionView view = MakeCollisionView(record);
        EXPECT_EQ(view.otherBody, c.otherBody);
        EXPECT_EQ(view.otherCollider, c.otherCollider);
        ExpectVector(view.impulse, {0, 3, 0}, "impulse unchanged");
        ExpectVector(view.relativeVelocity, {-c.sign * 1, c.sign * 2, 0}, "side 0 negates the velocity");
        ASSERT_EQ(view.contactCount, 2u);
        for (uint32_t i = 0; i < 2; ++i)
        {
            const ContactRecord& contact = record.contacts[i];
            ExpectVector(view.contacts[i].point, contact.point, "point unchanged");
            ExpectVector(view.contacts[i].normal, {c.sign * contact.normal.x, c.sign * contact.normal.y,
                                                   c.sign * contact.normal.z},
                         "side 1 negates the normal");
            EXPECT_EQ(view.contacts[i].thisColliderInstanceID, c.thisIDs[i]);
            EXPECT_EQ(view.contacts[i].otherColliderInstanceID, c.otherIDs[i]);
        }
    }
}

TEST_F(CollisionToScriptTest, ARecordWithoutContactsOrWithAnOverlongCountGivesAtMostTheKeptContacts)
{
    CollisionRecord record;
    // Bodies, colliders and contacts are unset, and the view must still be made, even for side 1.
    record.receivingSide = 1;
    EXPECT_EQ(MakeCollisionView(record).contactCount, 0u);
    // The count may exceed what the record can hold. The view limits it to kMaxContacts, without
    // which it would read past the end of the contacts.
    record.contactCount = 40;
    EXPECT_EQ(MakeCollisionView(record).contactCount, CollisionRecord::kMaxContacts);
}

TEST_F(CollisionToScriptTest, WithoutTheManagedClassesNoCollisionObjectIsMade)
{
    CollisionRecord record;
    // Null is a regular result of the conversion, so a caller has to expect it.
    EXPECT_EQ(ConvertCollisionToScript(record), nullptr);
}
} // namespace
} // namespace PhysicsTests
