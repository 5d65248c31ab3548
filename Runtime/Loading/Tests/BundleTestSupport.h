// Test bundles built from live objects: their serialized files written with the engine's serialized-file
// writer, packed by the engine's archive writer, with the names and layouts a test asks for.
#pragma once

#include <string>
#include <vector>

#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Loading/Tests/StreamedBundleTestSupport.h"

namespace LoadingTests
{
/// One file of a test bundle: a serialized file of live objects (local IDs from 1 in order), or raw bytes.
struct BundleFileSpec
{
    std::string path;
    std::vector<Object*> objects;
    std::string raw;
    uint32_t flags = kArchiveNodeSerializedFile;
};

/// The serialized file of `objects` as bytes (the objects stay alive).
inline std::string SerializeObjects(const std::vector<Object*>& objects,
                                    const SerializedFileWriterSettings& settings = SerializedFileWriterSettings{})
{
    SerializedFileWriter writer(settings);
    AddObjectsWithComponents(writer, objects);
    dynamic_array<uint8_t> bytes;
    if (!writer.Write(bytes))
        return std::string();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

/// Writes the files into a bundle archive at `path` (the live objects are deleted afterwards).
inline StreamedBundle WriteTestBundle(const std::string& path, const std::vector<BundleFileSpec>& files,
                                      const StreamedBundleLayout& layout = StreamedBundleLayout())
{
    std::vector<ArchiveTestFile> archived;
    for (const BundleFileSpec& file : files)
        archived.push_back(ArchiveTestFile{file.path, file.objects.empty() ? file.raw : SerializeObjects(file.objects),
                                           file.flags});
    DeleteEveryObject();
    return WriteStreamedBundle(path, archived, layout);
}

inline PreloadData* NewNamedAsset(const char* name)
{
    auto* asset = static_cast<PreloadData*>(Object::Produce(PreloadData::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetName(name);
    return asset;
}

inline AssetBundle* NewBundleObject(const char* name)
{
    auto* bundle = static_cast<AssetBundle*>(Object::Produce(AssetBundle::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    bundle->m_AssetBundleName = name;
    bundle->m_RuntimeCompatibility = 1;
    return bundle;
}

/// The usual test bundle "heroes": its first file "CAB-0f1e2d3c" holds the bundle object (local ID 1) with
/// "assets/heroes/hero.asset" (preloading "assets/heroes/texture.asset") and that texture, and a resource side
/// file follows.
inline std::vector<BundleFileSpec> HeroBundleFiles(bool withBundleObject = true)
{
    PreloadData* hero = NewNamedAsset("hero");
    PreloadData* texture = NewNamedAsset("texture");
    std::vector<Object*> objects;
    if (withBundleObject)
    {
        AssetBundle* bundle = NewBundleObject("heroes");
        bundle->m_PreloadTable.push_back(PPtr<Object>(texture->GetInstanceID()));
        bundle->m_Container.emplace("assets/heroes/hero.asset", AssetInfo{0, 1, PPtr<Object>(hero->GetInstanceID())});
        bundle->m_Container.emplace("assets/heroes/texture.asset", AssetInfo{0, 0, PPtr<Object>(texture->GetInstanceID())});
        bundle->m_MainAsset = AssetInfo{0, 1, PPtr<Object>(hero->GetInstanceID())};
        objects.push_back(bundle);
    }
    objects.push_back(hero);
    objects.push_back(texture);
    return {BundleFileSpec{"CAB-0f1e2d3c", objects, "", kArchiveNodeSerializedFile},
            BundleFileSpec{"CAB-0f1e2d3c.resS", {}, RandomData(5000, 7), 0}};
}
} // namespace LoadingTests
