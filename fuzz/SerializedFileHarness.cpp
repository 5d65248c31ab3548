// The persistent-manager load of one input, with everything it made destroyed again afterwards.
#include "fuzz/SerializedFileHarness.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Objects/Registry/Object.h"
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

bool StoreInput(const uint8_t* data, size_t size)
{
    FileAccessor file;
    if (gInputPath.empty() || !file.Open(gInputPath.c_str(), kFileOpenWrite))
        return false;
    uint64_t written = 0;
    const bool stored = size == 0 || (file.Write(size, data, written) && written == size);
    return file.Close() && stored;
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
}

size_t LoadSerializedFileThroughManager(const uint8_t* data, size_t size)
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
    const size_t loaded = DestroyAllObjects();
    manager.UnloadFile(gInputPath.c_str(), true);
    manager.ForgetInstanceIDsAtPath(gInputPath.c_str());
    return loaded;
}
