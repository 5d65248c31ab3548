// ScriptingManager: the global manager of the scripting bridge (its concrete class is MonoManager): the
// registry of script assets, the core-library classes, the table that maps native class IDs to managed
// classes and back, and the registry of per-class script caches.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"

class MonoScript;
struct MonoScriptCache;

/// Pseudo class IDs of managed types without a native class (message parameter types use them).
enum ScriptingPseudoClassID : ClassIDType
{
    kInt32PseudoClassID = 100000,
    kBooleanPseudoClassID = 100001,
    kSinglePseudoClassID = 100002,
    /// Any managed object; never in the class-ID pairs.
    kAnyObjectPseudoClassID = 100003,
    kCollisionPseudoClassID = 100004,
    kCollision2DPseudoClassID = 100007,
};

/// One entry of the class-ID pairs.
struct ScriptingClassIDPair
{
    ScriptingClassPtr klass;
    ClassIDType classID;
};

class ScriptingManager : public GlobalGameManager
{
public:
    using ScriptSet = std::set<PPtr<MonoScript>, std::less<PPtr<MonoScript>>, stl_allocator<PPtr<MonoScript>, kMemScriptManager>>;
    /// Caches by class-identifier hash; caches whose hashes collide share a key and differ by identifier.
    using ScriptCacheMap = std::multimap<uint32_t, MonoScriptCache*, std::less<uint32_t>,
                                         stl_allocator<std::pair<const uint32_t, MonoScriptCache*>, kMemScriptManager>>;

    ScriptingManager(MemoryLabel label, ObjectCreationMode mode);
    /// Drops the registry's own reference of every registered cache (caches still held elsewhere live on).
    ~ScriptingManager() override;

    // Class maps.
    /// The managed class of a native class ID (its own, else its nearest base's); null outside the table.
    ScriptingClassPtr ClassForClassID(ClassIDType classID) const;
    /// The same query under the name the object model uses.
    ScriptingClassPtr GetManagedClassForClassID(ClassIDType classID) const { return ClassForClassID(classID); }
    /// The class ID (or pseudo class ID) a managed class was mapped to; -1 when absent.
    ClassIDType GetClassIDForScriptingClass(ScriptingClassPtr klass) const;
    /// A new instance of the class without constructor; null for a null class.
    ScriptingObjectPtr CreateScriptingObject(ScriptingClassPtr klass) const;
    /// Appends a pair unless the class is null; the next map build sorts the pairs.
    void AddClassIDPair(ClassIDType classID, ScriptingClassPtr klass);
    /// Rebuilds the class table and the class-ID pairs from the registered native classes.
    virtual void MapNativeClassesToScriptingClasses();
    const dynamic_array<ScriptingClassIDPair>& GetClassIDPairs() const { return m_ClassIDPairs; }
    size_t GetClassTableSize() const { return m_ClassTable.size(); }

    const CoreScriptingClasses& GetCoreScriptingClasses() const { return m_CoreClasses; }
    CoreScriptingClasses& GetCoreScriptingClasses() { return m_CoreClasses; }

    // Script caches (all under GetScriptCacheRegistryMutex()).
    /// The registered cache with that hash and identifier text; null when none.
    MonoScriptCache* FindScriptCache(uint32_t hash, const char* identifier) const;
    /// Registers the cache unless a cache of its identifier is registered already.
    void RegisterScriptCache(MonoScriptCache* cache);
    /// Removes the cache's registration when it is registered; true when it was.
    bool UnregisterScriptCache(const MonoScriptCache* cache);
    /// When the registered cache is held only by the registry, removes it and drops that reference;
    /// otherwise nothing.
    void ReleaseScriptCache(MonoScriptCache* cache);
    size_t GetScriptCacheCount() const;

    // Script registry (main thread).
    /// Adds the script; a script present already stays as it is. Null is ignored.
    void RegisterScript(MonoScript* script);
    /// The first script bound to the class; null for null or when none is. Entries that no longer resolve
    /// are dropped on the way.
    MonoScript* FindScriptForClass(ScriptingClassPtr klass);
    /// The first script whose full class name (namespace "." name) equals the text; null when none.
    MonoScript* FindScriptByFullName(const char* fullName);
    /// FindScriptByFullName under the name the object model uses.
    MonoScript* FindScriptForClassName(const char* className) { return FindScriptByFullName(className); }
    const ScriptSet& GetScripts() const { return m_Scripts; }

protected:
    ScriptSet m_Scripts;
    CoreScriptingClasses m_CoreClasses;
    dynamic_array<ScriptingClassPtr> m_ClassTable;
    ScriptCacheMap m_ScriptCaches;
    dynamic_array<ScriptingClassIDPair> m_ClassIDPairs;

private:
    /// The managed engine class named like the native class, when it derives from QuarnEngine.Object.
    static ScriptingClassPtr CandidateForClassID(ClassIDType classID, ScriptingClassPtr engineObject);
};

/// The manager of manager-context slot 5; it must exist (use GetScriptingManagerPtr where it may not).
ScriptingManager& GetScriptingManager();
/// The manager of slot 5; null before it exists (or when the slot holds something else).
ScriptingManager* GetScriptingManagerPtr();

/// A new registered script for the class (see MonoScript.h); null for a null class.
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);
