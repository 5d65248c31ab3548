// The load-time repair of a game object's component list.
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Tests/GameObjectTestSupport.h"

namespace GameObjectTests
{
namespace
{
// The tests build a component list with Loaded, let CheckConsistency repair it, then compare the
// list that is left and the messages the repair wrote.
class GameObjectRepair : public GameObjectFixture
{
protected:
    /// A game object as a load leaves it: entries attached without any checks.
    GameObject* Loaded(std::initializer_list<Component*> entries)
    {
        GameObject* go = CreateGameObject("loaded");
        // AttachTransformEntry serves for every kind of component here, not only transforms.
        // Entries keep the order of the braces, so a test knows each index before the repair.
        for (Component* component : entries)
            go->AttachTransformEntry(component);
        // Clearing last means ErrorCount sees only what is logged after the set-up.
        ObjectTests::CapturedConsole().clear();
        return go;
    }
    // Inside the fixture the plain name Transform means this function, which is why the tests
    // spell the type Quarn::Transform.
    static Quarn::Transform* Transform(ClassIDType classID = Quarn::Transform::kClassID)
    {
        return NewTransform(classID);
    }
    // Counts every captured message whatever its text. Next to a CountCaptured check it proves
    // that the expected message was the only one.
    static size_t ErrorCount() { return ObjectTests::CapturedConsole().size(); }
};
} // namespace

TEST_F(GameObjectRepair, DuplicateEntriesAreRemovedOnce)
{
    Quarn::Transform* transform = Transform();
    RecordingComponent* component = CreateWithID<RecordingComponent>();
    // The transform is part of the list so that the repair for a missing transform stays out of
    // the result: three entries become two, with one message for the one surplus entry.
    GameObject* go = Loaded({transform, component, component});
    go->CheckConsistency();
    EXPECT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(ObjectTests::CountCaptured("Object GameObject (named 'loaded') has multiple entries of the same MonoBehaviour "
                                         "component. Removing it!"),
              1);
    EXPECT_EQ(ErrorCount(), 1u);
}

// A component that joins the list at load wakes there and may look its neighbours up by class: the list it joins
// names each component's own class, whatever the file stored.
TEST_F(GameObjectRepair, AComponentJoiningAtLoadFindsTheListRepairedFirst)
{
    Quarn::Transform* transform = Transform();
    RecordingComponent* stored = CreateWithID<RecordingComponent>();
    // The list is only handed out as const, so the cast is needed to put a wrong class ID into the
    // entry while the component itself keeps reporting its own class.
    GameObject* go = Loaded({transform, stored});
    // The file named another class for the stored component.
    const_cast<Quarn::ComponentPair&>(go->GetComponentList()[1]).classID = Quarn::Transform::kClassID + 1;
    RecordingComponent* joining = CreateWithID<RecordingComponent>();
    // This sets the component's owner pointer only. The game object's list still has two entries
    // until the consistency check below.
    joining->SetGameObjectInternal(go);

    // The check runs on the component, not on the game object, yet it must also correct the entry
    // of its neighbour. The list grows from two to three.
    joining->CheckConsistency();
    ASSERT_EQ(go->GetComponentCount(), 3);
    for (const Quarn::ComponentPair& entry : go->GetComponentList())
        EXPECT_EQ(entry.classID, entry.component->GetDynamicClassID());
    // The joining component goes to the end, so the indices of the entries before it do not shift.
    EXPECT_EQ(go->GetComponentIndex(joining), 2);
    // The false class ID, 4 + 1 = 5, must no longer lead to the stored component.
    EXPECT_EQ(go->FindComponentOfExactClass(Quarn::Transform::kClassID + 1), nullptr);
}

TEST_F(GameObjectRepair, TransformAndRectTransformMergeIntoTheRectTransformAtIndexZero)
{
    RecordingComponent* component = CreateWithID<RecordingComponent>();
    Quarn::Transform* plain = Transform(4);
    const Vector3f position{5, 6, 7};
    // The raw values have a length of about 1.01, the root of 1.02, so they are normalised first.
    // The test then holds the very value it passes on and can compare it exactly later.
    const Quaternionf rotation = Quarn::Transform::NormalizeSafe({0.2f, 0.4f, 0.1f, 0.9f});
    const Vector3f scale{2, 3, 4};
    plain->SetLocalTRS(position, rotation, scale);
    Quarn::Transform* child = Transform(4);
    ASSERT_TRUE(child->SetParent(plain));
    Quarn::Transform* rect = Transform(224);
    // The repair destroys the plain transform, so its ID is taken beforehand. Afterwards only a
    // look-up by ID is allowed, as the pointer may no longer be followed.
    const InstanceID plainID = plain->GetInstanceID();
    // The component stands first on purpose: the rect transform has to move from index 2 to index
    // 0 and push it to index 1.
    GameObject* go = Loaded({component, plain, rect});

    go->CheckConsistency();
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(&go->GetComponentAtIndex(0), rect);
    EXPECT_EQ(&go->GetComponentAtIndex(1), component);
    // The plain transform was merged into the rect transform: its child moved over, its pose copied.
    ASSERT_EQ(rect->GetChildrenCount(), 1);
    EXPECT_EQ(&rect->GetChild(0), child);
    EXPECT_EQ(child->GetParent(), rect);
    // The pose is compared without a tolerance, because it has to arrive as a copy and not as a
    // recomputed value.
    EXPECT_EQ(rect->GetLocalPosition().x, position.x);
    EXPECT_EQ(rect->GetLocalPosition().y, position.y);
    EXPECT_EQ(rect->GetLocalPosition().z, position.z);
    EXPECT_EQ(rect->GetLocalRotation().x, rotation.x);
    EXPECT_EQ(rect->GetLocalRotation().y, rotation.y);
    EXPECT_EQ(rect->GetLocalRotation().z, rotation.z);
    EXPECT_EQ(rect->GetLocalRotation().w, rotation.w);
    EXPECT_EQ(rect->GetLocalScale().x, scale.x);
    EXPECT_EQ(rect->GetLocalScale().y, scale.y);
    EXPECT_EQ(rect->GetLocalScale().z, scale.z);
    EXPECT_EQ(Object::FindInstanceIDInMap(plainID), nullptr);
    EXPECT_EQ(ObjectTests::CountCaptured("GameObject has multiple Transform components! Merged into single one."), 1);
    EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(GameObjectRepair, PrefabWithTwoTransformsIsLeftUntouched)
{
    Quarn::Transform* plain = Transform(4);
    // The position differs from zero so that a merge would show up in the rect transform, which is
    // expected to stay at the origin.
    plain->SetLocalPosition({5, 6, 7});
    Quarn::Transform* child = Transform(4);
    ASSERT_TRUE(child->SetParent(plain));
    Quarn::Transform* rect = Transform(224);
    GameObject* go = Loaded({plain, rect});
    // The persistent flag makes the repair treat the object as a prefab. Without it, a plain and a
    // rect transform in one list are merged, as in the test before.
    Object::SetIsPersistent(go, true);
    go->CheckConsistency();
    // Both entries stay in their stored order, so the rect transform does not move to index 0
    // either. The problem is reported but not repaired.
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(&go->GetComponentAtIndex(0), plain);
    EXPECT_EQ(&go->GetComponentAtIndex(1), rect);
    // Nothing was merged: the child stays below the plain transform, the rect transform keeps its pose.
    ASSERT_EQ(plain->GetChildrenCount(), 1);
    EXPECT_EQ(&plain->GetChild(0), child);
    EXPECT_EQ(child->GetParent(), plain);
    EXPECT_EQ(rect->GetChildrenCount(), 0);
    EXPECT_EQ(rect->GetLocalPosition().x, 0);
    EXPECT_EQ(rect->GetLocalPosition().y, 0);
    EXPECT_EQ(rect->GetLocalPosition().z, 0);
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
    // The added transform is the code base's Transform, which the installed hierarchy hooks read.
    EXPECT_NE(dynamic_cast<Quarn::Transform*>(go->FindTransform()), nullptr);
    // The new transform needs its owner pointer as well as its list entry. The component that was
    // at index 0 moves to index 1.
    EXPECT_EQ(go->FindTransform()->GetGameObjectPtr(), go);
    EXPECT_EQ(&go->GetComponentAtIndex(1), component);
    EXPECT_EQ(ObjectTests::CountCaptured("Transform component could not be found on game object. Adding one!"), 1);
    EXPECT_EQ(ErrorCount(), 1u);
}

TEST_F(GameObjectRepair, UnloadableForeignAndOrphanedComponents)
{
    Quarn::Transform* transform = Transform();
    // Never entered into the registry: not available.
    void* memory = AllocateLabelled(sizeof(RecordingComponent), 16, kMemBaseObject, 0, "", __LINE__);
    // Built by hand because CreateWithID would also assign an instance ID, and the repair would
    // then find the component.
    RecordingComponent* unloadable = new (memory) RecordingComponent(kMemBaseObject, kCreateObjectDefault);
    RecordingComponent* foreign = CreateWithID<RecordingComponent>();
    RecordingComponent* orphan = CreateWithID<RecordingComponent>();
    GameObject* other = CreateGameObject("other");
    GameObject* go = Loaded({transform, unloadable, foreign, orphan});
    // The owners are changed after the attaching, so the list still names both components while
    // their own pointers disagree with it.
    foreign->SetGameObjectInternal(other);
    orphan->SetGameObjectInternal(nullptr);

    // Of four entries two survive: the unloadable and the foreign one are dropped, while the
    // orphan keeps its place and gets its owner back.
    go->CheckConsistency();
    ASSERT_EQ(go->GetComponentCount(), 2);
    EXPECT_EQ(&go->GetComponentAtIndex(0), transform);
    EXPECT_EQ(&go->GetComponentAtIndex(1), orphan);
    EXPECT_EQ(orphan->GetGameObjectPtr(), go);
    // The foreign component is still a live object after its entry is gone, and its hide flags
    // have been changed.
    EXPECT_EQ(foreign->GetHideFlags(), 61u);
    EXPECT_EQ(ObjectTests::CountCaptured("Component MonoBehaviour could not be loaded when loading game object. Cleaning up!"), 1);
    EXPECT_EQ(ObjectTests::CountCaptured("Failed to load component (MonoBehaviour)! Removing it!"), 1);
    EXPECT_EQ(ObjectTests::CountCaptured("Component (MonoBehaviour) has a broken GameObject reference. Fixing!"), 1);
    EXPECT_EQ(ErrorCount(), 3u);
    // The repair removed the entry but did not destroy the object. Since it has no registry entry,
    // the test ends it through DestroyDetached.
    Object::DestroyDetached(unloadable);
}
} // namespace GameObjectTests
