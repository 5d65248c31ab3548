// Game objects whose stored component lists lie (a ClassID that is not the component's, an entry whose
// reference did not resolve), loaded through each path of the persistent manager: the repair runs before
// anything queries, messages, clones or destroys them.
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
} // namespace
} // namespace PersistentManagerTests
