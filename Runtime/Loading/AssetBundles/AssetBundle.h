// AssetBundle: the object describing one loaded bundle archive: its loadable assets under their paths, the
// objects to load before each asset (the preload table), its main asset, the bundles it depends on, whether it
// holds streamed scenes, its runtime-compatibility marker and, while loaded, the archive it came from.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/NamedObject.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Serialize/Transfer/MultimapTraits.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class ArchiveStorageReader;

/// One loadable asset: its preload-table range and the asset itself.
struct AssetInfo
{
    QUARN_TRANSFER_TYPE("AssetInfo")
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;
};

/// Whether a loaded object is of the type a load asks for.
using AssetTypeFilter = bool (*)(Object& object, const void* type);

class AssetBundle : public NamedObject
{
    QUARN_DECLARE_CLASS(AssetBundle, NamedObject)

public:
    /// Stored class version.
    static constexpr int32_t kVersion = 3;
    /// Hide flags of every bundle object.
    static constexpr uint32_t kHideFlags = 61;

    using AssetMap = std::multimap<LabelledString, AssetInfo, std::less<LabelledString>,
                                   stl_allocator<std::pair<const LabelledString, AssetInfo>, kMemFile>>;
    using AssetRange = std::pair<AssetMap::const_iterator, AssetMap::const_iterator>;
    using NameList = std::vector<LabelledString, stl_allocator<LabelledString, kMemFile>>;

    AssetBundle(MemoryLabel label, ObjectCreationMode mode);
    /// Frees the containers; the archive and the backing data are the unload's to release.
    ~AssetBundle() override;

    bool SkipsGarbageReferenceScan() const override { return true; }

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// The entries a script name asks for: lowered, backslashes as "/"; a path matches container keys, a
    /// file name with extension the first key with that file name, a bare name the name lookup.
    AssetRange FindAssetsByName(const char* name) const;
    AssetRange GetAllAssets() const { return {m_Container.begin(), m_Container.end()}; }
    /// The first object of the name's entries that passes the filter (loaded with its preload objects), or
    /// null. Each entry's scripts are preloaded on the way.
    Object* LoadAsset(const char* name, AssetTypeFilter filter, const void* type);
    /// Every object of the name's entries (all entries for an empty name) that passes the filter.
    void LoadAssetWithSubAssets(const char* name, AssetTypeFilter filter, const void* type,
                                dynamic_array<Object*>& result);
    /// Appends the preload-table range of every entry whose asset has this ID; whether any entry matched.
    /// A range outside the preload table adds nothing (logged).
    bool CollectPreloadEntriesOfAsset(InstanceID id, dynamic_array<InstanceID>& result) const;
    /// The file names without extension of the container keys of a streamed-scene bundle, in key order.
    void GetSceneNames(NameList& names) const;
    void RebuildNameLookup();
    /// Loads the entry's preload objects (only its scripts with `scriptsOnly`) in loading order.
    void PreloadAssetDependencies(const AssetInfo& entry, bool scriptsOnly);

    // Stored fields.
    uint32_t m_RuntimeCompatibility = 1;
    AssetInfo m_MainAsset;
    dynamic_array<PPtr<Object>> m_PreloadTable{kMemDynamicArray};
    AssetMap m_Container;
    LabelledString m_AssetBundleName;
    NameList m_Dependencies;
    bool m_IsStreamedSceneAssetBundle = false;

    // Run-time fields.
    AssetMap m_NameToAssetInfo;
    ArchiveStorageReader* m_ArchiveStorage = nullptr;
    LabelledString m_ArchiveFilePath;
    bool m_ArchiveFileInCache = false;

private:
    /// The preload-table entries of a checked range, as instance IDs; false (logged) when out of range.
    bool CopyPreloadRange(const AssetInfo& entry, dynamic_array<InstanceID>& ids) const;
    void LoadMatching(AssetRange range, AssetTypeFilter filter, const void* type, bool firstOnly,
                      dynamic_array<Object*>& result);
    template <class TransferFunction> void TransferTolerantly(TransferFunction& transfer);
};

/// The native type filter: the object's class derives from the ClassID that `type` points at.
bool AssetBundleClassIDFilter(Object& object, const void* type);
