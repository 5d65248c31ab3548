// The load-time repair of a game object's component list.
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"

namespace GameObjectTests
{
namespace
{
class GameObjectRepair : public GameObjectFixture
{
protected:
    /// A game object as a load leaves it: entries attached without any checks.
    GameObject* Loaded(std::initializer_list<Component*> entries)
    {
        GameObject* go = CreateGameObject("loaded");
        for (Component* component : entries)
            go->AttachTransformEntry(component);
        ObjectTests::CapturedConsole().clear();
        return go;
    }
    TestTransform* Transform(ClassIDType classID = 4)
    {
        TestTransform* transform = CreateWithID<TestTransform>();
        transform->classID = classID;
        return transform;
    }
    static size_t ErrorCount() { return ObjectTests::CapturedConsole().size(); }
};
} // namespace

TEST_F(GameObjectRepair, DuplicateEntriesAreRemovedOnce)
{
    TestTransform* transform = Transform();
    RecordingComponent* component = CreateWithID<RecordingComponent>();
    GameObject* go = Loaded({transform, component, component});
    go->CheckConsistency();
    EXPECT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(ObjectTests::CountCaptured("Object GameObject (named 'loaded') has multiple entries of the same MonoBehaviour "
                                         "component. Removing it!"),
              1);
    EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(GameObjectRepair, TransformAndRectTransformMergeIntoTheRectTransformAtIndexZero)
{
    RecordingComponent* component = CreateWithID<RecordingComponent>();
    TestTransform* plain = Transform(4);
    plain->localX = 5;
    TestTransform* child = Transform(4);
    SetParent(child, plain);
    TestTransform* rect = Transform(224);
    const InstanceID plainID = plain->GetInstanceID();
    GameObject* go = Loaded({component, plain, rect});

    go->CheckConsistency();
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(&go->GetComponentAtIndex(0), rect);
    EXPECT_EQ(&go->GetComponentAtIndex(1), component);
    ASSERT_EQ(Merges().size(), 1u);
    EXPECT_EQ(Merges()[0].from, plain);
    EXPECT_EQ(Merges()[0].into, rect);
    EXPECT_TRUE(Merges()[0].copy);
    EXPECT_EQ(rect->children, std::vector<TestTransform*>{child});
    EXPECT_EQ(rect->localX, 5);
    EXPECT_EQ(Object::FindInstanceIDInMap(plainID), nullptr);
    EXPECT_EQ(ObjectTests::CountCaptured("GameObject has multiple Transform components! Merged into single one."), 1);
    EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(GameObjectRepair, PrefabWithTwoTransformsIsLeftUntouched)
{
    TestTransform* plain = Transform(4);
    TestTransform* rect = Transform(224);
    GameObject* go = Loaded({plain, rect});
    Object::SetIsPersistent(go, true);
    go->CheckConsistency();
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(&go->GetComponentAtIndex(0), plain);
    EXPECT_EQ(&go->GetComponentAtIndex(1), rect);
    EXPECT_TRUE(Merges().empty());
    EXPECT_EQ(ObjectTests::CountCaptured("Prefab has multiple Transform components! Removing them automatically would not be safe."), 1);
    EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(GameObjectRepair, MissingTransformIsAddedAtIndexZero)
{
    RecordingComponent* component = CreateWithID<RecordingComponent>();
    GameObject* go = Loaded({component});
    go->CheckConsistency();
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(go->GetComponentClassIDAtIndex(0), 4);
    EXPECT_EQ(go->FindTransform()->GetGameObjectPtr(), go);
    EXPECT_EQ(&go->GetComponentAtIndex(1), component);
    EXPECT_EQ(ObjectTests::CountCaptured("Transform component could not be found on game object. Adding one!"), 1);
    EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(GameObjectRepair, UnloadableForeignAndOrphanedComponents)
{
    TestTransform* transform = Transform();
    // Never entered into the registry: not available.
    void* memory = AllocateLabelled(sizeof(RecordingComponent), 16, kMemBaseObject, 0, "", __LINE__);
    RecordingComponent* unloadable = new (memory) RecordingComponent(kMemBaseObject, kCreateObjectDefault);
    RecordingComponent* foreign = CreateWithID<RecordingComponent>();
    RecordingComponent* orphan = CreateWithID<RecordingComponent>();
    GameObject* other = CreateGameObject("other");
    GameObject* go = Loaded({transform, unloadable, foreign, orphan});
    foreign->SetGameObjectInternal(other);
    orphan->SetGameObjectInternal(nullptr);

    go->CheckConsistency();
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(&go->GetComponentAtIndex(0), transform);
    EXPECT_EQ(&go->GetComponentAtIndex(1), orphan);
    EXPECT_EQ(orphan->GetGameObjectPtr(), go);
    EXPECT_EQ(foreign->GetHideFlags(), 61u);
    EXPECT_EQ(ObjectTests::CountCaptured("Component MonoBehaviour could not be loaded when loading game object. Cleaning up!"), 1);
    EXPECT_EQ(ObjectTests::CountCaptured("Failed to load component (MonoBehaviour)! Removing it!"), 1);
    EXPECT_EQ(ObjectTests::CountCaptured("Component (MonoBehaviour) has a broken GameObject reference. Fixing!"), 1);
    EXPECT_EQ(ErrorCount(), 3u);
    Object::DestroyDetached(unloadable);
}
} // namespace GameObjectTests
