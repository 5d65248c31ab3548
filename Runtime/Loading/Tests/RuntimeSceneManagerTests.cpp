// The scene manager's least form: scene list and active scene, root lists of transforms, the level managers
// put into their slots on activation, and the transform code's use of them.

#include <vector>

#include "Runtime/Loading/RuntimeSceneManager.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

using namespace ObjectTests;
using Quarn::Transform;

namespace
{
class TestRenderSettings : public LevelGameManager
{
public:
    TestRenderSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return 104; }
};

Object* ProduceRenderSettings(MemoryLabel label, ObjectCreationMode mode)
{
    void* memory = AllocateLabelled(sizeof(TestRenderSettings), 16, label, 0, "", __LINE__);
    return new (memory) TestRenderSettings(label, mode);
}

class RuntimeSceneManagerTest : public ObjectFixture
{
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        Object::RegisterClass(104, 3, "RenderSettings", 64, &ProduceRenderSettings, false);
        Object::InitializeAllClasses();
        InitManagerContext();
        m_Manager = CreateRuntimeSceneManager();
        ASSERT_NE(m_Manager, nullptr);
    }
    void TearDown() override
    {
        DestroyRuntimeSceneManager();
        ObjectFixture::TearDown();
    }

    static Transform* NewTransform()
    {
        Object* object = Object::Produce(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault);
        EXPECT_NE(object, nullptr);
        return static_cast<Transform*>(object);
    }

    static std::vector<Transform*> Roots(RuntimeScene* scene)
    {
        std::vector<Transform*> roots;
        scene->ForEachRoot([&roots](Transform& root) { roots.push_back(&root); });
        return roots;
    }

    RuntimeSceneManager* m_Manager = nullptr;
};

TEST_F(RuntimeSceneManagerTest, ActiveSceneFallsBackToTheLastLoadedScene)
{
    EXPECT_EQ(m_Manager->GetActiveScene(), nullptr);
    EXPECT_EQ(m_Manager->GetLastLoadedScene(), nullptr);
    EXPECT_EQ(CreateRuntimeSceneManager(), m_Manager);

    RuntimeScene* first = m_Manager->CreateScene();
    RuntimeScene* second = m_Manager->CreateScene();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_Manager->GetActiveScene(), second);
    EXPECT_EQ(m_Manager->GetLastLoadedScene(), second);
    ASSERT_EQ(m_Manager->GetScenes().size(), 2u);
    EXPECT_EQ(m_Manager->GetScenes()[0], first);

    ASSERT_TRUE(m_Manager->SetActiveScene(first));
    EXPECT_EQ(m_Manager->GetActiveScene(), first);
    EXPECT_EQ(m_Manager->GetLastLoadedScene(), second);

    // Handles come from the runtime ID counter: negative, even, and never an object's ID.
    Transform* transform = NewTransform();
    for (RuntimeScene* scene : {first, second})
    {
        EXPECT_LT(scene->GetHandle(), 0);
        EXPECT_EQ(scene->GetHandle() % 2, 0);
        EXPECT_NE(scene->GetHandle(), transform->GetInstanceID());
    }
    EXPECT_NE(first->GetHandle(), second->GetHandle());

    // Unloading the active scene falls back to the remaining one.
    ASSERT_TRUE(m_Manager->UnloadScene(first));
    EXPECT_EQ(m_Manager->GetActiveScene(), second);
    EXPECT_EQ(CapturedConsole().size(), 0u);
    // A scene that is not loaded is refused with a logged error.
    EXPECT_FALSE(m_Manager->UnloadScene(first));
    EXPECT_FALSE(m_Manager->SetActiveScene(nullptr));
    EXPECT_EQ(CountCaptured("is not loaded"), 2);
}

TEST_F(RuntimeSceneManagerTest, RootListLinksAtTheFrontAndUnlinks)
{
    RuntimeScene* scene = m_Manager->CreateScene();
    RuntimeScene* other = m_Manager->CreateScene();
    Transform* a = NewTransform();
    Transform* b = NewTransform();
    Transform* c = NewTransform();
    EXPECT_FALSE(a->GetSceneRootLink().IsLinked());

    AddRootTransformToScene(scene, a);
    AddRootTransformToScene(scene, b);
    AddRootTransformToScene(scene, c);
    EXPECT_EQ(Roots(scene), (std::vector<Transform*>{c, b, a}));
    // Already linked: nothing, not even into another scene.
    AddRootTransformToScene(other, b);
    EXPECT_EQ(b->GetScene(), scene);
    EXPECT_EQ(other->GetRootCount(), 0u);

    // Unlinking from the middle, the front and the back keeps the list whole; the scene stays recorded.
    RemoveTransformFromSceneRoots(b);
    EXPECT_FALSE(b->GetSceneRootLink().IsLinked());
    EXPECT_EQ(b->GetScene(), scene);
    EXPECT_EQ(Roots(scene), (std::vector<Transform*>{c, a}));
    RemoveTransformFromSceneRoots(b);
    RemoveTransformFromSceneRoots(c);
    EXPECT_EQ(Roots(scene), (std::vector<Transform*>{a}));
    AddRootTransformToScene(other, b);
    EXPECT_EQ(b->GetScene(), other);

    // Null arguments change nothing.
    AddRootTransformToScene(nullptr, c);
    AddRootTransformToScene(scene, nullptr);
    RemoveTransformFromSceneRoots(nullptr);
    EXPECT_FALSE(c->GetSceneRootLink().IsLinked());

    // A destroyed root leaves its list.
    Object::DeleteObject(a);
    EXPECT_EQ(scene->GetRootCount(), 0u);
}

TEST_F(RuntimeSceneManagerTest, TransformsJoinAndLeaveRootListsThroughTheHooks)
{
    RuntimeScene* active = m_Manager->CreateScene();
    RuntimeScene* last = m_Manager->CreateScene();
    ASSERT_TRUE(m_Manager->SetActiveScene(active));
    Transform* parent = NewTransform();
    Transform* child = NewTransform();

    // A loaded root takes the last loaded scene before the active one.
    child->AwakeAfterLoad(3);
    EXPECT_EQ(child->GetScene(), last);
    EXPECT_EQ(Roots(last), (std::vector<Transform*>{child}));

    // Re-parenting removes it; becoming a root again links it into the active scene.
    ASSERT_TRUE(child->SetParent(parent));
    EXPECT_EQ(last->GetRootCount(), 0u);
    ASSERT_TRUE(child->SetParent(nullptr));
    EXPECT_EQ(Roots(active), (std::vector<Transform*>{child}));
    EXPECT_EQ(child->GetScene(), active);

    // Persistent transforms (assets) are never linked.
    Object::SetIsPersistent(parent, true);
    parent->AwakeAfterLoad(3);
    EXPECT_FALSE(parent->GetSceneRootLink().IsLinked());
}

TEST_F(RuntimeSceneManagerTest, ActivationPutsTheLevelManagersIntoTheirSlots)
{
    RuntimeScene* first = m_Manager->CreateScene();
    RuntimeScene* second = m_Manager->CreateScene();
    Object* render = Object::Produce(104, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(render, nullptr);
    first->SetLevelManagerID(kRenderSettingsSlot - kFirstLevelManagerSlot, render->GetInstanceID());

    ASSERT_TRUE(m_Manager->SetActiveScene(first));
    EXPECT_EQ(GetManagerBySlot(kRenderSettingsSlot), render);
    for (int32_t slot : {int32_t(kSceneSettingsSlot), int32_t(kLightmapSettingsSlot), int32_t(kNavMeshSettingsSlot)})
        EXPECT_FALSE(HasManagerInSlot(slot)) << slot;
    // The global slots are left alone.
    for (int32_t slot = 0; slot < kFirstLevelManagerSlot; ++slot)
        EXPECT_FALSE(HasManagerInSlot(slot)) << slot;

    // A scene without level managers empties the slots again.
    ASSERT_TRUE(m_Manager->SetActiveScene(second));
    EXPECT_FALSE(HasManagerInSlot(kRenderSettingsSlot));
    EXPECT_EQ(second->GetLevelManagerID(RuntimeScene::kLevelManagerCount), kInstanceIDNone);
}

TEST_F(RuntimeSceneManagerTest, DestroyingTheSceneManagerUnlinksItsRoots)
{
    RuntimeScene* scene = m_Manager->CreateScene();
    Transform* a = NewTransform();
    Transform* b = NewTransform();
    a->AwakeAfterLoad(3);
    b->AwakeAfterLoad(3);
    ASSERT_EQ(scene->GetRootCount(), 2u);
    ASSERT_TRUE(m_Manager->UnloadScene(scene));
    EXPECT_FALSE(a->GetSceneRootLink().IsLinked());
    EXPECT_EQ(a->GetScene(), nullptr);

    m_Manager->CreateScene();
    AddRootTransformToScene(m_Manager->GetLastLoadedScene(), a);
    DestroyRuntimeSceneManager();
    EXPECT_EQ(Quarn::GetTransformSceneHooks(), nullptr);
    EXPECT_FALSE(a->GetSceneRootLink().IsLinked());
    EXPECT_EQ(a->GetScene(), nullptr);
    // Destroying the transforms afterwards touches no freed scene.
    Object::DeleteObject(a);
    Object::DeleteObject(b);
    // Without a scene manager nothing is linked.
    Transform* c = NewTransform();
    c->AwakeAfterLoad(3);
    EXPECT_FALSE(c->GetSceneRootLink().IsLinked());
}
} // namespace
