// The answers of a world without managed code, and the installed services.
#include "Runtime/Objects/Services/ScriptingServices.h"

#include <atomic>

ScriptingGCHandle ScriptingServices::NewGCHandle(ScriptingObjectPtr)
{
    // 0 means no handle, so the wrapper is not kept alive and FreeGCHandle has nothing to release.
    return 0;
}

void ScriptingServices::FreeGCHandle(ScriptingGCHandle) {}

void ScriptingServices::ClearWrapperNativePointer(ScriptingObjectPtr) {}
void ScriptingServices::ClearWrapperInstanceID(ScriptingObjectPtr) {}

InstanceID ScriptingServices::GetInstanceIDFromWrapper(ScriptingObjectPtr)
{
    return kInstanceIDNone;
}

ScriptingObjectPtr ScriptingServices::GetOrCreateWrapper(Object&)
{
    return nullptr;
}

// On false, the offset and class ID are left unwritten, so callers must test the result before
// using them.
bool ScriptingServices::FindObjectReferenceField(ScriptingClassPtr, const char*, int32_t&, ClassIDType&)
{
    return false;
}

bool ScriptingServices::IsClassSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    // Only identity is tested: a class counts as its own subclass, while null against null gives
    // false.
    return klass != nullptr && klass == base;
}

ScriptingClassPtr ScriptingServices::GetManagedClassForClassID(ClassIDType)
{
    return nullptr;
}

MonoScript* ScriptingServices::FindScriptForClass(ScriptingClassPtr)
{
    return nullptr;
}

MonoScript* ScriptingServices::FindScriptForClassName(const char*)
{
    return nullptr;
}

ScriptingClassPtr ScriptingServices::GetScriptClass(const MonoScript&)
{
    return nullptr;
}

std::string ScriptingServices::GetScriptFullClassName(const Object&)
{
    return std::string();
}

bool ScriptingServices::IsScriptComponent(const Object&)
{
    return false;
}

ScriptingClassPtr ScriptingServices::GetBehaviourScriptClass(const Object&)
{
    return nullptr;
}

std::string ScriptingServices::GetBehaviourScriptClassName(const Object&)
{
    return std::string();
}

std::string ScriptingServices::GetBehaviourScriptFullClassName(const Object&)
{
    return std::string();
}

InstanceID ScriptingServices::GetBehaviourScriptInstanceID(const Object&)
{
    return kInstanceIDNone;
}

// As with the field lookup, false leaves both outputs as the caller had them.
bool ScriptingServices::GetBehaviourScriptInstanceRange(const Object&, const void*&, int32_t&)
{
    return false;
}

bool ScriptingServices::IsBehaviourBeingDestroyed(const Object&)
{
    return false;
}

void ScriptingServices::BindBehaviourScript(Object&, MonoScript*, ScriptingClassPtr) {}

void ScriptingServices::CopyBehaviourScript(Object&, const Object&) {}

bool ScriptingServices::NotifyBehaviourUnload(Object&)
{
    return false;
}

// A count of 0 means a loop over the extra references never asks for one.
int32_t ScriptingServices::GetExtraScriptReferenceCount(const Object&)
{
    return 0;
}

ScriptingObjectPtr ScriptingServices::GetExtraScriptReference(const Object&, int32_t)
{
    return nullptr;
}

bool ScriptingServices::CollectScriptComponentsToAdd(Quarn::GameObject&, ScriptingClassPtr,
                                                     dynamic_array<ComponentAddEntry>&,
                                                     dynamic_array<ComponentAddEntry>&, std::string*)
{
    // True accepts the request with both lists and the error string untouched; false would refuse
    // the component.
    return true;
}

ScriptingLivenessState* ScriptingServices::BeginLivenessScan(int32_t, void (*)(ScriptingObjectPtr*, int32_t, void*),
                                                             void*)
{
    // Null tells the caller there is nothing to scan, and the report callback is never called.
    return nullptr;
}

void ScriptingServices::ScanFromStatics(ScriptingLivenessState*) {}

void ScriptingServices::ScanFromRoot(ScriptingObjectPtr, ScriptingLivenessState*) {}

void ScriptingServices::EndLivenessScan(ScriptingLivenessState*) {}

namespace
{
// The base class itself serves as the fallback. An installed subclass that overrides only some
// methods gets the answers above for the rest.
ScriptingServices gWithoutManagedCode;
std::atomic<ScriptingServices*> gInstalled{nullptr};
} // namespace

void SetScriptingServices(ScriptingServices* services)
{
    // The release store pairs with the acquire load in GetScriptingServices, so a thread that sees
    // the new pointer also sees the writes made to the services before installing.
    gInstalled.store(services, std::memory_order_release);
}

ScriptingServices& GetScriptingServices()
{
    // Loaded once into a local, so the null test and the dereference use the same pointer even if
    // another thread swaps it. A reference already handed out still names the old services, which
    // must outlive its users.
    ScriptingServices* installed = gInstalled.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : gWithoutManagedCode;
}
