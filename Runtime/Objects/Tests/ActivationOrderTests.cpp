// Order of an activation pass over a hierarchy: children's components are deactivated before their
// parent's, and reactivation awakens every component only after the whole hierarchy was walked.
#include "Runtime/Objects/Tests/NativeMessageTestFixture.h"

#include "Runtime/Objects/Scene/Transform.h"

using namespace MessageTests;

namespace
{
bool IsInActiveList(const Quarn::GameObject* gameObject)
{
    const Quarn::GameObjectListLink* head = Quarn::GameObject::GetActiveUntaggedList();
    for (const Quarn::GameObjectListLink* link = head->next; link != nullptr && link != head; link = link->next)
    {
        if (link->owner == gameObject)
            return true;
    }
    return false;
}

class ActivationOrderTest : public MessageFixture
{
protected:
    /// A game object with a transform under `parent` (null: a root) and one recording component.
    Quarn::GameObject* NewNode(Quarn::GameObject* parent)
    {
        Quarn::GameObject* gameObject = NewGameObjectWith({4, 23});
        auto* transform = static_cast<Quarn::Transform*>(gameObject->FindTransform());
        if (parent != nullptr)
        {
            EXPECT_TRUE(transform->SetParent(static_cast<Quarn::Transform*>(parent->FindTransform())));
        }
        return gameObject;
    }

    /// The game objects of the components that saw `what`, in event order (with the modes).
    static std::vector<std::pair<Object*, int32_t>> Events(const char* what)
    {
        std::vector<std::pair<Object*, int32_t>> events;
        for (const ComponentEvent& event : ComponentEvents())
        {
            if (std::string(event.what) == what)
                events.emplace_back(event.component, event.mode);
        }
        return events;
    }

    static std::vector<std::pair<Object*, int32_t>> ComponentsOf(std::initializer_list<Quarn::GameObject*> objects,
                                                                 int32_t mode)
    {
        std::vector<std::pair<Object*, int32_t>> expected;
        for (Quarn::GameObject* gameObject : objects)
        {
            for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
            {
                // The code base's own transform records no events; only the test components do.
                Quarn::Component* component = &gameObject->GetComponentAtIndex(i);
                if (dynamic_cast<Quarn::Transform*>(component) == nullptr)
                    expected.emplace_back(component, mode);
            }
        }
        return expected;
    }
};

Quarn::GameObject* gRoot = nullptr;
bool gRootListedAtFirstAwake = false;
int gAwakesSeen = 0;
void ProbeAwake(Object*)
{
    if (gAwakesSeen++ == 0)
        gRootListedAtFirstAwake = IsInActiveList(gRoot);
}
} // namespace

TEST_F(ActivationOrderTest, DeactivationReachesChildrenFirstAndReactivationAwakensAfterTheWalk)
{
    // root -> {a -> {a1}, b}
    Quarn::GameObject* root = NewNode(nullptr);
    Quarn::GameObject* a = NewNode(root);
    Quarn::GameObject* a1 = NewNode(a);
    Quarn::GameObject* b = NewNode(root);
    for (Quarn::GameObject* gameObject : {a1, b, a, root})
        gameObject->Activate();
    ASSERT_TRUE(a1->IsActive());
    ComponentEvents().clear();

    root->Deactivate(3);
    EXPECT_EQ(Events("deactivate"), ComponentsOf({a1, a, b, root}, 3));
    for (Quarn::GameObject* gameObject : {root, a, a1, b})
    {
        EXPECT_FALSE(gameObject->IsActive());
        EXPECT_FALSE(IsInActiveList(gameObject));
    }
    EXPECT_TRUE(a1->IsSelfActive());

    // Reactivation: nothing is awakened before the root has been relinked at the end of the walk.
    ComponentEvents().clear();
    gRoot = root;
    AwakeProbe() = &ProbeAwake;
    root->Activate();
    EXPECT_TRUE(gRootListedAtFirstAwake);
    EXPECT_EQ(Events("awake"), ComponentsOf({a1, a, b, root}, 8));
    EXPECT_TRUE(Events("deactivate").empty());
    for (Quarn::GameObject* gameObject : {root, a, a1, b})
        EXPECT_TRUE(IsInActiveList(gameObject));
}

TEST_F(ActivationOrderTest, ChildOfInactiveParentWaitsForTheParent)
{
    Quarn::GameObject* root = NewNode(nullptr);
    Quarn::GameObject* child = NewNode(root);
    child->SetActive(true);
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActive());
    ComponentEvents().clear();

    root->SetActive(true);
    EXPECT_TRUE(child->IsActive());
    EXPECT_EQ(Events("awake"), ComponentsOf({child, root}, 8));
}
