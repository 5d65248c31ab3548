/*
 * Pins down the rules of the built-in parameter registry and the vertex channel map through their
 * public functions. The lookup test runs first over a mixed table, then over the whole vector
 * table, and ends by freeing the registry and looking a name up again. The channel tests cover
 * name matching and the bounds of Bind.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"

TEST(BuiltinShaderParams, LookupsFindTableNamesAndAliasesCaseSensitively)
{
    using Find = bool (*)(const char*, int*);
    const struct
    {
        // The four Find functions share one signature, so a single table can drive them all.
        Find find;
        const char* name;
        int index; ///< -1: not found
    } cases[] = {
        {&FindBuiltinVector, "glstate_light2_position", 10},
        {&FindBuiltinVector, "glstate_light3_spotDirection", 19},
        {&FindBuiltinVector, "_ProjectionParams", 38},
        {&FindBuiltinVector, "_projectionparams", -1},
        {&FindBuiltinVector, "quarn_BillboardCameraParams", 117},
        {&FindBuiltinMatrix, "quarn_World2Shadow0", 5},
        {&FindBuiltinMatrix, "_World2Shadow", 5},
        {&FindBuiltinMatrix, "quarn_World2Shadow3", 8},
        {&FindBuiltinMatrix, "quarn_CameraInvProjection", 16},
        {&FindBuiltinMatrix, "_Time", -1},
        {&FindBuiltinTexture, "white", 0},
        {&FindBuiltinTexture, "_PlanarReflectionTex2", 23},
        {&FindBuiltinInstanceMatrix, "glstate_matrix_mvp", 0},
        {&FindBuiltinInstanceMatrix, "glstate_matrix_invtrans_modelview0", 5},
        {&FindBuiltinTexture, nullptr, -1},
    };
    for (const auto& c : cases)
    {
        // Neither a table index nor the usual -1, so a miss that wrote anything to `index` would
        // show.
        int index = -7;
        EXPECT_EQ(c.find(c.name, &index), c.index >= 0) << (c.name ? c.name : "null");
        EXPECT_EQ(index, c.index >= 0 ? c.index : -7) << (c.name ? c.name : "null");
    }
    // Every table name finds its own position.
    for (int i = 0; i < kBuiltinVectorCount; ++i)
    {
        // A name listed twice, or an alias equal to another entry's name, would return a different
        // position for one of them.
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(GetBuiltinVectorName(i), &index));
        EXPECT_EQ(index, i);
    }
    EXPECT_EQ(GetBuiltinVectorName(kBuiltinVectorCount), nullptr);
    EXPECT_EQ(GetBuiltinMatrixName(-1), nullptr);
    CleanupBuiltinParamRegistry();
    // The null `index` also checks that a caller may ask only whether a name exists.
    EXPECT_TRUE(FindBuiltinMatrix("_LightMatrix0", nullptr)); // rebuilt on use
}

TEST(BuiltinShaderParams, ChannelNamesAreMatchedUpperCased)
{
    // Names are compared whole and untrimmed, so the trailing space in "COLOR " is a miss.
    const std::pair<const char*, int> cases[] = {
        {"texcoord2", 5}, {"VERTEX", 0}, {"Tangent", 7}, {"TEXCOORD4", -1}, {"", -1}, {"COLOR ", -1}};
    for (const auto& [name, channel] : cases)
        EXPECT_EQ(GetShaderChannelFromName(name), channel) << name;
}

TEST(BuiltinShaderParams, ChannelMapBindsAndRefusesIndicesOutsideItsArrays)
{
    VertexChannelMap map;
    EXPECT_TRUE(map.Bind(3, -1));
    EXPECT_EQ(map.sourceMask, 1u << 3);
    EXPECT_EQ(map.targetMask, 0u);
    EXPECT_TRUE(map.Bind(2, 27));
    EXPECT_EQ(map.sources[27], 2);
    EXPECT_EQ(map.targetMask, 1u << 27);

    const VertexChannelMap before = map;
    // The first four pairs lie one step outside 0..31 or -1..27; the masks must come through
    // unchanged.
    for (auto [source, target] : {std::pair{-1, 0}, {0, 28}, {0, -2}, {32, 1}, {1, 1000}})
        EXPECT_FALSE(map.Bind(source, target)) << source << " " << target;
    EXPECT_EQ(map.sourceMask, before.sourceMask);
    EXPECT_EQ(map.targetMask, before.targetMask);
}
