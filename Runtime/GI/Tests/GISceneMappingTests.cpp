// The GI scene mapping: look-ups, scene appends and removals that keep the cross-indices, terrain chunks, and
// stored mappings whose indices run past the arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/GI/Mapping/GISceneMapping.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Runtime/GI/Tests/GITestSupport.h"
#include "Runtime/Player/Tests/StoredDataSupport.h"

namespace
{
/// `systems` systems over `renderers` renderers (the first systems take one renderer each, the last the rest)
/// and `atlases` atlases (system i in atlas min(i, atlases - 1)); renderer IDs and hashes start at `base`.
GISceneMapping MakeMapping(int systems, int renderers, int atlases, int base)
{
    GISceneMapping mapping;
    for (int r = 0; r < renderers; ++r)
    {
        GIRendererInformation info;
        info.renderer.SetInstanceID(base + r);
        // Renderers beyond the last system all join it: with 4 systems and 5 renderers the IDs run
        // 0, 1, 2, 3, 3.
        info.systemId = std::min(r, systems - 1);
        // The cast keeps the low byte, so hashes stay distinct only while base + r is below 256;
        // the highest base used here, 200, leaves room.
        info.instanceHash = MakeHash(uint8_t(base + r));
        mapping.GetRenderers().push_back(info);
    }
    for (int s = 0; s < systems; ++s)
    {
        GISystemInformation system;
        system.rendererIndex = uint32_t(s);
        // The last system takes what is left: 5 renderers over 4 systems gives sizes 1, 1, 1, 2.
        // This needs at least as many renderers as systems, or the unsigned size comes out as zero
        // or wraps.
        system.rendererSize = s == systems - 1 ? uint32_t(renderers - s) : 1u;
        system.atlasIndex = std::min(s, atlases - 1);
        // The second byte tells the kinds apart: 0 for a renderer's instance hash, 1 for the input
        // hash, 2 for the radiosity hash, so a look-up that compares the wrong kind cannot match
        // by accident.
        system.inputSystemHash = MakeHash(uint8_t(base + s), 1);
        system.radiositySystemHash = MakeHash(uint8_t(base + s), 2);
        mapping.GetSystems().push_back(system);
    }
    for (int a = 0; a < atlases; ++a)
    {
        GISystemAtlasInformation atlas;
        atlas.atlasSize = 64;
        // System a is the first one placed in atlas a, which holds as long as there are no more
        // atlases than systems.
        atlas.firstSystemId = a;
        mapping.GetSystemAtlases().push_back(atlas);
    }
    // The renderers went straight into the array, so the ID look-up has to be built once they are
    // all in place.
    mapping.RebuildRendererLookup();
    return mapping;
}

// Compares raw bytes, padding included. The sizes are compared first, so memcmp never reads past
// the shorter array.
template <class T> bool SameBytes(const dynamic_array<T>& a, const dynamic_array<T>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}
} // namespace

TEST(GISceneMapping, AppendRenumbersTheSceneAndRemovingItRestoresTheArrays)
{
    GISceneMapping mapping = MakeMapping(4, 5, 2, 100);
    mapping.SetSingleSceneRange(7);
    // Copied after the scene range is set and before the append, so it holds exactly the arrays
    // that the removal has to bring back.
    const GISceneMapping before = mapping;
    const GISceneMapping added = MakeMapping(2, 3, 1, 200);

    // The new scene goes behind 4 systems, 5 renderers and 2 atlases, and these counts are the
    // offsets added to its indices: its system 1 with renderer 1 and atlas 0 becomes system 5 with
    // renderer 6 and atlas 2.
    mapping.AppendScene(8, added);
    ASSERT_EQ(mapping.GetSystems().size(), 6u);
    ASSERT_EQ(mapping.GetRenderers().size(), 8u);
    EXPECT_EQ(mapping.GetSystems()[4].rendererIndex, 5u);
    EXPECT_EQ(mapping.GetSystems()[5].rendererIndex, 6u);
    EXPECT_EQ(mapping.GetSystems()[4].atlasIndex, 2);
    EXPECT_EQ(mapping.GetSystems()[5].atlasIndex, 2);
    for (int r = 5; r < 8; ++r)
        EXPECT_GE(mapping.GetRenderers()[size_t(r)].systemId, 4);
    EXPECT_EQ(mapping.GetSystemAtlases()[2].firstSystemId, 4);
    ASSERT_EQ(mapping.GetSystemSceneRanges().size(), 2u);
    EXPECT_EQ(mapping.GetSystemSceneRanges()[1].sceneHandle, 8);
    EXPECT_EQ(mapping.GetSystemSceneRanges()[1].firstIndex, 4);
    EXPECT_EQ(mapping.GetSystemSceneRanges()[1].count, 2);
    EXPECT_TRUE(mapping.GetProbesets().empty()) << "probe sets are not appended";
    EXPECT_TRUE(mapping.IsConsistent());
    // ID 201 is the added scene's renderer 1, of its system 1, hence system 5 once the 4 earlier
    // systems are counted.
    const GIRendererInformation* appended = mapping.GetRendererInformation(201);
    ASSERT_NE(appended, nullptr);
    EXPECT_EQ(appended->systemId, 5);
    EXPECT_TRUE(mapping.GetInputSystemHash(201) == MakeHash(201, 1));

    // Scene 8 was the last block, so no atlas moves: the low half of the result is all ones and
    // the high half, the shift, is zero.
    EXPECT_EQ(mapping.RemoveSceneRange(mapping.FindSceneRange(8)), 0xFFFFFFFFu);
    EXPECT_TRUE(SameBytes(mapping.GetRenderers(), before.GetRenderers()));
    EXPECT_TRUE(SameBytes(mapping.GetSystems(), before.GetSystems()));
    EXPECT_TRUE(SameBytes(mapping.GetSystemAtlases(), before.GetSystemAtlases()));
    ASSERT_EQ(mapping.GetSystemSceneRanges().size(), 1u);
    EXPECT_EQ(mapping.GetRendererInformation(201), nullptr);
}

TEST(GISceneMapping, RemovingAMiddleSceneShiftsWhatFollowsAndDropsItsTerrains)
{
    GISceneMapping mapping = MakeMapping(2, 2, 1, 10);
    mapping.SetSingleSceneRange(1);
    GISceneMapping middle = MakeMapping(3, 4, 2, 20);
    // Chunks 1 and 2 of this scene's three systems; after the append they are systems 3 and 4,
    // inside the range removed below.
    middle.GetTerrainChunksList().push_back(GITerrainChunksInformation{1, 2, 1});
    mapping.AppendScene(2, middle);
    GISceneMapping last = MakeMapping(2, 3, 1, 30);
    last.GetTerrainChunksList().push_back(GITerrainChunksInformation{0, 2, 1});
    mapping.AppendScene(3, last);
    // Belongs to the first scene's system 0 but stands last in the list, so the removal has to
    // judge a grid by its system index and not by its place in the list.
    mapping.GetTerrainChunksList().push_back(GITerrainChunksInformation{0, 1, 1});
    ASSERT_TRUE(mapping.IsConsistent());

    // The argument is a position in the range list, not a scene handle: position 1 is scene 2,
    // with systems 2 to 4, renderers 2 to 5 and atlases 1 and 2.
    const uint64_t result = mapping.RemoveSceneRange(1);
    // The removed atlases were 1 and 2: the block ended at 3 and two went.
    EXPECT_EQ(uint32_t(result), 3u);
    // The high half is a signed shift for atlas indices from the low half on: old atlas 3 becomes
    // 3 - 2 = 1.
    EXPECT_EQ(int32_t(result >> 32), -2);
    ASSERT_EQ(mapping.GetSystems().size(), 4u);
    // The last scene's first system pointed at renderer 6; four renderers went, so it now points
    // at 2.
    EXPECT_EQ(mapping.GetSystems()[2].rendererIndex, 2u);
    EXPECT_EQ(mapping.GetSystems()[2].atlasIndex, 1);
    EXPECT_EQ(mapping.GetSystems()[3].rendererIndex, 3u);
    EXPECT_EQ(mapping.GetSystemAtlases()[1].firstSystemId, 2);
    EXPECT_EQ(mapping.GetSystemSceneRanges()[1].firstIndex, 2);
    EXPECT_EQ(mapping.GetRenderers()[2].systemId, 2);
    ASSERT_EQ(mapping.GetTerrainChunksList().size(), 2u) << "the middle scene's grid is gone";
    // The last scene's grid began at system 5 and moves down by the three removed systems, while
    // the first scene's grid stays at 0.
    EXPECT_EQ(mapping.GetTerrainChunksList()[0].firstSystemId, 2);
    EXPECT_EQ(mapping.GetTerrainChunksList()[1].firstSystemId, 0);
    EXPECT_TRUE(mapping.IsConsistent());
    EXPECT_EQ(mapping.GetRendererInformation(21), nullptr);
    ASSERT_NE(mapping.GetRendererInformation(31), nullptr);
}

TEST(GISceneMapping, LookupsAndTerrainChunks)
{
    GISceneMapping mapping = MakeMapping(9, 10, 1, 50);
    // Renderer 50 takes part in system 0 and, listed again at the end, in system 8.
    mapping.GetRenderers()[9].renderer.SetInstanceID(50);
    // Covers systems 1 to 8: 1 + 4 * 2 = 9 is exactly the system count, the largest grid that
    // still fits.
    mapping.GetTerrainChunksList().push_back(GITerrainChunksInformation{1, 4, 2});
    // An ID was changed in place, so the look-up is stale until this call; afterwards 59 is
    // unknown and 50 is listed twice.
    mapping.RebuildRendererLookup();
    ASSERT_TRUE(mapping.IsConsistent());
    ASSERT_NE(mapping.GetRendererInformation(50), nullptr);
    EXPECT_EQ(mapping.GetRendererInformation(50), &mapping.GetRenderers()[0]) << "the lower index wins";
    EXPECT_EQ(mapping.GetRendererInformation(59), nullptr);
    EXPECT_TRUE(mapping.GetInputSystemHash(12345) == Hash128{});
    EXPECT_EQ(mapping.GetSystemIndexByInputHash(MakeHash(53, 1)), 3);
    EXPECT_EQ(mapping.GetSystemIndexByInputHash(MakeHash(53, 9)), -1);
    EXPECT_EQ(mapping.GetFirstRendererOfSystem(-1), nullptr);
    EXPECT_EQ(mapping.GetFirstRendererOfSystem(9), nullptr);
    EXPECT_EQ(mapping.GetSystemRendererCount(8), 2u);
    EXPECT_EQ(mapping.GetSystemRendererCount(9), 0u);
    EXPECT_EQ(mapping.GetSystemAtlas(nullptr), nullptr);
    EXPECT_NE(mapping.GetSystemAtlasByInputHash(MakeHash(50, 1)), nullptr);
    dynamic_array<Hash128> hashes;
    mapping.GetRadiositySystemHashes(hashes);
    ASSERT_EQ(hashes.size(), 9u);
    EXPECT_TRUE(hashes[4] == MakeHash(54, 2));

    // The terrain's renderer is its first chunk system's first renderer: 51. Grid position 5 is system 6.
    int32_t first = 0, nx = 0, ny = 0;
    ASSERT_TRUE(mapping.GetTerrainChunks(51, first, nx, ny));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(nx, 4);
    EXPECT_EQ(ny, 2);
    // Renderer 52 lies in system 2, inside the grid, but only the first chunk's renderer stands
    // for the terrain.
    EXPECT_FALSE(mapping.GetTerrainChunks(52, first, nx, ny));
    ASSERT_TRUE(mapping.GetTerrainChunkCounts(MakeHash(51, 1), nx, ny));
    Vector4f st{9, 9, 9, 9};
    // Hash 56 is system 6, grid position 6 - 1 = 5: column 5 % 4 = 1, row 5 / 4 = 1. The scale is
    // 1/4 by 1/2 and the offset is column and row times that scale.
    ASSERT_TRUE(mapping.GetTerrainChunkScaleOffset(51, st, MakeHash(56, 1)));
    EXPECT_FLOAT_EQ(st.x, 0.25f);
    EXPECT_FLOAT_EQ(st.y, 0.5f);
    EXPECT_FLOAT_EQ(st.z, 0.25f);
    EXPECT_FLOAT_EQ(st.w, 0.5f);
    Vector4f untouched{9, 9, 9, 9};
    // System 0 comes before the grid's first system, so the call fails and must leave the caller's
    // vector alone.
    EXPECT_FALSE(mapping.GetTerrainChunkScaleOffset(51, untouched, MakeHash(50, 1)));
    EXPECT_EQ(untouched.x, 9.0f);

    EXPECT_FLOAT_EQ(GetDynamicLightmapST(nullptr, mapping.GetRenderers()[0]).x, 1.0f);
}

TEST(GISceneMapping, AStoredMappingThatIndexesPastItsArraysIsEmptied)
{
    struct Case
    {
        const char* what;
        void (*spoil)(GISceneMapping&);
    };
    // Each case spoils one value of a mapping with 3 systems, 4 renderers and 2 atlases, mostly by
    // setting an index to the count, the first value out of range.
    const Case cases[] = {
        {"systemId", [](GISceneMapping& m) { m.GetRenderers()[0].systemId = 3; }},
        {"negative systemId", [](GISceneMapping& m) { m.GetRenderers()[1].systemId = -1; }},
        {"rendererIndex + rendererSize", [](GISceneMapping& m) { m.GetSystems()[2].rendererSize = 0xFFFFFFFFu; }},
        {"atlasIndex", [](GISceneMapping& m) { m.GetSystems()[1].atlasIndex = 2; }},
        {"atlas firstSystemId", [](GISceneMapping& m) { m.GetSystemAtlases()[0].firstSystemId = 3; }},
        {"terrain chunk counts", [](GISceneMapping& m) {
             // 1 + 2 * 2 = 5 runs past the 3 systems.
             m.GetTerrainChunksList().push_back(GITerrainChunksInformation{1, 2, 2});
         }},
        {"negative terrain chunk counts", [](GISceneMapping& m) {
             // The product of the two negative counts is 3, which would fit the 3 systems, so the
             // signs have to be checked on their own.
             m.GetTerrainChunksList().push_back(GITerrainChunksInformation{0, -1, -3});
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LightmapSettings stored(kMemBaseObject, kCreateObjectDefault);
        stored.GetGISceneMapping() = MakeMapping(3, 4, 2, 70);
        c.spoil(stored.GetGISceneMapping());
        LightmapSettings read(kMemBaseObject, kCreateObjectDefault);
        // Must exist before the copy, since it records messages only while it lives.
        GILogCapture log;
        PlayerTests::CopyThroughStream(stored, read);
        // One bad index empties the whole mapping, intact entries included, so nothing is left
        // that could point past an array.
        EXPECT_TRUE(read.GetGISceneMapping().GetSystems().empty());
        EXPECT_TRUE(read.GetGISceneMapping().GetRenderers().empty());
        EXPECT_EQ(read.GetGISceneMapping().GetRendererInformation(70), nullptr);
        EXPECT_TRUE(log.Contains("realtime GI scene mapping"));
    }

    LightmapSettings stored(kMemBaseObject, kCreateObjectDefault);
    stored.GetGISceneMapping() = MakeMapping(3, 4, 2, 70);
    // Systems 1 and 2, ending exactly at the count of 3: a valid grid at the limit must not get
    // the mapping emptied.
    stored.GetGISceneMapping().GetTerrainChunksList().push_back(GITerrainChunksInformation{1, 2, 1});
    LightmapSettings read(kMemBaseObject, kCreateObjectDefault);
    PlayerTests::CopyThroughStream(stored, read);
    EXPECT_EQ(read.GetGISceneMapping().GetSystems().size(), 3u);
    ASSERT_NE(read.GetGISceneMapping().GetRendererInformation(73), nullptr) << "the lookup is rebuilt on read";
    // ID 73 is renderer 3, one of the two that the last system, 2, takes.
    EXPECT_EQ(read.GetGISceneMapping().GetRendererInformation(73)->systemId, 2);
}
