// MonoScriptCache: the class identifier and its hash, the validation of a script class, the method and
// native-message slots filled once per class, the shared registration and the reference counting.
#include "Runtime/Scripting/Core/MonoScriptCache.h"

#include <cstring>
#include <map>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/MurmurHash.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptMethodTable.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingManager.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"

namespace
{
// Guards the registry and the count changes made in Retain and Release. AcquireMonoScriptCache
// calls Retain while it already holds this lock, so the mutex has to be recursive.
Mutex gRegistryMutex;
TransferCommandCacheDestroyer gCommandCacheDestroyer = nullptr;

/// Type attribute bit of abstract classes (interfaces carry it too).
constexpr uint32_t kAbstractClassFlag = 0x80;

// Orders names by their text. The default order of const char* keys compares addresses, and a
// look-up with a name from the method table would then miss the runtime's own copy of that name.
struct MethodNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
using MethodNameMap = std::map<const char*, ScriptingMethodPtr, MethodNameLess,
                               stl_allocator<std::pair<const char* const, ScriptingMethodPtr>, kMemTempAlloc>>;

/// The class's own name preceded by its enclosing classes' names and "+".
std::string NestedClassName(ScriptingClassPtr klass)
{
    std::string name = GetScriptingClassName(klass);
    // Each turn puts one enclosing class in front: for C inside B inside A the name grows from "C"
    // to "B+C" to "A+B+C".
    for (ScriptingClassPtr outer = GetScriptingDeclaringClass(klass); outer != nullptr;
         outer = GetScriptingDeclaringClass(outer))
        name = std::string(GetScriptingClassName(outer)) + "+" + name;
    return name;
}

/// The instance methods of the class and its bases up to and including QuarnEngine.Object (or the root),
/// most derived class first, each class's methods in the runtime's order.
void GatherInstanceMethods(ScriptingClassPtr klass, ScriptingClassPtr engineObject, dynamic_array<ScriptingMethodPtr>& result)
{
    dynamic_array<ScriptingMethodPtr> own(kMemTempAlloc);
    for (ScriptingClassPtr current = klass; current != nullptr; current = GetScriptingParentClass(current))
    {
        own.clear();
        GetScriptingClassMethods(current, own);
        for (ScriptingMethodPtr method : own)
            if (IsScriptingMethodInstance(method))
                result.push_back(method);
        // Tested after the gathering, so that engineObject's own methods are still taken. A null
        // engineObject never matches here.
        if (current == engineObject)
            break;
    }
}

/// Method by name; of several with one name the first gathered (the most derived) is kept.
void BuildMethodNameMap(const dynamic_array<ScriptingMethodPtr>& methods, MethodNameMap& map)
{
    // Runs backwards so that an earlier entry overwrites a later one: with Derived.Update at 0 and
    // Base.Update at 5, index 5 is stored first and index 0 replaces it. The keys are the
    // runtime's name pointers, not copies, so the names have to outlive the map.
    for (size_t i = methods.size(); i-- > 0;)
        map[GetScriptingMethodName(methods[i])] = methods[i];
}

ScriptingMethodPtr FindByName(const MethodNameMap& map, const char* name)
{
    const auto found = map.find(name);
    return found != map.end() ? found->second : nullptr;
}

ScriptingClassPtr ParameterClass(ScriptingMethodPtr method, int32_t index)
{
    return GetScriptingClassFromType(GetScriptingMethodParamType(method, index));
}

// The first test that matches decides, so the order picks the reported reason: an abstract generic
// class counts as abstract, and a generic class derived from MonoBehaviour as generic, never as
// usable. The base classes may be null; such a base matches nothing, and with both null a
// concrete, non-generic class ends as kScriptClassNotDerived.
int32_t ValidateScriptClass(ScriptingClassPtr klass, const CommonScriptingClasses& common)
{
    if (klass == nullptr)
        return kScriptMissing;
    if ((GetScriptingClassFlags(klass) & kAbstractClassFlag) != 0)
        return kScriptClassAbstract;
    if (IsScriptingClassGenericDefinition(klass) || IsScriptingClassGenericInstance(klass))
        return kScriptClassGeneric;
    if (common.monoBehaviour != nullptr && IsScriptingClassSubclassOf(klass, common.monoBehaviour))
        return kMonoBehaviourClass;
    if (common.scriptableObject != nullptr && IsScriptingClassSubclassOf(klass, common.scriptableObject))
        return kScriptableObjectClass;
    return kScriptClassNotDerived;
}

/// Fills the script-method slots 0 to 27 from the method table.
void FillScriptMethodSlots(MonoScriptCache& cache, const MethodNameMap& map, const CoreScriptingClasses& core,
                           Object* errorContext)
{
    const std::string className = GetScriptingClassName(cache.klass);
    for (int32_t slot = 0; slot < kScriptMethodSlotCount; ++slot)
    {
        const ScriptMethodEntry* entry = GetScriptMethodEntry(slot);
        if (entry == nullptr || entry->name == nullptr)
            continue;
        ScriptingMethodPtr method = FindByName(map, entry->name);
        if (method == nullptr)
            continue;
        // A checker takes over the whole decision: its result is stored as it is, and the
        // parameter and coroutine tests below are not reached.
        if (entry->checker != nullptr)
        {
            cache.methods[size_t(slot)] = entry->checker(method, cache.klass, errorContext);
            continue;
        }
        if (GetScriptingMethodParamCount(method) != 0)
        {
            LogScriptSignatureError(
                ("Script error (" + className + "): " + entry->name + "() can not take parameters.").c_str(), errorContext);
            continue;
        }
        // Only a return type that is exactly the iEnumerator class counts as a coroutine. When
        // that class is null, nothing does, and the method is stored like an ordinary one.
        const bool isCoroutine = core.iEnumerator != nullptr &&
                                 GetScriptingClassFromType(GetScriptingMethodReturnType(method)) == core.iEnumerator;
        if (isCoroutine)
        {
            // A coroutine Start or Main is no error, so these two slots stay empty without a
            // message; slots 10 and 11 are the ones that may hold it. In the other slots without a
            // checker, such as Update, a coroutine is logged and dropped.
            if (slot == kScriptStart || slot == kScriptMain)
                continue;
            if (slot != kScriptCoroutineStart && slot != kScriptCoroutineMain)
            {
                LogScriptSignatureError(
                    ("Script error (" + className + "): " + entry->name + "() can not be a coroutine.").c_str(),
                    errorContext);
                continue;
            }
        }
        cache.methods[size_t(slot)] = method;
    }
}

/// Whether a one-parameter method may receive the message.
bool AcceptsMessageParameter(const MessageDescriptor& message, ScriptingClassPtr parameter, const ScriptingManager* manager)
{
    if (manager == nullptr)
        return false;
    const CoreScriptingClasses& core = manager->GetCoreScriptingClasses();
    if (message.parameterClassName != nullptr && parameter != nullptr &&
        parameter == FindScriptingClassInImage(core.engineImage, "QuarnEngine", message.parameterClassName))
        return true;
    if (parameter != nullptr && parameter == core.systemObject)
        return true;
    const ClassIDType kind = message.parameterKind;
    const ClassIDType parameterID = manager->GetClassIDForScriptingClass(parameter);
    // Kinds from kMessageKindInt up must match exactly. Lower kinds are native class IDs, and
    // there the parameter's class may be narrower than the message's: for a Component kind, a
    // parameter of a class derived from Component passes. An ID of -1 is turned down before the
    // derivation look-up.
    if (kind >= kMessageKindInt)
        return parameterID == kind;
    return parameterID != -1 && parameterID < kMessageKindInt && Object::FindClassInfo(kind) != nullptr &&
           IsDerivedFromClassID(parameterID, kind);
}

/// Fills slot kFirstNativeMessageSlot + i for every script-visible native message i the class answers.
void FillNativeMessageSlots(MonoScriptCache& cache, const MethodNameMap& map, const MessageHandlerTable& table,
                            Object* errorContext)
{
    const ScriptingManager* manager = GetScriptingManagerPtr();
    // Message 3 lands in slot 28 + 3 = 31. A message that is skipped or rejected still keeps its
    // slot, left null, so slot numbers stay in step with message IDs.
    for (int32_t id = 0; id < table.GetMessageCount(); ++id)
    {
        const MessageDescriptor* message = table.GetDescriptor(id);
        if (message == nullptr || (message->options & kMessageScriptVisible) == 0)
            continue;
        ScriptingMethodPtr method = FindByName(map, message->name);
        if (method == nullptr)
            continue;
        const std::string header = std::string("Script error: ") + message->name + "\n";
        const char* const fix = "The message will be ignored.";
        const int32_t parameterCount = GetScriptingMethodParamCount(method);
        if (parameterCount >= 2)
        {
            LogScriptSignatureError((header + "The message must have 0 or 1 parameters.\n" + fix).c_str(), errorContext);
            continue;
        }
        // A method without parameters skips this block and is accepted for a message of any kind,
        // including one that carries a value.
        if (parameterCount == 1)
        {
            if (message->parameterKind == kMessageKindNone)
            {
                LogScriptSignatureError((header + "The message may not have any parameters.\n" + fix).c_str(),
                                        errorContext);
                continue;
            }
            // Any managed object is accepted here; its class is tested when the message is delivered.
            if (!AcceptsMessageParameter(*message, ParameterClass(method, 0), manager) &&
                message->parameterKind != kMessageKindScriptObject)
            {
                // Picks the type name for the log text. A native class ID is turned into its name,
                // other kinds use the descriptor's class name, and a null name becomes "" because
                // a std::string must not be built from null.
                const bool nativeClass = message->parameterKind < kMessageKindInt;
                const std::string expected = nativeClass ? Object::ClassIDToClassName(message->parameterKind)
                                             : message->parameterClassName != nullptr ? message->parameterClassName
                                                                                      : "";
                LogScriptSignatureError(
                    (header + "This message parameter has to be of type: " + expected + "\n" + fix).c_str(), errorContext);
                continue;
            }
        }
        cache.methods[size_t(kFirstNativeMessageSlot + id)] = method;
    }
}

// Frees the cache without looking at its count or the registry. The caller must have unregistered
// it, or never registered it, since the registry would otherwise keep a dangling pointer.
void DestroyMonoScriptCache(MonoScriptCache* cache)
{
    if (TransferCommandCache* commands = cache->transferCommandCache.exchange(nullptr))
        if (gCommandCacheDestroyer != nullptr)
            gCommandCacheDestroyer(commands);
    QuarnDelete(cache, kMemScriptManager);
}
} // namespace

Mutex& GetScriptCacheRegistryMutex()
{
    return gRegistryMutex;
}

void SetTransferCommandCacheDestroyer(TransferCommandCacheDestroyer destroyer)
{
    gCommandCacheDestroyer = destroyer;
}

// The first Retain takes a new cache from 1 to 2 and enters it in the registry. Count and
// registration change under one lock, so a Release on another thread cannot run between the two
// steps.
void MonoScriptCache::Retain()
{
    AutoLock lock(gRegistryMutex);
    refCount.fetch_add(1);
    if (ScriptingManager* manager = GetScriptingManagerPtr())
        manager->RegisterScriptCache(this);
}

// With two holders the count is 3. The first Release leaves 2 and does no more; the second leaves
// 1, unregisters the cache, drops the count to 0 and frees it. A cache that was never retained
// goes straight from 1 to 0 and skips the unregistering.
void MonoScriptCache::Release()
{
    // Kept in a local because the member may not be read once the lock is gone: another thread's
    // Release may have freed the cache by then.
    int32_t remaining;
    {
        AutoLock lock(gRegistryMutex);
        remaining = refCount.fetch_sub(1) - 1;
        // The one reference left is the one the cache was created with, which the registry holds: the last
        // holder is gone, so the registration goes and that reference with it.
        if (remaining == 1)
        {
            if (ScriptingManager* manager = GetScriptingManagerPtr())
                manager->UnregisterScriptCache(this);
            remaining = refCount.fetch_sub(1) - 1;
        }
    }
    // Runs after the lock is let go, so the command cache destroyer is not called under it.
    // Nothing may touch the members after this call.
    if (remaining == 0)
        DestroyMonoScriptCache(this);
}

std::string GetScriptClassIdentifier(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return std::string();
    const LabelledString imageName = StripFileExtension(GetScriptingClassImageName(klass));
    // Class Door in namespace Level of image Game.dll gives "Game:Level:Door"; with an empty
    // namespace both colons stay, as in "Game::Door".
    return std::string(imageName) + ":" + GetScriptingClassNamespace(klass) + ":" + NestedClassName(klass);
}

// Creation and look-up both hash through here. If one of them used another seed or length,
// registered caches would no longer be found.
uint32_t HashScriptClassIdentifier(const std::string& identifier)
{
    return MurmurHash2(identifier.data(), identifier.size(), kScriptClassIdentifierSeed);
}

// A null or unusable class still yields a cache, with its identifier and scriptType but no method
// slots. The identifier is set before the validation, so such a cache can be registered and found
// like any other.
MonoScriptCache* CreateMonoScriptCache(ScriptingClassPtr klass, Object* errorContext)
{
    MonoScriptCache* cache = QUARN_NEW(MonoScriptCache, kMemScriptManager)();
    const std::string identifier = klass != nullptr ? GetScriptClassIdentifier(klass) : kClassNotFoundIdentifier;
    cache->klass = klass;
    cache->classIdentifier.assign(identifier);
    cache->classIdentifierHash = HashScriptClassIdentifier(identifier);

    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    cache->scriptType = ValidateScriptClass(klass, common);
    if (!IsValidScriptType(cache->scriptType))
        return cache;

    const MessageHandlerTable* table = GetMessageHandlerTable();
    const int32_t messageCount = table != nullptr ? table->GetMessageCount() : 0;
    if (!cache->methods.resize_uninitialized(size_t(kFirstNativeMessageSlot + messageCount)))
        return cache;
    // The resize leaves the slots uninitialised, and the fill functions write only the slots they
    // accept. Without this fill, GetMethod would hand out garbage for absent or rejected methods.
    std::fill(cache->methods.begin(), cache->methods.end(), nullptr);

    static const CoreScriptingClasses kNoCoreClasses;
    const ScriptingManager* manager = GetScriptingManagerPtr();
    const CoreScriptingClasses& core = manager != nullptr ? manager->GetCoreScriptingClasses() : kNoCoreClasses;

    dynamic_array<ScriptingMethodPtr> gathered(kMemTempAlloc);
    GatherInstanceMethods(klass, common.object, gathered);
    {
        MethodNameMap byName;
        BuildMethodNameMap(gathered, byName);
        FillScriptMethodSlots(*cache, byName, core, errorContext);
        if (table != nullptr)
            FillNativeMessageSlots(*cache, byName, *table, errorContext);
    }

    if (RPCAttributeCallback callback = GetRPCAttributeCallback(); callback != nullptr && common.rpc != nullptr)
    {
        // Goes over the gathered list and not the name map, so a base method hidden by a derived
        // one of the same name is reported too, after the derived one.
        for (ScriptingMethodPtr method : gathered)
            if (ScriptingMethodHasAttribute(method, common.rpc))
                callback(GetScriptingMethodName(method), method);
    }

    cache->isStateMachineBehaviour =
        common.stateMachineBehaviour != nullptr && IsScriptingClassSubclassOf(klass, common.stateMachineBehaviour);
    cache->isSharedBetweenAnimators = common.sharedBetweenAnimatorsAttribute != nullptr &&
                                      ScriptingClassHasAttribute(klass, common.sharedBetweenAnimatorsAttribute);
    return cache;
}

namespace
{
/// The registered cache of the class; null when none (or no manager). Registry lock held.
MonoScriptCache* FindRegistered(const std::string& identifier)
{
    // Without a manager there is no registry to search, so each request then builds a new cache.
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->FindScriptCache(HashScriptClassIdentifier(identifier), identifier.c_str()) : nullptr;
}
} // namespace

// Adds no reference. A new cache comes back with only its creation reference and enters the
// registry at its first Retain.
MonoScriptCache* GetOrCreateMonoScriptCache(ScriptingClassPtr klass, Object* errorContext)
{
    const std::string identifier = klass != nullptr ? GetScriptClassIdentifier(klass) : kClassNotFoundIdentifier;
    {
        AutoLock lock(gRegistryMutex);
        if (MonoScriptCache* found = FindRegistered(identifier))
            return found;
    }
    // Built without the lock: building logs signature errors and may call managed code.
    return CreateMonoScriptCache(klass, errorContext);
}

MonoScriptCache* AcquireMonoScriptCache(ScriptingClassPtr klass, Object* errorContext)
{
    // Used for both look-ups. CreateMonoScriptCache derives the same text from the class, so the
    // new cache is registered under the identifier searched for here.
    const std::string identifier = klass != nullptr ? GetScriptClassIdentifier(klass) : kClassNotFoundIdentifier;
    {
        AutoLock lock(gRegistryMutex);
        if (MonoScriptCache* found = FindRegistered(identifier))
        {
            found->Retain();
            return found;
        }
    }
    // Built without the lock (it logs and may call managed code), published under it: when another thread
    // registered a cache of the class meanwhile, that one is taken and this one dropped.
    MonoScriptCache* made = CreateMonoScriptCache(klass, errorContext);
    AutoLock lock(gRegistryMutex);
    if (MonoScriptCache* found = FindRegistered(identifier))
    {
        found->Retain();
        // This cache was never registered and no other thread has its pointer, so it is destroyed
        // directly. Its build has already logged its errors and run the RPC callback, so both can
        // happen more than once for a class.
        DestroyMonoScriptCache(made);
        return found;
    }
    // Registers the cache while the lock from the second look-up is still held, so no other thread
    // can register one for the same class in between.
    made->Retain();
    return made;
}

bool IsValidScriptType(int32_t scriptType)
{
    return scriptType == kMonoBehaviourClass || scriptType == kScriptableObjectClass;
}

std::string GetScriptTypeMessage(int32_t scriptType, const char* className)
{
    const std::string name = className != nullptr && className[0] != '\0' ? className : "Unknown";
    switch (scriptType)
    {
    case kScriptMissing:
        return "The referenced script on this Behaviour is missing!";
    case kScriptClassGeneric:
        return "The class named '" + name + "' is generic. Generic MonoBehaviours are not supported!";
    case kScriptClassInterface:
        return "The class named '" + name + "' is an interface. The script can't be an interface!";
    case kScriptClassAbstract:
        return "The class named '" + name + "' is abstract. The script class can't be abstract!";
    case kScriptClassNotFound:
        return "The class named '" + name + "' does not exist!";
    case kScriptClassNotDerived:
        return "The class named '" + name + "' is not derived from MonoBehaviour or ScriptableObject!";
    case kScriptTypeNotInitialized:
        return "The class named '" + name + "' is not yet initialized!";
    default:
        // The usable types 0 and 1 end here, as does a code not listed above: they have no
        // message.
        return std::string();
    }
}
