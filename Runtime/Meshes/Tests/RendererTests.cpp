// The renderer's class registration, its message handlers and animation bindings, and the transform a
// renderer renders in, on the object model started the way the player starts it.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "Runtime/Animation/Core/IAnimation.h"
#include "Runtime/Camera/Renderers/RendererSceneInterface.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Meshes/Renderer/RendererAnimationBindings.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
/// A test class of concrete renderer with fixed bounds that counts its scene updates.
constexpr ClassIDType kTestRendererClassID = 250;
// The overridden update counts itself and runs an optional hook before the base class does its
// work, which lets a test act in the middle of an update pass.
class TestRenderer : public Renderer
{
public:
    TestRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kTestRendererClassID; }
    // Centre at the origin and half-size 0.5. Under an untouched transform the world extent is 0.5
    // as well, which the scene tests compare with the node's bounds.
    void UpdateLocalAABB() override { m_LocalAABB = AABB{{0, 0, 0}, {0.5f, 0.5f, 0.5f}}; }
    void UpdateRenderer() override
    {
        ++updates;
        // Called before the base update, so a re-queue made by the hook happens while this
        // renderer is still being updated.
        if (onUpdate)
            onUpdate(*this);
        Renderer::UpdateRenderer();
    }
    int updates = 0;
    // A plain function pointer, so a lambda stored here cannot capture anything; it gets the
    // renderer as its argument. Null means no hook.
    void (*onUpdate)(TestRenderer&) = nullptr;
};

/// A renderer scene that keeps nodes in a plain array and records what is asked of it.
class RecordingScene : public IRendererScene
{
public:
    // A handle is an index into both this array and the bounds array, which grow together. Erasing
    // clears the entry but keeps its place, so other handles stay valid and a freed handle is not
    // given out again.
    std::vector<RendererNode> nodes;
    std::vector<AABB> bounds;
    std::vector<int32_t> dirty;
    // While set, insertions are refused and the arrays stay as they are.
    bool locked = false;
    int32_t InsertRenderer(BaseRenderer* renderer) override
    {
        // The same -1 that a renderer reports as its scene handle while it is outside the scene.
        if (locked)
            return -1;
        nodes.push_back(RendererNode{renderer});
        bounds.push_back(renderer->GetWorldAABB());
        return int32_t(nodes.size()) - 1;
    }
    BaseRenderer* EraseRenderer(int32_t handle) override
    {
        // The handle is used without a range check, so it must be one that InsertRenderer
        // returned.
        BaseRenderer* renderer = nodes[size_t(handle)].renderer;
        nodes[size_t(handle)].renderer = nullptr;
        return renderer;
    }
    void MarkBoundsDirty(int32_t handle) override
    {
        // Only the first mark of a node is recorded. Nothing in this scene clears the flag, so
        // later marks of the same node add no entry.
        if (nodes[size_t(handle)].boundsDirty == 0)
            dirty.push_back(handle);
        nodes[size_t(handle)].boundsDirty = 1;
    }
    // Points into the vector, so the pointer holds only until the next insertion, which may move
    // the elements.
    RendererNode* GetNode(int32_t handle) override { return &nodes[size_t(handle)]; }
    AABB* GetNodeBounds(int32_t handle) override { return &bounds[size_t(handle)]; }
};

Object* ProduceTestRenderer(MemoryLabel label, ObjectCreationMode mode)
{
    // The object is built by placement new in memory from the labelled allocator, so the label
    // handed to Object::Produce is used both for the allocation and by the constructor.
    void* memory = AllocateLabelled(sizeof(TestRenderer), 16, label, 0, "", __LINE__);
    return new (memory) TestRenderer(label, mode);
}

/// Records what is registered with it.
class RecordingAnimation : public IAnimation
{
public:
    using Registration = std::tuple<int32_t, int32_t, IAnimationBinding*>;
    // Kept in call order as class ID, kind and binding. A null binding is recorded like any other,
    // which makes withdrawals visible.
    std::vector<Registration> registrations;
    void RegisterCustomBinding(int32_t classID, int32_t kind, IAnimationBinding* binding) override
    {
        registrations.emplace_back(classID, kind, binding);
    }
};

class RendererClass : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        // Registered with Renderer as its base class and before InitializeAllClasses, so the new
        // class takes part in that pass and can be produced by its ID in the tests.
        Object::RegisterClass(kTestRendererClassID, Renderer::kClassID, "TestRenderer", int32_t(sizeof(TestRenderer)),
                              &ProduceTestRenderer, false);
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        // The installed animation interface is a local of a test body, so the global pointer is
        // cleared here.
        SetIAnimation(nullptr);
        ObjectFixture::TearDown();
    }
};

TEST_F(RendererClass, RegistersAnAbstractComponentUnderClassID25AndReportsADuplicate)
{
    // The ID is spelled out as a number here, so changing the class constant makes this test fail.
    const ClassInfo* info = Object::FindClassInfo(25);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, "Renderer");
    ASSERT_NE(info->base, nullptr);
    EXPECT_EQ(info->base->classID, 2);
    EXPECT_EQ(info->size, int32_t(sizeof(Renderer)));
    EXPECT_TRUE(info->isAbstract);
    // An abstract class cannot be instantiated by its ID: producing it yields null, whereas the
    // derived test class can be produced.
    EXPECT_EQ(Object::Produce(25, 0, kMemBaseObject, kCreateObjectDefault), nullptr);

    const ClassRegistrationRecord* record = GetClassRegistrationRecord(25);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->initialize, &Renderer::InitializeClass);
    EXPECT_EQ(record->afterGraphics, &Renderer::PostInitializeClass);
    EXPECT_EQ(record->cleanup, &Renderer::CleanupClass);

    // The class is already registered at this point. The repeated call logs one error and leaves
    // the first registration record in place.
    Renderer::RegisterClassCallbacks();
    EXPECT_EQ(ObjectTests::CountCaptured("ClassID: 25 is already registered. ClassID's have to be unique"), 1);
    EXPECT_EQ(GetClassRegistrationRecord(25)->initialize, &Renderer::InitializeClass);
}

// The initialiser registers both handlers; a transform change dirties the renderer's transform and bounds.
TEST_F(RendererClass, TheInitialiserRegistersTheTransformAndLayerHandlers)
{
    // The order matters: InitializeClass puts its handlers into the table, so the table has to
    // exist first, and registration has to be finished before the table is queried.
    CreateMessageHandlerTable();
    Renderer::InitializeClass();
    FinishMessageHandlerRegistration();
    const MessageHandlerTable* table = GetMessageHandlerTable();
    ASSERT_NE(table, nullptr);
    // The test class registers no handlers of its own, so its bits show that a derived class gets
    // those of Renderer.
    for (ClassIDType classID : {Renderer::kClassID, kTestRendererClassID})
    {
        SCOPED_TRACE(classID);
        EXPECT_TRUE(table->HasBit(classID, kOnTransformChanged.messageID));
        EXPECT_TRUE(table->HasBit(classID, kOnLayersChanged.messageID));
    }
    EXPECT_EQ(ObjectTests::CapturedConsole().size(), 0u);

    auto* renderer =
        static_cast<TestRenderer*>(Object::Produce(kTestRendererClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(renderer, nullptr);
    // Starts from a clean state, so a dirty flag seen afterwards was set by one of the two
    // messages.
    renderer->ClearDirtyFlags();
    MessageArgument layers;
    SendNativeMessageToObject(renderer, kOnLayersChanged, &layers);
    // The layer message is sent first to show that it leaves the transform clean; the transform
    // message then sets both flags.
    EXPECT_FALSE(renderer->IsTransformDirty());
    MessageArgument change = MessageArgument::FromInt(1, 100000);
    SendNativeMessageToObject(renderer, kOnTransformChanged, &change);
    EXPECT_TRUE(renderer->IsTransformDirty());
    EXPECT_TRUE(renderer->IsBoundsDirty());
}

// The bindings exist only with an animation module; clean-up takes them back from it before freeing them.
TEST_F(RendererClass, AnimationBindingsAreRegisteredOnlyWithTheModuleAndTakenBackAtCleanup)
{
    // No animation interface is installed yet, so this pair has to run through without one. The
    // clean-up also lets InitializeClass start afresh below.
    Renderer::InitializeClass();
    Renderer::CleanupClass();

    RecordingAnimation animation;
    SetIAnimation(&animation);
    Renderer::InitializeClass();
    // One registration for material references under kind 21 and one for material properties under
    // kind 22. The casts check that each kind got the matching binding type.
    ASSERT_EQ(animation.registrations.size(), 2u);
    EXPECT_EQ(std::get<0>(animation.registrations[0]), 25);
    EXPECT_EQ(std::get<1>(animation.registrations[0]), 21);
    EXPECT_NE(dynamic_cast<RendererAnimationBinding*>(std::get<2>(animation.registrations[0])), nullptr);
    EXPECT_EQ(std::get<0>(animation.registrations[1]), 25);
    EXPECT_EQ(std::get<1>(animation.registrations[1]), 22);
    EXPECT_NE(dynamic_cast<RendererMaterialAnimationBinding*>(std::get<2>(animation.registrations[1])), nullptr);

    Renderer::CleanupClass();
    ASSERT_EQ(animation.registrations.size(), 4u);
    // A binding is taken back by registering null under the same class ID and kind, so clean-up
    // adds two entries and the total becomes 4.
    EXPECT_EQ(animation.registrations[2], RecordingAnimation::Registration(25, 21, nullptr));
    EXPECT_EQ(animation.registrations[3], RecordingAnimation::Registration(25, 22, nullptr));
}

// After graphics start a hidden identity transform exists; a statically batched renderer renders in its
// batch root, or in the identity transform when the root does not resolve.
TEST_F(RendererClass, StaticallyBatchedRenderersWithoutALiveRootRenderInTheHiddenIdentityTransform)
{
    // The transform does not exist until PostInitializeClass has run, and CleanupClass at the end
    // of the test removes it again.
    EXPECT_EQ(Renderer::GetStaticBatchIdentityTransform(), nullptr);
    Renderer::PostInitializeClass();
    Quarn::Transform* identity = Renderer::GetStaticBatchIdentityTransform();
    ASSERT_NE(identity, nullptr);
    ASSERT_NE(identity->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(identity->GetGameObject().GetHideFlags(), 61u);

    Quarn::GameObject* go = CreateGameObjectWithComponents("batched", "Transform", "TestRenderer", nullptr);
    ASSERT_NE(go, nullptr);
    // Components follow the order of the names given at creation: the Transform is at index 0 and
    // the renderer at index 1.
    auto* renderer = dynamic_cast<TestRenderer*>(&go->GetComponentAtIndex(1));
    ASSERT_NE(renderer, nullptr);
    Quarn::Transform* own = dynamic_cast<Quarn::Transform*>(go->FindTransform());
    Quarn::GameObject* rootObject = CreateGameObjectWithComponents("root", "Transform", nullptr);
    ASSERT_NE(rootObject, nullptr);
    Quarn::Transform* root = dynamic_cast<Quarn::Transform*>(rootObject->FindTransform());

    struct Case
    {
        const char* name;
        bool batched;
        Quarn::Transform* batchRoot;
        Quarn::Transform* expected;
    };
    // The first row sets a batch root but no subset indices and expects the renderer's own
    // transform. A root alone does not make a renderer batched; a non-empty subset list does.
    const Case cases[] = {{"not batched", false, root, own},
                          {"batched under a live root", true, root, root},
                          {"batched without a root", true, nullptr, identity}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        renderer->SetSubsetIndices(c.batched ? std::vector<uint32_t>{0} : std::vector<uint32_t>{});
        renderer->SetStaticBatchRoot(c.batchRoot);
        EXPECT_EQ(renderer->GetTransformForRendering(), c.expected);
    }

    // A root that was destroyed no longer resolves.
    renderer->SetSubsetIndices({0});
    renderer->SetStaticBatchRoot(root);
    // Nothing is called on the renderer after this, so the changed answer below shows that the
    // root is resolved when the transform is asked for.
    DestroyGameObjectImmediate(rootObject);
    EXPECT_EQ(renderer->GetTransformForRendering(), identity);

    Renderer::CleanupClass();
    EXPECT_EQ(Renderer::GetStaticBatchIdentityTransform(), nullptr);
}

/// A renderer on an active game object, with a recording scene installed.
class RendererScene : public RendererClass
{
protected:
    void SetUp() override
    {
        RendererClass::SetUp();
        // The scene tests send layer and transform messages, so the handlers must be registered in
        // the same order as in the handler test.
        CreateMessageHandlerTable();
        Renderer::InitializeClass();
        FinishMessageHandlerRegistration();
        // The scene that was installed before is kept so that TearDown can put it back.
        previous = GetIRendererScene();
        SetIRendererScene(&scene);
        // Sorting layers are looked up in the tag manager. One is produced only if the slot is
        // empty.
        if (GetManagerPtrBySlot(kTagManagerSlot) == nullptr)
        {
            Object* tags = Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
            ASSERT_NE(tags, nullptr);
            tags->Reset();
            SetManagerInSlot(kTagManagerSlot, tags);
        }
    }
    void TearDown() override
    {
        // The recording scene is a member of this fixture, so the global pointer must be switched
        // back before the fixture goes away.
        SetManagerInSlot(kTagManagerSlot, nullptr);
        SetIRendererScene(previous);
        RendererClass::TearDown();
    }
    // Returns null when the game object could not be created, so callers assert on the result
    // before using it.
    TestRenderer* Make(const char* name)
    {
        Quarn::GameObject* go = CreateGameObjectWithComponents(name, "Transform", "TestRenderer", nullptr);
        return go != nullptr ? dynamic_cast<TestRenderer*>(&go->GetComponentAtIndex(1)) : nullptr;
    }
    RecordingScene scene;
    IRendererScene* previous = nullptr;
};

TEST_F(RendererScene, SortingKeysPackLayerValueAndOrderAndUnknownLayerIDsAreRefused)
{
    // The upper 16 bits hold the layer value plus 0x8000 and the lower 16 the order plus 0x8000.
    // The offset turns signed values into unsigned ones that sort the same way: layer -1 becomes
    // 0x7FFF, just below layer 0 at 0x8000.
    EXPECT_EQ(MakeSortingKey(0, 0), 0x80008000u);
    EXPECT_EQ(MakeSortingKey(0, -5) >> 16, 0x8000u);
    EXPECT_EQ(MakeSortingKey(0, -5) & 0xFFFFu, 0x8000u - 5);
    EXPECT_EQ(MakeSortingKey(1, 0), 0x80018000u);
    // The layer outranks the order because it sits in the upper half of the key.
    EXPECT_LT(MakeSortingKey(0, -5), MakeSortingKey(1, 0));
    EXPECT_EQ(MakeSortingKey(-1, 0), 0x7FFF8000u);

    auto* tags = dynamic_cast<TagManager*>(GetManagerPtrBySlot(kTagManagerSlot));
    ASSERT_NE(tags, nullptr);
    TagManager::SortingLayerList layers;
    // The layer value is the position relative to "Default", not the ID. "Background" with ID 7 is
    // one place before it and gets -1, "Foreground" with ID 9 is one place after it and gets 1.
    layers.push_back(SortingLayerEntry{LabelledString("Background"), 7});
    layers.push_back(SortingLayerEntry{LabelledString("Default"), 0});
    layers.push_back(SortingLayerEntry{LabelledString("Foreground"), 9});
    tags->SetSortingLayers(layers);

    TestRenderer* renderer = Make("sorted");
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetSortingKey(), 0x80008000u);
    renderer->SetSortingOrder(-5);
    // 0x8000 - 5 = 0x7FFB in the lower half, while the layer half stays at 0x8000.
    EXPECT_EQ(renderer->GetSortingKey(), 0x80007FFBu);
    renderer->SetSortingLayerID(9);
    EXPECT_EQ(renderer->GetSortingLayerValue(), 1);
    EXPECT_EQ(renderer->GetSortingKey(), 0x80017FFBu);
    renderer->SetSortingLayerID(7);
    // Layer value -1 gives 0x7FFF in the upper half; the order set earlier survives the change of
    // layer.
    EXPECT_EQ(renderer->GetSortingKey(), 0x7FFF7FFBu);

    // Emptied so that the count below covers the refused call alone.
    ObjectTests::CapturedConsole().clear();
    renderer->SetSortingLayerID(12345);
    EXPECT_EQ(ObjectTests::CountCaptured(Renderer::kInvalidSortingLayerError), 1);
    // A refused ID changes neither the stored layer nor the key.
    EXPECT_EQ(renderer->GetSortingLayerID(), 7);
    EXPECT_EQ(renderer->GetSortingKey(), 0x7FFF7FFBu);
}

// A stored subset list shorter than the material slots answers each slot past its end with the slot itself
// (the render nodes ask for every slot).
TEST_F(RendererScene, SubsetIndicesPastAShortStoredListAnswerTheSlotItself)
{
    TestRenderer* renderer = Make("batched");
    ASSERT_NE(renderer, nullptr);
    // Three slots against two stored indices: slots 0 and 1 answer 5 and 6, slot 2 has no entry
    // and answers 2. Slot 7, past the materials too, answers 7.
    renderer->SetMaterialCount(3);
    renderer->SetSubsetIndices({5, 6});
    EXPECT_EQ(renderer->GetSubsetIndex(0), 5);
    EXPECT_EQ(renderer->GetSubsetIndex(1), 6);
    EXPECT_EQ(renderer->GetSubsetIndex(2), 2);
    EXPECT_EQ(renderer->GetSubsetIndex(7), 7);

    renderer->SetSubsetIndices({});
    EXPECT_EQ(renderer->GetSubsetIndex(3), 3);
    renderer->SetMaterialCount(2);
    renderer->SetSubsetIndex(7, 2); // out of range: the identity fill stays
    EXPECT_EQ(renderer->GetSubsetIndices(), (std::vector<uint32_t>{0, 1}));
    // The first argument is the slot and the second the index stored for it, so slot 1 changes
    // from 1 to 4.
    renderer->SetSubsetIndex(1, 4);
    EXPECT_EQ(renderer->GetSubsetIndices(), (std::vector<uint32_t>{0, 4}));
    renderer->SetMaterialCount(3); // the list follows the slots, new entries their own index
    EXPECT_EQ(renderer->GetSubsetIndices(), (std::vector<uint32_t>{0, 4, 2}));
    // Growing to three slots reserves exactly three, with no spare room.
    EXPECT_EQ(renderer->GetMaterials().capacity(), 3u);
}

// Membership goes through the update list; a renderer that re-queues itself while it is the last one updated
// waits for the next merge.
TEST_F(RendererScene, MembershipFollowsTheUpdateListsAndALateRequeueWaitsForTheNextMerge)
{
    // Works off whatever is queued or deferred beforehand, so the count of 2 below belongs to the
    // two new renderers.
    Renderer::UpdateQueuedRenderers(true);
    TestRenderer* first = Make("first");
    TestRenderer* last = Make("last");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(Renderer::CountQueuedRenderers(), 2u);
    // Re-queues the renderer from inside its own update. Being the last one, it lands in the
    // deferred list rather than in the pass that is running.
    last->onUpdate = [](TestRenderer& self) { self.SetNeedsUpdate(true); };
    // Passing false leaves deferred renderers waiting, while true merges them into the queue
    // first. That is why the update count of the last renderer stays at 1 until the call with
    // true.
    Renderer::UpdateQueuedRenderers(false);
    EXPECT_EQ(first->GetSceneHandle(), 0);
    EXPECT_EQ(last->GetSceneHandle(), 1);
    EXPECT_EQ(last->updates, 1);
    EXPECT_EQ(Renderer::CountQueuedRenderers(), 0u);
    EXPECT_EQ(Renderer::CountDeferredRenderers(), 1u);
    // Removed before the merge; with the hook still set, the merged update would queue the
    // renderer again and the deferred count would not reach 0.
    last->onUpdate = nullptr;
    Renderer::UpdateQueuedRenderers(false);
    EXPECT_EQ(last->updates, 1);
    Renderer::UpdateQueuedRenderers(true);
    EXPECT_EQ(last->updates, 2);
    EXPECT_EQ(Renderer::CountDeferredRenderers(), 0u);

    // The node carries the world bounds and the layer; a transform change queues it once.
    EXPECT_EQ(scene.bounds[0].m_Extent.x, 0.5f);
    first->GetGameObject().SetLayer(9);
    MessageArgument none;
    // Sent by hand after the layer was changed; the handler copies the game object's layer into
    // the scene node.
    first->SendNativeMessage(kOnLayersChanged, none);
    EXPECT_EQ(scene.nodes[0].layer, 9u);
    MessageArgument change = MessageArgument::FromInt(1, 100000);
    SendNativeMessageToObject(first, kOnTransformChanged, &change);
    SendNativeMessageToObject(first, kOnTransformChanged, &change);
    // Two changes leave a single entry, handle 0, because the node was still marked when the
    // second one came.
    EXPECT_EQ(scene.dirty, (std::vector<int32_t>{0}));

    // Disabled: out of the scene at once; enabled again: back at the next update.
    first->SetEnabled(false);
    EXPECT_EQ(first->GetSceneHandle(), -1);
    EXPECT_EQ(scene.nodes[0].renderer, nullptr);
    first->SetEnabled(true);
    // Enabling only queues the renderer, so it has no handle until the next update pass.
    EXPECT_EQ(first->GetSceneHandle(), -1);
    Renderer::UpdateQueuedRenderers(false);
    // The recording scene does not reuse cleared entries. With 0 and 1 already given out, the
    // renderer comes back under handle 2.
    EXPECT_EQ(first->GetSceneHandle(), 2);

    // Without geometry a renderer stays out; a locked scene leaves it out until it is queued again.
    last->SetHasGeometry(false);
    // Losing its geometry takes a renderer out at once, just as disabling does.
    EXPECT_EQ(last->GetSceneHandle(), -1);
    // With geometry again the renderer is queued and updated, but the scene refuses the insertion,
    // so its handle stays -1.
    scene.locked = true;
    last->SetHasGeometry(true);
    Renderer::UpdateQueuedRenderers(false);
    EXPECT_EQ(last->GetSceneHandle(), -1);
}

// A renderer destroyed while it is in the scene takes its node with it.
TEST_F(RendererScene, ADestroyedRendererLeavesTheScene)
{
    TestRenderer* renderer = Make("destroyed");
    ASSERT_NE(renderer, nullptr);
    Renderer::UpdateQueuedRenderers(true);
    ASSERT_EQ(renderer->GetSceneHandle(), 0);
    // Marks the renderer as visible first, so the destruction is exercised on one that is both in
    // the scene and visible.
    renderer->OnBecameVisible();
    DestroyObjectWithChecks(renderer, true);
    EXPECT_EQ(scene.nodes[0].renderer, nullptr);
}
} // namespace
