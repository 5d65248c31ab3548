// MonoScriptCache: the record shared by every script asset and script component of one managed class: the
// class's classification, the script methods the engine calls found once by name, the native-message
// methods, and the class's script-field command cache. Caches are reference counted and registered with
// the scripting manager by class identifier, so that one class has one cache.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class Mutex;
class Object;
struct TransferCommandCache;

/// Classification of a script class. 0 and 1 are the usable kinds.
enum ScriptTypeCode : int32_t
{
    kMonoBehaviourClass = 0,
    kScriptableObjectClass = 1,
    kScriptTypeNotInitialized = -1,
    kScriptClassNotDerived = -2,
    kScriptClassNotFound = -3,
    /// Abstract classes, interfaces among them.
    kScriptClassAbstract = -4,
    kScriptClassInterface = -5,
    /// Generic definitions and their instantiations.
    kScriptClassGeneric = -6,
    kScriptMissing = -7,
};

/// Method slots of a cache: the script methods (0-27), then one slot per native message from
/// kFirstNativeMessageSlot on (message ID i in slot kFirstNativeMessageSlot + i).
enum ScriptMethodSlot : int32_t
{
    kScriptUpdate = 0,
    kScriptLateUpdate = 1,
    kScriptFixedUpdate = 2,
    kScriptAwake = 3,
    kScriptStart = 4,
    kScriptMain = 5,
    kScriptOnRenderObject = 6,
    kScriptOnEnable = 7,
    kScriptOnDisable = 8,
    kScriptOnDisableInternal = 9,
    kScriptCoroutineStart = 10,
    kScriptCoroutineMain = 11,
    kScriptOnRenderImage = 12,
    kScriptOnDrawGizmos = 13,
    kScriptOnGUI = 14,
    kScriptOnValidate = 15,
    kScriptOnSerializeNetworkView = 16,
    kScriptOnNetworkInstantiate = 17,
    kScriptOnDestroy = 18,
    kScriptOnAudioFilterRead = 19,
    kScriptOnDidApplyAnimationProperties = 20,
    kScriptOnStateEnter = 21,
    kScriptOnStateExit = 22,
    kScriptOnStateUpdate = 23,
    kScriptOnStateMove = 24,
    kScriptOnStateIK = 25,
    kScriptOnStateMachineEnter = 26,
    kScriptOnStateMachineExit = 27,
    kScriptMethodSlotCount = 28,
    kFirstNativeMessageSlot = kScriptMethodSlotCount,
};

/// Seed of the class-identifier hash.
constexpr uint32_t kScriptClassIdentifierSeed = 0xd00dd00d;
/// Identifier of the cache shared by every script whose class is missing.
constexpr const char* kClassNotFoundIdentifier = "ClassNotFound";

/// One cache per managed class; allocated under the script-manager label.
struct MonoScriptCache
{
    /// Starts at 1: the reference the scripting manager's registry owns. Changed only atomically.
    std::atomic<int32_t> refCount{1};
    /// The class; null for a missing class.
    ScriptingClassPtr klass = nullptr;
    /// kScriptMethodSlotCount script-method slots and one slot per native message; empty when the class
    /// failed validation. An empty slot is null.
    dynamic_array<ScriptingMethodPtr> methods{kMemDynamicArray};
    /// ScriptTypeCode.
    int32_t scriptType = kScriptTypeNotInitialized;
    /// MurmurHash2 of the class identifier with kScriptClassIdentifierSeed.
    uint32_t classIdentifierHash = 0;
    /// The class derives from QuarnEngine.StateMachineBehaviour.
    bool isStateMachineBehaviour = false;
    /// The class carries QuarnEngine.SharedBetweenAnimatorsAttribute.
    bool isSharedBetweenAnimators = false;
    /// The class's script-field transfer commands; built and published by the first script-field transfer.
    std::atomic<TransferCommandCache*> transferCommandCache{nullptr};
    /// The identifier text the hash was made from; the registry compares it, so that two classes whose
    /// hashes collide never share a cache.
    LabelledString classIdentifier;

    /// The method of a slot; null when empty or outside the slots.
    ScriptingMethodPtr GetMethod(int32_t slot) const
    {
        return slot >= 0 && size_t(slot) < methods.size() ? methods[size_t(slot)] : nullptr;
    }

    /// Adds a reference, then records the cache with the scripting manager unless a cache is recorded for
    /// its identifier already.
    void Retain();
    /// Drops a reference. When only the registry's own reference is left, the registration is removed and
    /// that reference dropped too; the cache is freed with the last reference.
    void Release();
};

/// Frees a command cache when its script cache goes; installed by the script-field transfer code, which is
/// the only maker of command caches.
using TransferCommandCacheDestroyer = void (*)(TransferCommandCache* cache);
void SetTransferCommandCacheDestroyer(TransferCommandCacheDestroyer destroyer);

/// "<image file name>:<namespace>:<nested name>", the nested name being the class name preceded by its
/// enclosing classes' nested names and "+"; "" for null.
std::string GetScriptClassIdentifier(ScriptingClassPtr klass);
/// MurmurHash2 of an identifier with kScriptClassIdentifierSeed.
uint32_t HashScriptClassIdentifier(const std::string& identifier);

/// Builds a new cache (reference count 1, not registered) for the class; see the method table
/// (ScriptMethodTable.h) for what is looked up. Bad signatures are logged with `errorContext`'s instance ID.
MonoScriptCache* CreateMonoScriptCache(ScriptingClassPtr klass, Object* errorContext);
/// The registered cache of the class (the "ClassNotFound" cache for null), else a new one. The caller
/// retains it; use AcquireMonoScriptCache where another thread may release caches meanwhile.
MonoScriptCache* GetOrCreateMonoScriptCache(ScriptingClassPtr klass, Object* errorContext);
/// GetOrCreateMonoScriptCache and Retain as one step: the look-up and the publication of a new cache with its
/// reference happen under the registry lock (so the cache cannot be freed in between and one class gets one
/// cache), the building of a new cache outside it. Any thread.
MonoScriptCache* AcquireMonoScriptCache(ScriptingClassPtr klass, Object* errorContext);
/// The lock of the script-cache registry (recursive). Every registry change and every reference change that
/// may reach the registry holds it; the main thread and the loading thread both bind scripts.
Mutex& GetScriptCacheRegistryMutex();

/// True for the usable script types (0 and 1).
bool IsValidScriptType(int32_t scriptType);
/// The message that says why a class of that type cannot be used; "Unknown" stands in for an empty name.
std::string GetScriptTypeMessage(int32_t scriptType, const char* className);
