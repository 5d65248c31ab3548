// Reading a behaviour's event from stored bytes and invoking it, for the fuzz target and its seed generator.
#include "fuzz/StoredEventFuzzInput.h"

#include <string>

#include "Platform/Tollan/Exception.h"
#include "Runtime/Objects/Lifecycle/AddComponent.h"
#include "Runtime/Objects/Lifecycle/GameObjectCreation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/MonoScriptCache.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "ScriptingAPI/Tests/StoredEvents/StoredEventData.h"
#include "fuzz/FuzzRuntime.h"

// The stored-event programs make no keyboard, notification or 2D physics call, so the engine API's test start
// registers no stand-ins for them here.
void EngineApiTests::RegisterKeyboardStandIns() {}
void EngineApiTests::RegisterNotificationStandIns() {}
void EngineApiTests::RegisterPhysics2DStandIns() {}

namespace StoredEventFuzz
{
namespace
{
struct Layout
{
    StoredEventTests::StoredFields example;
};

// Index 0 holds the event behaviour's own form and index 1 the former one. The selector's lowest
// bit picks between them, so a selector of 3 means index 1.
Layout gLayouts[2];
// Set by Start and kept for the whole process, because every read fills an EventHolder, whichever
// layout the bytes are in.
MonoScriptCache* gHolderCache = nullptr;
} // namespace

void Start()
{
    static bool started = false;
    if (started)
        return;
    // Set before the work is done, so a later call returns at once and the objects below are made
    // only once.
    started = true;
    StartFuzzRuntime(true);
    EngineApiTests::StartEngineApi();
    StoredEventTests::GetStoredEventScriptsClasses();
    if (ScriptingDomainPtr domain = GetScriptingDomain())
        AttachScriptingThread(domain);

    auto* manager = static_cast<MonoManager*>(Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Both names have to be in the list before LoadAssemblies runs, and the class lookups after it
    // need the loaded assemblies.
    manager->GetAssemblyNames().emplace_back("QuarnEngine.dll");
    manager->GetAssemblyNames().emplace_back("StoredEventScripts.dll");
    manager->LoadAssemblies();
    LookUpCoreScriptingClasses(manager->GetCoreScriptingClasses());
    manager->MapNativeClassesToScriptingClasses();
    GetCommonScriptingClasses();
    InstallScriptFieldTransfers();
    // The tag manager is put in its slot before the first game object is created.
    auto* tags = static_cast<TagManager*>(Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    tags->Reset();
    SetManagerInSlot(kTagManagerSlot, tags);

    // The behaviour the stored listeners call: created in the same order in every process, so the seeds'
    // references find it.
    Quarn::GameObject* go = CreateGameObjectWithComponents("Target", "Transform", nullptr);
    std::string error;
    // A failed add, or a component of another type, gives null here; the listeners are then
    // written with a null target instead of the live behaviour.
    auto* target = dynamic_cast<MonoBehaviour*>(
        AddComponent(go, MonoBehaviour::kClassID, StoredEventTests::EventHolder::ManagedClass(), &error));
    auto* handle = target != nullptr ? static_cast<QuarnEngine::Object*>(target->GetInstance()) : nullptr;

    gHolderCache = CreateMonoScriptCache(StoredEventTests::EventHolder::ManagedClass(), nullptr);
    MonoScriptCache* formerCache = CreateMonoScriptCache(StoredEventTests::FormerEventHolder::ManagedClass(), nullptr);
    const auto& listeners = StoredEventTests::ExampleListeners();
    // Both examples are written from the same target and listeners, so they differ only in the
    // class and field names they are stored under.
    StoredEventTests::WriteStoredFields(StoredEventTests::NewHolderWithListeners(handle, listeners),
                                        StoredEventTests::EventHolder::ManagedClass(), gHolderCache, gLayouts[0].example);
    StoredEventTests::WriteStoredFields(StoredEventTests::NewFormerHolderWithListeners(handle, listeners),
                                        StoredEventTests::FormerEventHolder::ManagedClass(), formerCache,
                                        gLayouts[1].example);
    // The former class is only written, never read into, so its cache can go once its example
    // exists.
    formerCache->Release();
}

// The reference is to data that stays for the whole process; it is empty until Start has run.
const std::vector<uint8_t>& ExampleBytes(uint8_t selector)
{
    return gLayouts[selector & 1].example.bytes;
}

// The layout describes the bytes, not the object: with selector 1, bytes laid out as the former
// class are still read into the current one, so the tolerant read has to match fields by the older
// names. Start must have run, since the cache and the layouts come from it.
bool ReadAndInvoke(uint8_t selector, const uint8_t* bytes, size_t size)
{
    // A fresh behaviour instance with a constructed, empty event, as a script component has before its load.
    StoredEventTests::EventHolder* holder = StoredEventTests::NewHolderWithListeners(nullptr, {});
    StoredEventTests::TolerantReadStoredFields(holder, StoredEventTests::EventHolder::ManagedClass(), gHolderCache,
                                               gLayouts[selector & 1].example.layout, bytes, size);
    // The bytes may leave the behaviour without an event. There is nothing to invoke then, and
    // this counts as success.
    if (holder->onHit == nullptr)
        return true;
    bool raised = false;
    // Only managed exceptions are turned into a false result; anything else leaves this function
    // and ends the run.
    try
    {
        holder->onHit->InvokeEvent(5);
    }
    catch (const tollan::ManagedException&)
    {
        raised = true;
    }
    // Cleared after a raise as well, so that calls recorded for one input do not pile up over the
    // next ones.
    StoredEventTests::HeardCalls().clear();
    return !raised;
}
} // namespace StoredEventFuzz
