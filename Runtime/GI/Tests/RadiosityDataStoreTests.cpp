// The GI radiosity data store: lazily sorted hash sets and their differences, the keyed maps beside them, systems and probe sets loaded
// from their files (whole, or removed again when a later piece fails), and material buffers made on demand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/GIKit/Blocks/GlimmerBlocks.h"
#include "Platform/GIKit/Tests/GlimmerKitTestSupport.h"
#include "Platform/GIKit/Update/GlimmerMaterials.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Runtime/GI/Data/RadiosityDataStore.h"
#include "Runtime/GI/Data/SortedHashMap.h"
#include "Runtime/GI/Tests/GITestSupport.h"
#include "Runtime/GI/Updates/GIMaterialUpdates.h"

TEST(SortedHashSet, OrderAndDuplicatesDoNotChangeTheContentHash)
{
    const Hash128 a = MakeHash(1, 9), b = MakeHash(2, 1);
    SortedHashSet ab, ba, aba;
    ab.Insert(a), ab.Insert(b);
    ba.Insert(b), ba.Insert(a);
    aba.Insert(a), aba.Insert(b), aba.Insert(a);
    EXPECT_TRUE(SortedHashSet::Equal(ab, ba));
    EXPECT_TRUE(SortedHashSet::Equal(ab, aba));
    EXPECT_EQ(aba.Size(), 2u);
    EXPECT_TRUE(SortedHashSet().GetContentHash() == Hash128{});
    EXPECT_FALSE(ab.GetContentHash() == Hash128{});

    // The order is by the first eight bytes as a little-endian number: byte 7 outweighs byte 0.
    Hash128 high = MakeHash(0);
    high.bytes[7] = 1;
    EXPECT_TRUE(Hash128Less(MakeHash(200), high));

    dynamic_array<Hash128> add, remove;
    EXPECT_EQ(SortedHashSet::Difference(ab, aba, add, remove), 0u);
    EXPECT_TRUE(add.empty() && remove.empty());
    SortedHashSet none, x;
    x.Insert(b);
    EXPECT_EQ(SortedHashSet::Difference(none, x, add, remove), 1u);
    ASSERT_EQ(add.size(), 1u);
    EXPECT_TRUE(add[0] == b);
    SortedHashSet bc;
    bc.Insert(b), bc.Insert(MakeHash(3));
    EXPECT_EQ(SortedHashSet::Difference(ab, bc, add, remove), 2u);
    EXPECT_TRUE(add[0] == MakeHash(3));
    EXPECT_TRUE(remove[0] == a);

    EXPECT_TRUE(aba.Remove(a));
    EXPECT_FALSE(aba.Remove(a));
    EXPECT_FALSE(aba.Contains(a));
    EXPECT_TRUE(aba.Contains(b));
}

TEST(SortedHashMap, KeysAloneOrderDeduplicateAndHashTheEntriesAndTheLatestValueOfAKeyStays)
{
    struct Guid
    {
        uint64_t a, b;
    };
    // In hash order a, b, c: the second byte outweighs the first.
    const Hash128 a = MakeHash(200), b = MakeHash(2, 1), c = MakeHash(1, 9);
    SortedHashMap<Guid> map;
    map.Insert(c, Guid{3, 0});
    map.Insert(a, Guid{1, 0});
    map.Insert(b, Guid{2, 0});
    map.Insert(a, Guid{10, 11});
    ASSERT_EQ(map.Size(), 3u);
    const auto& sorted = map.GetSorted();
    EXPECT_TRUE(sorted[0].key == a && sorted[1].key == b && sorted[2].key == c);
    ASSERT_NE(map.Find(a), nullptr);
    EXPECT_EQ(map.Find(a)->a, 10u) << "the later insert of a key replaces the earlier";
    EXPECT_EQ(map.Find(a)->b, 11u);
    EXPECT_EQ(map.Find(MakeHash(7)), nullptr);

    // The content hash is the set's over the same keys, whatever the values.
    SortedHashSet keys;
    keys.Insert(b), keys.Insert(c), keys.Insert(a);
    EXPECT_TRUE(map.GetContentHash() == keys.GetContentHash());
    SortedHashMap<uint64_t> other;
    other.Insert(a, 5), other.Insert(b, 6), other.Insert(c, 7);
    SortedHashMap<Guid> same;
    same.Insert(b, Guid{}), same.Insert(c, Guid{}), same.Insert(a, Guid{});
    EXPECT_TRUE(SortedHashMap<Guid>::Equal(map, same));
    EXPECT_TRUE(other.GetContentHash() == map.GetContentHash());
    EXPECT_TRUE(SortedHashMap<uint64_t>().GetContentHash() == Hash128{});

    EXPECT_TRUE(map.Remove(b));
    EXPECT_FALSE(map.Remove(b));
    EXPECT_FALSE(map.Contains(b));
    EXPECT_TRUE(map.Contains(c) && map.Find(c)->a == 3u) << "the last entry moved into the removed one's place";
    EXPECT_FALSE(SortedHashMap<Guid>::Equal(map, same));
    map.Clear();
    EXPECT_EQ(map.Size(), 0u);
}

namespace
{
class RadiosityDataStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateFileSystem();
        GetFileSystem().MountHandler(&files);
    }
    void TearDown() override
    {
        store.RemoveAll();
        GetFileSystem().UnmountHandler(&files);
        DestroyFileSystem();
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) { WriteGIFile(name, bytes); }
    /// Every file of the two-cluster system but those named in `skip`.
    void WriteSystem(const std::string& skip = "") { WriteTwoClusterSystemFiles(system, skip); }
    MemoryFileSystem files{"gi:/"};
    RadiosityDataStore store;
    const Hash128 system = MakeHash(0x51, 7);
};
} // namespace

TEST_F(RadiosityDataStoreTest, ASystemLoadsWholeOrNotAtAll)
{
    WriteSystem();
    ASSERT_TRUE(store.LoadInputWorkspace("gi:/GI", system));
    ASSERT_TRUE(store.LoadVisibilityData("gi:/GI", system));
    ASSERT_TRUE(store.LoadAlbedoMaterialData("gi:/GI", system));
    ASSERT_TRUE(store.LoadRadiosityCore("gi:/GI", system));
    EXPECT_TRUE(store.GetPendingSystems().Contains(system));
    EXPECT_FALSE(store.GetLoadedSystems().Contains(system));
    store.Commit();
    EXPECT_TRUE(store.GetLoadedSystems().Contains(system));
    EXPECT_EQ(store.GetPendingSystems().Size(), 0u);

    SystemRadiosityData* data = store.FindSystemData(system);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(store.FindInputWorkspace(system), data->inputWorkspace);
    EXPECT_EQ(data->albedoTextureData, nullptr) << "made on demand";
    Glimmer::ClusterBuffer* albedo = store.GetAlbedoBuffer(*data);
    ASSERT_NE(albedo, nullptr);
    EXPECT_EQ(albedo->clusterCount, 2u);
    EXPECT_NE(data->emissiveBuffer, nullptr) << "all five are made together";
    ASSERT_NE(data->albedoTextureData, nullptr);
    EXPECT_EQ(data->albedoTextureData[7], 0);
    int32_t width = 0, height = 0;
    EXPECT_TRUE(store.GetAlbedoTextureSize(*data, width, height));
    EXPECT_EQ(width, 2);

    SortedHashSet wanted;
    store.UnloadSystemsNotIn(wanted);
    EXPECT_EQ(store.FindSystemData(system), nullptr);
    EXPECT_FALSE(store.GetLoadedSystems().Contains(system));
}

TEST_F(RadiosityDataStoreTest, AMissingPieceAfterTheCoreRemovesTheWholeRecord)
{
    WriteSystem(".rgb");
    ASSERT_TRUE(store.LoadInputWorkspace("gi:/GI", system));
    GILogCapture log;
    EXPECT_FALSE(store.LoadRadiosityCore("gi:/GI", system));
    EXPECT_EQ(store.FindSystemData(system), nullptr) << "the workspace loaded before went too";
    EXPECT_FALSE(store.GetPendingSystems().Contains(system));

    // Without the core the record stays with what loaded, and is never pending.
    EXPECT_FALSE(store.LoadRadiosityCore("gi:/GI", MakeHash(0x99)));
    EXPECT_EQ(store.FindSystemData(MakeHash(0x99)), nullptr);
}

TEST_F(RadiosityDataStoreTest, NoAlbedoMaterialDataMeansNoBuffersEveryTime)
{
    WriteSystem(".caw");
    ASSERT_TRUE(store.LoadInputWorkspace("gi:/GI", system));
    ASSERT_TRUE(store.LoadRadiosityCore("gi:/GI", system));
    SystemRadiosityData* data = store.FindSystemData(system);
    ASSERT_NE(data, nullptr);
    for (int call = 0; call < 3; ++call)
    {
        EXPECT_EQ(store.GetAlbedoBuffer(*data), nullptr);
        EXPECT_EQ(store.GetEmissiveTextureData(*data), nullptr);
    }
}

TEST_F(RadiosityDataStoreTest, ProbeSetsNeedTheirPositions)
{
    GIBlockWriter::ProbeSetCoreDesc core;
    core.probeCount = 1;
    core.clusterCount = 1;
    core.transfer = {1, 0, 0, 0};
    const Hash128 probes = MakeHash(0x70);
    Write(std::string(GIDataFileName(probes, "rpc", -1)), GIBlockWriter::WriteProbeSetCore(core));
    Write(std::string(GIDataFileName(probes, "pos")), GIBlockWriter::WriteProbeSetPositions({}));
    ASSERT_TRUE(store.LoadProbeSet("gi:/GI", probes));
    ProbeSetRadiosityData* data = store.FindProbeSetData(probes);
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->positions, nullptr);
    EXPECT_TRUE(data->positions->empty());
    store.Commit();
    EXPECT_TRUE(store.GetLoadedProbeSets().Contains(probes));

    // One position promised, 12 of its 16 bytes there.
    std::vector<uint8_t> shortPositions = GIBlockWriter::WriteProbeSetPositions({1, 2, 3, 4});
    shortPositions.resize(shortPositions.size() - 4);
    Write(std::string(GIDataFileName(probes, "pos")), shortPositions);
    GILogCapture log;
    EXPECT_FALSE(store.LoadProbeSet("gi:/GI", probes));
    EXPECT_EQ(store.FindProbeSetData(probes), nullptr);
    EXPECT_FALSE(store.GetLoadedProbeSets().Contains(probes));
}

TEST_F(RadiosityDataStoreTest, RemovingEverythingLeavesNoRecordsOrSets)
{
    WriteSystem();
    ASSERT_TRUE(store.LoadInputWorkspace("gi:/GI", system));
    ASSERT_TRUE(store.LoadRadiosityCore("gi:/GI", system));
    store.Commit();
    ASSERT_TRUE(store.LoadInputWorkspace("gi:/GI", system)); // a second read replaces the first
    store.RemoveAll();
    EXPECT_EQ(store.GetSystemRecordCount(), 0u);
    EXPECT_EQ(store.GetLoadedSystems().Size(), 0u);
}

TEST_F(RadiosityDataStoreTest, AnInstancesEmissionBecomesItsClustersLinearColour)
{
    WriteSystem();
    // The two-cluster system with the floor and the ceiling of two instances, 4 and 3.
    std::vector<Glimmer::Cluster> clusters(2);
    clusters[0] = Glimmer::Cluster{{0, 0, 0}, {0, 1, 0}, 1.0f, 0, GlimmerTests::MakeGuid(4), GlimmerTests::MakeGuid(2)};
    clusters[1] = Glimmer::Cluster{{0, 1, 0}, {0, -1, 0}, 1.0f, 0, GlimmerTests::MakeGuid(3), GlimmerTests::MakeGuid(2)};
    Write(std::string(GIDataFileName(system, "iws", -1)),
          GIBlockWriter::WriteInputWorkspace(GlimmerTests::MakeGuid(7), clusters));
    ASSERT_TRUE(store.LoadInputWorkspace("gi:/GI", system));
    ASSERT_TRUE(store.LoadVisibilityData("gi:/GI", system));
    ASSERT_TRUE(store.LoadAlbedoMaterialData("gi:/GI", system));
    ASSERT_TRUE(store.LoadRadiosityCore("gi:/GI", system));
    SystemRadiosityData* data = store.FindSystemData(system);
    ASSERT_NE(data, nullptr);
    Hash128 ceiling;
    const Glimmer::Guid id = GlimmerTests::MakeGuid(3);
    std::memcpy(ceiling.bytes, id.bytes, 16);
    ASSERT_TRUE(SetMaterialEmissiveColor(ceiling, *data, store, ColorRGBA{0.5f, 0.5f, 0.5f, 1.0f}));
    const Glimmer::ClusterBuffer* emissive = store.GetEmissiveBuffer(*data);
    ASSERT_NE(emissive, nullptr);
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_NEAR(emissive->rgba[4 + k], 0.2140411f, 1e-6f) << "GammaToLinear(0.5)";
        EXPECT_EQ(emissive->rgba[k], 0.0f) << "the floor emits nothing";
    }
    EXPECT_EQ(emissive->rgba[7], 1.0f);
    EXPECT_FALSE(SetMaterialEmissiveColor(MakeHash(0x77), *data, store, ColorRGBA{1, 1, 1, 1}))
        << "no cluster of that instance";

    SystemRadiosityData bare = *data;
    bare.albedoMaterialData = nullptr;
    EXPECT_FALSE(SetMaterialEmissiveColor(ceiling, bare, store, ColorRGBA{1, 1, 1, 1}))
        << "without albedo material data nothing updates";
}
