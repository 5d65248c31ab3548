// The renderers' lightmap binding: keywords and textures chosen from the two lightmap indices, the fallback
// entries past the tables, the directional modes, and the lightmap-wide decode vectors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Lighting/Lightmaps/RendererLightmaps.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertySheet.h"

namespace
{
// Runs SetupRendererLightmaps over a table of lightmap indices and modes and compares the keywords
// and builtin texture slots it leaves with the expected ones. Each row starts with the keywords of
// all groups on and the checked slots at -1, so both what the call writes and what it leaves alone
// can be seen. The helpers turn the outcome into comparable values, a string of keyword names and
// a texture id. A second test checks where the two decode vectors land in a property sheet.
const char* const kLightmapKeywords[] = {"LIGHTMAP_OFF",         "LIGHTMAP_ON",         "DIRLIGHTMAP_OFF",
                                         "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE", "DYNAMICLIGHTMAP_OFF",
                                         "DYNAMICLIGHTMAP_ON"};

// Joins the enabled names with single spaces in the order of kLightmapKeywords, so the expected
// strings must keep that order: baked, directional, then dynamic. With none enabled the result is
// empty.
std::string EnabledLightmapKeywords(const ShaderKeywordSet& set)
{
    std::string out;
    for (const char* name : kLightmapKeywords)
        if (set.IsEnabled(GetOrCreateShaderKeyword(name)))
            out += std::string(out.empty() ? "" : " ") + name;
    return out;
}

TextureID BuiltinTextureID(const BuiltinShaderParamValues& params, const char* name)
{
    // An unknown name also returns -1, the value the cases use for an untouched slot, so only the
    // failed expectation tells the two apart.
    int index = -1;
    EXPECT_TRUE(FindBuiltinTexture(name, &index)) << name;
    return index >= 0 ? params.textures[index].textureID : -1;
}
} // namespace

TEST(RendererLightmaps, KeywordsAndTexturesFollowTheIndicesTheTablesAndTheDirectionalMode)
{
    CreateRuntimeStatics();
    // Each baked lightmap takes two neighbouring entries, so index 1 reads entries 2 and 3, which
    // are 21 and 22. Each realtime lightmap takes three.
    const TextureID baked[] = {11, 12, 21, 22};        // two lightmaps with their companions
    const TextureID realtime[] = {31, 32, 33};         // one realtime lightmap
    const struct
    {
        const char* what;
        // Each index fills 16 bits of one packed value. A baked index of 0xFFFE or 0xFFFF means no
        // baked lightmap, whereas one merely past the table, such as 7, still counts as
        // lightmapped and takes the fallback.
        uint32_t baked, realtime;
        // Directional modes 0, 1 and 2 select off, combined and separate, and bind one, two or
        // three realtime textures. The baked companion is bound even in mode 0. Lightmaps mode 2
        // changes only the keyword: the last row still binds all three realtime textures.
        int32_t directionalMode, lightmapsMode;
        const char* keywords;
        TextureID lightmap, lightmapInd, dynamic, directionality, normal; // -1: left as it was
    } cases[] = {
        {"no lightmap at all", 0xFFFE, 0xFFFF, 2, 1, "LIGHTMAP_OFF DIRLIGHTMAP_OFF DYNAMICLIGHTMAP_OFF", -1, -1, -1,
         -1, -1},
        {"the second baked lightmap, combined", 1, 0xFFFF, 1, 1, "LIGHTMAP_ON DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_OFF",
         21, 22, -1, -1, -1},
        {"a baked index past the table takes the fallback", 7, 0xFFFF, 0, 1,
         "LIGHTMAP_ON DIRLIGHTMAP_OFF DYNAMICLIGHTMAP_OFF", 91, 92, -1, -1, -1},
        {"realtime only, non-directional", 0xFFFE, 0, 0, 1, "LIGHTMAP_OFF DIRLIGHTMAP_OFF DYNAMICLIGHTMAP_ON", -1, -1,
         31, -1, -1},
        {"realtime, combined: its directionality too", 0xFFFF, 0, 1, 1,
         "LIGHTMAP_OFF DIRLIGHTMAP_COMBINED DYNAMICLIGHTMAP_ON", -1, -1, 31, 32, -1},
        {"realtime, separate: and its normals", 0xFFFE, 0, 2, 1, "LIGHTMAP_OFF DIRLIGHTMAP_SEPARATE DYNAMICLIGHTMAP_ON",
         -1, -1, 31, 32, 33},
        {"a realtime index past the table takes the fallback", 0xFFFE, 4, 2, 1,
         "LIGHTMAP_OFF DIRLIGHTMAP_SEPARATE DYNAMICLIGHTMAP_ON", -1, -1, 81, 82, 83},
        {"lightmaps mode 2 turns the directional keywords off", 0, 0, 2, 2,
         "LIGHTMAP_ON DIRLIGHTMAP_OFF DYNAMICLIGHTMAP_ON", 11, 12, 31, 32, 33},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LightmapBindings settings;
        settings.lightmaps = baked;
        // The count is in lightmaps, not in texture ids: two here for four entries, and one below
        // for three.
        settings.lightmapCount = 2;
        settings.lightmapFallback[0] = 91;
        settings.lightmapFallback[1] = 92;
        settings.realtimeLightmaps = realtime;
        settings.realtimeLightmapCount = 1;
        settings.realtimeLightmapFallback[0] = 81;
        settings.realtimeLightmapFallback[1] = 82;
        settings.realtimeLightmapFallback[2] = 83;
        settings.directionalMode = c.directionalMode;
        settings.lightmapsMode = c.lightmapsMode;

        // Every lightmap keyword on before: the binding leaves exactly one of each group.
        ShaderKeywordSet keywords;
        for (const char* name : kLightmapKeywords)
            keywords.Enable(GetOrCreateShaderKeyword(name));
        // This keyword belongs to none of the lightmap groups, so it shows that the call clears
        // single keywords and not the whole set.
        const ShaderKeyword other = GetOrCreateShaderKeyword("SHADOWS_OFF");
        keywords.Enable(other);
        BuiltinShaderParamValues params;
        for (const char* name : {"quarn_Lightmap", "quarn_LightmapInd", "quarn_DynamicLightmap",
                                 "quarn_DynamicDirectionality", "quarn_DynamicNormal"})
        {
            int index = -1;
            // The assertion stops the test before an index of -1 could write in front of the
            // array.
            ASSERT_TRUE(FindBuiltinTexture(name, &index));
            params.textures[index].textureID = -1;
        }
        // The baked index goes in the low half and the realtime one in the high half: 1 and 0xFFFF
        // make 0xFFFF0001. The fields are unsigned, so the shift cannot overflow.
        SetupRendererLightmaps(settings, c.baked | (c.realtime << 16), keywords, params);
        EXPECT_EQ(EnabledLightmapKeywords(keywords), c.keywords);
        EXPECT_TRUE(keywords.IsEnabled(other)) << "other keywords stay";
        EXPECT_EQ(BuiltinTextureID(params, "quarn_Lightmap"), c.lightmap);
        EXPECT_EQ(BuiltinTextureID(params, "quarn_LightmapInd"), c.lightmapInd);
        EXPECT_EQ(BuiltinTextureID(params, "quarn_DynamicLightmap"), c.dynamic);
        EXPECT_EQ(BuiltinTextureID(params, "quarn_DynamicDirectionality"), c.directionality);
        EXPECT_EQ(BuiltinTextureID(params, "quarn_DynamicNormal"), c.normal);
    }
}

TEST(RendererLightmaps, TheDecodeValuesGoToTheSheetUnderTheirTwoNames)
{
    CreateRuntimeStatics();
    LightmapBindings settings;
    // The two vectors differ in x and y, so storing them under each other's names would fail the
    // comparisons.
    settings.lightmapDecodeValues = Vector4f{2, 2.2f, 0, 0};
    settings.dynamicLightmapDecodeValues = Vector4f{5, 0.45454547f, 0, 0};
    ShaderPropertySheet sheet(kMemTempAlloc);
    SetLightmapDecodeValues(settings, sheet);
    FastPropertyName baked, realtime;
    baked.index = FastPropertyName::IndexOf("quarn_Lightmap_HDR");
    realtime.index = FastPropertyName::IndexOf("quarn_DynamicLightmap_HDR");
    // A negative result means the sheet has no such vector, so both lookups are asserted before
    // their results are used as positions.
    ASSERT_GE(sheet.FindVector(baked), 0);
    ASSERT_GE(sheet.FindVector(realtime), 0);
    EXPECT_TRUE(sheet.GetVectorAt(sheet.FindVector(baked)) == settings.lightmapDecodeValues);
    EXPECT_TRUE(sheet.GetVectorAt(sheet.FindVector(realtime)) == settings.dynamicLightmapDecodeValues);
}
