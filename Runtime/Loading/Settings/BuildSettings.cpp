// BuildSettings: its transfer, the level names, scene lookup by name and the layout-hash searches.
#include "Runtime/Loading/Settings/BuildSettings.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/VersionNumber.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

namespace
{
// Orders the ScriptHashMap keys exactly as Hash128Less does, so a loaded map iterates in the order
// that GetScriptHash's binary search expects. With any other order here, lookups after a load
// could miss entries that are present.
struct Hash128Order
{
    bool operator()(const Hash128& a, const Hash128& b) const { return Hash128Less(a, b); }
};

using ClassHashMap = std::map<int32_t, Hash128, std::less<int32_t>, stl_allocator<std::pair<const int32_t, Hash128>, kMemManager>>;
using ScriptHashMap = std::map<Hash128, Hash128, Hash128Order, stl_allocator<std::pair<const Hash128, Hash128>, kMemManager>>;

// Reads eight bytes at offset 8 * index in the machine's own byte order; index must be 0 or 1. The
// copy avoids any demand on the alignment of the byte array.
uint64_t Word(const Hash128& hash, int index)
{
    uint64_t word = 0;
    std::memcpy(&word, hash.bytes + 8 * index, sizeof(word));
    return word;
}
} // namespace

// Compares as numbers, not byte by byte. On a little-endian machine a hash starting 01 00 has the
// first word 1 and one starting 00 01 has 256 (other bytes zero), so the former sorts first, the
// reverse of memcmp. Sorting and searching must therefore both go through this function.
bool Hash128Less(const Hash128& a, const Hash128& b)
{
    const uint64_t a0 = Word(a, 0);
    const uint64_t b0 = Word(b, 0);
    if (a0 != b0)
        return a0 < b0;
    return Word(a, 1) < Word(b, 1);
}

// The number is computed from the same text as the default of `version`, so the two agree before
// anything is loaded.
BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), versionNumber(VersionStringToNumber("1.6.0"))
{
}

BuildSettings::~BuildSettings() = default;

template <class TransferFunction> void BuildSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    // A remapping pass stops after the base class: the fields below are strings, flags, numbers
    // and hashes, with no object references to remap.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        transfer.Transfer(scenes, "scenes");
        transfer.Transfer(preloadedPlugins, "preloadedPlugins");
        // Six flags the player reads for the layout only.
        bool reserved[6] = {};
        // The reserved flags go through a local array: a read drops their values and a write
        // stores false. They must keep their places between the real flags, or every later flag
        // would be taken from the wrong position.
        transfer.Transfer(reserved[0], "reservedFlag0");
        transfer.Transfer(reserved[1], "reservedFlag1");
        transfer.Transfer(reserved[2], "reservedFlag2");
        transfer.Transfer(reserved[3], "reservedFlag3");
        transfer.Transfer(isEmbedded, "isEmbedded");
        transfer.Transfer(reserved[4], "reservedFlag4");
        transfer.Transfer(hasShadows, "hasShadows");
        transfer.Transfer(hasSoftShadows, "hasSoftShadows");
        transfer.Transfer(hasLocalLightShadows, "hasLocalLightShadows");
        transfer.Transfer(reserved[5], "reservedFlag5");
        transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
        transfer.Transfer(isDebugBuild, "isDebugBuild");
        transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
        transfer.Transfer(hasClusterRendering, "hasClusterRendering");
        transfer.Align();
        transfer.Transfer(version, "m_Version");
        transfer.Transfer(authToken, "m_AuthToken");

        // The hashes are stored as sorted maps and kept as sorted vectors.
        ClassHashMap classHashes;
        ScriptHashMap scriptHashes;
        if constexpr (TransferFunction::kIsWriting)
        {
            // emplace keeps the first entry for a key, so two entries with the same classID are
            // written as one.
            for (const ClassHash& entry : m_RuntimeClassHashes)
                classHashes.emplace(entry.classID, entry.hash);
            for (const ScriptHash& entry : m_ScriptHashes)
                scriptHashes.emplace(entry.identifier, entry.hash);
        }
        transfer.Transfer(classHashes, "runtimeClassHashes");
        transfer.Transfer(scriptHashes, "scriptHashes");
        if constexpr (TransferFunction::kIsReading)
        {
            // Map iteration is ascending, so appending yields sorted vectors without a sort.
            // Clearing first makes a repeated load replace the old hashes.
            m_RuntimeClassHashes.clear();
            for (const auto& [classID, hash] : classHashes)
                m_RuntimeClassHashes.push_back(ClassHash{classID, hash});
            m_ScriptHashes.clear();
            for (const auto& [identifier, hash] : scriptHashes)
                m_ScriptHashes.push_back(ScriptHash{identifier, hash});
        }
        transfer.Transfer(graphicsAPIs, "m_GraphicsAPIs");
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(BuildSettings)

void BuildSettings::AwakeAfterLoad(int32_t mode)
{
    GlobalGameManager::AwakeAfterLoad(mode);
    // The level names and version number are derived, not transferred. Three scenes give level0,
    // level1 and level2; changing `scenes` or `version` directly has no effect on them until this
    // runs again.
    m_LevelNames.clear();
    m_LevelNames.reserve(scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i)
        m_LevelNames.emplace_back(FormatString("level%d", int(i)).c_str());
    versionNumber = VersionStringToNumber(version.c_str());
}

// The range check uses the derived names, not `scenes`, so before AwakeAfterLoad has run every
// index gives an empty string.
LabelledString BuildSettings::GetLevelName(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_LevelNames.size())
        return LabelledString();
    return m_LevelNames[size_t(index)];
}

int32_t BuildSettings::GetSceneIndex(const char* name) const
{
    if (name == nullptr)
        return -1;
    // "Assets/Caves/Deep.scene" matches "deep" and "caves/deep", but not "Assets/Caves/Deep". When
    // two scenes share a bare name the lower index wins, and the other is still found by its
    // longer form.
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        const LabelledString bare = StripFileExtension(GetFileNameFromPath(scenes[i]));
        const LabelledString relative = RemoveFirstPathComponent(StripFileExtension(scenes[i]));
        if (StrICmp(name, bare.c_str()) == 0 || StrICmp(name, relative.c_str()) == 0)
            return int32_t(i);
    }
    return -1;
}

Hash128 BuildSettings::GetClassHash(ClassIDType classID) const
{
    // Needs the ascending classID order that Transfer and SetClassHashes establish. The search
    // stops at the first ID not below the wanted one: with 4 and 20 stored, asking for 10 stops at
    // 20, so the equality test is what turns a near hit into "unknown".
    auto it = std::lower_bound(m_RuntimeClassHashes.begin(), m_RuntimeClassHashes.end(), classID,
                               [](const ClassHash& entry, ClassIDType id) { return entry.classID < id; });
    return it != m_RuntimeClassHashes.end() && it->classID == classID ? it->hash : Hash128();
}

Hash128 BuildSettings::GetScriptHash(const Hash128& identifier) const
{
    auto it = std::lower_bound(m_ScriptHashes.begin(), m_ScriptHashes.end(), identifier,
                               [](const ScriptHash& entry, const Hash128& id) { return Hash128Less(entry.identifier, id); });
    return it != m_ScriptHashes.end() && it->identifier == identifier ? it->hash : Hash128();
}

void BuildSettings::SetClassHashes(std::vector<ClassHash> hashes)
{
    // Sorts the function's own copy, leaving the caller's list as it was unless it was moved in.
    // Duplicates stay, in no fixed order, so IDs should be unique.
    std::sort(hashes.begin(), hashes.end(), [](const ClassHash& a, const ClassHash& b) { return a.classID < b.classID; });
    m_RuntimeClassHashes = std::move(hashes);
}

void BuildSettings::SetScriptHashes(std::vector<ScriptHash> hashes)
{
    // Must use the same ordering as the search in GetScriptHash.
    std::sort(hashes.begin(), hashes.end(),
              [](const ScriptHash& a, const ScriptHash& b) { return Hash128Less(a.identifier, b.identifier); });
    m_ScriptHashes = std::move(hashes);
}

BuildSettings* GetBuildSettingsPtr()
{
    Object* manager = GetManagerPtrBySlot(kBuildSettingsSlot);
    // The slot yields a plain Object, so the class is checked before the downcast.
    if (manager == nullptr || !IsDerivedFromClassID(manager->GetClassID(), BuildSettings::kClassID))
        return nullptr;
    return static_cast<BuildSettings*>(manager);
}

BuildSettings& GetBuildSettings()
{
    // Dereferences without a check; callers that may run before the managers are loaded need
    // GetBuildSettingsPtr.
    return *GetBuildSettingsPtr();
}

QUARN_REGISTER_CLASS(BuildSettings, BuildSettings, nullptr, nullptr, nullptr)
