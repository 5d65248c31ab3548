// Destroying objects: the refusals of the checked destroy and their messages, the removal test of
// components, subtree destruction with its notifications, destruction from inside destroy-time callbacks,
// and the delayed destroy.
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Classes/Drivers/Tests/ObjectModel/DelayedCallTestSupport.h"
#include "Runtime/Objects/Tests/DestroyObjectTestSupport.h"

#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Lifecycle/BatchDelete.h"
#include "Runtime/Objects/Lifecycle/ComponentRequirements.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"

using namespace DestroyTests;
using namespace GameObjectTests;
using Quarn::Transform;

namespace
{
// Expected for a destroy that arrives while one is already under way, on a script component or a
// whole game object. The tests compare the logged text exactly, so the wording has to match to the
// last character.
const char* const kMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
// Only the game object refusal is shared. A component refused for the same reason gets a different
// sentence, spelled out in the test that expects it.
const char* const kGameObjectInActivation = "Cannot destroy GameObject while it is being activated or deactivated.";

/// How often the recording components logged `event`.
int CountOf(const std::string& event)
{
    // Entries are compared whole, including the digit at the end, so "body:deactivate1" is not
    // counted when "body:deactivate2" is asked for.
    int count = 0;
    for (const std::string& entry : EventLog())
        count += entry == event ? 1 : 0;
    return count;
}

// The ID is derived from the class name at compile time. The registrations in SetUp and the
// recorders in the tests use these same constants, so a recorder passes for a component of that
// class.
constexpr ClassIDType kRigidbody2D = ClassIDOf("Rigidbody2D");
constexpr ClassIDType kHingeJoint2D = ClassIDOf("HingeJoint2D");

// Adds what the destroy rules need on top of the game object fixture: classes with a requirement
// between them, a captured log and a reset of the immediate-destroy ban.
class DestroyObjectTest : public GameObjectFixture
{
protected:
    void SetUp() override
    {
        GameObjectFixture::SetUp();
        // The 2D physics classes the built-in requirement rules name; registered before the rules are read.
        Object::RegisterClass(kRigidbody2D, 2, "Rigidbody2D", 64, &ObjectTests::ProduceNothing, false);
        // Each registration names its base by ID. The hinge joint's chain is HingeJoint2D, 229,
        // 230, 8, and the calls run from base to derived so that 230 and 229 exist when a later
        // class refers to them.
        Object::RegisterClass(230, 8, "Joint2D", 64, &ObjectTests::ProduceNothing, true);
        Object::RegisterClass(229, 230, "AnchoredJoint2D", 64, &ObjectTests::ProduceNothing, true);
        Object::RegisterClass(kHingeJoint2D, 229, "HingeJoint2D", 64, &ObjectTests::ProduceNothing, false);
        // This class gets a working producer because one test produces an instance. The physics
        // classes above need none, since their components are made by AddRecorder under the
        // borrowed class IDs.
        Object::RegisterClass(142, 130, "AssetBundle", 64, &ObjectTests::ProduceTestObject<142>, false);
        Object::InitializeAllClasses();
        // Tests count messages and index them from 0, so the list has to start empty. The hook
        // goes in last, after the class setup.
        LoggedMessages().clear();
        SetLogPreprocessHook(&RecordLogged);
    }

    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        // The ban is global state and one test ends with it still on. Without this reset the
        // checked destroys of later tests would be refused.
        SetImmediateDestroyForbidden(false);
        GameObjectFixture::TearDown();
    }

    /// A game object with a transform, active and named.
    GameObject* NewGameObject(const char* name)
    {
        // The transform is added first and so takes component index 0. The index and count checks
        // below rely on this: the first component a test adds is at index 1.
        GameObject* go = CreateGameObject(name);
        AddTransform(go);
        return go;
    }
};

// Asks the removal test directly and then goes through the checked destroy, to show that both
// reach the same verdict and the same message.
TEST_F(DestroyObjectTest, RequiredComponentCannotLeaveUnlessASecondOfItsKindRemains)
{
    GameObject* go = NewGameObject("Body");
    RecordingComponent* body = AddRecorder(go, "body", kRigidbody2D);
    AddRecorder(go, "hinge", kHingeJoint2D);

    // A text that is neither empty nor a refusal shows that the call really writes its result.
    std::string error = "untouched";
    EXPECT_FALSE(CanRemoveComponent(body, &error));
    EXPECT_EQ(error, "Can't remove Rigidbody2D because HingeJoint2D depends on it");

    // The ID is read up front because the pointer may not be touched after a destroy that
    // succeeds. Alive looks the object up by this number.
    const InstanceID bodyID = body->GetInstanceID();
    DestroyObjectWithChecks(body, false);
    ASSERT_EQ(LoggedMessages().size(), 1u);
    EXPECT_EQ(LoggedMessages()[0].text, error);
    EXPECT_EQ(LoggedMessages()[0].context, bodyID);
    EXPECT_TRUE(Alive(bodyID));
    // Refusal leaves the component list as it was: transform at 0, body at 1, hinge at 2.
    EXPECT_EQ(go->GetComponentIndex(body), 1);

    // Every dependent is named, in list order.
    AddRecorder(go, "hinge2", kHingeJoint2D);
    EXPECT_FALSE(CanRemoveComponent(body, &error));
    EXPECT_EQ(error, "Can't remove Rigidbody2D because HingeJoint2D, HingeJoint2D depends on it");

    // With a second body the joints stay satisfied.
    RecordingComponent* second = AddRecorder(go, "body2", kRigidbody2D);
    EXPECT_TRUE(CanRemoveComponent(body, &error));
    // The string still held the refusal from the previous call, so an empty one shows that success
    // clears it.
    EXPECT_EQ(error, "");
    LoggedMessages().clear();
    DestroyObjectWithChecks(body, false);
    EXPECT_TRUE(LoggedMessages().empty());
    EXPECT_FALSE(Alive(bodyID));
    // The list was transform 0, body 1, hinge 2, hinge2 3, body2 4. Taking out index 1 moves the
    // later ones down, which puts body2 at 3 and leaves four components.
    EXPECT_EQ(go->GetComponentIndex(second), 3);
    EXPECT_EQ(go->GetComponentCount(), 4);
    // The removed component saw its deactivation and its destroy notification, in that order.
    EXPECT_EQ(CountOf("body:deactivate1"), 1);
    EXPECT_EQ(CountOf("body:willDestroy"), 1);
}

// Covers both kinds of transform. Their messages differ only in the last sentence, where the rect
// transform is named by its class.
TEST_F(DestroyObjectTest, TransformAndRectTransformAreNeverRemovedAlone)
{
    GameObject* go = NewGameObject("Holder");
    Transform* transform = static_cast<Transform*>(go->FindTransform());
    std::string error;
    EXPECT_FALSE(CanRemoveComponent(transform, &error));
    const std::string transformMessage =
        "Can't destroy Transform component of 'Holder'. If you want to destroy the game object, please call "
        "'Destroy' on the game object instead. Destroying the transform component is not allowed.";
    EXPECT_EQ(error, transformMessage);
    DestroyObjectWithChecks(transform, false);
    EXPECT_EQ(LoggedTexts(), std::vector<std::string>{transformMessage});
    // The transform is still attached after the refusal, so the game object never goes without
    // one.
    EXPECT_EQ(go->FindTransform(), transform);

    // The rect transform is refused even when the dependency check is skipped.
    GameObject* ui = CreateGameObject("Panel");
    // 224 is the class ID that makes the helper add a rect transform instead of the plain one.
    Transform* rect = AddTransform(ui, 224);
    LoggedMessages().clear();
    // Passing true skips the dependency check. A plain Transform can be destroyed this way, as a
    // later test does, but a rect transform cannot.
    DestroyObjectWithChecks(rect, true);
    ASSERT_EQ(LoggedMessages().size(), 1u);
    EXPECT_EQ(LoggedMessages()[0].text,
              "Can't destroy RectTransform component of 'Panel'. If you want to destroy the game object, please call "
              "'Destroy' on the game object instead. Destroying the RectTransform component is not allowed.");
    EXPECT_EQ(LoggedMessages()[0].context, rect->GetInstanceID());
    EXPECT_EQ(ui->FindTransform(), rect);
}

TEST_F(DestroyObjectTest, ImmediateDestroyBanRefusesComponentsAndGameObjects)
{
    GameObject* go = NewGameObject("Banned");
    // No other component here depends on the joint, so the ban is the only reason left to refuse
    // it.
    RecordingComponent* joint = AddRecorder(go, "joint", kHingeJoint2D);
    const InstanceID jointID = joint->GetInstanceID();

    SetImmediateDestroyForbidden(true);
    DestroyObjectWithChecks(joint, false);
    DestroyObjectWithChecks(go, false);
    // Each refused call logs one message, in call order, with the ID of the object it was asked to
    // destroy as context.
    ASSERT_EQ(LoggedMessages().size(), 2u);
    EXPECT_EQ(LoggedMessages()[0].text, "Destroying components immediately is not permitted during physics "
                                        "trigger/contact, animation event callbacks or OnValidate. You must use "
                                        "Destroy instead.");
    EXPECT_EQ(LoggedMessages()[0].context, jointID);
    EXPECT_EQ(LoggedMessages()[1].text, "Destroying GameObjects immediately is not permitted during physics "
                                        "trigger/contact, animation event callbacks or OnValidate. You must use "
                                        "Destroy instead.");
    EXPECT_EQ(LoggedMessages()[1].context, go->GetInstanceID());
    EXPECT_TRUE(Alive(jointID));

    // A joint-break handler lifts the ban around its own destruction of the joint.
    SetImmediateDestroyForbidden(false);
    // The same joint goes as soon as the ban is off, which shows that the refused attempt left it
    // in a state that can still be destroyed.
    DestroyObjectWithChecks(joint, true);
    SetImmediateDestroyForbidden(true);
    EXPECT_FALSE(Alive(jointID));
    // Only the transform is left.
    EXPECT_EQ(go->GetComponentCount(), 1);
}

TEST_F(DestroyObjectTest, ObjectsOutsideGameObjectsAreDeletedExceptAssetBundles)
{
    // Class 142 is the AssetBundle registered in SetUp. It is the one class here that is refused
    // although it belongs to no game object.
    Object* bundle = Object::Produce(142, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(bundle, nullptr);
    DestroyObjectWithChecks(bundle, false);
    ASSERT_EQ(LoggedMessages().size(), 1u);
    EXPECT_EQ(LoggedMessages()[0].text, "Destroying AssetBundle directly is not permitted.\nUse "
                                        "AssetBundle.UnloadBundle to destroy an AssetBundle.");
    EXPECT_EQ(LoggedMessages()[0].context, bundle->GetInstanceID());
    EXPECT_TRUE(Alive(bundle->GetInstanceID()));

    Object* plain = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    // Taken before the destroy, as the object is gone when the check below runs.
    const InstanceID plainID = plain->GetInstanceID();
    DestroyObjectWithChecks(plain, false);
    EXPECT_FALSE(Alive(plainID));

    // A component without game object is notified and deleted.
    RecordingComponent* loose = CreateWithID<RecordingComponent>();
    loose->tag = "loose";
    const InstanceID looseID = loose->GetInstanceID();
    DestroyObjectWithChecks(loose, false);
    EXPECT_FALSE(Alive(looseID));
    // There is a destroy notification but no deactivation, because the component was never on a
    // game object that could deactivate it.
    EXPECT_EQ(EventLog(), std::vector<std::string>{"loose:willDestroy"});
    // The message still counted is the bundle's refusal. Neither of the two later destroys logged
    // anything.
    EXPECT_EQ(LoggedMessages().size(), 1u);
    // Null is accepted. The call only has to return.
    DestroyObjectWithChecks(nullptr, false);
}

TEST_F(DestroyObjectTest, ScriptComponentWhoseDestroyNotificationRanIsNotDestroyedAgain)
{
    GameObject* go = NewGameObject("Scripted");
    MonoBehaviour* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(behaviour, nullptr);
    go->AddComponentInternal(behaviour);
    // Calling the notification by hand puts the behaviour in the state it has in the middle of a
    // destroy, without deleting it. The checked destroy must recognise that state and stop.
    behaviour->OnWillDestroy();
    DestroyObjectWithChecks(behaviour, false);
    ASSERT_EQ(LoggedMessages().size(), 1u);
    EXPECT_EQ(LoggedMessages()[0].text, kMultipleTimes);
    // This refusal is logged without an object: its context is 0, where the other refusals carry
    // an instance ID.
    EXPECT_EQ(LoggedMessages()[0].context, 0);
    EXPECT_TRUE(Alive(behaviour->GetInstanceID()));
}

TEST_F(DestroyObjectTest, ComponentDestroyingItselfWhileDisabledEndsTheOuterDestroy)
{
    GameObject* go = NewGameObject("SelfDestroy");
    ScriptedComponent* component = AddScripted(go, "self");
    const InstanceID id = component->GetInstanceID();
    // Only the first deactivation starts the nested destroy. If the nested one deactivates the
    // component again, the callback returns at once and the recursion ends.
    bool disabled = false;
    component->onDeactivate = [&] {
        if (disabled)
            return;
        disabled = true;
        DestroyObjectWithChecks(component, false);
    };
    // The call deactivates the component, whose callback destroys it completely before control
    // comes back. The outer call then has to notice that its object is gone and end without
    // touching it or logging.
    DestroyObjectWithChecks(component, false);
    EXPECT_FALSE(Alive(id));
    EXPECT_TRUE(LoggedMessages().empty());
    EXPECT_EQ(go->GetComponentCount(), 1);
    // Two destroy calls were made, yet the component is notified once.
    EXPECT_EQ(CountOf("self:willDestroy"), 1);
}

TEST_F(DestroyObjectTest, DestroyingTheGameObjectAgainFromADestroyCallbackIsRefused)
{
    GameObject* go = NewGameObject("Twice");
    ScriptedComponent* component = AddScripted(go, "c");
    // By the time this runs, the destroy of the game object has reached its notifications, so the
    // nested request comes too late and must be refused rather than start a second pass.
    component->onWillDestroy = [&] { DestroyObjectWithChecks(go, false); };
    const size_t before = MapSize();
    DestroyObjectWithChecks(go, false);
    EXPECT_EQ(LoggedTexts(), std::vector<std::string>{kMultipleTimes});
    // Three objects leave the map: the game object, its transform and the scripted component.
    EXPECT_EQ(MapSize(), before - 3);

    // The same from a component destroy: the component is refused, the game object is destroyed once.
    GameObject* other = NewGameObject("Other");
    ScriptedComponent* second = AddScripted(other, "d");
    second->onWillDestroy = [&] { DestroyObjectWithChecks(second, false); };
    LoggedMessages().clear();
    DestroyObjectWithChecks(other, false);
    EXPECT_EQ(LoggedTexts(), std::vector<std::string>{kMultipleTimes});
    // The second trio was created and destroyed in between, so the map is back at the same size as
    // after the first one.
    EXPECT_EQ(MapSize(), before - 3);
}

TEST_F(DestroyObjectTest, ATransformDestroyedAloneLeavesItsParentAndItsChildren)
{
    // The unload at shutdown destroys every object in instance-ID order without the dependency check, so a
    // copy made at run time loses its Transform before its loaded parent goes: the parent's destroy then
    // walked a freed child.
    GameObject* parent = NewGameObject("Container");
    GameObject* child = NewGameObject("Piece");
    GameObject* grandchild = NewGameObject("Piece Part");
    auto* parentTransform = static_cast<Transform*>(parent->FindTransform());
    auto* childTransform = static_cast<Transform*>(child->FindTransform());
    auto* grandchildTransform = static_cast<Transform*>(grandchild->FindTransform());
    ASSERT_TRUE(childTransform->SetParent(parentTransform));
    ASSERT_TRUE(grandchildTransform->SetParent(childTransform));
    const InstanceID childTransformID = childTransform->GetInstanceID();
    // The dependency check has to be skipped here, since a checked destroy refuses a transform.
    DestroyObjectWithChecks(childTransform, true);
    EXPECT_FALSE(Alive(childTransformID));
    // Both directions of the hierarchy are undone: the parent no longer lists the child, and the
    // grandchild no longer points up to it. A link left on either side would lead to freed memory.
    EXPECT_EQ(parentTransform->GetChildrenCount(), 0);
    EXPECT_EQ(grandchildTransform->GetParent(), nullptr);
    const InstanceID ids[] = {parent->GetInstanceID(), child->GetInstanceID(), grandchild->GetInstanceID()};
    // The order is parent first, as in the unload described above. The child is then destroyed
    // without a transform, and the grandchild as a root of its own.
    DestroyObjectWithChecks(parent, true);
    DestroyObjectWithChecks(child, true);
    DestroyObjectWithChecks(grandchild, true);
    for (InstanceID id : ids)
        EXPECT_FALSE(Alive(id));
}

TEST_F(DestroyObjectTest, NothingOfAGameObjectInActivationIsDestroyed)
{
    GameObject* parent = NewGameObject("Parent");
    GameObject* child = NewGameObject("Child");
    static_cast<Transform*>(child->FindTransform())->SetParent(static_cast<Transform*>(parent->FindTransform()));
    ScriptedComponent* watcher = AddScripted(parent, "p");
    RecordingComponent* childComponent = AddRecorder(child, "c");
    // While the parent's deactivation runs (children are done first), its component tries three destroys.
    watcher->onDeactivate = [&] {
        // The order of the three calls fixes the order of the messages checked below: a component,
        // its own game object, then a child.
        DestroyObjectWithChecks(watcher, false);
        DestroyObjectWithChecks(parent, false);
        DestroyObjectWithChecks(child, false);
    };
    parent->Deactivate(0);
    ASSERT_EQ(LoggedMessages().size(), 3u);
    EXPECT_EQ(LoggedMessages()[0].text, "Cannot destroy Component while GameObject is being activated or deactivated.");
    // The context is the game object and not the component that was to be destroyed, unlike the
    // refusal under the ban.
    EXPECT_EQ(LoggedMessages()[0].context, parent->GetInstanceID());
    EXPECT_EQ(LoggedMessages()[1].text, kGameObjectInActivation);
    EXPECT_EQ(LoggedMessages()[1].context, parent->GetInstanceID());
    EXPECT_EQ(LoggedMessages()[2].text, kGameObjectInActivation);
    // The child's own pass has finished by now, yet it still counts as being in deactivation until
    // the pass over the whole hierarchy ends.
    EXPECT_EQ(LoggedMessages()[2].context, child->GetInstanceID());
    EXPECT_TRUE(Alive(watcher->GetInstanceID()));
    EXPECT_TRUE(Alive(childComponent->GetInstanceID()));
}

TEST_F(DestroyObjectTest, SubtreeIsDeactivatedNotifiedInPreOrderDetachedAndDeleted)
{
    GameObject* holder = NewGameObject("Holder");
    GameObject* root = NewGameObject("Root");
    GameObject* child = NewGameObject("Child");
    GameObject* grandchild = NewGameObject("Grandchild");
    Transform* holderTransform = static_cast<Transform*>(holder->FindTransform());
    static_cast<Transform*>(root->FindTransform())->SetParent(holderTransform);
    static_cast<Transform*>(child->FindTransform())->SetParent(static_cast<Transform*>(root->FindTransform()));
    static_cast<Transform*>(grandchild->FindTransform())->SetParent(static_cast<Transform*>(child->FindTransform()));
    AddRecorder(root, "r");
    AddRecorder(child, "c");
    AddRecorder(grandchild, "g");
    const InstanceID ids[] = {root->GetInstanceID(), child->GetInstanceID(), grandchild->GetInstanceID()};
    // Drops whatever was logged while the hierarchy was built, so that the list below holds the
    // events of the destroy alone.
    EventLog().clear();
    const size_t before = MapSize();

    DestroyGameObjectImmediate(root);
    // Deactivation walks children first; the destroy notifications go parent first.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"g:deactivate2", "c:deactivate2", "r:deactivate2", "r:willDestroy",
                                                    "c:willDestroy", "g:willDestroy"}));
    // Nine objects go: three game objects, each with its transform and its recorder. The holder
    // above them stays.
    EXPECT_EQ(MapSize(), before - 9);
    for (InstanceID id : ids)
        EXPECT_FALSE(Alive(id));
    // The surviving parent must drop its link to the destroyed root, or it would keep a pointer to
    // a freed transform.
    EXPECT_EQ(holderTransform->GetChildrenCount(), 0);
    EXPECT_TRUE(LoggedMessages().empty());
}

TEST_F(DestroyObjectTest, GameObjectInActivationInsideADestroyedSubtreeSurvivesDetached)
{
    GameObject* root = NewGameObject("Root");
    GameObject* child = NewGameObject("Child");
    GameObject* grandchild = NewGameObject("Grandchild");
    Transform* childTransform = static_cast<Transform*>(child->FindTransform());
    childTransform->SetParent(static_cast<Transform*>(root->FindTransform()));
    static_cast<Transform*>(grandchild->FindTransform())->SetParent(childTransform);
    ScriptedComponent* trigger = AddScripted(child, "t");
    RecordingComponent* survivor = AddRecorder(grandchild, "g");
    const InstanceID rootID = root->GetInstanceID();
    // The child's own deactivation pass destroys the root: the child is in activation the whole time.
    trigger->onDeactivate = [&] {
        trigger->onDeactivate = nullptr;
        DestroyObjectWithChecks(root, false);
    };
    // Starts the chain: the child's deactivation runs the callback, which destroys the root, whose
    // subtree includes the child that is still being deactivated.
    child->Deactivate(0);

    EXPECT_FALSE(Alive(rootID));
    EXPECT_TRUE(Alive(child->GetInstanceID()));
    EXPECT_TRUE(Alive(survivor->GetInstanceID()));
    // The child is cut loose from the destroyed root but keeps its own subtree. The grandchild
    // survives only because it hangs below the protected child.
    EXPECT_EQ(childTransform->GetParent(), nullptr);
    EXPECT_EQ(static_cast<Transform*>(grandchild->FindTransform())->GetParent(), childTransform);
    // Preparation and collection each report the game object they leave alone.
    EXPECT_EQ(CountOf("t:willDestroy"), 0);
    int inActivation = 0;
    // Both text and context must match, so a refusal about another game object would not be
    // counted.
    for (const LoggedMessage& message : LoggedMessages())
        inActivation += message.text == kGameObjectInActivation && message.context == child->GetInstanceID() ? 1 : 0;
    EXPECT_EQ(inActivation, 2);
}

// Adds a clock that the test sets by hand and a delayed-call queue that it drives by hand, so due
// times do not depend on real time.
class DestroyObjectDelayedTest : public DestroyObjectTest
{
protected:
    void SetUp() override
    {
        DestroyObjectTest::SetUp();
        // A failed assertion inside the helper only returns from the helper. The macro turns it
        // into a return from SetUp as well, so later setup does not go on with missing managers.
        ASSERT_NO_FATAL_FAILURE(ObjectTests::InstallDelayedCallManagers(m_Time, m_Manager));
    }
    void TearDown() override
    {
        // The slots are emptied before the base teardown, so no slot is left pointing at a manager
        // once it is gone.
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        SetManagerInSlot(kDelayedCallManagerSlot, nullptr);
        DestroyObjectTest::TearDown();
    }

    TimeManager* m_Time = nullptr;
    // Becomes null when a test deletes the manager itself.
    DelayedCallManager* m_Manager = nullptr;
};

TEST_F(DestroyObjectDelayedTest, DestroyRunsWhenDueWithTheChecksAndWhenTheQueueIsCleared)
{
    GameObject* go = NewGameObject("Later");
    RecordingComponent* body = AddRecorder(go, "body", kRigidbody2D);
    AddRecorder(go, "hinge", kHingeJoint2D);
    const InstanceID goID = go->GetInstanceID();

    // The clock stands at 1.0 and the delay is 0.5, so both calls are due at 1.5. The first update
    // finds nothing due, and the one at 1.6 runs both.
    m_Time->SetFixedTime(1.0);
    m_Time->SetFrameTime(1.0);
    // The body is queued before its game object. It is refused while the hinge still exists, and
    // that gives the one message expected below. If the game object went first, there would be no
    // body left to refuse.
    DestroyObjectDelayed(body, 0.5f);
    DestroyObjectDelayed(go, 0.5f);
    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_TRUE(Alive(goID));

    // When due, the component destroy is refused by the checks; the game object goes.
    m_Time->SetFrameTime(1.6);
    m_Manager->Update(kDelayedCallUpdate);
    EXPECT_EQ(LoggedTexts(), std::vector<std::string>{"Can't remove Rigidbody2D because HingeJoint2D depends on it"});
    EXPECT_FALSE(Alive(goID));

    // A pending delayed destroy runs when the manager goes away.
    Object* later = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    const InstanceID laterID = later->GetInstanceID();
    // Due at 101.6, far beyond any time the clock reaches here, so only the end of the manager can
    // run it.
    DestroyObjectDelayed(later, 100.0f);
    // The slot is cleared first, so nothing can find the manager through it while it is being
    // deleted.
    SetManagerInSlot(kDelayedCallManagerSlot, nullptr);
    Object::DeleteObject(m_Manager);
    m_Manager = nullptr;
    EXPECT_FALSE(Alive(laterID));

    // Without the manager nothing is scheduled and the object stays.
    Object* kept = Object::Produce(18, 0, kMemBaseObject, kCreateObjectDefault);
    LoggedMessages().clear();
    // Even a delay of 0 goes through the queue. With no manager the object is not destroyed on the
    // spot instead; a message is logged and it stays.
    DestroyObjectDelayed(kept, 0.0f);
    EXPECT_EQ(LoggedMessages().size(), 1u);
    EXPECT_TRUE(Alive(kept->GetInstanceID()));
}
} // namespace
