// A hierarchy 60000 levels deep, as a file can describe one: every walk over it (change notification,
// messages, caches, pending changes, world queries, re-parenting checks, activation passes, cloning,
// destruction, rect propagation) keeps the call stack flat, and building the chain one child below the
// other costs time linear in its depth.
#include "Runtime/Objects/Lifecycle/CloneObject.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Tests/RectTransformTestSupport.h"
#include "Runtime/Objects/Tests/TransformTestSupport.h"

namespace
{
using MessageTests::ComponentEvent;
using MessageTests::ComponentEvents;
using Quarn::GameObject;
using Quarn::Transform;
using Quarn::UI::RectTransform;
using TransformTests::Near;
using TransformTests::Received;
using TransformTests::RecordingTransformMessages;
using TransformTests::ReceivedMessages;

constexpr int kDepth = 60000;

size_t CountNamed(const std::vector<Received>& messages, const std::string& name)
{
    size_t count = 0;
    for (const Received& received : messages)
        count += received.message == name ? 1 : 0;
    return count;
}

/// The events of the recording components (class 23); a program without the code base's script behaviour
/// records the events of component 114 too.
std::vector<ComponentEvent> RecorderEvents(const char* what)
{
    std::vector<ComponentEvent> events;
    for (const ComponentEvent& event : ComponentEvents())
    {
        if (std::string(event.what) == what && event.component->GetClassID() == ClassIDOf("MeshRenderer"))
            events.push_back(event);
    }
    return events;
}

/// Game objects with a transform and two components, each one's transform hung below the previous one's.
class DeepHierarchy : public TransformTests::TransformFixture
{
protected:
    void SetUp() override
    {
        TransformFixture::SetUp();
        chain.reserve(kDepth);
        // The building's messages would only be cleared below, unread: they are not recorded.
        RecordingTransformMessages() = false;
        for (int i = 0; i < kDepth; ++i)
        {
            // Component 114 receives the transform messages, component 23 records its activation events.
            GameObject* gameObject = NewGameObjectWith({Transform::kClassID, 114, 23});
            gameObject->Activate();
            Transform* node = static_cast<Transform*>(gameObject->FindTransform());
            if (!chain.empty())
            {
                ASSERT_TRUE(node->SetParent(chain.back(), Quarn::kLocalPositionStays)) << i;
            }
            chain.push_back(node);
        }
        RecordingTransformMessages() = true;
        ASSERT_EQ(Leaf().GetDepth(), kDepth - 1);
        ReceivedMessages().clear();
        ComponentEvents().clear();
    }

    Transform& Root() { return *chain.front(); }
    Transform& Leaf() { return *chain.back(); }

    std::vector<Transform*> chain;
};

TEST_F(DeepHierarchy, TransformWalksReachTheBottom)
{
    // A change of the root is sent down to the leaf, which inherits it.
    Root().SetLocalPosition({1, 2, 3});
    std::vector<Received> messages = TakeMessages();
    ASSERT_EQ(CountNamed(messages, "OnTransformChanged"), size_t(kDepth));
    EXPECT_EQ(messages.front().gameObject, &Root().GetGameObject());
    EXPECT_EQ(messages.front().data, 0x01);
    EXPECT_EQ(messages.back().gameObject, &Leaf().GetGameObject());
    EXPECT_EQ(messages.back().data, 0x101);

    // World queries from the leaf.
    EXPECT_TRUE(Near(Leaf().GetPosition(), {1, 2, 3}));
    Matrix4x4f matrix;
    Leaf().GetLocalToWorldMatrix(matrix);
    EXPECT_TRUE(Near(matrix.MultiplyPoint3({0, 0, 0}), {1, 2, 3}));
    EXPECT_TRUE(Near(Leaf().InverseTransformPoint({1, 2, 3}), {0, 0, 0}));
    EXPECT_TRUE(Near(Leaf().GetWorldToLocalMatrix().MultiplyPoint3({1, 2, 4}), {0, 0, 1}));

    // The cache invalidation reaches the leaf.
    ASSERT_TRUE(Leaf().IsCacheValid());
    Root().InvalidateCachesRecursive();
    EXPECT_FALSE(Leaf().IsCacheValid());

    // A deferred change of the leaf is found by the flush from the root.
    Leaf().SetLocalPositionDeferred({0, 0, 1});
    Root().FlushPendingChanges();
    messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].gameObject, &Leaf().GetGameObject());
    EXPECT_EQ(messages[0].data, 0x01);

    // A message to the whole subtree, in depth-first order.
    Root().SendBeforeParentChangedRecursive();
    messages = TakeMessages();
    ASSERT_EQ(messages.size(), size_t(kDepth));
    EXPECT_EQ(messages.front().gameObject, &Root().GetGameObject());
    EXPECT_EQ(messages.back().gameObject, &Leaf().GetGameObject());

    // Re-parenting: the root below the leaf is refused only at the end of the chain; moving the leaf's
    // grandparent two levels up is allowed as soon as its own small subtree has been looked through.
    EXPECT_FALSE(Root().SetParent(&Leaf(), Quarn::kLocalPositionStays));
    ASSERT_TRUE(chain[kDepth - 3]->SetParent(chain[kDepth - 5], Quarn::kLocalPositionStays));
    EXPECT_FALSE(chain[kDepth - 5]->SetParent(&Leaf(), Quarn::kLocalPositionStays));
    EXPECT_EQ(Leaf().GetDepth(), kDepth - 2);
    EXPECT_TRUE(Near(Leaf().GetPosition(), {1, 2, 4}));
}

TEST_F(DeepHierarchy, ActivationPassesWalkTheWholeChain)
{
    // Children first: the leaf's component is deactivated first, the root's last.
    GameObject& root = Root().GetGameObject();
    root.Deactivate(0);
    const std::vector<ComponentEvent> deactivated = RecorderEvents("deactivate");
    ASSERT_EQ(deactivated.size(), size_t(kDepth));
    EXPECT_EQ(deactivated.front().component, &Leaf().GetGameObject().GetComponentAtIndex(2));
    EXPECT_EQ(deactivated.back().component, &root.GetComponentAtIndex(2));
    EXPECT_FALSE(Leaf().GetGameObject().IsActive());

    ComponentEvents().clear();
    root.Activate();
    EXPECT_EQ(RecorderEvents("awake").size(), size_t(kDepth));
    EXPECT_TRUE(Leaf().GetGameObject().IsActive());
    EXPECT_FALSE(Leaf().GetGameObject().IsActivationRunning());
}

TEST_F(DeepHierarchy, CloningAndDestroyingWalkTheWholeChain)
{
    const size_t before = MapSize();
    // The copies are awakened in the order of their sources' IDs, the leaf's first: its active state is
    // computed up a chain of copies none of which knows its own yet.
    Object* clone = CloneObject(&Root().GetGameObject());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(MapSize(), before + 4 * size_t(kDepth));
    const auto* cloneRoot = static_cast<const Transform*>(static_cast<GameObject*>(clone)->FindTransform());
    const Transform* cloneLeaf = cloneRoot;
    int depth = 0;
    while (cloneLeaf->GetChildrenCount() == 1)
    {
        cloneLeaf = &cloneLeaf->GetChild(0);
        ++depth;
    }
    EXPECT_EQ(depth, kDepth - 1);
    EXPECT_TRUE(cloneLeaf->GetGameObject().IsActive());
    EXPECT_EQ(std::string(clone->GetName()), "(Clone)");

    DestroyObjectWithChecks(clone, false);
    EXPECT_EQ(MapSize(), before);
    // Below a parent, the destroyed subtree is detached first: every transform of it is told so.
    DestroyObjectWithChecks(&chain[1]->GetGameObject(), false);
    EXPECT_EQ(MapSize(), before - 4 * size_t(kDepth - 1));
    EXPECT_EQ(Root().GetChildrenCount(), 0);
    DestroyObjectWithChecks(&Root().GetGameObject(), false);
    EXPECT_EQ(MapSize(), before - 4 * size_t(kDepth));
}

TEST_F(DeepHierarchy, LoadRepairOfEveryTransformStaysLinear)
{
    // A load repairs every transform it read; each looks for a parent chain leading back to itself.
    for (size_t i = chain.size(); i-- > 0;)
        chain[i]->CheckConsistency();
    for (Transform* transform : chain)
        transform->CheckConsistency();
    EXPECT_EQ(Leaf().GetDepth(), kDepth - 1);
    EXPECT_EQ(Leaf().GetRoot().GetInstanceID(), Root().GetInstanceID());
}

/// Rect transforms hung one below the other.
class DeepRectHierarchy : public RectTransformTests::RectTransformFixture
{
};

TEST_F(DeepRectHierarchy, RectsAreComputedAndPropagatedDownTheWholeChain)
{
    // Linked as a load links them, before any rect is computed: the leaf's first look at its rect computes
    // every rect above it.
    std::vector<RectTransform*> chain = {NewRect()};
    for (int i = 1; i < kDepth; ++i)
    {
        chain.push_back(NewRect());
        chain[size_t(i) - 1]->AppendChildWithoutNotification(chain.back());
    }
    EXPECT_TRUE(RectTransformTests::NearRect(chain.back()->GetRect(), {-50, -50, 100, 100}));
    EXPECT_TRUE(RectTransformTests::NearRect(chain[kDepth / 2]->GetRect(), {-50, -50, 100, 100}));

    // Stretched children with game objects: a size change of the root reaches every rect below it, each
    // told after its children.
    std::vector<RectTransform*> nodes = {NewNode("0")};
    for (int i = 1; i < kDepth; ++i)
        nodes.push_back(NewStretchedChild(std::to_string(i).c_str(), nodes.back()));
    TakeRectMessages();
    nodes.front()->SetSizeDelta({200, 100});
    const std::vector<std::string> messages = TakeRectMessages();
    ASSERT_EQ(messages.size(), size_t(kDepth));
    EXPECT_EQ(messages.front(), "OnRectTransformDimensionsChange " + std::to_string(kDepth - 1));
    EXPECT_EQ(messages.back(), "OnRectTransformDimensionsChange 0");
    EXPECT_TRUE(RectTransformTests::NearRect(nodes.back()->GetRect(), {-100, -50, 200, 100}));
}
} // namespace
