// Transform hierarchy: re-parenting and its messages, change masks through the subtree, deferred changes,
// sibling order, scene root lists and the game-object hierarchy answers.
#include "Runtime/Objects/Tests/TransformTestSupport.h"

namespace TransformTests
{
namespace
{
class TransformHierarchy : public TransformFixture
{
};

/// The OnTransformChanged masks received by a game object's listener.
std::vector<int32_t> ChangeMasksOf(const std::vector<Received>& messages, Transform* node)
{
    // Masks keep the order in which the messages arrived. A comparison with a one-element list
    // therefore checks both the mask and that the node received exactly one change message.
    std::vector<int32_t> masks;
    for (const Received& r : messages)
        if (r.message == "OnTransformChanged" && r.gameObject == node->GetGameObjectPtr())
            masks.push_back(r.data);
    return masks;
}

/// A component that tries to move a transform while its game object is being deactivated.
class ReparentOnDeactivate : public Quarn::Component
{
public:
    // Plain construction leaves mover null, so Deactivate does nothing until the test has set both
    // pointers.
    ReparentOnDeactivate(MemoryLabel label, ObjectCreationMode mode) : Quarn::Component(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return 114; }
    // The move is attempted from inside the deactivation callback, while the owning game object is
    // still in the middle of changing state.
    void Deactivate(int32_t) override
    {
        if (mover != nullptr)
            result = mover->SetParent(target) ? 1 : 0;
    }
    Transform* mover = nullptr;
    Transform* target = nullptr;
    // Stays at -1 until Deactivate has run with a mover. Afterwards 0 means SetParent refused and
    // 1 means it accepted, so a callback that did not run cannot pass for a refusal.
    int result = -1;
};

int CountOf(const std::vector<Received>& messages, const std::string& name, Transform* node)
{
    int count = 0;
    // && binds tighter than ?:, so a message adds 1 when both its name and its game object match,
    // and 0 otherwise.
    for (const Received& r : messages)
        count += r.message == name && r.gameObject == node->GetGameObjectPtr() ? 1 : 0;
    return count;
}
} // namespace

TEST_F(TransformHierarchy, SetParentKeepsOrResetsTheWorldPoseWithItsMask)
{
    Transform* oldParent = NewNode();
    Transform* newParent = NewNode();
    Transform* node = NewNode();
    // Without a listening game object the mask lists below would be empty, so this precondition is
    // asserted first.
    ASSERT_TRUE(node->SendsChangeMessages());
    // The two parents differ in position, rotation and scale. Keeping the world pose therefore has
    // to recompute the local values, and keeping the local values has to move the node in the
    // world.
    oldParent->SetLocalTRS({1, 2, 3}, AxisAngle({0, 1, 0}, 0.7f), {2, 1, 1});
    newParent->SetLocalTRS({-5, 0, 2}, AxisAngle({1, 0, 0}, -0.4f), {3, 3, 3});
    ASSERT_TRUE(node->SetParent(oldParent, Quarn::kLocalPositionStays));
    node->SetLocalTRS({1, 1, 1}, AxisAngle({0, 0, 1}, 0.2f), {1, 1, 1});
    // Drops the messages caused by the setup, so the counts below belong to the one SetParent
    // under test.
    TakeMessages();

    // Keeping the world pose: position, rotation and lossy scale stay, the mask is the parent bit only.
    const Vector3f position = node->GetPosition();
    // The world values are read before the move because they depend on the parent chain, which
    // SetParent replaces.
    const Quaternionf rotation = node->GetRotation();
    const Vector3f lossy = node->GetLossyScale();
    ASSERT_TRUE(node->SetParent(newParent, Quarn::kWorldPositionStays));
    std::vector<Received> messages = TakeMessages();
    // The local pose is recomputed through the new parent in floating point, so the comparison
    // allows a tolerance instead of asking for equal bits.
    EXPECT_TRUE(Near(node->GetPosition(), position, 1e-3f)) << ToString(node->GetPosition());
    EXPECT_TRUE(NearRotation(node->GetRotation(), rotation));
    EXPECT_TRUE(Near(node->GetLossyScale(), lossy, 1e-3f)) << ToString(node->GetLossyScale());
    // The braces build a list holding the single value 0x20. No position, rotation or scale bit is
    // set, although the local values were rewritten to hold the world pose.
    EXPECT_EQ(ChangeMasksOf(messages, node), std::vector<int32_t>{0x20});
    EXPECT_EQ(CountOf(messages, "OnBeforeTransformParentChanged", node), 1);
    EXPECT_EQ(CountOf(messages, "OnTransformParentChanged", node), 1);
    // Both child lists changed, so the parent that lost the node and the one that gained it are
    // told once each.
    EXPECT_EQ(CountOf(messages, "OnTransformChildrenChanged", oldParent), 1);
    EXPECT_EQ(CountOf(messages, "OnTransformChildrenChanged", newParent), 1);
    EXPECT_EQ(oldParent->GetChildrenCount(), 0);
    // FindChild answers with an index, and the node is the first child of its new parent.
    EXPECT_EQ(newParent->FindChild(node), 0);

    // Keeping the local values: mask 0x2B and the world pose follows the new parent.
    const Vector3f local = node->GetLocalPosition();
    ASSERT_TRUE(node->SetParent(oldParent, Quarn::kLocalPositionStays));
    messages = TakeMessages();
    // 0x2B is the parent bit 0x20 plus 0x08, 0x02 and 0x01 for scale, rotation and position. The
    // world pose may have changed in all three parts although the local values did not.
    EXPECT_EQ(ChangeMasksOf(messages, node), std::vector<int32_t>{0x2B});
    EXPECT_EQ(node->GetLocalPosition(), local);
    // The local position is a point in the parent's space, so mapping it through the parent must
    // give the node's world position.
    EXPECT_TRUE(Near(node->GetPosition(), oldParent->TransformPoint(local)));
}

TEST_F(TransformHierarchy, RefusedAndNoOpReparentingSendsNothing)
{
    Transform* root = NewNode();
    Transform* child = NewNode();
    Transform* grandChild = NewNode();
    ASSERT_TRUE(child->SetParent(root));
    ASSERT_TRUE(grandChild->SetParent(child));
    TakeMessages();

    // Asking for the current parent counts as success but changes nothing. A descendant or the
    // transform itself is refused with false, since either would close a loop in the parent chain.
    EXPECT_TRUE(child->SetParent(root));
    EXPECT_FALSE(root->SetParent(grandChild));
    EXPECT_FALSE(root->SetParent(root));
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(root->GetParent(), nullptr);
    // A count of 1 shows that the repeated SetParent did not add a second link for the same child.
    EXPECT_EQ(root->GetChildrenCount(), 1);

    EXPECT_EQ(&grandChild->GetRoot(), root);
    // Depth counts the steps up to the root: grandChild to child to root is 2, and a root has
    // depth 0.
    EXPECT_EQ(grandChild->GetDepth(), 2);
    EXPECT_TRUE(grandChild->IsChildOf(root));
    // IsChildOf accepts the transform itself as well as its ancestors.
    EXPECT_TRUE(grandChild->IsChildOf(grandChild));
    EXPECT_FALSE(root->IsChildOf(child));
}

TEST_F(TransformHierarchy, ChildMasksCarryTheInheritedBitUnlessTheyChangedThemselves)
{
    Transform* parent = NewNode();
    Transform* quiet = NewNode();
    Transform* moved = NewNode();
    ASSERT_TRUE(quiet->SetParent(parent));
    ASSERT_TRUE(moved->SetParent(parent));
    TakeMessages();

    // A deferred setter records its bit in the pending mask, here 0x01 for position, and sends
    // nothing until a later change or flush passes through the node.
    moved->SetLocalPositionDeferred({0, 0, 1});
    // q and -q are the same rotation: nothing is recorded.
    const Quaternionf q = quiet->GetLocalRotation();
    quiet->SetLocalRotationDeferred({-q.x, -q.y, -q.z, -q.w});
    EXPECT_EQ(quiet->GetPendingChanges(), 0);
    EXPECT_EQ(moved->GetPendingChanges(), 0x01);
    EXPECT_TRUE(TakeMessages().empty());

    // An immediate change on the parent walks the subtree and also delivers what the children had
    // pending.
    parent->SetLocalRotation(AxisAngle({0, 1, 0}, 1.0f));
    const std::vector<Received> messages = TakeMessages();
    EXPECT_EQ(ChangeMasksOf(messages, parent), std::vector<int32_t>{0x02});
    // A parent's rotation can move and turn its children, hence 0x03. The extra 0x100 marks a
    // change that was purely inherited: 0x100 + 0x03 = 0x103.
    EXPECT_EQ(ChangeMasksOf(messages, quiet), std::vector<int32_t>{0x103});
    // This child had its own pending 0x01. Merged with the inherited 0x03 that still gives 0x03,
    // but the 0x100 bit is left out because the node also changed itself.
    EXPECT_EQ(ChangeMasksOf(messages, moved), std::vector<int32_t>{0x03});
    // Delivery clears the pending mask, otherwise the flush below would report the old position
    // change again.
    EXPECT_EQ(moved->GetPendingChanges(), 0);

    // Flushing sends each pending subtree once.
    quiet->SetLocalScaleDeferred({2, 2, 2});
    moved->SetLocalRotationDeferred(AxisAngle({1, 0, 0}, 0.5f));
    // The parent has nothing pending here, so the children receive just their own bits, without
    // 0x100 or the inherited position and rotation bits.
    parent->FlushPendingChanges();
    const std::vector<Received> flushed = TakeMessages();
    EXPECT_EQ(ChangeMasksOf(flushed, quiet), std::vector<int32_t>{0x08});
    EXPECT_EQ(ChangeMasksOf(flushed, moved), std::vector<int32_t>{0x02});
    // Scale {2, 2, 2} is uniform but not one, which gives kind 0x1. A unit scale gives 0, as the
    // flat parent test shows.
    EXPECT_EQ(quiet->GetScaleKind(), 0x1);
    // The first flush emptied the pending masks, so a second one finds nothing to send.
    parent->FlushPendingChanges();
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(TransformHierarchy, UnchangedValuesAndSilentTransformsSendNothing)
{
    Transform* node = NewNode();
    // Passing false gives a node whose game object does not listen for transform changes, as the
    // next check confirms.
    Transform* silent = NewNode(false);
    EXPECT_FALSE(silent->SendsChangeMessages());
    TakeMessages();
    node->SetLocalPosition(node->GetLocalPosition());
    node->SetLocalRotation(node->GetLocalRotation());
    node->SetLocalScale(node->GetLocalScale());
    // The combined setter compares as well: with all three values unchanged it sends no message.
    node->SetLocalTRS(node->GetLocalPosition(), node->GetLocalRotation(), node->GetLocalScale());
    EXPECT_TRUE(TakeMessages().empty());

    struct Case
    {
        const char* what;
        // The lambdas below capture nothing, so they convert to this plain function pointer.
        void (*change)(Transform*);
        int32_t mask;
    };
    // The cases run in order on the same node, and each starts from the pose the one before it
    // left. Reordering them can turn a change into an unchanged value that sends nothing.
    const Case cases[] = {
        {"position",
         [](Transform* t) {
             t->SetLocalPosition({1, 0, 0});
         },
         0x01},
        {"rotation",
         [](Transform* t) {
             t->SetLocalRotation(AxisAngle({0, 1, 0}, 1));
         },
         0x02},
        {"scale",
         [](Transform* t) {
             // An immediate scale change reports 0x0B, that is 0x08 with the position and rotation
             // bits, whereas the deferred scale flushed in the test above reported 0x08 alone.
             t->SetLocalScale({1, 2, 1});
         },
         0x0B},
        {"trs same scale",
         [](Transform* t) {
             // Passing the current scale back leaves out the 0x08 bit, so 0x03 remains.
             t->SetLocalTRS({4, 0, 0}, {}, t->GetLocalScale());
         },
         0x03},
        {"trs",
         [](Transform* t) {
             // The rotation already has this value from the case before, yet its bit is reported:
             // once something differs, position and rotation are reported together.
             t->SetLocalTRS({5, 0, 0}, {}, {3, 3, 3});
         },
         0x0B},
        {"world pose",
         [](Transform* t) {
             // The node is a root already at {5, 0, 0} with this rotation, and 0x03 is still sent.
             // Unlike the local setters, this one reports even when the values are the same.
             t->SetPositionAndRotation({5, 0, 0}, {});
         },
         0x03},
        {"reset", [](Transform* t) { t->Reset(); }, 0x0B},
    };
    for (const Case& c : cases)
    {
        c.change(node);
        // Messages are taken after each case, so one mask is compared with one change.
        EXPECT_EQ(ChangeMasksOf(TakeMessages(), node), std::vector<int32_t>{c.mask}) << c.what;
    }
    EXPECT_EQ(node->GetLocalScale(), (Vector3f{1, 1, 1}));

    // A transform whose game object does not listen still drops its cache.
    silent->GetLocalToWorldMatrix();
    // The matrix read just before is there so that a cache exists for this change to invalidate.
    silent->SetLocalPosition({1, 0, 0});
    EXPECT_FALSE(silent->IsCacheValid());
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(TransformHierarchy, SiblingOrder)
{
    Transform* parent = NewNode();
    Transform* a = NewNode();
    Transform* b = NewNode();
    Transform* c = NewNode();
    for (Transform* t : {a, b, c})
        ASSERT_TRUE(t->SetParent(parent));
    TakeMessages();

    // Index -1 means the last place: a, b, c becomes b, c, a. The moved node gets the mask 0x80.
    a->SetSiblingIndex(-1, true);
    EXPECT_EQ(parent->GetChildren()[0], b);
    EXPECT_EQ(parent->GetChildren()[2], a);
    EXPECT_EQ(ChangeMasksOf(TakeMessages(), a), std::vector<int32_t>{0x80});
    // With three children, index 2 is where the node already stands, so no message is sent.
    a->SetSiblingIndex(2, true);
    EXPECT_TRUE(TakeMessages().empty());
    // The order goes from b, c, a to c, b, a, and the remaining children shift to fill the gap.
    c->SetSiblingIndex(0, true);
    EXPECT_EQ(c->GetSiblingIndex(), 0);
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    EXPECT_EQ(a->GetSiblingIndex(), 2);
    // An index past the end is clamped to the last place, so the largest int gives 2 and the order
    // becomes b, a, c.
    c->SetSiblingIndex(2147483647, false);
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    EXPECT_EQ(parent->GetChildrenCount(), 3);
    // A transform without a parent answers 0 here.
    EXPECT_EQ(parent->GetSiblingIndex(), 0);

    // Removal before destruction: no parent link is cleared, the old parent hears about it.
    b->RemoveFromParent(true);
    const std::vector<Received> messages = TakeMessages();
    // A missing child is answered with the number of children. After the removal a and c remain,
    // so 2 means not found rather than a third place.
    EXPECT_EQ(parent->FindChild(b), 2);
    EXPECT_EQ(b->GetParent(), parent);
    EXPECT_EQ(CountOf(messages, "OnTransformChildrenChanged", parent), 1);
    EXPECT_EQ(ChangeMasksOf(messages, b), std::vector<int32_t>{0x20});
}

TEST_F(TransformHierarchy, RootsJoinAndLeaveTheSceneRootList)
{
    FakeScene active;
    FakeScene loaded;
    ActiveScene() = &active;
    Transform* a = NewTransform();
    Transform* b = NewTransform();
    a->AwakeAfterLoad(0);
    b->AwakeAfterLoad(0);
    // A new root is linked at the front of the list, so b, which awoke last, comes before a.
    EXPECT_EQ(RootsOf(active), (std::vector<Transform*>{b, a}));
    EXPECT_EQ(a->GetScene(), &active);

    // A loaded root goes to the last loaded scene.
    LastLoadedScene() = &loaded;
    Transform* c = NewTransform();
    c->AwakeAfterLoad(0);
    EXPECT_EQ(RootsOf(loaded), std::vector<Transform*>{c});

    // Re-parenting a root unlinks it; becoming a root again links it into the active scene.
    ASSERT_TRUE(b->SetParent(c));
    // Once b has a parent it is no longer a root, so it must leave the list and its own link must
    // be free to be used again.
    EXPECT_EQ(RootsOf(active), std::vector<Transform*>{a});
    EXPECT_FALSE(b->GetSceneRootLink().IsLinked());
    ASSERT_TRUE(b->SetParent(nullptr));
    // The last loaded scene is still set at this point, yet b returns to the active one. It goes
    // to the front again, which restores the order b, a.
    EXPECT_EQ(RootsOf(active), (std::vector<Transform*>{b, a}));

    // Persistent transforms are never linked.
    Transform* asset = NewTransform();
    // The flag is set before AwakeAfterLoad because that call is where a root would be linked.
    Object::SetIsPersistent(asset, true);
    asset->AwakeAfterLoad(0);
    Transform* assetChild = NewTransform();
    Object::SetIsPersistent(assetChild, true);
    ASSERT_TRUE(assetChild->SetParent(asset));
    // For b above this same step linked the transform into the active scene. Here the persistent
    // flag has to prevent it.
    ASSERT_TRUE(assetChild->SetParent(nullptr));
    EXPECT_FALSE(asset->GetSceneRootLink().IsLinked());
    EXPECT_FALSE(assetChild->GetSceneRootLink().IsLinked());

    // Destruction unlinks from the middle of the list.
    Object::DeleteObject(b);
    EXPECT_EQ(RootsOf(active), std::vector<Transform*>{a});
    // Both scenes are locals of this test, so the shared pointers must be cleared before they go
    // out of scope.
    ActiveScene() = nullptr;
    LastLoadedScene() = nullptr;
}

TEST_F(TransformHierarchy, GameObjectActivationFollowsTheRealHierarchy)
{
    Transform* parent = NewNode();
    Transform* child = NewNode();
    ASSERT_TRUE(child->SetParent(parent));
    EXPECT_TRUE(child->GetGameObject().IsActive());
    // Deactivating the parent makes the child inactive through the hierarchy but leaves the
    // child's own flag set. That is why activating the parent is enough to bring the child back.
    parent->GetGameObject().Deactivate(0);
    EXPECT_FALSE(child->GetGameObject().IsActive());
    EXPECT_TRUE(child->GetGameObject().IsSelfActive());
    parent->GetGameObject().Activate();
    EXPECT_TRUE(child->GetGameObject().IsActive());
}
} // namespace TransformTests

namespace TransformTests
{
TEST_F(TransformHierarchy, ReparentingDuringDeactivationIsRefusedWithAnError)
{
    Transform* parent = NewNode(false);
    // The child listens for messages, so the count of zero checked further down means that none
    // was sent to it.
    Transform* child = NewNode();
    Transform* target = NewNode();
    ASSERT_TRUE(child->SetParent(parent));
    // The component is built in place in memory from the labelled allocator, and the same label is
    // passed to its constructor. It gets its instance ID before it joins the game object.
    void* memory = AllocateLabelled(sizeof(ReparentOnDeactivate), 16, kMemBaseObject, 0, "", __LINE__);
    auto* component = new (memory) ReparentOnDeactivate(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(component);
    parent->GetGameObject().AddComponentInternal(component);
    component->mover = child;
    component->target = target;
    TakeMessages();

    // Runs the component's Deactivate, which tries to move the child out from under the parent
    // being deactivated.
    parent->GetGameObject().Deactivate(0);
    // 0 rather than -1 shows that the callback ran and was refused.
    EXPECT_EQ(component->result, 0);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_EQ(target->GetChildrenCount(), 0);
    EXPECT_EQ(
        ObjectTests::CountCaptured("Cannot change GameObject hierarchy while activating or deactivating the parent."),
        1);
    // The refusal comes before the announcement, so listeners do not hear of a parent change that
    // will not happen.
    EXPECT_EQ(CountOf(TakeMessages(), "OnBeforeTransformParentChanged", child), 0);

    // Nor may a transform move while its own game object is being destroyed.
    child->GetGameObject().WillDestroyGameObject();
    EXPECT_FALSE(child->SetParent(target));
    EXPECT_EQ(child->GetParent(), parent);
}

TEST_F(TransformHierarchy, RepairMergesASecondTransformIntoTheFirst)
{
    Transform* parent = NewNode(false);
    Transform* keeper = NewNode(false);
    ASSERT_TRUE(keeper->SetParent(parent));
    Transform* extra = NewTransform();
    Transform* orphan = NewTransform();
    ASSERT_TRUE(orphan->SetParent(extra, Quarn::kLocalPositionStays));
    // Adds a second transform entry directly to the game object, which gives the inconsistent
    // state the repair has to handle.
    keeper->GetGameObject().AttachTransformEntry(extra);

    // The first transform is kept with its parent. The children of the second one are moved over
    // to it before the extra entry goes.
    keeper->GetGameObject().CheckConsistency();
    EXPECT_EQ(keeper->GetGameObject().GetComponentCount(), 1);
    EXPECT_EQ(keeper->GetGameObject().FindTransform(), keeper);
    EXPECT_EQ(orphan->GetParent(), keeper);
    EXPECT_EQ(keeper->FindChild(orphan), 0);
    EXPECT_EQ(keeper->GetParent(), parent);
}
} // namespace TransformTests

namespace TransformTests
{
TEST_F(TransformHierarchy, KeepingTheWorldPoseUnderAFlatParentKeepsAUnitScale)
{
    // A parent scaled to zero on one axis cannot be inverted: the local scale stays finite and unit.
    Transform* flat = NewNode(false);
    flat->SetLocalScale({0, 1, 1});
    Transform* node = NewNode(false);
    node->SetLocalScale({2, 3, 4});
    // With a parent scale of 0 on x, a child's world x is 0 whatever its local x is. A position
    // with x = 0 can therefore still be kept: {0, 5, 0} comes out unchanged.
    node->SetLocalPosition({0, 5, 0});
    ASSERT_TRUE(node->SetParent(flat, Quarn::kWorldPositionStays));
    // The original {2, 3, 4} is given up rather than divided by the zero axis, which would give
    // infinite or NaN values.
    EXPECT_EQ(node->GetLocalScale(), (Vector3f{1, 1, 1}));
    EXPECT_EQ(node->GetScaleKind(), 0);
    EXPECT_TRUE(Near(node->GetPosition(), {0, 5, 0}));
}
} // namespace TransformTests
