// TagManager: the global manager that names the project's tags, its 32 layers and its ordered sorting
// layers, filled from the global managers file and read-only afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

/// One sorting layer: its name and the stable ID renderers store (0 is the default layer).
struct SortingLayerEntry
{
    QUARN_TRANSFER_TYPE("SortingLayerEntry")

    LabelledString name;
    uint32_t uniqueID = 0;
};

template <class TransferFunction> void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(uniqueID, "uniqueID");
}

class TagManager : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(TagManager, GlobalGameManager)

public:
    static constexpr int32_t kTransferVersion = 2;
    static constexpr int32_t kLayerCount = 32;
    /// First layer the data may name; the ones below are built in.
    static constexpr int32_t kFirstUserLayer = 8;
    /// Value range of the custom tags read from data.
    static constexpr uint32_t kFirstCustomTag = 20000;
    static constexpr uint32_t kLastCustomTag = 30000;
    /// StringToTag's answer for an unknown name.
    static constexpr uint32_t kUndefinedTag = 0xFFFFFFFFu;
    /// Meta flags of the serialized tag and layer name lists.
    static constexpr uint32_t kNameListMetaFlags = 0x800;

    using NameList = std::vector<LabelledString, stl_allocator<LabelledString, kMemBaseObject>>;
    using SortingLayerList = std::vector<SortingLayerEntry, stl_allocator<SortingLayerEntry, kMemBaseObject>>;

    TagManager(MemoryLabel label, ObjectCreationMode mode);
    ~TagManager() override;

    /// Empties the tags and layers, leaves only the "Default" sorting layer and registers the built-in names.
    void Reset() override;
    /// The collector does not follow this manager's references (it holds none).
    bool SkipsGarbageReferenceScan() const override { return true; }

    /// The tag of a name (exact, case-sensitive), or kUndefinedTag.
    uint32_t StringToTag(const char* name) const;
    /// The name of a tag, or "" when none is registered.
    const char* TagToString(uint32_t tag) const;
    /// The layer's name ("" when unnamed); logs an error and gives "" for an index of 32 or more.
    const char* LayerToString(uint32_t index) const;

    /// "Default" for 0, "<unknown layer>" when no entry has the ID.
    const char* GetSortingLayerNameFromUniqueID(uint32_t uniqueID) const;
    /// The ID of the first entry with that exact name; 0 for "" and for unknown names.
    uint32_t GetSortingLayerUniqueIDFromName(const char* name) const;
    /// Position relative to the default layer (negative before it); 0 for 0 and for unknown IDs.
    int32_t SortingLayerIDToValue(uint32_t uniqueID) const;
    bool IsSortingLayerUniqueIDValid(uint32_t uniqueID) const;
    const SortingLayerList& GetSortingLayers() const { return m_SortingLayers; }
    /// Replaces the sorting layers (the data tools author them); a "Default" layer with ID 0 is kept.
    void SetSortingLayers(const SortingLayerList& layers);
    int32_t GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

    /// Registers name and tag in both maps; the first registration of either stays, duplicates are logged.
    void RegisterDefaultTag(uint32_t tag, const char* name);
    /// Names a layer; a name already used or a layer already named is logged (the layer keeps its name).
    void RegisterDefaultLayer(uint32_t index, const char* name);

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

private:
    /// Puts a "Default" entry with ID 0 at the front when no entry has ID 0.
    void EnsureDefaultSortingLayer();
    /// Recomputes the position of the first entry with ID 0.
    void UpdateDefaultSortingLayerIndex();
    /// The position of the entry with that ID, or -1.
    int32_t FindSortingLayerIndex(uint32_t uniqueID) const;
    /// The names of the custom tags, ascending by value.
    NameList GetCustomTagNames() const;

    template <class TransferFunction> void TransferLayersVersion1(TransferFunction& transfer);

    using NameToTagMap = std::map<LabelledString, uint32_t, std::less<>,
                                  stl_allocator<std::pair<const LabelledString, uint32_t>, kMemBaseObject>>;
    using TagToNameMap =
        std::map<uint32_t, LabelledString, std::less<>, stl_allocator<std::pair<const uint32_t, LabelledString>, kMemBaseObject>>;

    NameToTagMap m_NameToTag;
    TagToNameMap m_TagToName;
    NameToTagMap m_LayerNameToIndex;
    LabelledString m_LayerNames[kLayerCount];
    SortingLayerList m_SortingLayers;
    int32_t m_DefaultSortingLayerIndex = 0;
};

/// The tag manager in its manager-context slot; null when not loaded.
TagManager* GetTagManager();
