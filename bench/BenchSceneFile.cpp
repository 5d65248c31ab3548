// Scene files for the load benchmarks.
#include "bench/BenchSceneFile.h"

#include <ftw.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// A non-zero result stops nftw, so the first entry that can't be removed ends the walk and leaves
// the rest in place.
int RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}
} // namespace

std::string MakeBenchFolder()
{
    const char* root = getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkdtemp replaces the X characters in place,
    // hence the writable string.
    std::string pattern = std::string(root != nullptr && root[0] != '\0' ? root : "/tmp") + "/quarn-bench-XXXXXX";
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void RemoveBenchFolder(const std::string& folder)
{
    // FTW_DEPTH visits contents before their folder, since remove needs a folder to be empty.
    // FTW_PHYS keeps the walk from following symbolic links out of it.
    if (!folder.empty())
        nftw(folder.c_str(), &RemoveOne, 8, FTW_DEPTH | FTW_PHYS);
}

void DestroyAllBenchObjects()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfClass(Object::kClassID, objects, false);
    for (Object* object : objects)
        Object::DeleteObject(object);
}

bool WriteBenchHierarchy(const std::string& path, int gameObjects, int childrenPerRoot, bool active)
{
    SerializedFileWriter writer(SerializedFileWriterSettings{});
    Quarn::Transform* parent = nullptr;
    bool built = true;
    for (int i = 0; built && i < gameObjects; ++i)
    {
        auto* go = static_cast<Quarn::GameObject*>(
            Object::Produce(Quarn::GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        auto* transform = static_cast<Quarn::Transform*>(
            Object::Produce(Quarn::Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (go == nullptr || transform == nullptr)
        {
            built = false;
            break;
        }
        go->SetName("Node");
        go->AddComponentInternal(transform);
        // A grid 100 nodes wide: node 250 sits at x = 50, z = 2.
        transform->SetLocalPosition(Vector3f{float(i % 100), 0.0f, float(i / 100)});
        // With childrenPerRoot = 3, nodes 0, 4 and 8 are roots and 1 to 3 hang under 0. Node 0 is
        // a root for any count from zero up, so parent is set before it is used.
        if (i % (childrenPerRoot + 1) == 0)
            parent = transform;
        else
            built = transform->SetParent(parent, Quarn::kLocalPositionStays);
        go->SetActive(active);
        // Widened before multiplying, so large counts don't overflow int. Node 0 gets IDs 1 and 2,
        // node 1 gets 3 and 4.
        writer.AddObject(2 * int64_t(i) + 1, *go);
        writer.AddObject(2 * int64_t(i) + 2, *transform);
    }
    const bool written = built && writer.WriteToFile(path.c_str());
    // Runs after a failed build too, and takes every live object, not just those made here.
    DestroyAllBenchObjects();
    return written;
}

void StartPlayerBenchRuntime()
{
    InstallPlayerDrivers();
    PlayerInitRuntime();
    CreatePersistentManager();
    InitializeEngineNoGraphics();
    FinishMessageHandlerRegistration();
}

void StopPlayerBenchRuntime()
{
    DestroyAllBenchObjects();
    PlayerCleanup(true);
    PlayerCleanupRuntime();
}
