// Object: the base class of every engine object, with its identity, flag word, managed wrapper link,
// event listeners, and the static registry, class-registry and deletion entry points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ObjectFlags.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"

class StreamBinaryWriter;
class StreamBinaryReader;
class ReferenceRemapper;
class TypeTreeBuilder;
class SwappedStreamBinaryReader;
class TolerantBinaryReader;
struct ClassInfo;
struct EventListenerNode;

/// Declares, inside a class derived from Object, the overrides of the six transfer entry points that
/// its source defines (most by QUARN_DEFINE_OBJECT_TRANSFERS, ObjectTransfers.h).
#define QUARN_DECLARE_OBJECT_TRANSFERS                                                                           \
    void TransferWrite(StreamBinaryWriter& writer) override;                                                     \
    void TransferRead(StreamBinaryReader& reader) override;                                                      \
    void TransferRemapReferences(ReferenceRemapper& remapper) override;                                          \
    void TransferTypeTree(TypeTreeBuilder& builder) override;                                                    \
    void TransferSwappedRead(SwappedStreamBinaryReader& reader) override;                                        \
    void TransferTolerantRead(TolerantBinaryReader& reader) override;

/// Listener of object events: (user data, object, event code).
using ObjectEventCallback = void (*)(void* userData, class Object* object, int32_t eventCode);
/// Factory of a registered class: a new constructed object without an ID, or null.
using ObjectFactory = Object* (*)(MemoryLabel label, ObjectCreationMode mode);

/// Event codes sent to object listeners.
enum ObjectEventCode : int32_t
{
    kObjectEventBecameVisible = 0,
    kObjectEventBecameInvisible = 1,
    kObjectEventWillDelete = 2,
    kObjectEventAnimatorBindingsCleared = 3,
};

/// Awake modes passed to AwakeAfterLoad by run-time creation and activation.
enum : int32_t
{
    kAwakeCreatedAtRuntime = 4,
    kAwakeActivated = 8,
};

class Object
{
public:
    static constexpr ClassIDType kClassID = 0;
    static constexpr const char* kClassName = "Object";
    static constexpr bool kIsAbstract = true;

    /// Stores the label in the flag word; the object has no ID until it is entered into the registry.
    Object(MemoryLabel label, ObjectCreationMode mode);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Virtual operations, in slot order.
    virtual ~Object();
    /// Releases shared and device resources before the destructor runs; called by deletion.
    virtual void ReleaseBeforeDestroy() {}
    virtual void AwakeAfterLoad(int32_t mode) {}
    /// Post-read work that may run on the loading thread.
    virtual void AwakeOnLoadingThread() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetFromContext() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) {}
    /// True makes the unused-asset collector skip this object's references.
    virtual bool SkipsGarbageReferenceScan() const { return false; }
    /// Stores the low 6 bits of `flags` as the hide flags.
    virtual void SetHideFlags(uint32_t flags);
    virtual int64_t GetMemoryUsage() const { return 0; }
    virtual ClassIDType GetDynamicClassID() const { return kClassID; }
    /// Attaches a managed wrapper (pinning it with a handle) or, with null, releases the one attached.
    virtual void SetScriptingWrapper(ScriptingObjectPtr wrapper);
    virtual bool IsScriptComponent() const { return false; }
    virtual void TransferWrite(StreamBinaryWriter& writer) {}
    virtual void TransferRead(StreamBinaryReader& reader) {}
    virtual void TransferRemapReferences(ReferenceRemapper& remapper) {}
    virtual void TransferTypeTree(TypeTreeBuilder& builder) {}
    virtual void TransferSwappedRead(SwappedStreamBinaryReader& reader) {}
    virtual void TransferTolerantRead(TolerantBinaryReader& reader) {}
    virtual void ReservedHook() {}

    // Fields.
    InstanceID GetInstanceID() const { return m_InstanceID; }
    ObjectFlagWord GetFlagWord() const { return m_Flags; }
    /// ClassID recorded in the flag word when the object received its ID.
    ClassIDType GetClassID() const { return ObjectFlags::GetClassID(m_Flags); }
    MemoryLabel GetMemoryLabel() const { return ObjectFlags::GetMemoryLabel(m_Flags); }
    uint32_t GetHideFlags() const { return ObjectFlags::GetHideFlags(m_Flags); }
    bool IsPersistent() const { return (m_Flags & ObjectFlags::kPersistentBit) != 0; }
    /// Read without the instance-ID map lock: published with release, read with acquire.
    ScriptingObjectPtr GetScriptingWrapper() const { return __atomic_load_n(&m_ScriptingWrapper, __ATOMIC_ACQUIRE); }
    uint32_t GetScriptingGCHandle() const { return static_cast<uint32_t>(m_GCHandle); }

    // Instance-ID registry.
    /// Gives the object the next runtime ID and its ClassID bits and enters it into the map (locks).
    static Object* AssignNewInstanceID(Object* object);
    /// Lowers the runtime ID counter by 2 and returns it; takes no lock.
    static InstanceID NextRuntimeInstanceID();
    /// Lowers the runtime counter to -10000 unless it already passed it; called when the persistent
    /// manager reserves its instance-ID ranges.
    static void ReserveRuntimeInstanceIDRange();
    /// Enters (ID, object) into the map; the caller holds the map lock. False for a null object, an ID the
    /// map cannot hold, or an ID already held by another object.
    static bool InsertIntoInstanceIDMap(Object* object);
    /// InsertIntoInstanceIDMap under the map lock.
    static bool InsertIntoInstanceIDMapLocking(Object* object);
    /// Writes the ClassID bits from GetDynamicClassID, then InsertIntoInstanceIDMapLocking.
    static bool InsertIntoInstanceIDMapWithClassID(Object* object);
    static void SetIsPersistent(Object* object, bool persistent);
    static MemoryLabel GetMemoryLabel(const Object* object);
    /// Replaces by 0 every ID of the array present in the map; the caller holds the map lock.
    static void ClearLoadedInstanceIDs(InstanceID* ids, size_t count);
    /// True when the map holds the ID, else whether the persistent manager could load it.
    static bool IsObjectAvailable(InstanceID id);
    /// The ordinary resolution: map look-up, else a persistent load; 0 and unknown IDs give null.
    static Object* IDToPointer(InstanceID id);
    /// Map look-up only; never loads.
    static Object* FindInstanceIDInMap(InstanceID id);
    static Object* IDToPointerForLoad(InstanceID id, bool onLoadingThread);
    /// Options bit 0: locked look-up, else an object being loaded on the loading thread; never loads.
    static Object* IDToPointerThreadSafe(InstanceID id, uint32_t options);
    /// Appends every live object whose class derives from `classID`; `sort` orders by ascending ID.
    static void FindObjectsOfClass(ClassIDType classID, dynamic_array<Object*>& result, bool sort);
    static void FindInstanceIDsOfClass(ClassIDType classID, dynamic_array<InstanceID>& result, bool sort);

    // Deletion.
    /// Detaches a persistent object from its file, then runs the deletion core; null is ignored.
    static void DeleteObject(Object* object);
    /// Detaches the ID from its file without recording it as destroyed and deletes the mapped object.
    static void DeleteObjectWithID(InstanceID id);
    /// Destructor and free only, for an object already removed from the registry.
    static void DestroyDetached(Object* object);
    /// The deletion core without its last step (destructor and free): listeners, map entry, release,
    /// instance ID and managed wrapper. The caller holds the map lock and later hands the object to
    /// DestroyDetached (batch deletion does so on its own thread).
    static void UnregisterDeletedObject(Object* object);

    // Event listeners.
    static bool AddEventListener(Object* object, ObjectEventCallback callback, void* userData);
    static void RemoveEventListener(Object* object, ObjectEventCallback callback, void* userData);
    static bool HasEventListener(const Object* object, ObjectEventCallback callback, void* userData);
    /// Calls every listener front to back; a listener may remove itself.
    static void NotifyEventListeners(Object* object, int32_t eventCode);

    // Class registry.
    /// Registers a class once; a repeated ClassID is silently ignored.
    static void RegisterClass(ClassIDType classID, ClassIDType baseClassID, const char* name, int32_t size,
                              ObjectFactory factory, bool isAbstract);
    /// Runs every registration record in ascending ClassID order and builds the derivation matrix.
    static void InitializeAllClasses();
    static void CallClassInitializeCallbacks();
    static void CallClassGraphicsCallbacks();
    /// Runs the clean-up callbacks, then frees the registration records.
    static void CallClassCleanupCallbacks();
    static const ClassInfo* FindClassInfo(ClassIDType classID);
    /// The registered name, or "" when unknown.
    static const char* ClassIDToClassName(ClassIDType classID);
    /// The ClassID of a registered name, or -1.
    static ClassIDType ClassNameToClassID(const char* name);
    static ClassIDType ClassNameToClassID(std::string_view name);
    /// Name of the object's dynamic class, or "".
    static const char* GetClassName(const Object* object);
    /// The base class's ClassID; 0 without a base or when not registered.
    static ClassIDType GetSuperClassID(ClassIDType classID);
    /// Appends, ascending, every registered class deriving from `baseClassID` (itself included).
    static void FindDerivedClassIDs(ClassIDType baseClassID, dynamic_array<ClassIDType>& result, bool excludeAbstract);
    /// Produces an object of a class (see the creation modes); null for unknown or abstract classes.
    static Object* Produce(ClassIDType classID, InstanceID instanceID, MemoryLabel label, ObjectCreationMode mode);

private:
    /// Notifies and frees the listeners, unmaps, releases, unlinks the wrapper and frees the object; the
    /// caller holds the map lock.
    static void DeleteObjectCore(Object* object);
    static void FreeEventListeners(Object* object);

    InstanceID m_InstanceID;
    ObjectFlagWord m_Flags;
    EventListenerNode* m_EventListeners;
    uintptr_t m_GCHandle;
    ScriptingObjectPtr m_ScriptingWrapper;
};

/// Map mutex of the instance-ID registry (recursive).
void LockInstanceIDMap();
void UnlockInstanceIDMap();

/// Derivation test: true when `derived` is `base` or derives from it. Valid once the classes are initialized.
bool IsDerivedFromClassID(ClassIDType derived, ClassIDType base);

/// Asks the persistent manager to produce the object of a positive ID; null for 0 and below.
Object* ReadPersistentObject(InstanceID id);

/// Always true: the engine always runs in play mode.
bool IsInPlayMode();
