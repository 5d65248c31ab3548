// Contacts to scripts: one record per pair of colliders however many fixtures touch, the states of a pair
// through a report, the receivers of each message and the collision each of them sees.
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Physics2D/Core/Tests/Physics2DTestSupport.h"

namespace Physics2DTests
{
namespace
{
// The corners run counter-clockwise from the lower left, so Square(-2, 0, 0.5) goes from (-2.5,
// -0.5) to (-1.5, 0.5).
Polygon2D::Path Square(float cx, float cy, float half)
{
    Polygon2D::Path path;
    path.push_back({cx - half, cy - half});
    path.push_back({cx + half, cy - half});
    path.push_back({cx + half, cy + half});
    path.push_back({cx - half, cy + half});
    return path;
}

// The world's list also holds contacts whose bounds merely overlap, hence the IsTouching filter.
// The pointers belong to the world and last only until it destroys the contacts, so callers fetch
// them again after a step that may have remade fixtures.
std::vector<b2Contact*> TouchingContacts()
{
    std::vector<b2Contact*> contacts;
    for (b2Contact* c = GetPhysics2DWorld()->GetContactList(); c != nullptr; c = c->GetNext())
        if (c->IsTouching())
            contacts.push_back(c);
    return contacts;
}

class ContactTest : public Physics2DFixture
{
protected:
    /// A ground of three separate squares, one collider, under a wide box resting on all three; both probed.
    static void MakePlankOnThreeSquares(GameObject*& ground, GameObject*& plank)
    {
        // The objects come back through reference parameters because ASSERT_ macros need a
        // function returning void. Such a failure leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop before using a null plank.
        ground = Make("ground", {0, 0, 0}, "PolygonCollider2D");
        PolygonCollider2D* polygon = Get<PolygonCollider2D>(ground);
        polygon->GetPoly().SetPathCount(3);
        // The centres are x = -2, 0 and 2, so the squares cover -2.5 to -1.5, -0.5 to 0.5 and 1.5
        // to 2.5. The gaps keep them separate shapes, one fixture each.
        for (int i = 0; i < 3; ++i)
            polygon->GetPoly().GetPath(size_t(i)) = Square(float(2 * i - 2), 0.0f, 0.5f);
        // Setting path 0 to itself changes no point. It passes through the collider's own setter
        // after the edits made directly on its polygon, and the three fixtures are expected right
        // afterwards.
        polygon->SetPath(0, polygon->GetPoly().GetPath(0));
        ASSERT_EQ(polygon->GetFixtures().size(), 3u);
        AddProbe(ground);
        // The plank's underside is at 0.99 - 0.5 = 0.49, just below the squares' top at 0.5, so
        // the first step already finds it touching. Its width of 6 reaches from -3 to 3, over all
        // three squares.
        plank = Make("plank", {0, 0.99f, 0}, "Rigidbody2D", "BoxCollider2D");
        Get<BoxCollider2D>(plank)->SetSize({6, 1});
        AddProbe(plank);
    }

    /// Ends the three touching fixture pairs of the plank's pair with the ground one by one: its Exit comes to
    /// each side with the last.
    static void ExpectTheExitWithTheLastOfThree(const std::vector<b2Contact*>& contacts, const GameObject* plank,
                                                const GameObject* ground)
    {
        ASSERT_EQ(contacts.size(), 3u);
        CollisionListener2D& listener = GetPhysics2DState()->listener;
        Received().clear();
        // The listener is called directly, with no step in between, so the world neither frees
        // these contacts nor reports their ends itself. Two of three ends leave a count of one,
        // which must hold the Exit back even across a report.
        listener.EndContact(contacts[0]);
        listener.EndContact(contacts[1]);
        listener.ReportContacts();
        EXPECT_EQ(Count("OnCollisionExit2D"), 0) << "one fixture pair still touches";
        listener.EndContact(contacts[2]);
        listener.ReportContacts();
        EXPECT_EQ(Count("OnCollisionExit2D", plank), 1);
        EXPECT_EQ(Count("OnCollisionExit2D", ground), 1);
    }
};

TEST_F(ContactTest, ThreeTouchingFixturePairsGiveOneEnterAndTheExitComesWithTheLast)
{
    GameObject* ground = nullptr;
    GameObject* plank = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakePlankOnThreeSquares(ground, plank));
    ObjectTests::CapturedConsole().clear();

    Step();
    // Three touching contacts against one Enter per side shows that the messages follow the
    // collider pair, not the fixture pairs.
    ASSERT_EQ(TouchingContacts().size(), 3u);
    EXPECT_EQ(Count("OnCollisionEnter2D", plank), 1);
    EXPECT_EQ(Count("OnCollisionEnter2D", ground), 1);

    ExpectTheExitWithTheLastOfThree(TouchingContacts(), plank, ground);
}

TEST_F(ContactTest, APairWhoseFixturesAreMadeAgainCountsItsTouchingFixturePairsAfresh)
{
    // The three-square ground under the plank; then one side's fixtures are made again on another body (the
    // pair dies with the old ones and touches again): the pair counts its three fixture pairs anew, and its
    // Exit comes with the last one's end.
    const bool groundSides[] = {true, false};
    for (bool groundSide : groundSides)
    {
        SCOPED_TRACE(groundSide ? "the ground gets a body" : "the plank's body goes");
        GameObject* ground = nullptr;
        GameObject* plank = nullptr;
        ASSERT_NO_FATAL_FAILURE(MakePlankOnThreeSquares(ground, plank));
        Step();
        ASSERT_EQ(TouchingContacts().size(), 3u);
        ASSERT_EQ(Count("OnCollisionEnter2D", plank), 1);

        CollisionListener2D& listener = GetPhysics2DState()->listener;
        if (groundSide)
        {
            // Adding a rigidbody moves the ground's fixtures to a new body. It is made kinematic
            // so that gravity does not pull the ground away from under the plank before the next
            // step.
            auto* body = static_cast<Rigidbody2D*>(AddComponent(ground, Rigidbody2D::kClassID, nullptr, nullptr));
            body->SetIsKinematic(true);
        }
        else
        {
            // The plank's collider moves to the world's ground body, then onto the new rigidbody.
            DestroyObjectWithChecks(Get<Rigidbody2D>(plank), false);
            AddComponent(plank, Rigidbody2D::kClassID, nullptr, nullptr);
        }
        Step();
        // Still one record after the remake. A count carried over from the old fixtures would
        // stand at six, and the three ends that follow would then bring no Exit.
        ASSERT_EQ(listener.GetTable().size(), 1u);
        ExpectTheExitWithTheLastOfThree(TouchingContacts(), plank, ground);
        // Both objects go before the next pass, which builds its own ground and plank at the same
        // places. The step then has to leave no record behind.
        DestroyObjectWithChecks(plank, false);
        DestroyObjectWithChecks(ground, false);
        Step();
        EXPECT_EQ(listener.GetTable().size(), 0u);
    }
}

TEST_F(ContactTest, APairBegunAndEndedBeforeAReportDeliversEnterThenExit)
{
    GameObject* floor = Make("floor", {0, 0, 0}, "BoxCollider2D");
    Get<BoxCollider2D>(floor)->SetSize({10, 1});
    GameObject* box = Make("box", {0, 0.99f, 0}, "Rigidbody2D", "BoxCollider2D");
    // Only the box gets a probe, so the two messages counted below are its Enter and its Exit,
    // with none from the floor's side.
    AddProbe(box);
    Step();
    const std::vector<b2Contact*> contacts = TouchingContacts();
    ASSERT_EQ(contacts.size(), 1u);
    CollisionListener2D& listener = GetPhysics2DState()->listener;
    listener.RemoveCollider(Get<BoxCollider2D>(box)); // forget the pair the step made
    Received().clear();
    // Begin and end both come before a single report. The pair no longer touches when the report
    // runs, yet its Enter must not be lost, must precede the Exit, and the record must be gone
    // afterwards.
    listener.BeginContact(contacts[0]);
    listener.EndContact(contacts[0]);
    listener.ReportContacts();
    ASSERT_EQ(Received().size(), 2u);
    EXPECT_STREQ(Received()[0].name, "OnCollisionEnter2D");
    EXPECT_STREQ(Received()[1].name, "OnCollisionExit2D");
    EXPECT_EQ(listener.GetTable().size(), 0u);
}

TEST_F(ContactTest, ABodyHittingAStaticColliderSeesNoRigidbodyAndTheTwoSidesSeeOppositeNormals)
{
    GameObject* floor = Make("floor", {0, 0, 0}, "BoxCollider2D");
    Get<BoxCollider2D>(floor)->SetSize({10, 1});
    AddProbe(floor);
    GameObject* box = Make("box", {0, 2, 0}, "Rigidbody2D", "BoxCollider2D");
    AddProbe(box);
    // The box starts with a gap of 1 above the floor (1.5 against 0.5). Stopping at the first
    // Enter keeps the impact as the latest event, and the limit of 60 turns a miss into a failed
    // assertion instead of an endless loop.
    for (int i = 0; i < 60 && Count("OnCollisionEnter2D") == 0; ++i)
        Step();
    ASSERT_EQ(Count("OnCollisionEnter2D", box), 1) << "the body's game object is served once";
    ASSERT_EQ(Count("OnCollisionEnter2D", floor), 1);
    // The two assertions above guarantee that both pointers get set. They point into the received
    // list, so they must not be used once it is cleared further down.
    const ReceivedMessage* atBox = nullptr;
    const ReceivedMessage* atFloor = nullptr;
    for (const ReceivedMessage& message : Received())
        if (std::string(message.name) == "OnCollisionEnter2D")
            (message.receiver == box ? atBox : atFloor) = &message;
    // Each side's collision describes the other side: the floor has no Rigidbody2D, so the box
    // sees null there, while the floor sees the box's body.
    EXPECT_EQ(atBox->collision.rigidbody, nullptr);
    EXPECT_EQ(atBox->collision.collider, Get<BoxCollider2D>(floor));
    EXPECT_EQ(atFloor->collision.rigidbody, Get<Rigidbody2D>(box));
    EXPECT_EQ(atFloor->collision.collider, Get<BoxCollider2D>(box));
    EXPECT_NEAR(atBox->collision.normal.x, -atFloor->collision.normal.x, 1e-6f);
    EXPECT_NEAR(atBox->collision.normal.y, -atFloor->collision.normal.y, 1e-6f);
    EXPECT_GT(atBox->collision.normal.y, 0.5f) << "from the floor towards the box";
    EXPECT_GE(atBox->collision.pointCount, 1);
    EXPECT_NEAR(atBox->collision.relativeVelocity.y, -atFloor->collision.relativeVelocity.y, 1e-6f);

    // Resting, the pair is reported as staying while the body is awake.
    Received().clear();
    Step();
    EXPECT_EQ(Count("OnCollisionStay2D", box), 1);
}

TEST_F(ContactTest, WhileNoClassTakesCollisionsNoneIsQueuedAndTheFirstAfterwardsHasItsPoints)
{
    GameObject* floor = Make("floor", {0, 0, 0}, "BoxCollider2D");
    Get<BoxCollider2D>(floor)->SetSize({10, 1});
    GameObject* box = Make("box", {0, 1.5f, 0}, "Rigidbody2D", "BoxCollider2D");
    AddProbe(box);
    const MessageDescriptor* collisions[] = {&kOnCollisionEnter2D, &kOnCollisionStay2D, &kOnCollisionExit2D};
    // The switch applies to the whole probe class, not to this box, so it has to be turned on
    // again below. The check in between is an EXPECT, which lets the test go on to that loop even
    // when it fails.
    for (const MessageDescriptor* message : collisions)
        SetClassHandlesMessage(kProbeClassID, *message, false);
    Step(60);
    EXPECT_EQ(GetPhysics2DState()->listener.GetTable().size(), 1u) << "the pair is still followed";
    for (const MessageDescriptor* message : collisions)
        SetClassHandlesMessage(kProbeClassID, *message, true);
    // Counted before any further step, so a collision message held back while the class took none
    // would not be mistaken for a new one.
    EXPECT_EQ(Count("OnCollisionEnter2D") + Count("OnCollisionStay2D"), 0);

    // After 60 steps the box may be asleep, and a sleeping pair sends no Stay. Waking it makes the
    // next step report the pair, as Stay and not Enter because the contact began while nobody
    // listened.
    Get<Rigidbody2D>(box)->SetSleeping(false);
    Step();
    ASSERT_EQ(Count("OnCollisionStay2D", box), 1);
    const Collision2DView& view = Received().back().collision;
    EXPECT_EQ(view.pointCount, 2) << "a box resting on a floor";
    EXPECT_NEAR(view.points[0].y, 0.5f, 0.02f) << "on the floor's top face";
    EXPECT_GT(view.normal.y, 0.5f);
    EXPECT_TRUE(view.enabled);
}

TEST_F(ContactTest, TriggersSendTheOtherColliderAndADisabledColliderEndsItsPairsWithoutExit)
{
    GameObject* zone = Make("zone", {0, 0, 0}, "BoxCollider2D");
    Get<BoxCollider2D>(zone)->SetSize({4, 4});
    Get<BoxCollider2D>(zone)->SetIsTrigger(true);
    AddProbe(zone);
    GameObject* box = Make("box", {0, 0, 0}, "Rigidbody2D", "CircleCollider2D");
    AddProbe(box);
    Step();
    ASSERT_EQ(Count("OnTriggerEnter2D", box), 1);
    ASSERT_EQ(Count("OnTriggerEnter2D", zone), 1);
    // Each side must receive the opposite collider. The casts give both branches the common base
    // type, since pointers to two different collider classes have none for the conditional
    // operator.
    for (const ReceivedMessage& message : Received())
        EXPECT_EQ(message.other, message.receiver == box ? static_cast<Collider2D*>(Get<BoxCollider2D>(zone))
                                                         : static_cast<Collider2D*>(Get<CircleCollider2D>(box)));
    Received().clear();
    // The circle is still well inside the 4 by 4 zone, so the pair ends only through the
    // disabling. The record disappears without an Exit to either side.
    Get<BoxCollider2D>(zone)->SetEnabled(false);
    Step(2);
    EXPECT_EQ(Count("OnTriggerExit2D"), 0);
    EXPECT_EQ(GetPhysics2DState()->listener.GetTable().size(), 0u);
}

TEST_F(ContactTest, ThePairTableGrowsAndShrinksAndFindsEveryLivePairAgain)
{
    std::vector<Collider2D*> colliders;
    for (int i = 0; i < 80; ++i)
        colliders.push_back(New<CircleCollider2D>());
    ContactPairTable table;
    EXPECT_EQ(table.GetBucketCount(), 32u);
    // The count serves as a tag here, i for the pair of i and i + 1. Keys are made with the higher
    // collider first and looked up below with the lower first.
    for (int i = 0; i + 1 < 80; ++i)
        table.Insert(ContactPairTable::MakeKey(colliders[size_t(i + 1)], colliders[size_t(i)])).fixturePairCount = i;
    EXPECT_EQ(table.size(), 79u);
    // For 79 entries, 128 buckets are too few because half is 64, while half of 256 is 128.
    EXPECT_EQ(table.GetBucketCount(), 256u) << "the smallest power of two whose half exceeds the entries";
    for (int i = 0; i + 1 < 80; ++i)
    {
        ContactPairRecord* record = table.Find(ContactPairTable::MakeKey(colliders[size_t(i)], colliders[size_t(i + 1)]));
        ASSERT_NE(record, nullptr) << i;
        EXPECT_EQ(record->fixturePairCount, i) << "the key does not depend on the order of the two";
    }
    // Tags 3 to 78 go, 76 pairs, which leaves 3. Erasing during the walk relies on Erase leaving
    // the other entries in their buckets; resizing waits for an insert.
    for (size_t b = 0; b < table.GetBucketCount(); ++b)
        if (ContactPairTable::Entry* entry = table.LiveEntryAt(b); entry != nullptr && entry->record.fixturePairCount > 2)
            table.Erase(*entry);
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.Find(ContactPairTable::MakeKey(colliders[10], colliders[11])), nullptr);
    table.Insert(ContactPairTable::MakeKey(colliders[50], colliders[70]));
    EXPECT_EQ(table.GetBucketCount(), 32u) << "the next insert shrinks a table a fifth full";
    // The pairs kept must still be found after the shrink has placed them in new buckets.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(table.Find(ContactPairTable::MakeKey(colliders[size_t(i)], colliders[size_t(i + 1)])), nullptr);
}
TEST_F(ContactTest, TheOperationsOnOneObjectsPairsFindExactlyThoseThroughGrowthAndShrinking)
{
    // The listener is local, so the world's steps and contacts never touch its table and the test
    // alone decides which pairs exist.
    CollisionListener2D listener;
    ContactPairTable& table = listener.GetTable();
    std::vector<Collider2D*> colliders;
    for (int i = 0; i < 40; ++i)
        colliders.push_back(New<CircleCollider2D>());
    Rigidbody2D* bodies[3] = {New<Rigidbody2D>(), New<Rigidbody2D>(), New<Rigidbody2D>()};
    auto insert = [&](int a, int b, Rigidbody2D* body) {
        ContactPairTable::Entry& entry = table.InsertEntry(ContactPairTable::MakeKey(colliders[size_t(a)], colliders[size_t(b)]));
        entry.record.state = kContactStay;
        // Bodies are assigned through the table rather than written into the record, both here and
        // when a pair changes bodies later.
        table.SetRigidbodies(entry, body, nullptr);
    };
    // A chain of neighbours and a fan from collider 0: 77 pairs, the table grown to 256 buckets on the way.
    for (int i = 0; i + 1 < 40; ++i)
        insert(i, i + 1, bodies[i % 3]);
    // The fan starts at 2 because the chain already holds 0-1: 39 links plus 38 fan pairs make 77.
    for (int i = 2; i < 40; ++i)
        insert(0, i, bodies[i % 3]);
    ASSERT_EQ(table.size(), 77u);
    ASSERT_EQ(table.GetBucketCount(), 256u);
    // A plain scan over every bucket, independent of the listener's own way of finding an object's
    // pairs, so it can show both leftovers and pairs removed by mistake.
    auto count = [&](auto names) {
        size_t n = 0;
        for (size_t b = 0; b < table.GetBucketCount(); ++b)
            if (const ContactPairTable::Entry* entry = table.LiveEntryAt(b))
                n += names(*entry) ? 1 : 0;
        return n;
    };
    auto namesCollider = [&](const Collider2D* c) {
        return [c](const ContactPairTable::Entry& e) { return e.key.a == c || e.key.b == c; };
    };
    auto namesBody = [&](const Rigidbody2D* r) {
        return [r](const ContactPairTable::Entry& e) { return e.record.rigidbodyA == r || e.record.rigidbodyB == r; };
    };

    listener.RemoveCollider(colliders[0]);
    EXPECT_EQ(table.size(), 77u - 39u) << "the fan and the first link";
    EXPECT_EQ(count(namesCollider(colliders[0])), 0u);

    // Most pairs go, the next insert shrinks the table, and a pair moves from one body to another.
    for (int i = 1; i < 30; ++i)
        listener.RemoveCollider(colliders[size_t(i)]);
    ASSERT_EQ(table.size(), 9u);
    insert(5, 35, bodies[1]);
    EXPECT_EQ(table.GetBucketCount(), 32u);
    // Pair 30-31 was on bodies[0], as 30 % 3 is 0. It now names two bodies, so removing either one
    // has to take it.
    table.SetRigidbodies(*table.FindEntry(ContactPairTable::MakeKey(colliders[30], colliders[31])), bodies[2], bodies[1]);
    listener.MarkColliderContacts(colliders[35], kContactSuspended);
    EXPECT_EQ(table.Find(ContactPairTable::MakeKey(colliders[35], colliders[36]))->state, kContactSuspended);
    EXPECT_EQ(table.Find(ContactPairTable::MakeKey(colliders[5], colliders[35]))->state, kContactSuspended);
    // Pair 36-37 does not involve collider 35 and must keep its state.
    EXPECT_EQ(table.Find(ContactPairTable::MakeKey(colliders[36], colliders[37]))->state, kContactStay);

    const size_t onFirst = count(namesBody(bodies[1]));
    ASSERT_EQ(onFirst, 5u) << "31-32, 34-35 and 37-38 were its own; 5-35 and 30-31 joined it";
    listener.RemoveRigidbody(bodies[1]);
    EXPECT_EQ(count(namesBody(bodies[1])), 0u);
    EXPECT_EQ(table.size(), 10u - onFirst);
    // Pair 30-31 named this body too but went with bodies[1], so this removal must cope with a
    // pair that is already gone. It takes 32-33, 35-36 and 38-39, leaving 33-34 and 36-37.
    listener.RemoveRigidbody(bodies[2]);
    EXPECT_EQ(count(namesBody(bodies[2])), 0u);
    // Most of these colliders have no pair left, so removing them must do nothing; the last two
    // pairs go with colliders 33 and 36.
    for (Collider2D* collider : colliders)
        listener.RemoveCollider(collider);
    EXPECT_EQ(table.size(), 0u);
}
} // namespace
} // namespace Physics2DTests
