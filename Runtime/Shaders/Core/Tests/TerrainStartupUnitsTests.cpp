/*
 * Checks the names and the runtime statics that the terrain start-up units register. The first
 * test builds the expected name list, drops its repeats and compares it with a consecutive run of
 * registry numbers. The second follows the statics through creation, use and destruction, with
 * null from the accessors on either side. Creation and destruction must stay paired, because the
 * test expects null before it creates anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/PoolAllocator.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/TerrainStartupUnits.h"

namespace
{
/// Every name the terrain units intern, by unit and in order, repeats included.
std::vector<std::string> TerrainNamesInOrder()
{
    // The list comes to 53 names with three repeats (_MainTex twice more, _WindQuality once more),
    // so 50 distinct names are expected.
    std::vector<std::string> names = {"_MainTex",        "_Cutoff",          "_MainTex",    "_maxDistanceSqr",
                                      "_CameraPosition", "_WaveAndDistance", "_WavingTint", "_CameraRight",
                                      "_CameraUp",       "_Control",         "_SpecColor",  "_Shininess",
                                      "_Smoothness",     "_SpecularTex",     "_MetallicTex"};
    // The prefix is the outer loop, so _Splat0 to _Splat3 all come before _Normal0; swapping the
    // loops would change the expected numbers.
    for (const char* prefix : {"_Splat", "_Normal", "_Specular", "_Metallic", "_Smoothness"})
        for (int i = 0; i < 4; ++i)
            names.push_back(prefix + std::to_string(i));
    names.push_back("_MainTex");
    for (const char* name : {"_Wind", "_WindQuality", "_WindEnabled", "_WindQuality"})
        names.push_back(name);
    for (int i = 0; i < 4; ++i)
        names.push_back("_TerrainTreeLightDirections" + std::to_string(i));
    for (int i = 0; i < 4; ++i)
        names.push_back("_TerrainTreeLightColors" + std::to_string(i));
    for (const char* name : {"_TreeBillboardCameraRight", "_TreeBillboardCameraUp", "_TreeBillboardCameraFront",
                             "_TreeBillboardCameraPos", "_TreeBillboardDistances"})
        names.push_back(name);
    return names;
}
} // namespace

TEST(TerrainStartupUnits, RegistryHoldsEveryNameOnceInRegistrationOrder)
{
    // The units' initialisers run together, so their names are consecutive in the registry (other
    // units of this program may intern names before or after them).
    InitPropertyNameRegistry();
    // Repeats are dropped while first-seen order is kept, since a name's position here becomes its
    // offset in the registry; a sorted set would lose that.
    std::vector<std::string> unique;
    for (const std::string& name : TerrainNamesInOrder())
    {
        bool seen = false;
        for (const std::string& u : unique)
            seen = seen || u == name;
        if (!seen)
            unique.push_back(name);
    }
    // Numbers are checked relative to the first terrain name. With base 0, _Cutoff is 1 and
    // _maxDistanceSqr is 2, because the repeated _MainTex between them takes no number.
    const int32_t base = FindFastPropertyName("_MainTex");
    ASSERT_GE(base, 0);
    const int32_t count = GetFastPropertyNameCount();
    // A lower bound, not equality, leaves room for names interned by other units.
    ASSERT_GE(count, base + static_cast<int32_t>(unique.size()));
    for (size_t i = 0; i < unique.size(); ++i)
    {
        SCOPED_TRACE(unique[i]);
        const int32_t index = base + static_cast<int32_t>(i);
        // This must stop the test on null, because the next line compares the text with a
        // std::string, which may not be done with a null pointer.
        ASSERT_NE(GetFastPropertyNameString(index), nullptr);
        EXPECT_EQ(GetFastPropertyNameString(index), unique[i]);
        EXPECT_EQ(FindFastPropertyName(unique[i].c_str()), index);
    }
    // The repeated names resolve to their first registration.
    EXPECT_EQ(FindFastPropertyName("_WindQuality"), FindFastPropertyName("_Wind") + 1);
    // Interning the names again adds nothing.
    FastPropertyName again;
    again.Init("_WindQuality");
    EXPECT_EQ(again.index, FindFastPropertyName("_WindQuality"));
    EXPECT_EQ(GetFastPropertyNameCount(), count);
}

TEST(TerrainStartupUnits, RuntimeStaticsAreCreatedAndDestroyedWithTheTable)
{
    EXPECT_EQ(GetQuadTreeNodeRendererPool(), nullptr);
    EXPECT_EQ(GetTerrainVertexSlot(0), nullptr);

    CreateRuntimeStatics();
    PoolAllocator* pool = GetQuadTreeNodeRendererPool();
    // Fatal on null, as the pool is dereferenced right below.
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetBlockSize(), 264u);
    EXPECT_EQ(pool->GetBubbleSize(), 8192u); // 7200 rounded up by the pool
    void* node = pool->Allocate();
    EXPECT_NE(node, nullptr);
    pool->Deallocate(node);

    for (int32_t i = 0; i < kTerrainVertexSlotCount; ++i)
    {
        TerrainVertexSlot* slot = GetTerrainVertexSlot(i);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(slot->word, 0u);
        EXPECT_EQ(slot->buffer, nullptr);
    }
    // Valid indices run from 0 to kTerrainVertexSlotCount - 1; the neighbours on both sides must
    // give null.
    EXPECT_EQ(GetTerrainVertexSlot(-1), nullptr);
    EXPECT_EQ(GetTerrainVertexSlot(kTerrainVertexSlotCount), nullptr);

    // A filled slot's buffer is released at shutdown (the leak checker would report it otherwise).
    GetTerrainVertexSlot(3)->buffer = AllocateLabelled(64, 16, kMemVertexData, kAllocateOptionNone, "", __LINE__);

    DestroyRuntimeStatics();
    EXPECT_EQ(GetQuadTreeNodeRendererPool(), nullptr);
    // Slot 3 was filled above, yet it too must be unreachable once the statics are gone.
    EXPECT_EQ(GetTerrainVertexSlot(3), nullptr);
}
