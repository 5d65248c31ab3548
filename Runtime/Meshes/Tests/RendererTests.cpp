// The renderer's class registration, its message handlers and animation bindings, and the transform a
// renderer renders in, on the object model started the way the player starts it.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "Runtime/Animation/IAnimation.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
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
/// A concrete renderer under the MeshRenderer ClassID, which the code base does not implement yet.
class TestRenderer : public Renderer
{
public:
    TestRenderer(MemoryLabel label, ObjectCreationMode mode) : Renderer(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return 23; }
};

Object* ProduceTestRenderer(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(TestRenderer), 16, label, 0, "", __LINE__);
    return new (memory) TestRenderer(label, mode);
}

/// Records what is registered with it.
class RecordingAnimation : public IAnimation
{
public:
    using Registration = std::tuple<int32_t, int32_t, IAnimationGenericBinding*>;
    std::vector<Registration> registrations;
    void RegisterGenericBinding(int32_t classID, int32_t kind, IAnimationGenericBinding* binding) override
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
        Object::RegisterClass(23, Renderer::kClassID, "MeshRenderer", int32_t(sizeof(TestRenderer)),
                              &ProduceTestRenderer, false);
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        SetIAnimation(nullptr);
        ObjectFixture::TearDown();
    }
};

TEST_F(RendererClass, RegistersAnAbstractComponentUnderClassID25AndReportsADuplicate)
{
    const ClassInfo* info = Object::FindClassInfo(25);
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->name, "Renderer");
    ASSERT_NE(info->base, nullptr);
    EXPECT_EQ(info->base->classID, 2);
    EXPECT_EQ(info->size, int32_t(sizeof(Renderer)));
    EXPECT_TRUE(info->isAbstract);
    EXPECT_EQ(Object::Produce(25, 0, kMemBaseObject, kCreateObjectDefault), nullptr);

    const ClassRegistrationRecord* record = GetClassRegistrationRecord(25);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->initialize, &Renderer::InitializeClass);
    EXPECT_EQ(record->afterGraphics, &Renderer::PostInitializeClass);
    EXPECT_EQ(record->cleanup, &Renderer::CleanupClass);

    Renderer::RegisterClassCallbacks();
    EXPECT_EQ(ObjectTests::CountCaptured("ClassID: 25 is already registered. ClassID's have to be unique"), 1);
    EXPECT_EQ(GetClassRegistrationRecord(25)->initialize, &Renderer::InitializeClass);
}

// The initialiser registers both handlers; a transform change dirties the renderer's transform and bounds.
TEST_F(RendererClass, TheInitialiserRegistersTheTransformAndLayerHandlers)
{
    CreateMessageHandlerTable();
    Renderer::InitializeClass();
    FinishMessageHandlerRegistration();
    const MessageHandlerTable* table = GetMessageHandlerTable();
    ASSERT_NE(table, nullptr);
    for (ClassIDType classID : {25, 23})
    {
        SCOPED_TRACE(classID);
        EXPECT_TRUE(table->HasBit(classID, kOnTransformChanged.messageID));
        EXPECT_TRUE(table->HasBit(classID, kOnLayersChanged.messageID));
    }
    EXPECT_EQ(ObjectTests::CapturedConsole().size(), 0u);

    auto* renderer =
        static_cast<TestRenderer*>(Object::Produce(23, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(renderer, nullptr);
    renderer->ClearDirtyFlags();
    MessageArgument layers;
    SendNativeMessageToObject(renderer, kOnLayersChanged, &layers);
    EXPECT_FALSE(renderer->IsTransformDirty());
    MessageArgument change = MessageArgument::FromInt(1, 100000);
    SendNativeMessageToObject(renderer, kOnTransformChanged, &change);
    EXPECT_TRUE(renderer->IsTransformDirty());
    EXPECT_TRUE(renderer->IsBoundsDirty());
}

// The bindings exist only with an animation module; clean-up takes them back from it before freeing them.
TEST_F(RendererClass, AnimationBindingsAreRegisteredOnlyWithTheModuleAndTakenBackAtCleanup)
{
    Renderer::InitializeClass();
    Renderer::CleanupClass();

    RecordingAnimation animation;
    SetIAnimation(&animation);
    Renderer::InitializeClass();
    ASSERT_EQ(animation.registrations.size(), 2u);
    EXPECT_EQ(std::get<0>(animation.registrations[0]), 25);
    EXPECT_EQ(std::get<1>(animation.registrations[0]), 21);
    EXPECT_NE(dynamic_cast<RendererAnimationBinding*>(std::get<2>(animation.registrations[0])), nullptr);
    EXPECT_EQ(std::get<0>(animation.registrations[1]), 25);
    EXPECT_EQ(std::get<1>(animation.registrations[1]), 22);
    EXPECT_NE(dynamic_cast<RendererMaterialAnimationBinding*>(std::get<2>(animation.registrations[1])), nullptr);

    Renderer::CleanupClass();
    ASSERT_EQ(animation.registrations.size(), 4u);
    EXPECT_EQ(animation.registrations[2], RecordingAnimation::Registration(25, 21, nullptr));
    EXPECT_EQ(animation.registrations[3], RecordingAnimation::Registration(25, 22, nullptr));
}

// After graphics start a hidden identity transform exists; a statically batched renderer renders in its
// batch root, or in the identity transform when the root does not resolve.
TEST_F(RendererClass, StaticallyBatchedRenderersWithoutALiveRootRenderInTheHiddenIdentityTransform)
{
    EXPECT_EQ(Renderer::GetStaticBatchIdentityTransform(), nullptr);
    Renderer::PostInitializeClass();
    Quarn::Transform* identity = Renderer::GetStaticBatchIdentityTransform();
    ASSERT_NE(identity, nullptr);
    ASSERT_NE(identity->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(identity->GetGameObject().GetHideFlags(), 61u);

    Quarn::GameObject* go = CreateGameObjectWithComponents("batched", "Transform", "MeshRenderer", nullptr);
    ASSERT_NE(go, nullptr);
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
    DestroyGameObjectImmediate(rootObject);
    EXPECT_EQ(renderer->GetTransformForRendering(), identity);

    Renderer::CleanupClass();
    EXPECT_EQ(Renderer::GetStaticBatchIdentityTransform(), nullptr);
}
} // namespace
