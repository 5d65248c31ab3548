/*
 * Holds one hook for the whole process and, for a component derived from MonoBehaviour, turns the
 * stored m_Script reference into an instance ID, loads that script if needed and then calls the
 * hook. Without a hook, or for another class, it returns before it touches the file. The hook also
 * runs when no reference could be read, and then gets kInstanceIDNone.
 */
#include "Runtime/Serialize/PersistentManager/ScriptComponentReadAhead.h"

#include <atomic>

#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"

namespace
{
std::atomic<ScriptComponentReadAheadHook> gHook{nullptr};

/// Loads the script unless it is registered or already being read.
void LoadScriptNow(PersistentManager& manager, InstanceID script)
{
    LockInstanceIDMap();
    Object* registered = Object::FindInstanceIDInMap(script);
    UnlockInstanceIDMap();
    // Only the null test uses the pointer once the map lock is dropped; the object behind it is
    // not touched here.
    if (registered == nullptr)
        manager.LoadObject(script);
}
} // namespace

void SetScriptComponentReadAheadHook(ScriptComponentReadAheadHook hook)
{
    // Pairs with the acquire load in the getter: a thread that sees the pointer also sees
    // everything written before it was installed.
    gHook.store(hook, std::memory_order_release);
}

ScriptComponentReadAheadHook GetScriptComponentReadAheadHook()
{
    return gHook.load(std::memory_order_acquire);
}

void ReadScriptReferenceAhead(PersistentManager& manager, SerializedFile& file, int32_t fileIndex, int64_t localID,
                              Object& object)
{
    const ScriptComponentReadAheadHook hook = GetScriptComponentReadAheadHook();
    if (hook == nullptr || !IsDerivedFromClassID(object.GetDynamicClassID(), ClassIDOf("MonoBehaviour")))
        return;
    // Without stored layouts the data has the current layout of the component's own fields.
    TypeTree current(kMemTypeTree);
    if (!file.HasTypeTrees())
        GenerateTypeTree(object, current, kLoadFromSerializedFile | kBuildCurrentTypeTree);
    int32_t fileID = 0;
    int64_t pathID = 0;
    InstanceID script = kInstanceIDNone;
    if (file.ReadStoredReference(localID, "m_Script", &current, fileID, pathID))
        script = manager.LocalToInstanceID(fileIndex, fileID, pathID);
    if (script != kInstanceIDNone)
        LoadScriptNow(manager, script);
    hook(object, script);
}
