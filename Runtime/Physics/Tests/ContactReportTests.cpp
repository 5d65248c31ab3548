// The contact and trigger reports: which game objects receive the trigger and collision messages and in which
// order, the trigger pairs kept for stay messages, pairs dropped without an exit, and the contacts a pair keeps.
#include <string>
#include <vector>

#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Physics/Contacts/CollisionToScript.h"
#include "Runtime/Physics/Tests/PhysicsTestSupport.h"

namespace PhysicsTests
{
namespace
{
// Registration, the message handlers and the lookup in WantStay share this ID; they find the probe
// only while it is the same everywhere.
constexpr ClassIDType kProbeClassID = 208;

/// A component that records the 3D contact messages its game object receives.
class ReportProbe : public Quarn::Component
{
public:
    ReportProbe(MemoryLabel label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kProbeClassID; }
    // Changing the mask has no effect on its own: the game object learns of it through
    // UpdateMessageMask, as WantStay does.
    uint32_t GetNotificationMask() const override { return mask; }
    uint32_t mask = 0;
};

// The factory handed to class registration. The object is built in place in labelled memory and is
// given the same label as its allocation.
Object* ProduceProbe(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(ReportProbe), 16, label, 0, "", __LINE__);
    return new (memory) ReportProbe(label, mode);
}

// Trigger messages fill the other collider and collision messages fill the view; the field not
// used keeps its default.
struct Received
{
    std::string message;
    GameObject* receiver = nullptr;
    Collider* other = nullptr;
    CollisionView collision;
    bool destroyForbidden = false;
};

// The handlers are plain functions without access to the test, so the log is shared. It outlives a
// test and has to be cleared for the next one.
std::vector<Received>& Log()
{
    static std::vector<Received> log;
    return log;
}

// Taking the descriptor as a template argument gives each message its own function with the one
// handler signature, and lets the entry carry the message name.
template <const MessageDescriptor* Message> void Record(Object* receiver, int32_t, MessageArgument* argument)
{
    Received entry;
    entry.message = Message->name;
    entry.receiver = static_cast<ReportProbe*>(receiver)->GetGameObjectPtr();
    // The argument's kind says what its pointer is, so it must be checked before the cast. A
    // collision is turned into a view at once, because the record behind it lasts for one step
    // only.
    if (argument->kind == kMessageKindCollision)
        entry.collision = MakeCollisionView(*static_cast<const CollisionRecord*>(argument->GetPointer()));
    else
        entry.other = static_cast<Collider*>(argument->GetPointer());
    // Has to be read inside the handler, as the ban on immediate destruction holds only while
    // messages are being sent.
    entry.destroyForbidden = IsImmediateDestroyForbidden();
    Log().push_back(entry);
}

class ContactReportTest : public PhysicsFixture
{
protected:
    void RegisterTestClasses() override
    {
        Object::RegisterClass(kProbeClassID, 2, "ReportProbe", int32_t(sizeof(ReportProbe)), &ProduceProbe, false);
    }
    void AddTestMessageHandlers() override
    {
        AddComponentMessageHandler(kProbeClassID, kOnTriggerEnter, &Record<&kOnTriggerEnter>, 56);
        AddComponentMessageHandler(kProbeClassID, kOnTriggerStay, &Record<&kOnTriggerStay>, 56);
        AddComponentMessageHandler(kProbeClassID, kOnTriggerExit, &Record<&kOnTriggerExit>, 56);
        AddComponentMessageHandler(kProbeClassID, kOnCollisionEnter, &Record<&kOnCollisionEnter>, 100004);
        AddComponentMessageHandler(kProbeClassID, kOnCollisionStay, &Record<&kOnCollisionStay>, 100004);
        AddComponentMessageHandler(kProbeClassID, kOnCollisionExit, &Record<&kOnCollisionExit>, 100004);
        Log().clear();
    }

    /// A game object with a probe and the tests' box, a trigger when asked, on a body when asked.
    static GameObject* Party(const char* name, const Vector3f& position, bool body, bool trigger)
    {
        GameObject* go = Make(name, position, "BoxCollider", body ? "Rigidbody" : nullptr);
        AddProbe(go);
        if (trigger)
            Box(go)->SetIsTrigger(true);
        // Without gravity a body stays where it was placed, so the overlap does not change from
        // step to step.
        if (body)
            Get<Rigidbody>(go)->SetUseGravity(false);
        return go;
    }
    static ReportProbe* AddProbe(GameObject* go)
    {
        return static_cast<ReportProbe*>(AddComponentByName(go, "ReportProbe", nullptr));
    }
    static void WantStay(GameObject* go)
    {
        static_cast<ReportProbe*>(go->FindComponentOfExactClass(kProbeClassID))->mask = kTriggerStayMessageBit;
        go->UpdateMessageMask();
    }
    static std::vector<std::string> Sequence()
    {
        std::vector<std::string> names;
        for (const Received& entry : Log())
            names.push_back(entry.message + "@" + entry.receiver->GetName());
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(ContactReportTest, TriggerPairsGetStayOnlyOnceAScriptWantsItAndADisabledColliderLeavesWithoutExit)
{
    // The unit boxes at y = 0 and y = 0.5 overlap by half their height, so the first step already
    // finds the touch.
    GameObject* zone = Party("Zone", {0, 0, 0}, false, true);
    GameObject* crate = Party("Crate", {0, 0.5f, 0}, true, false);
    Step();
    EXPECT_EQ(Sequence(), (Names{"OnTriggerEnter@Zone", "OnTriggerEnter@Crate"}));
    EXPECT_EQ(Log()[0].other, Box(crate));
    EXPECT_EQ(Log()[1].other, Box(zone));
    EXPECT_TRUE(Log()[0].destroyForbidden);
    EXPECT_FALSE(IsImmediateDestroyForbidden());
    // Neither script wants stay messages, so the pair waits in the other map and the stay map
    // remains empty.
    EXPECT_EQ(m_Manager->GetOtherTriggerPairs().LiveCount(), 1u);
    EXPECT_EQ(m_Manager->GetTriggerStayPairs().LiveCount(), 0u);

    Log().clear();
    Step();
    EXPECT_TRUE(Log().empty()) << "no script wants stay messages yet";

    // The wish comes while the pair already touches, and no new enter will follow. The pair must
    // therefore move at once, before the next step. One side asking is enough for both to get the
    // message.
    WantStay(crate);
    EXPECT_EQ(m_Manager->GetTriggerStayPairs().LiveCount(), 1u) << "the touching pair is copied into the stay map";
    Step();
    EXPECT_EQ(Sequence(), (Names{"OnTriggerStay@Zone", "OnTriggerStay@Crate"}));

    Log().clear();
    Box(crate)->SetEnabled(false);
    Step(2);
    EXPECT_TRUE(Log().empty()) << "a disabled collider gets no exit";
    // Checks the stored entries and not just the live count: the dropped pair has to be gone, not
    // merely marked dead.
    EXPECT_EQ(m_Manager->GetTriggerStayPairs().Entries().size(), 0u);
    EXPECT_EQ(m_Manager->GetOtherTriggerPairs().Entries().size(), 0u);
}

TEST_F(ContactReportTest, ATriggerOnABodysChildAlsoMessagesTheBodyAndAReplacedShapeStillExitsOnce)
{
    GameObject* carrier = Party("Carrier", {0, 0, 0}, true, false);
    // With its own box off, the carrier takes part only through the sensor's shape, so its message
    // can come only from being the sensor's body.
    Box(carrier)->SetEnabled(false);
    GameObject* sensor = Party("Sensor", {0, 0, 0}, false, true);
    Quarn::TransformOf(sensor)->SetParent(Quarn::TransformOf(carrier));
    GameObject* wall = Party("Wall", {0, 0.5f, 0}, false, false);
    Step();
    ASSERT_EQ(Box(sensor)->GetRigidbody(), Get<Rigidbody>(carrier));
    // The two colliders' game objects come first, then the body's game object, which is a
    // different one here. The carrier is told of the wall, just as the sensor is.
    EXPECT_EQ(Sequence(), (Names{"OnTriggerEnter@Sensor", "OnTriggerEnter@Wall", "OnTriggerEnter@Carrier"}));
    EXPECT_EQ(Log()[1].other, Box(sensor));
    EXPECT_EQ(Log()[2].other, Box(wall));

    Log().clear();
    // Replaces the shape while it touches, so the exit concerns a shape that no longer exists.
    Box(sensor)->Recreate();
    Step();
    int exits = 0;
    // Only exits are counted, since the new shape may enter again in the same step.
    for (const Received& entry : Log())
        exits += entry.message == "OnTriggerExit" ? 1 : 0;
    EXPECT_EQ(exits, 3) << "one exit per receiver, answered from the kept pair";
}

TEST_F(ContactReportTest, AContactPairKeepsSixteenPointsAndBothSidesGetTheSameSequenceSideZeroFirst)
{
    GameObject* crate = Party("Crate", {0, 0.5f, 0}, true, false);
    GameObject* ground = Party("Ground", {0, -0.5f, 0}, false, false);
    Get<Rigidbody>(crate)->GetActor()->SetLinearVelocity({0, -2, 0});

    PhysicsKit::ContactPair pairs[2];
    for (PhysicsKit::ContactPair& pair : pairs)
    {
        pair.actors[0] = Get<Rigidbody>(crate)->GetActor();
        pair.actors[1] = Box(ground)->GetShape()->GetActor();
        pair.shapes[0] = Box(crate)->GetShape();
        pair.shapes[1] = Box(ground)->GetShape();
        // Found, persists and lost are set together, so one pair yields all three messages and
        // shows their order: enters, exits, then stays.
        pair.events = PhysicsKit::PairFlag::NotifyTouchFound | PhysicsKit::PairFlag::NotifyTouchPersists |
                      PhysicsKit::PairFlag::NotifyTouchLost;
    }
    // Twenty points with impulses 1 to 20 go in and only the first 16 are kept. The total impulse
    // counts just those, 136 and not 210, and the last kept point has x = 15.
    for (int i = 0; i < 20; ++i)
        pairs[0].points.push_back({{float(i), 0, 0}, {0, 1, 0}, float(i + 1), 0});
    // The second pair equals the first but for this flag and its lack of points; the flag alone
    // must silence it.
    pairs[1].flags = PhysicsKit::PairReport::DeletedShape1;
    // OnContact only collects the pairs; the messages go out in ProcessReports. No step is run, so
    // these hand-made pairs are the only input.
    m_Manager->OnContact(pairs, 2);
    m_Manager->ProcessReports();

    EXPECT_EQ(Sequence(), (Names{"OnCollisionEnter@Crate", "OnCollisionEnter@Ground", "OnCollisionExit@Crate",
                                 "OnCollisionExit@Ground", "OnCollisionStay@Crate", "OnCollisionStay@Ground"}))
        << "the pair with a removed shape gives nothing";
    ASSERT_EQ(Log().size(), 6u);
    const CollisionView& crateSide = Log()[0].collision;
    const CollisionView& groundSide = Log()[1].collision;
    EXPECT_EQ(crateSide.contactCount, 16u);
    EXPECT_FLOAT_EQ(crateSide.impulse.y, 136.0f) << "1 + 2 + ... + 16";
    EXPECT_EQ(crateSide.contacts[15].point.x, 15.0f);
    EXPECT_EQ(crateSide.otherCollider, Box(ground));
    EXPECT_EQ(crateSide.otherBody, nullptr);
    EXPECT_EQ(groundSide.otherBody, Get<Rigidbody>(crate));
    // Seen from the crate, the velocity is the ground's minus its own: 0 - (-2) = 2. The ground
    // sees the opposite sign, as it does for the normal.
    EXPECT_FLOAT_EQ(crateSide.relativeVelocity.y, 2.0f);
    EXPECT_FLOAT_EQ(groundSide.relativeVelocity.y, -2.0f);
    EXPECT_EQ(groundSide.contacts[0].normal.y, -1.0f);

    Log().clear();
    m_Manager->ProcessReports();
    EXPECT_TRUE(Log().empty()) << "records live for one step";
}
} // namespace
} // namespace PhysicsTests
