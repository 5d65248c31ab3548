// TagManager: reset to the built-in names, registration with duplicate reports, the look-ups, the transfer
// and class registration.
#include "Runtime/Objects/Managers/TagManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

namespace
{
// Keeps tags, layers and sorting layers in memory and moves them to and from serialized data.
// Reset restores the built-in names, and the reading side of Transfer starts from it before adding
// custom tags, user layers and sorting layers through the same registration methods. The const
// look-ups then answer from those containers. The default sorting layer's position is derived from
// the sorting layer list and is not serialized, so every change to the list has to be followed by
// EnsureDefaultSortingLayer and UpdateDefaultSortingLayerIndex, in that order.
struct BuiltinName
{
    uint32_t value;
    const char* name;
};

/// Built-in tags in registration order.
constexpr BuiltinName kBuiltinTags[] = {
    {0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"}, {5, "MainCamera"}, {7, "GameController"}, {6, "Player"},
};

/// Built-in layer names; layers 3, 6 and 7 are built in without a name.
constexpr BuiltinName kBuiltinLayers[] = {
    {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"},
};

const char* const kDefaultSortingLayerName = "Default";
} // namespace

TagManager::TagManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

TagManager::~TagManager() = default;

void TagManager::Reset()
{
    GlobalGameManager::Reset();
    m_NameToTag.clear();
    m_TagToName.clear();
    m_LayerNameToIndex.clear();
    for (LabelledString& name : m_LayerNames)
        name.clear();

    m_SortingLayers.clear();
    m_SortingLayers.push_back(SortingLayerEntry{LabelledString(kDefaultSortingLayerName), 0});
    m_DefaultSortingLayerIndex = 0;

    for (const BuiltinName& tag : kBuiltinTags)
        RegisterDefaultTag(tag.value, tag.name);
    for (const BuiltinName& layer : kBuiltinLayers)
        RegisterDefaultLayer(layer.value, layer.name);
}

// The two maps are filled independently, and emplace leaves an existing key alone. Registering
// 20003 as "Player", for example, leaves StringToTag("Player") at the built-in 6, while
// TagToString(20003) gives "Player".
void TagManager::RegisterDefaultTag(uint32_t tag, const char* name)
{
    if (name == nullptr)
        name = "";
    const bool newName = m_NameToTag.emplace(LabelledString(name), tag).second;
    if (!newName && name[0] != '\0')
        LogMessageAt(std::string("Default GameObject Tag: ") + name + " already registered", __LINE__, kLogModeLog,
                     GetInstanceID());
    const bool newTag = m_TagToName.emplace(tag, LabelledString(name)).second;
    if (!newTag)
        LogMessageAt(std::string("Default GameObject Tag for name: ") + name + " already registered", __LINE__,
                     kLogModeLog, GetInstanceID());
}

void TagManager::RegisterDefaultLayer(uint32_t index, const char* name)
{
    if (name == nullptr)
        name = "";
    // Registration comes from data: an index past the layers is refused rather than written out of bounds.
    if (index >= uint32_t(kLayerCount))
    {
        ErrorStringObject("Layer index out of bounds", GetInstanceID());
        return;
    }
    const bool newName = m_LayerNameToIndex.emplace(LabelledString(name), index).second;
    // Empty names repeat whenever several user layers are unnamed, so they are not reported as
    // duplicates.
    if (!newName && name[0] != '\0')
        LogMessageAt(std::string("Default GameObject BitMask: ") + name + " already registered", __LINE__, kLogModeLog,
                     GetInstanceID());
    if (!m_LayerNames[index].empty())
        LogMessageAt(std::string("Default GameObject BitMask for name: ") + name + " already registered", __LINE__,
                     kLogModeLog, GetInstanceID());
    else
        m_LayerNames[index] = name;
}

uint32_t TagManager::StringToTag(const char* name) const
{
    if (name == nullptr)
        return kUndefinedTag;
    // The map's transparent comparator accepts the string_view, so no LabelledString is built for
    // the search.
    const auto found = m_NameToTag.find(std::string_view(name));
    return found != m_NameToTag.end() ? found->second : kUndefinedTag;
}

const char* TagManager::TagToString(uint32_t tag) const
{
    const auto found = m_TagToName.find(tag);
    // The pointer refers to the string inside the map and is valid only until Reset clears it.
    return found != m_TagToName.end() ? found->second.c_str() : "";
}

const char* TagManager::LayerToString(uint32_t index) const
{
    // A negative index converted to uint32_t becomes a huge value, so this one comparison rejects
    // it too.
    if (index >= uint32_t(kLayerCount))
    {
        ErrorStringObject("Layer index out of bounds", GetInstanceID());
        return "";
    }
    return m_LayerNames[index].c_str();
}

int32_t TagManager::FindSortingLayerIndex(uint32_t uniqueID) const
{
    // The first match wins, so with duplicate IDs the later entries are never found by ID.
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == uniqueID)
            return int32_t(i);
    }
    return -1;
}

const char* TagManager::GetSortingLayerNameFromUniqueID(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return kDefaultSortingLayerName;
    const int32_t index = FindSortingLayerIndex(uniqueID);
    return index >= 0 ? m_SortingLayers[size_t(index)].name.c_str() : "<unknown layer>";
}

uint32_t TagManager::GetSortingLayerUniqueIDFromName(const char* name) const
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    for (const SortingLayerEntry& entry : m_SortingLayers)
    {
        if (entry.name == name)
            return entry.uniqueID;
    }
    // An unknown name gives the same 0 as "Default"; callers cannot tell the two apart from the
    // result.
    return 0;
}

int32_t TagManager::SortingLayerIDToValue(uint32_t uniqueID) const
{
    if (uniqueID == 0)
        return 0;
    const int32_t index = FindSortingLayerIndex(uniqueID);
    // With the IDs 5, 0, 9 in list order the default index is 1, so ID 5 gives 0 - 1 = -1 and ID 9
    // gives 2 - 1 = 1.
    return index >= 0 ? index - m_DefaultSortingLayerIndex : 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(uint32_t uniqueID) const
{
    return uniqueID == 0 || FindSortingLayerIndex(uniqueID) >= 0;
}

void TagManager::SetSortingLayers(const SortingLayerList& layers)
{
    m_SortingLayers = layers;
    // Inserting the missing default entry shifts the others by one, so the index is computed only
    // afterwards.
    EnsureDefaultSortingLayer();
    UpdateDefaultSortingLayerIndex();
}

void TagManager::EnsureDefaultSortingLayer()
{
    if (FindSortingLayerIndex(0) < 0)
        m_SortingLayers.insert(m_SortingLayers.begin(), SortingLayerEntry{LabelledString(kDefaultSortingLayerName), 0});
}

void TagManager::UpdateDefaultSortingLayerIndex()
{
    // The search gives -1 when no entry has ID 0; the clamp keeps the stored index usable as a
    // subtrahend.
    m_DefaultSortingLayerIndex = std::max(FindSortingLayerIndex(0), 0);
}

TagManager::NameList TagManager::GetCustomTagNames() const
{
    NameList names;
    // The map is ordered by tag value, so the walk starts at 20000 and stops after 30000. Built-in
    // tags (0 to 7) fall outside the range and are not written; Reset supplies them on reading.
    for (auto it = m_TagToName.lower_bound(kFirstCustomTag); it != m_TagToName.end() && it->first <= kLastCustomTag; ++it)
        names.push_back(it->second);
    return names;
}

template <class TransferFunction> void TagManager::TransferLayersVersion1(TransferFunction& transfer)
{
    // The first layout stored every layer as a field of its own.
    for (int32_t i = 0; i < kLayerCount; ++i)
    {
        char fieldName[32];
        // Gives "Builtin Layer 0" to "Builtin Layer 7", then "User Layer 8" to "User Layer 31".
        std::snprintf(fieldName, sizeof(fieldName), i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
        // The field is read into a copy. Read straight into m_LayerNames, a user layer would
        // already look named and RegisterDefaultLayer would report a duplicate.
        LabelledString name(m_LayerNames[i]);
        transfer.Transfer(name, fieldName);
        // Built-in fields are transferred but their values dropped, and a user layer whose field
        // is absent stays unnamed.
        if (i >= kFirstUserLayer && transfer.DidReadLastProperty())
            RegisterDefaultLayer(uint32_t(i), name.c_str());
    }
}

template <class TransferFunction> void TagManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(kTransferVersion);

    // No field holds an object reference.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else if constexpr (TransferFunction::kIsReading)
    {
        // Clearing first keeps a second read from colliding with the names of the previous one.
        // The built-ins are also in place before any data, so on a clash the built-in registration
        // stays.
        Reset();

        NameList tags;
        transfer.Transfer(tags, "tags", kNameListMetaFlags);
        bool tagsPresent = true;
        if constexpr (TransferFunction::kIsTolerantReading)
            tagsPresent = transfer.DidReadLastProperty();
        if (tagsPresent)
        {
            uint32_t tag = kFirstCustomTag;
            for (const LabelledString& name : tags)
            {
                // An empty name uses up no value: "Enemy", "", "Boss" become 20000 and 20001. A
                // duplicate name does use one, since the counter advances whatever
                // RegisterDefaultTag finds.
                if (name.empty())
                    continue;
                RegisterDefaultTag(tag, name.c_str());
                ++tag;
            }
        }

        bool readLayerList = true;
        if constexpr (TransferFunction::kIsTolerantReading)
        {
            // Only tolerant readers can meet the version 1 layout; the others always read the list
            // form.
            if (transfer.IsVersionAtMost(1))
            {
                TransferLayersVersion1(transfer);
                readLayerList = false;
            }
        }
        if (readLayerList)
        {
            NameList layers(m_LayerNames, m_LayerNames + kLayerCount);
            transfer.Transfer(layers, "layers", kNameListMetaFlags);
            // The built-in names always come from the reset; only the user layers are taken from the data.
            const size_t count = std::min(layers.size(), size_t(kLayerCount));
            // The position in the list is the layer number. A list of 40 names is cut to 32 and
            // fills layers 8 to 31; one of 8 or fewer names registers nothing.
            for (size_t j = kFirstUserLayer; j < count; ++j)
                RegisterDefaultLayer(uint32_t(j), layers[j].c_str());
        }

        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
        // The data may lack an entry with ID 0, and the position of the default layer has to be
        // worked out again for the list just read.
        EnsureDefaultSortingLayer();
        UpdateDefaultSortingLayerIndex();
    }
    else
    {
        NameList tags = GetCustomTagNames();
        transfer.Transfer(tags, "tags", kNameListMetaFlags);
        // All 32 names are written, built-in and empty ones included, because the reading side
        // takes the layer number from the position. Field names and order here have to stay in
        // step with the reading branch.
        NameList layers(m_LayerNames, m_LayerNames + kLayerCount);
        transfer.Transfer(layers, "layers", kNameListMetaFlags);
        transfer.Transfer(m_SortingLayers, "m_SortingLayers");
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(TagManager)

TagManager* GetTagManager()
{
    // The class check in GetManagerOfClassBySlot is what makes this downcast valid; a manager of
    // another class comes back as null.
    return static_cast<TagManager*>(GetManagerOfClassBySlot(kTagManagerSlot, TagManager::kClassID));
}

QUARN_REGISTER_CLASS(TagManager, TagManager, nullptr, nullptr, nullptr)
