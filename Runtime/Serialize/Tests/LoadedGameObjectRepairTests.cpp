// Game objects whose stored component lists lie (a ClassID that is not the component's, an entry whose
// reference did not resolve), loaded through each path of the persistent manager: the repair runs before
// anything queries, messages, clones or destroys them.
#include <initializer_list>
#include <string>

#include "Runtime/Objects/Lifecycle/CloneObject.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestSupport.h"

namespace PersistentManagerTests
{
namespace
{
using ObjectTests::CountCaptured;
using Quarn::Component;
using Quarn::ComponentPair;
using Quarn::GameObject;
using Quarn::Transform;

constexpr ClassIDType kMeshRendererClassID = ClassIDOf("MeshRenderer");
constexpr ClassIDType kScriptClassID = ClassIDOf("MonoBehaviour");
constexpr int64_t kGameObjectLocalID = 1;

enum class LoadPath
{
    /// The whole file through the loaded-object queues.
    kWholeFile,
    /// The game object integrated alone from the threaded-load table, its components after it.
    kIntegratedAlone,
    /// Loaded, its list broken again in memory, then reloaded from disk.
    kReloaded,
};

class LoadedGameObjectRepair : public PersistentManagerFixture
{
protected:
    /// A file of a game object whose list reads {4, renderer}, {114, transform}, {114, nothing}, with its
    /// transform and renderer (local IDs 1, 2, 3).
    void WriteLyingGameObject(const std::string& name)
    {
        GameObject* gameObject = NewGameObjectWith({Transform::kClassID, kMeshRendererClassID});
        Component* transform = &gameObject->GetComponentAtIndex(0);
        Component* renderer = &gameObject->GetComponentAtIndex(1);
        BreakList(*gameObject, *transform, *renderer);
        SerializedFileWriter writer(SerializedFileWriterSettings{});
        writer.AddObject(kGameObjectLocalID, *gameObject);
        writer.AddObject(2, *transform);
        writer.AddObject(3, *renderer);
        Write(writer, name);
        RestoreList(*gameObject, *transform, *renderer);
        DestroyObjectWithChecks(gameObject, false);
    }

    static dynamic_array<ComponentPair>& StoredList(GameObject& gameObject)
    {
        return const_cast<dynamic_array<ComponentPair>&>(gameObject.GetComponentList());
    }
    static void BreakList(GameObject& gameObject, Component& transform, Component& renderer)
    {
        dynamic_array<ComponentPair>& list = StoredList(gameObject);
        list.clear();
        list.push_back({Transform::kClassID, &renderer});
        list.push_back({kScriptClassID, &transform});
        list.push_back({kScriptClassID, nullptr});
    }
    static void RestoreList(GameObject& gameObject, Component& transform, Component& renderer)
    {
        dynamic_array<ComponentPair>& list = StoredList(gameObject);
        list.clear();
        list.push_back({Transform::kClassID, &transform});
        list.push_back({kMeshRendererClassID, &renderer});
    }

    static InstanceID IDOf(const std::string& name, int64_t localID)
    {
        return Manager().PathAndLocalIDToInstanceID(name.c_str(), localID);
    }

    static GameObject* Load(LoadPath path, const std::string& name)
    {
        const InstanceID id = IDOf(name, kGameObjectLocalID);
        switch (path)
        {
        case LoadPath::kWholeFile:
            if (Manager().LoadFileCompletely(name.c_str()) != 0)
                return nullptr;
            break;
        case LoadPath::kIntegratedAlone:
        {
            LoadProgress progress;
            Manager().LoadObjectBatch(&id, 1, progress);
            Manager().GetIntegrationMutex().Lock();
            if (Manager().IntegrateThreadedObject(id) == nullptr)
                return nullptr;
            Manager().Lock();
            Manager().LoadAndIntegrateAllPending();
            Manager().Unlock();
            break;
        }
        case LoadPath::kReloaded:
        {
            if (Manager().LoadFileCompletely(name.c_str()) != 0)
                return nullptr;
            auto* loaded = dynamic_cast<GameObject*>(Object::FindInstanceIDInMap(id));
            if (loaded == nullptr || loaded->GetComponentCount() != 2)
                return nullptr;
            // Reading again brings the stored list back; the repair must run once more.
            ObjectTests::CapturedConsole().clear();
            if (!Manager().ReloadObjectFromDisk(loaded))
                return nullptr;
            break;
        }
        }
        return dynamic_cast<GameObject*>(Object::FindInstanceIDInMap(id));
    }
};

TEST_F(LoadedGameObjectRepair, ListsWithForeignClassIDsAndUnresolvedEntriesAreRepairedOnEveryLoadPath)
{
    const size_t before = MapSize();
    for (LoadPath path : {LoadPath::kWholeFile, LoadPath::kIntegratedAlone, LoadPath::kReloaded})
    {
        SCOPED_TRACE(int(path));
        const std::string name = "lying" + std::to_string(int(path)) + ".assets";
        WriteLyingGameObject(name);
        ObjectTests::CapturedConsole().clear();
        GameObject* gameObject = Load(path, name);
        ASSERT_NE(gameObject, nullptr);
        auto* transform = dynamic_cast<Transform*>(Object::FindInstanceIDInMap(IDOf(name, 2)));
        Object* renderer = Object::FindInstanceIDInMap(IDOf(name, 3));
        ASSERT_NE(transform, nullptr);
        ASSERT_NE(renderer, nullptr);

        // The entry that did not resolve is gone, each ClassID is its component's and the transform is first.
        ASSERT_EQ(gameObject->GetComponentCount(), 2);
        EXPECT_EQ(&gameObject->GetComponentAtIndex(0), transform);
        EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(0), Transform::kClassID);
        EXPECT_EQ(&gameObject->GetComponentAtIndex(1), renderer);
        EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(1), kMeshRendererClassID);
        EXPECT_EQ(CountCaptured("Component MonoBehaviour could not be loaded when loading game object. Cleaning up!"),
                  1);

        // Queries, messages, clones and destruction see only the repaired list.
        EXPECT_EQ(gameObject->FindTransform(), transform);
        EXPECT_EQ(gameObject->FindComponentOfExactClass(kScriptClassID), nullptr);
        EXPECT_EQ(gameObject->FindComponentDerivedFrom(kMeshRendererClassID), renderer);
        EXPECT_EQ(transform->GetGameObjectPtr(), gameObject);
        TakeMessages();
        MessageArgument argument = MessageArgument::FromInt(1);
        gameObject->SendNativeMessage(kOnTransformChanged, argument);
        transform->SetLocalPosition(Vector3f{1.0f, 2.0f, 3.0f});
        EXPECT_TRUE(TakeMessages().empty());

        auto* clone = dynamic_cast<GameObject*>(Quarn::CloneObject(gameObject));
        ASSERT_NE(clone, nullptr);
        ASSERT_EQ(clone->GetComponentCount(), 2);
        EXPECT_NE(dynamic_cast<Transform*>(clone->FindTransform()), nullptr);
        EXPECT_EQ(clone->GetComponentClassIDAtIndex(1), kMeshRendererClassID);
        DestroyObjectWithChecks(clone, false);

        const InstanceID transformID = transform->GetInstanceID();
        const InstanceID rendererID = renderer->GetInstanceID();
        DestroyObjectWithChecks(gameObject, false);
        EXPECT_EQ(Object::FindInstanceIDInMap(transformID), nullptr);
        EXPECT_EQ(Object::FindInstanceIDInMap(rendererID), nullptr);
        EXPECT_EQ(MapSize(), before);
    }
}
/// A file of a hierarchy A > B > C whose B lists no component although its transform names it, and a transform
/// without a game object below A. Local IDs: A 1, A's transform 2, B 3, B's transform 4, C 5, C's transform 6,
/// the lone transform 7.
TEST_F(LoadedGameObjectRepair, DestroyingTheRootOfAHierarchyWhoseListsLieLeavesNoLinkToAFreedTransform)
{
    const size_t before = MapSize();
    GameObject* root = NewGameObjectWith({Transform::kClassID});
    GameObject* middle = NewGameObjectWith({Transform::kClassID});
    GameObject* leaf = NewGameObjectWith({Transform::kClassID});
    auto* rootTransform = static_cast<Transform*>(&root->GetComponentAtIndex(0));
    auto* middleTransform = static_cast<Transform*>(&middle->GetComponentAtIndex(0));
    auto* leafTransform = static_cast<Transform*>(&leaf->GetComponentAtIndex(0));
    auto* lone = static_cast<Transform*>(NewComponent(Transform::kClassID));
    rootTransform->AppendChildWithoutNotification(middleTransform);
    rootTransform->AppendChildWithoutNotification(lone);
    middleTransform->AppendChildWithoutNotification(leafTransform);
    // B's stored list is empty: the load gives B a transform of its own and then adds the stored one after it.
    StoredList(*middle).clear();
    SerializedFileWriter writer(SerializedFileWriterSettings{});
    writer.AddObject(1, *root);
    writer.AddObject(2, *rootTransform);
    writer.AddObject(3, *middle);
    writer.AddObject(4, *middleTransform);
    writer.AddObject(5, *leaf);
    writer.AddObject(6, *leafTransform);
    writer.AddObject(7, *lone);
    const std::string name = "lying-hierarchy.assets";
    Write(writer, name);
    StoredList(*middle).push_back({Transform::kClassID, middleTransform});
    rootTransform->RemoveChild(lone);
    DestroyObjectWithChecks(root, false);
    Object::DeleteObject(lone);
    ASSERT_EQ(MapSize(), before);

    ASSERT_EQ(Manager().LoadFileCompletely(name.c_str()), 0);
    auto* loadedRoot = dynamic_cast<GameObject*>(Object::FindInstanceIDInMap(IDOf(name, 1)));
    auto* loadedMiddle = dynamic_cast<GameObject*>(Object::FindInstanceIDInMap(IDOf(name, 3)));
    auto* loadedLone = dynamic_cast<Transform*>(Object::FindInstanceIDInMap(IDOf(name, 7)));
    ASSERT_NE(loadedRoot, nullptr);
    ASSERT_NE(loadedMiddle, nullptr);
    ASSERT_NE(loadedLone, nullptr);
    ASSERT_EQ(loadedMiddle->GetComponentCount(), 2);
    EXPECT_EQ(loadedLone->GetParent(), &loadedRoot->GetComponentAtIndex(0));

    // The whole hierarchy goes, through both of B's transforms; the lone transform stays, as a root.
    DestroyObjectWithChecks(loadedRoot, false);
    for (int64_t localID : {1, 2, 3, 4, 5, 6})
    {
        SCOPED_TRACE(localID);
        EXPECT_EQ(Object::FindInstanceIDInMap(IDOf(name, localID)), nullptr);
    }
    ASSERT_EQ(Object::FindInstanceIDInMap(IDOf(name, 7)), loadedLone);
    EXPECT_EQ(loadedLone->GetParent(), nullptr);
    EXPECT_EQ(loadedLone->GetPosition().x, 0.0f);

    // What a stale link would have kept alive is destroyed the ordinary way.
    if (auto* leftLeaf = dynamic_cast<GameObject*>(Object::FindInstanceIDInMap(IDOf(name, 5))))
        DestroyObjectWithChecks(leftLeaf, false);
    Object::DeleteObject(loadedLone);
    EXPECT_EQ(MapSize(), before);
}
/// A prefab file of one game object with two transforms, the second a child of the first: the load keeps both
/// (merging them in a prefab is not safe), so its own hierarchy leads back to it.
TEST_F(LoadedGameObjectRepair, AGameObjectReachedAgainThroughItsOwnSecondTransformIsDestroyedOnce)
{
    const size_t before = MapSize();
    GameObject* gameObject = NewGameObjectWith({Transform::kClassID, Transform::kClassID});
    auto* first = static_cast<Transform*>(&gameObject->GetComponentAtIndex(0));
    auto* second = static_cast<Transform*>(&gameObject->GetComponentAtIndex(1));
    first->AppendChildWithoutNotification(second);
    SerializedFileWriter writer(SerializedFileWriterSettings{});
    writer.AddObject(1, *gameObject);
    writer.AddObject(2, *first);
    writer.AddObject(3, *second);
    const std::string name = "self-below.assets";
    Write(writer, name);
    first->RemoveChild(second);
    DestroyObjectWithChecks(gameObject, false);
    ASSERT_EQ(MapSize(), before);

    ASSERT_EQ(Manager().LoadFileCompletely(name.c_str()), 0);
    auto* loaded = dynamic_cast<GameObject*>(Object::FindInstanceIDInMap(IDOf(name, 1)));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetComponentCount(), 2);
    ObjectTests::CapturedConsole().clear();
    DestroyObjectWithChecks(loaded, false);
    EXPECT_EQ(MapSize(), before);
    EXPECT_EQ(CountCaptured("Destroying object multiple times. Don't use DestroyImmediate on the same object in "
                            "OnDisable or OnDestroy."),
              0);
}
/// A prefab file of game objects A, B and C where C keeps two transforms (merging them in a prefab is not safe),
/// the first a child of A's transform, the second a child of B's. Local IDs: A 1, its transform 2, B 3, its
/// transform 4, C 5, its transforms 6 and 7.
TEST_F(LoadedGameObjectRepair, DestroyingAGameObjectCutsItsDescendantsOtherTransformsFromTheirParents)
{
    const size_t before = MapSize();
    // One copy of the file for each order: a file stays loaded once read.
    const auto nameFor = [](int64_t first) { return "two-parents-" + std::to_string(first) + ".assets"; };
    {
        GameObject* a = NewGameObjectWith({Transform::kClassID});
        GameObject* b = NewGameObjectWith({Transform::kClassID});
        GameObject* c = NewGameObjectWith({Transform::kClassID, Transform::kClassID});
        auto* aTransform = static_cast<Transform*>(&a->GetComponentAtIndex(0));
        auto* bTransform = static_cast<Transform*>(&b->GetComponentAtIndex(0));
        auto* cFirst = static_cast<Transform*>(&c->GetComponentAtIndex(0));
        auto* cSecond = static_cast<Transform*>(&c->GetComponentAtIndex(1));
        aTransform->AppendChildWithoutNotification(cFirst);
        bTransform->AppendChildWithoutNotification(cSecond);
        SerializedFileWriter writer(SerializedFileWriterSettings{});
        int64_t localID = 0;
        for (Object* object : std::initializer_list<Object*>{a, aTransform, b, bTransform, c, cFirst, cSecond})
            writer.AddObject(++localID, *object);
        Write(writer, nameFor(1));
        Write(writer, nameFor(3));
        cSecond->DetachFromDestroyedParent();
        DestroyObjectWithChecks(a, false);
        DestroyObjectWithChecks(b, false);
        ASSERT_EQ(MapSize(), before);
    }

    // Whichever parent goes first takes C with both its transforms; the other parent's transform lists neither.
    for (const int64_t first : {1, 3})
    {
        SCOPED_TRACE(first);
        const int64_t other = first == 1 ? 3 : 1;
        const std::string name = nameFor(first);
        ASSERT_EQ(Manager().LoadFileCompletely(name.c_str()), 0);
        auto* destroyed = dynamic_cast<GameObject*>(Object::FindInstanceIDInMap(IDOf(name, first)));
        auto* staying = dynamic_cast<GameObject*>(Object::FindInstanceIDInMap(IDOf(name, other)));
        auto* c = dynamic_cast<GameObject*>(Object::FindInstanceIDInMap(IDOf(name, 5)));
        ASSERT_NE(destroyed, nullptr);
        ASSERT_NE(staying, nullptr);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->GetComponentCount(), 2);
        auto* stayingTransform = static_cast<Transform*>(&staying->GetComponentAtIndex(0));
        ASSERT_EQ(stayingTransform->GetChildrenCount(), 1);

        DestroyObjectWithChecks(destroyed, false);
        for (int64_t localID : {first, first + 1, int64_t(5), int64_t(6), int64_t(7)})
        {
            SCOPED_TRACE(localID);
            EXPECT_EQ(Object::FindInstanceIDInMap(IDOf(name, localID)), nullptr);
        }
        ASSERT_EQ(Object::FindInstanceIDInMap(IDOf(name, other)), staying);
        EXPECT_EQ(stayingTransform->GetChildrenCount(), 0);
        DestroyObjectWithChecks(staying, false);
        EXPECT_EQ(MapSize(), before);
    }
}
} // namespace
} // namespace PersistentManagerTests
