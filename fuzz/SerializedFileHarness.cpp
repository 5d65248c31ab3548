// The persistent-manager load of one input, with everything it made destroyed again afterwards.
#include "fuzz/SerializedFileHarness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Lifecycle/CloneObject.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
/// The input's file: "input.assets" in a scratch folder made at start and removed at exit.
std::string gFolder;
std::string gInputPath;
/// The persistent manager keeps every path it has met (the external references of damaged files name new
/// ones all the time), so it is made afresh after this many inputs to keep a long run's memory bounded.
constexpr size_t kInputsPerManager = 256;
size_t gInputsOfThisManager = 0;

void RemoveScratchFolder()
{
    std::remove(gInputPath.c_str());
    rmdir(gFolder.c_str());
}

/// The managers go before the process does, so the read thread ends with its buffers freed before the exit's
/// leak check runs (handlers registered after the sanitizer's run before it).
void StopManagers()
{
    DestroyPersistentManager();
}

bool StoreInput(const uint8_t* data, size_t size)
{
    FileAccessor file;
    if (gInputPath.empty() || !file.Open(gInputPath.c_str(), kFileOpenWrite))
        return false;
    uint64_t written = 0;
    const bool stored = size == 0 || (file.Write(size, data, written) && written == size);
    return file.Close() && stored;
}

/// What a loaded game object's list says must hold once the load repaired it: no entry without a component,
/// each entry's ClassID its component's own, the transform it finds (when any) of the transform class. A breach
/// traps.
void CheckComponentList(const Quarn::GameObject& gameObject)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        const Quarn::ComponentPair& entry = gameObject.GetComponentList()[size_t(i)];
        if (entry.component == nullptr || entry.classID != entry.component->GetDynamicClassID())
            __builtin_trap();
    }
    Quarn::Component* transform = gameObject.FindTransform();
    if (transform != nullptr && dynamic_cast<Quarn::Transform*>(transform) == nullptr)
        __builtin_trap();
}

/// What the transform trees must be once the load repaired them, and after destroys: each listed child is a
/// live transform that names the lister as its parent, listed by no other, and each parent is live and lists
/// its children. A breach traps, where a stale link would otherwise be read only later, if ever.
void CheckTransformTrees()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfClass(Quarn::Transform::kClassID, found, false);
    std::unordered_set<const Quarn::Transform*> live;
    for (Object* object : found)
        if (auto* transform = dynamic_cast<Quarn::Transform*>(object))
            live.insert(transform);
    std::unordered_set<const Quarn::Transform*> listed;
    for (const Quarn::Transform* transform : live)
        for (const Quarn::Transform* child : transform->GetChildren())
            if (child == nullptr || live.count(child) == 0 || child->GetParent() != transform ||
                !listed.insert(child).second)
                __builtin_trap();
    for (const Quarn::Transform* transform : live)
        if (transform->GetParent() != nullptr && (live.count(transform->GetParent()) == 0 || listed.count(transform) == 0))
            __builtin_trap();
}

/// The trees are checked after each destroy of an input of at most this many game objects (each check walks
/// every transform), else once all are destroyed.
constexpr size_t kGameObjectsCheckedAfterEachDestroy = 64;

/// Uses every loaded game object as a scene would, by ID (each step may destroy others): its list is queried,
/// it is messaged (a layer and a pose set to what they are), cloned (the clone destroyed again) and destroyed.
void ExerciseGameObjects()
{
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfClass(Quarn::GameObject::kClassID, found, false);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (Object* object : found)
        ids.push_back(object->GetInstanceID());
    const bool checkEachDestroy = ids.size() <= kGameObjectsCheckedAfterEachDestroy;
    auto gameObjectWithID = [](InstanceID id) { return dynamic_cast<Quarn::GameObject*>(Object::FindInstanceIDInMap(id)); };
    for (InstanceID id : ids)
    {
        Quarn::GameObject* gameObject = gameObjectWithID(id);
        if (gameObject == nullptr)
            continue;
        CheckComponentList(*gameObject);
        gameObject->FindComponentDerivedFrom(Quarn::Component::kClassID);
        gameObject->CountComponentsDerivedFrom(Quarn::Component::kClassID);
        gameObject->SetLayer(gameObject->GetLayer() & 31u);
        if (auto* transform = dynamic_cast<Quarn::Transform*>(gameObject->FindTransform()))
            transform->SetLocalPosition(transform->GetLocalPosition());
        if ((gameObject = gameObjectWithID(id)) == nullptr)
            continue;
        if (Object* clone = Quarn::CloneObject(gameObject))
        {
            if (auto* cloned = dynamic_cast<Quarn::GameObject*>(clone))
                CheckComponentList(*cloned);
            DestroyObjectWithChecks(clone, false);
            if (checkEachDestroy)
                CheckTransformTrees();
        }
    }
    for (InstanceID id : ids)
        if (Quarn::GameObject* gameObject = gameObjectWithID(id))
        {
            DestroyObjectWithChecks(gameObject, false);
            if (checkEachDestroy)
                CheckTransformTrees();
        }
    if (!checkEachDestroy)
        CheckTransformTrees();
}

size_t CountObjects()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfClass(Object::kClassID, objects, false);
    return objects.size();
}

size_t DestroyAllObjects()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfClass(Object::kClassID, objects, false);
    for (Object* object : objects)
        Object::DeleteObject(object);
    return objects.size();
}
} // namespace

void StartSerializedFileHarness()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartFuzzRuntime(true);
    const char* root = std::getenv("TMPDIR");
    std::string pattern = std::string(root != nullptr && root[0] != '\0' ? root : "/tmp") + "/quarn-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr)
    {
        gFolder = pattern;
        gInputPath = gFolder + "/input.assets";
        std::atexit(&RemoveScratchFolder);
    }
    CreateFileSystem();
    CreateAsyncReadManager();
    CreatePersistentManager();
    std::atexit(&StopManagers);
}

size_t LoadSerializedFileThroughManager(const uint8_t* data, size_t size,
                                        void (*useLoaded)(const uint8_t* data, size_t size))
{
    if (++gInputsOfThisManager > kInputsPerManager)
    {
        DestroyPersistentManager();
        CreateAsyncReadManager();
        CreatePersistentManager();
        gInputsOfThisManager = 1;
    }
    if (!StoreInput(data, size))
        return 0;
    PersistentManager& manager = GetPersistentManager();
    if (size != 0 && (data[0] & 2) != 0)
    {
        dynamic_array<int64_t> localIDs(kMemSerialization);
        dynamic_array<InstanceID> instanceIDs(kMemSerialization);
        LoadProgress progress;
        manager.Lock();
        manager.LoadFileObjects(gInputPath.c_str(), localIDs, instanceIDs, -1, true, progress);
        manager.Unlock();
        manager.IntegrateAllThreadedObjects();
    }
    else
        manager.LoadFileCompletely(gInputPath.c_str());
    const size_t loaded = CountObjects();
    CheckTransformTrees();
    if (useLoaded != nullptr)
        useLoaded(data, size);
    ExerciseGameObjects();
    DestroyAllObjects();
    manager.UnloadFile(gInputPath.c_str(), true);
    manager.ForgetInstanceIDsAtPath(gInputPath.c_str());
    return loaded;
}
