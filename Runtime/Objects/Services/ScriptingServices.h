// ScriptingServices: what the object model asks of the scripting layer. The GC handles that keep managed
// wrappers alive, the managed classes of script components (MonoBehaviour, ClassID 114) and their scripts,
// and the managed side of adding, cloning, unloading and collecting them. The scripting layer installs its
// answers when its runtime starts; until then these defaults answer for a world without managed code: no
// handles, no classes, no scripts, nothing to scan.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class MonoScript;
class Object;
struct ComponentAddEntry;
struct ScriptingLivenessState;

namespace Quarn
{
class GameObject;
} // namespace Quarn

class ScriptingServices
{
public:
    virtual ~ScriptingServices() = default;

    // Managed wrappers of native objects.

    /// A pinned handle that keeps `wrapper` alive; 0 when none can be made.
    virtual ScriptingGCHandle NewGCHandle(ScriptingObjectPtr wrapper);
    virtual void FreeGCHandle(ScriptingGCHandle handle);
    /// Clears the native pointer a managed engine object keeps of its twin.
    /// Sets the wrapper's instance ID field to 0 (a deleted object's handle then equals null). Default: nothing.
    virtual void ClearWrapperInstanceID(ScriptingObjectPtr wrapper);
    virtual void ClearWrapperNativePointer(ScriptingObjectPtr wrapper);
    /// The instance ID a managed engine object stores; 0 for null.
    virtual InstanceID GetInstanceIDFromWrapper(ScriptingObjectPtr wrapper);
    /// The managed object of a native object, made when it has none; null when none can be made.
    virtual ScriptingObjectPtr GetOrCreateWrapper(Object& object);

    // Managed classes and scripts.

    /// True when `klass` is `base` or derives from it.
    virtual bool IsClassSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base);
    /// The managed engine class of a native class (its nearest base's when it has none of its own).
    virtual ScriptingClassPtr GetManagedClassForClassID(ClassIDType classID);
    virtual MonoScript* FindScriptForClass(ScriptingClassPtr klass);
    virtual MonoScript* FindScriptForClassName(const char* name);
    /// The class a script compiles to; null without one.
    virtual ScriptingClassPtr GetScriptClass(const MonoScript& script);
    /// The instance field `name` of `klass` or a base whose type is a class of engine objects mapped to a
    /// native class other than the root and script components: its byte offset inside an instance and that
    /// class. False for any other field or none.
    virtual bool FindObjectReferenceField(ScriptingClassPtr klass, const char* name, int32_t& offset,
                                          ClassIDType& classID);
    /// Namespace, "." and class name of a script asset (the name alone in the global namespace); "" for an
    /// object that is not a script asset.
    virtual std::string GetScriptFullClassName(const Object& script);

    // Script components: every call takes any object and answers as for a native one (null, empty, false)
    // unless it is a script component.

    /// True for a script component.
    virtual bool IsScriptComponent(const Object& object);
    /// The class the script component runs.
    virtual ScriptingClassPtr GetBehaviourScriptClass(const Object& behaviour);
    /// Its class name, and the name with its namespace.
    virtual std::string GetBehaviourScriptClassName(const Object& behaviour);
    virtual std::string GetBehaviourScriptFullClassName(const Object& behaviour);
    /// The instance ID of its script asset.
    virtual InstanceID GetBehaviourScriptInstanceID(const Object& behaviour);
    /// The data of its managed script instance: the instance's start and its class's instance size. False
    /// when it has no instance.
    virtual bool GetBehaviourScriptInstanceRange(const Object& behaviour, const void*& begin, int32_t& size);
    /// True while it runs its destroy-time callbacks.
    virtual bool IsBehaviourBeingDestroyed(const Object& behaviour);
    /// Gives a newly added script component its script, or without one its class. Script code run meanwhile
    /// may destroy the component: the caller checks its ID afterwards.
    virtual void BindBehaviourScript(Object& behaviour, MonoScript* script, ScriptingClassPtr klass);
    /// Gives a clone the script of its source before the source's fields are copied into it.
    virtual void CopyBehaviourScript(Object& clone, const Object& source);
    /// Tells the script component its asset is being unloaded; false when its managed instance is gone.
    virtual bool NotifyBehaviourUnload(Object& behaviour);
    /// Managed objects the component holds besides its instance (kept alive by the component).
    virtual int32_t GetExtraScriptReferenceCount(const Object& behaviour);
    virtual ScriptingObjectPtr GetExtraScriptReference(const Object& behaviour, int32_t index);

    // Adding script components.

    /// The script-class part of the add-component rules for a script component of `scriptClass` accepted
    /// so far: the script's compile state, single inclusion, and the components its class requires (added
    /// to `toAdd` and `pending` through CollectComponentsToAdd). False with `error` set refuses the request.
    virtual bool CollectScriptComponentsToAdd(Quarn::GameObject& gameObject, ScriptingClassPtr scriptClass,
                                              dynamic_array<ComponentAddEntry>& toAdd,
                                              dynamic_array<ComponentAddEntry>& pending, std::string* error);

    // The unused-asset collector's scan of the managed heap.

    /// Starts a scan that reports every reachable managed engine object, in groups, to `report`; null when
    /// there is nothing to scan.
    virtual ScriptingLivenessState* BeginLivenessScan(int32_t maximumObjectCount,
                                                      void (*report)(ScriptingObjectPtr* objects, int32_t count,
                                                                     void* userData),
                                                      void* userData);
    virtual void ScanFromStatics(ScriptingLivenessState* scan);
    virtual void ScanFromRoot(ScriptingObjectPtr root, ScriptingLivenessState* scan);
    virtual void EndLivenessScan(ScriptingLivenessState* scan);
};

/// Installs the scripting layer's answers; null brings back the defaults. The caller keeps ownership.
void SetScriptingServices(ScriptingServices* services);
/// The installed answers, or the defaults.
ScriptingServices& GetScriptingServices();
