// Game objects: activation of hierarchies, layer and tag changes, component removal, the load-time repair.
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"

namespace GameObjectTests
{
namespace
{
/// Records every OnLayersChanged / OnDidRemoveComponent a ClassID-114 component receives.
void RecordMessage(Object* receiver, int32_t messageID, MessageArgument* argument)
{
    // The unchecked cast holds because the handler is registered for ClassID 114 only, and in
    // these tests the components of that class are recorders.
    auto* component = static_cast<RecordingComponent*>(receiver);
    std::string text = component->tag + ":" + GetMessageHandlerTable()->GetMessageName(messageID);
    // The argument is read for this message alone; for OnLayersChanged the handler leaves it
    // untouched.
    if (messageID == kOnDidRemoveComponent.messageID)
    {
        auto* removed = static_cast<Component*>(argument->GetPointer());
        // The entry is already gone and the owner cleared when the message arrives.
        text += component->GetGameObject().GetComponentIndex(removed) == -1 ? ":gone" : ":present";
        text += removed->GetGameObjectPtr() == nullptr ? ":detached" : ":attached";
    }
    EventLog().push_back(text);
}

class GameObjectBehaviour : public GameObjectFixture
{
protected:
    // SetUp calls this between creating the message table and finishing the registration, the span
    // in which handlers are added. Recorders of another class, such as 23, get no handler here.
    void RegisterHandlers() override
    {
        AddComponentMessageHandler(114, kOnLayersChanged, &RecordMessage, 0);
        AddComponentMessageHandler(114, kOnDidRemoveComponent, &RecordMessage, 0);
    }
};
} // namespace

TEST_F(GameObjectBehaviour, DeactivatingAParentReachesChildComponentsFirstAndReactivationAwakensAfterTheWalk)
{
    GameObject* parent = CreateGameObject("parent");
    Quarn::Transform* parentTransform = AddTransform(parent);
    AddRecorder(parent, "p1");
    AddRecorder(parent, "p2");
    GameObject* child = CreateGameObject("child");
    Quarn::Transform* childTransform = AddTransform(child);
    AddRecorder(child, "c1");
    GameObject* grandChild = CreateGameObject("grandchild");
    Quarn::Transform* grandChildTransform = AddTransform(grandChild);
    AddRecorder(grandChild, "g1");
    // The links are made after all three objects exist and are active, so each child's activation
    // is refreshed afterwards, from the upper one to the lower.
    childTransform->SetParent(parentTransform);
    grandChildTransform->SetParent(childTransform);
    child->RefreshActivation();
    grandChild->RefreshActivation();
    ASSERT_TRUE(grandChild->IsActive());

    // Drops the events of the set-up, so that the comparison below covers the deactivation alone.
    EventLog().clear();
    parent->Deactivate(3);
    // The deepest object comes first: g1, then c1, then the parent's own two in list order. The 3
    // passed to Deactivate reaches every component.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"g1:deactivate3", "c1:deactivate3", "p1:deactivate3", "p2:deactivate3"}));
    // The child is inactive because of its parent but keeps its own flag, which is what lets it
    // return with the parent. The parent, deactivated directly, loses its own flag.
    EXPECT_FALSE(child->IsActive());
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(parent->IsSelfActive());

    EventLog().clear();
    parent->Activate();
    // Nothing is awakened before the whole hierarchy was walked; then the queues wake scripts by execution
    // order and, within one order, by descending instance ID (the earliest created first).
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"p1:awake8", "p2:awake8", "c1:awake8", "g1:awake8"}));
    EXPECT_TRUE(grandChild->IsActive());
}

TEST_F(GameObjectBehaviour, ChildOfInactiveParentBecomesActiveOnlyWithItsParent)
{
    GameObject* parent = CreateGameObject("parent", false);
    Quarn::Transform* parentTransform = AddTransform(parent);
    GameObject* child = CreateGameObject("child", false);
    Quarn::Transform* childTransform = AddTransform(child);
    AddRecorder(child, "c");
    childTransform->SetParent(parentTransform);

    EventLog().clear();
    // Only the child's own flag changes. With an inactive parent nothing is awakened, so the log
    // stays empty.
    child->SetActive(true);
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActive());
    EXPECT_TRUE(EventLog().empty());

    // Activating the parent also activates the child, whose own flag was already set, and its
    // recorder wakes now for the first time.
    parent->SetActive(true);
    EXPECT_TRUE(child->IsActive());
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"c:awake8"}));
    // Active objects sit in the untagged active list.
    int linked = 0;
    // The list is a ring whose head owns no object of interest, so the walk ends on returning to
    // the head. Counting only these two owners keeps other active objects from affecting the
    // result.
    GameObjectListLink* head = GameObject::GetActiveUntaggedList();
    for (GameObjectListLink* link = head->next; link != head; link = link->next)
        linked += (link->owner == child || link->owner == parent) ? 1 : 0;
    EXPECT_EQ(linked, 2);
}

TEST_F(GameObjectBehaviour, PersistentGameObjectIsNeverActive)
{
    GameObject* go = CreateGameObject("asset", false);
    // The flag has to be set before SetActive, so that the activation meets an object that is
    // already persistent.
    Object::SetIsPersistent(go, true);
    go->SetActive(true);
    EXPECT_TRUE(go->IsSelfActive());
    EXPECT_FALSE(go->IsActive());
}

TEST_F(GameObjectBehaviour, LayerRangeAndLayerMessage)
{
    GameObject* go = CreateGameObject("layered");
    AddRecorder(go, "r");
    // A starting layer other than the default makes it visible that the rejected call leaves the
    // old value in place.
    go->SetLayer(5);
    EventLog().clear();
    ObjectTests::CapturedConsole().clear();

    // 32 is the first value past the range: it gives one message, no change and no notification.
    // 31 below is the last accepted value.
    go->SetLayer(32);
    EXPECT_EQ(go->GetLayer(), 5u);
    EXPECT_EQ(ObjectTests::CountCaptured("The layer needs to be in the range [0...31]"), 1);
    EXPECT_TRUE(EventLog().empty());

    go->SetLayer(31);
    EXPECT_EQ(go->GetLayer(), 31u);
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"r:OnLayersChanged"}));

    EventLog().clear();
    // A tag change is announced with the same message as a layer change.
    go->SetTag(7);
    EXPECT_EQ(go->GetTag(), 7);
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"r:OnLayersChanged"}));
    // An active object with a tag other than zero is linked into the tagged list, here directly
    // behind the head.
    EXPECT_EQ(GameObject::GetActiveTaggedList()->next->owner, go);
}

TEST_F(GameObjectBehaviour, RemovingAComponentSendsTheMessageAfterTheEntryIsGone)
{
    GameObject* go = CreateGameObject("holder");
    AddTransform(go);
    AddRecorder(go, "stays");
    RecordingComponent* removed = AddRecorder(go, "leaves", 23);
    EventLog().clear();

    go->RemoveComponentAtIndex(go->GetComponentIndex(removed));
    EXPECT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(removed->GetGameObjectPtr(), nullptr);
    // The order is fixed: the entry is erased, the owner is cleared, and only then are the
    // remaining components told. A handler can therefore still read the removed component but no
    // longer finds it in the list.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"stays:OnDidRemoveComponent:gone:detached"}));

    ObjectTests::CapturedConsole().clear();
    // With two entries left, index 7 is refused with a message and the list stays as it is.
    go->RemoveComponentAtIndex(7);
    EXPECT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(ObjectTests::CountCaptured("out of range"), 1);
}

TEST_F(GameObjectBehaviour, QueriesAndSupportedMessageMask)
{
    GameObject* go = CreateGameObject("queries");
    RecordingComponent* first = AddRecorder(go, "a", 114);
    // The mask is set after the component was added, so the game object learns of it only through
    // UpdateMessageMask.
    first->notificationMask = 0x10;
    Quarn::Transform* transform = AddTransform(go, 224);
    RecordingComponent* renderer = AddRecorder(go, "b", 23);
    renderer->notificationMask = 0x8;
    go->UpdateMessageMask();

    EXPECT_EQ(go->FindTransform(), transform);
    EXPECT_EQ(go->FindComponentOfExactClass(23), renderer);
    // The transform here reports 224. The exact search for 4 misses it, while the search by
    // derivation finds it; likewise 23 is found through its base class 25.
    EXPECT_EQ(go->FindComponentOfExactClass(4), nullptr);
    EXPECT_EQ(go->FindComponentDerivedFrom(4), transform);
    EXPECT_EQ(go->FindComponentDerivedFrom(25), renderer);
    EXPECT_EQ(go->CountComponentsDerivedFrom(Component::kClassID), 3);
    EXPECT_EQ(go->GetComponentIndex(renderer), 2);
    // The supported mask joins the bits of the components: 0x10 | 0x8 = 0x18.
    EXPECT_EQ(go->GetSupportedMessageMask(), 0x18u);
    EXPECT_EQ(go->FindConflictingComponent(23), nullptr);

    EventLog().clear();
    renderer->notificationMask = 0;
    go->UpdateMessageMask();
    EXPECT_EQ(go->GetSupportedMessageMask(), 0x10u);
    // When the renderer's bit goes, the mask falls to 0x10, and each recorder is told the new
    // value as decimal 16.
    EXPECT_EQ(EventLog(), (std::vector<std::string>{"a:mask16", "b:mask16"}));

    // Once destruction is announced the mask becomes 0, although the first recorder still asks for
    // 0x10.
    go->WillDestroyGameObject();
    go->UpdateMessageMask();
    EXPECT_EQ(go->GetSupportedMessageMask(), 0u);
}

TEST_F(GameObjectBehaviour, ASecondActivationDuringAPassIsRefused)
{
    // Static because the member function of a local struct cannot use the automatic variables of
    // the enclosing function.
    static GameObject* target = nullptr;
    struct Reentrant : RecordingComponent
    {
        using RecordingComponent::RecordingComponent;
        // Runs while the game object is still going through its deactivation, so the inner call
        // meets a pass in progress.
        void Deactivate(int32_t) override { target->UpdateActivation(0); }
    };
    GameObject* go = CreateGameObject("busy");
    target = go;
    go->AddComponentInternal(CreateWithID<Reentrant>());
    ObjectTests::CapturedConsole().clear();
    // The inner call is refused with one message and the outer pass still completes. The running
    // mark has to be cleared at its end, or later activations would be refused too.
    go->SetActive(false);
    EXPECT_EQ(ObjectTests::CountCaptured("GameObject is already being activated or deactivated."), 1);
    EXPECT_FALSE(go->IsActive());
    EXPECT_FALSE(go->IsActivationRunning());
}

TEST_F(GameObjectBehaviour, ComponentNameAndConsistencyCheck)
{
    GameObject* go = CreateGameObject("owner");
    RecordingComponent* loose = CreateWithID<RecordingComponent>();
    // Without an owner a component answers with its class name; with one it passes both reading
    // and setting of the name to the game object.
    EXPECT_STREQ(loose->GetName(), "MonoBehaviour");
    loose->SetGameObjectInternal(go);
    EXPECT_STREQ(loose->GetName(), "owner");
    loose->SetName("renamed");
    EXPECT_STREQ(go->GetName(), "renamed");

    ObjectTests::CapturedConsole().clear();
    // The component points at the game object but is missing from its list. The check trusts the
    // pointer and adds the entry.
    loose->CheckConsistency();
    EXPECT_EQ(go->GetComponentIndex(loose), 0);
    EXPECT_EQ(ObjectTests::CountCaptured("CheckConsistency: GameObject does not reference component MonoBehaviour. Fixing."), 1);
}
} // namespace GameObjectTests
