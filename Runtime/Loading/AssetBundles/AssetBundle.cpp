// AssetBundle: its transfer (with the layout-tolerant read of older versions), the name lookup, asset loads
// and the preload ranges.
#include "Runtime/Loading/AssetBundles/AssetBundle.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Loading/AssetBundles/AssetBundleManager.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

namespace
{
/// Lower-cases ASCII A-Z (other bytes unchanged) and turns every backslash into "/".
LabelledString NormalizeAssetName(const char* name)
{
    // A null name counts as empty text. For example "UI\Icon.PNG" becomes "ui/icon.png", which
    // FindAssetsByName then treats as a path because of the slash.
    LabelledString text = name != nullptr ? name : "";
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
    }
    return text;
}

using PathToObjectMap = std::multimap<LabelledString, PPtr<Object>, std::less<LabelledString>,
                                      stl_allocator<std::pair<const LabelledString, PPtr<Object>>, kMemTempAlloc>>;
} // namespace

template <class TransferFunction> void AssetInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(preloadIndex, "preloadIndex");
    transfer.Transfer(preloadSize, "preloadSize");
    transfer.Transfer(asset, "asset");
}

AssetBundle::AssetBundle(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    Object::SetHideFlags(kHideFlags);
}

AssetBundle::~AssetBundle() = default;

// Reads versions 1 and 2 as well as the current layout. The calls from the preload table on repeat
// the sequence in Transfer, so a field added to one branch has to be added to the other.
template <class TransferFunction> void AssetBundle::TransferTolerantly(TransferFunction& transfer)
{
    if (transfer.IsVersion(1))
    {
        // The oldest layout: a path-to-object map and a plain main asset.
        PathToObjectMap container;
        transfer.Transfer(container, "m_Container");
        m_Container.clear();
        // Version 1 stores no preload ranges, so each entry gets index 0 and size 0.
        // CopyPreloadRange accepts that range and yields no IDs, even with an empty preload table.
        for (const auto& [path, object] : container)
            m_Container.emplace(path, AssetInfo{0, 0, object});
        PPtr<Object> mainAsset;
        transfer.Transfer(mainAsset, "m_MainAsset");
        m_MainAsset = AssetInfo{0, 0, mainAsset};
        return;
    }
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    // Version 2 has no compatibility marker, so the value that Transfer set before the call stays
    // in place.
    if (!transfer.IsVersion(2))
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
    transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
}

template <class TransferFunction> void AssetBundle::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kVersion);
    NamedObject::Transfer(transfer);
    // A new object starts with the marker at 1. Clearing it before a read means that data without
    // the field ends with 0, which CheckAssetBundleRuntimeCompatibility refuses, instead of
    // keeping the default and passing.
    if constexpr (TransferFunction::kIsReading)
        m_RuntimeCompatibility = 0;
    if constexpr (TransferFunction::kIsTolerantReading)
        TransferTolerantly(transfer);
    else
    {
        transfer.Transfer(m_PreloadTable, "m_PreloadTable");
        transfer.Transfer(m_Container, "m_Container");
        transfer.Transfer(m_MainAsset, "m_MainAsset");
        transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
        transfer.Transfer(m_AssetBundleName, "m_AssetBundleName");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
        transfer.Transfer(m_IsStreamedSceneAssetBundle, "m_IsStreamedSceneAssetBundle");
        transfer.Align();
    }
    // The name lookup is not stored; it is derived from m_Container, so it has to be rebuilt once
    // the container has its new content.
    RebuildNameLookup();
}

QUARN_DEFINE_OBJECT_TRANSFERS(AssetBundle)

void AssetBundle::RebuildNameLookup()
{
    // Clearing invalidates every range FindAssetsByName has returned from this map. Entries are
    // copies of those in m_Container, so a later change to the container stays unseen by bare-name
    // lookups until this runs again. Keys are taken as stored, without lower-casing.
    m_NameToAssetInfo.clear();
    for (const auto& [path, info] : m_Container)
        m_NameToAssetInfo.emplace(StripFileExtension(GetFileNameFromPath(path)), info);
}

AssetBundle::AssetRange AssetBundle::FindAssetsByName(const char* name) const
{
    LabelledString text = NormalizeAssetName(name);
    // A slash anywhere means a path, which has to equal a container key in full; a partial path
    // such as "ui/icon.png" does not find "assets/ui/icon.png".
    if (text.find('/') != LabelledString::npos)
        return m_Container.equal_range(text);
    if (!GetFileExtension(text).empty())
    {
        // No index exists for names with an extension, so this walks the container in key order.
        // With "a/icon.png" and "b/icon.png" stored, "icon.png" yields only the entries under
        // "a/icon.png". A dot in a bare name, as in "level.v2", also leads here and never reaches
        // the name lookup.
        for (const auto& entry : m_Container)
        {
            if (GetFileNameFromPath(entry.first) == text)
                return m_Container.equal_range(entry.first);
        }
        return {m_Container.end(), m_Container.end()};
    }
    // A bare name gathers entries across folders and extensions: "icon" matches both "a/icon.png"
    // and "b/icon.mat".
    return m_NameToAssetInfo.equal_range(text);
}

bool AssetBundle::CopyPreloadRange(const AssetInfo& entry, dynamic_array<InstanceID>& ids) const
{
    // Widened to 64 bits so that the sum of two large stored values cannot overflow before it is
    // compared. With 8 table entries, index 5 and size 3 end exactly at 8 and pass, while size 4
    // is refused.
    const int64_t first = entry.preloadIndex;
    const int64_t count = entry.preloadSize;
    if (first < 0 || count < 0 || first + count > int64_t(m_PreloadTable.size()))
    {
        ErrorString(FormatString("The AssetBundle '%s' lists the preload range %d + %d outside its %d preload "
                                 "entries; nothing is preloaded for it.",
                                 GetName(), entry.preloadIndex, entry.preloadSize, int(m_PreloadTable.size())));
        return false;
    }
    // The IDs are appended behind what the caller already collected, and a failed reservation
    // returns before any is added.
    if (!ids.reserve(ids.size() + size_t(count)))
        return false;
    for (int64_t i = first; i < first + count; ++i)
        ids.push_back(m_PreloadTable[size_t(i)].GetInstanceID());
    return true;
}

bool AssetBundle::CollectPreloadEntriesOfAsset(InstanceID id, dynamic_array<InstanceID>& result) const
{
    bool found = false;
    for (const auto& [path, info] : m_Container)
    {
        if (info.asset.GetInstanceID() != id)
            continue;
        // Set before the range is copied, so a match counts even if its range is refused. An asset
        // listed under several paths contributes one range per path, and the result may hold the
        // same ID more than once.
        found = true;
        CopyPreloadRange(info, result);
    }
    return found;
}

void AssetBundle::GetSceneNames(NameList& names) const
{
    if (!m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : m_Container)
        names.push_back(StripFileExtension(GetFileNameFromPath(entry.first)));
}

void AssetBundle::PreloadAssetDependencies(const AssetInfo& entry, bool scriptsOnly)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    if (!CopyPreloadRange(entry, ids))
        return;
    // The manager works on the list together with this bundle's dependencies before anything is
    // resolved; with no manager, the IDs of the plain range are resolved as they stand.
    if (AssetBundleManager* manager = AssetBundleManager::GetPtr())
        manager->CollectPreloadObjects(m_Dependencies, ids, scriptsOnly);
    for (InstanceID id : ids)
        ResolvePersistentReference(id);
}

void AssetBundle::LoadMatching(AssetRange range, AssetTypeFilter filter, const void* type, bool firstOnly,
                               dynamic_array<Object*>& result)
{
    // Copied first: loading may read further objects and change nothing here, but the walk stays over stable
    // values whatever a load does.
    std::vector<AssetInfo, stl_allocator<AssetInfo, kMemTempAlloc>> entries;
    for (auto it = range.first; it != range.second; ++it)
        entries.push_back(it->second);
    for (const AssetInfo& entry : entries)
    {
        // The scripts come before the asset pointer is resolved, and the remaining preload objects
        // only after the filter has accepted the asset. A rejected entry therefore costs no more
        // than its scripts and the asset itself.
        PreloadAssetDependencies(entry, true);
        Object* object = entry.asset;
        if (object == nullptr || (filter != nullptr && !filter(*object, type)))
            continue;
        PreloadAssetDependencies(entry, false);
        result.push_back(object);
        if (firstOnly)
            return;
    }
}

Object* AssetBundle::LoadAsset(const char* name, AssetTypeFilter filter, const void* type)
{
    dynamic_array<Object*> result(kMemTempAlloc);
    LoadMatching(FindAssetsByName(name), filter, type, true, result);
    return result.empty() ? nullptr : result[0];
}

void AssetBundle::LoadAssetWithSubAssets(const char* name, AssetTypeFilter filter, const void* type,
                                         dynamic_array<Object*>& result)
{
    // Only this method turns an empty name into all entries; LoadAsset passes it on to the
    // ordinary name lookup.
    const bool all = name == nullptr || name[0] == '\0';
    LoadMatching(all ? GetAllAssets() : FindAssetsByName(name), filter, type, false, result);
}

bool AssetBundleClassIDFilter(Object& object, const void* type)
{
    // A null type matches no object, so a load with this filter and no class returns nothing.
    return type != nullptr && IsDerivedFromClassID(object.GetClassID(), *static_cast<const ClassIDType*>(type));
}

QUARN_REGISTER_CLASS(AssetBundle, AssetBundle, nullptr, nullptr, nullptr)
