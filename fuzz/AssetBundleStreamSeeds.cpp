// Seed-corpus generator of the streamed asset-bundle target: bundle archives whose first file is a serialized
// file holding a bundle object with two assets, in stored, LZ4 and LZMA block layouts, with tables first or at
// the end, and a streamed-scene bundle; each seed begins with the two bytes that seed the piece sizes.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Files/Tests/ArchiveTestWriter.h"
#include "Runtime/Loading/AssetBundles/AssetBundle.h"
#include "Runtime/Loading/PreloadData.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "fuzz/FuzzRuntime.h"

namespace
{
// Builds each seed from scratch: BundleFile makes three objects, serializes them and deletes them
// again, then main wraps the result in an archive, puts the two piece-size bytes in front and
// writes one .seed file. The set of live objects is the state the seeds share, so it is cleared
// before the next one is built. A failed seed is counted and the loop goes on, so the others are
// still written.
template <class T> T* Make(ClassIDType classID)
{
    // The cast checks nothing, so T has to be the class that classID stands for.
    return static_cast<T*>(Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
}

void DeleteEveryObject()
{
    // The list is filled before the first deletion, so the search never runs over a set that is
    // changing.
    dynamic_array<Object*> objects;
    Object::FindObjectsOfClass(Object::kClassID, objects, false);
    for (Object* object : objects)
        Object::DeleteObject(object);
}

/// The serialized file: the bundle object at local ID 1, "hero" (preloading "texture") and "texture".
std::string BundleFile(bool streamedScenes)
{
    auto* bundle = Make<AssetBundle>(AssetBundle::kClassID);
    auto* hero = Make<PreloadData>(PreloadData::kClassID);
    auto* texture = Make<PreloadData>(PreloadData::kClassID);
    hero->SetName("hero");
    texture->SetName("texture");
    bundle->m_AssetBundleName = "seed";
    bundle->m_RuntimeCompatibility = 1;
    // This is entry 0 of the preload table. Hero's AssetInfo{0, 1, ...} spans one entry from index
    // 0, while texture's {0, 0, ...} spans none.
    bundle->m_PreloadTable.push_back(PPtr<Object>(texture->GetInstanceID()));
    bundle->m_Container.emplace(streamedScenes ? "Assets/Scenes/Level1.scene" : "assets/hero.asset",
                                AssetInfo{0, 1, PPtr<Object>(hero->GetInstanceID())});
    bundle->m_Container.emplace("assets/texture.asset", AssetInfo{0, 0, PPtr<Object>(texture->GetInstanceID())});
    bundle->m_IsStreamedSceneAssetBundle = streamedScenes;
    SerializedFileWriter writer(SerializedFileWriterSettings{});
    writer.AddObject(1, *bundle);
    writer.AddObject(2, *hero);
    writer.AddObject(3, *texture);
    dynamic_array<uint8_t> bytes;
    const bool written = writer.Write(bytes);
    // Runs only after Write, because the writer was given references to these objects; the result
    // is built from the copied bytes alone.
    DeleteEveryObject();
    return written ? std::string(bytes.begin(), bytes.end()) : std::string();
}

struct Seed
{
    const char* name;
    ArchiveTestLayout layout;
    bool streamedScenes;
    // The fuzz target reads these low byte first: {2, 7} gives the seed 2 + 7 * 256 = 1794.
    uint8_t pieceSeed[2];
};

const Seed kSeeds[] = {
    {"stored", {kCompressionNone, false, 1024, kCompressionNone, false, false}, false, {1, 0}},
    {"lz4", {kCompressionLz4, false, 1024, kCompressionNone, false, false}, false, {2, 7}},
    {"lz4-tables-at-end", {kCompressionLz4, false, 2048, kCompressionLz4, true, false}, false, {3, 1}},
    {"lzma", {kCompressionLzma, false, 1500, kCompressionNone, false, false}, false, {4, 9}},
    {"scenes-lz4", {kCompressionLz4, false, 1024, kCompressionNone, false, false}, true, {5, 3}},
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    StartFuzzRuntime(true);
    int failures = 0;
    for (const Seed& seed : kSeeds)
    {
        const std::string file = BundleFile(seed.streamedScenes);
        const std::string first = seed.streamedScenes ? "BuildPlayer-Level1.sharedAssets" : "CAB-5eed0123456789abcdef";
        const std::vector<ArchiveTestFile> files = {{first, file}, {first + ".resS", PatternData(1500, 9), 0}};
        std::vector<uint8_t> bytes(seed.pieceSeed, seed.pieceSeed + 2);
        const std::vector<uint8_t> archive = BuildTestArchive(files, seed.layout);
        bytes.insert(bytes.end(), archive.begin(), archive.end());
        const std::string path = std::string(argv[1]) + "/" + seed.name + ".seed";
        FILE* out = std::fopen(path.c_str(), "wb");
        // The null test comes first, so fwrite never gets a null file. An empty serialized file,
        // BundleFile's sign of failure, also makes the seed count as failed.
        const bool ok = out != nullptr && !file.empty() && !archive.empty() &&
                        std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (out != nullptr)
            std::fclose(out);
        failures += ok ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
