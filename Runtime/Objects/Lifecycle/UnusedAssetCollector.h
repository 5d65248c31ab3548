// The unused-asset collector: a mark-and-sweep over every object of the instance-ID map. Scene objects,
// managers, objects whose hide flags say never unload and whatever managed code references are live;
// every other object is deleted through batch deletion.
#pragma once

#include <cstdint>
#include <functional>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Containers/FlatHashMap.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/References/GenerateIDFunctor.h"
#include "Runtime/Serialize/Transfer/References/ReferenceRemapper.h"

class Object;
struct ScriptingLivenessState;

/// One object seen by the collector.
struct CollectorEntry
{
    static constexpr uint32_t kClassIDMask = 0x1FFFFFFFu;
    static constexpr uint32_t kMarkedBit = 1u << 29;
    /// The object's persistent flag (flag-word bit 20).
    static constexpr uint32_t kPersistentBit = 1u << 30;
    /// The object's hide flag of value 32: never unload.
    static constexpr uint32_t kNeverUnloadBit = 1u << 31;

    Object* object;
    uint32_t bits;

    ClassIDType GetClassID() const { return ClassIDType(bits & kClassIDMask); }
    bool IsMarked() const { return (bits & kMarkedBit) != 0; }
    bool IsPersistent() const { return (bits & kPersistentBit) != 0; }
    bool IsNeverUnload() const { return (bits & kNeverUnloadBit) != 0; }
};
static_assert(sizeof(CollectorEntry) == 16, "a collector entry is a pointer and a word");

/// Instance ID to table index of the entries not yet marked when the collection started.
using CollectorObjectMapping =
    google::dense_hash_map<InstanceID, int32_t, FlatHashMapHash<InstanceID>, std::equal_to<InstanceID>,
                           stl_allocator<std::pair<const InstanceID, int32_t>, kMemTempAlloc, 16>>;

/// The state of one collection.
struct CollectorTable
{
    dynamic_array<CollectorEntry> entries{kMemTempAlloc};
    /// Table indices of the roots still to traverse.
    dynamic_array<int32_t> roots{kMemTempAlloc};
    CollectorObjectMapping mapping;
    /// Live entries of the instance-ID map when the collection started.
    int32_t liveCountAtStart = 0;
    bool includeManagedReferences = false;
};

/// Classes whose entries are marked but whose references are never followed (exact ClassID).
bool IsCollectorLeafClass(ClassIDType classID);

/// Marks the ID's entry and, unless it is of a leaf class, appends it to the root list. Unknown IDs and
/// entries marked already are ignored.
void MarkInstanceIDAsRoot(InstanceID id, CollectorTable& table);

/// The marker: marks every reference handed to it and traverses marked entries from its stack.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(CollectorTable& table);
    ~GenericSlowGarbageCollector() override;
    GenericSlowGarbageCollector(const GenericSlowGarbageCollector&) = delete;
    GenericSlowGarbageCollector& operator=(const GenericSlowGarbageCollector&) = delete;

    /// Marks the referenced object; the reference is left as it is.
    InstanceID GenerateInstanceID(InstanceID id, TransferMetaFlags metaFlags) override;

    /// Marks the ID's entry and pushes it for traversal unless it is of a leaf class. Unknown IDs and
    /// entries marked already are ignored.
    void MarkInstanceID(InstanceID id);

    /// Runs the whole mark phase: manager roots, the managed scan (when the table asks for it), the
    /// registered marking callbacks and the traversal of every root and everything reachable from it.
    void MarkObjects();

    int32_t GetRootsProcessed() const { return m_RootsProcessed; }

private:
    /// Marks the references of one entry.
    void Traverse(int32_t index);
    void TraverseMonoBehaviourWithManagedReferences(const CollectorEntry& entry);
    /// Traverses entries from the stack until it is empty.
    void DrainStack();
    static void ReportManagedObjects(ScriptingObjectPtr* objects, int32_t count, void* userData);

    CollectorTable& m_Table;
    dynamic_array<int32_t> m_Stack{kMemTempAlloc};
    int32_t m_RootsProcessed = 0;
    ScriptingLivenessState* m_ManagedScan = nullptr;
    ReferenceRemapper m_Remapper;
};

/// Deletes every object that nothing live references and prints what it did. `includeManagedReferences`
/// lets references held by managed code keep objects alive.
void UnloadUnusedAssets(bool includeManagedReferences);
