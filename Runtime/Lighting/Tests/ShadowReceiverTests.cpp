// What receivers of a light's shadows are set up with: the shadow keywords of each kind of light and map
// (screen mask, cube, depth map, native comparison, soft, split spheres under stable fit), the cascade values
// (split distances, spheres, scales whose first is always 1, the single-cascade keyword), and the per-light
// receiver constants (filter offsets of half a texel, the shadow data in both of its slots).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/Rendering/Culling/LightTypes.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Lighting/Shadows/ShadowMapJob.h"
#include "Runtime/Lighting/Shadows/ShadowReceivers.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywordSet.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
// Enabled reports only these names, so a keyword left out of this list never shows up in a
// comparison.
const char* const kShadowKeywordNames[] = {"SHADOWS_OFF",    "SHADOWS_DEPTH",         "SHADOWS_SCREEN",
                                           "SHADOWS_CUBE",   "SHADOWS_SOFT",          "SHADOWS_SPLIT_SPHERES",
                                           "SHADOWS_NATIVE", "SHADOWS_SINGLE_CASCADE"};

// The result is a set of names, so the order in which keywords were enabled does not matter and a
// failed comparison prints readable text.
std::set<std::string> Enabled(const ShaderKeywordSet& keywords)
{
    std::set<std::string> names;
    for (const char* name : kShadowKeywordNames)
        if (keywords.IsEnabled(GetOrCreateShaderKeyword(name)))
            names.insert(name);
    return names;
}

// Runs the receiver code against a null device that only has to remember values: the tests call
// the setters and then read the device's built-in parameters back by name.
class ShadowReceivers : public ObjectTests::ObjectFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so the device and the quality
        // settings live within its span.
        ObjectTests::ObjectFixture::SetUp();
        SetGfxDevice(&m_Device);
        // The slot outlives the test, so its present manager is kept for TearDown to put back.
        m_PreviousQuality = GetManagerPtrBySlot(kQualitySettingsSlot);
        m_Quality = std::make_unique<QualitySettings>(kMemBaseObject, kCreateObjectDefault);
        m_Quality->Reset();
        SetManagerInSlot(kQualitySettingsSlot, m_Quality.get());
        // The keyword test overwrites this capability for each case; the saved value keeps that
        // from reaching later tests.
        m_Native = GetGraphicsCaps().hasNativeShadowMaps;
    }
    void TearDown() override
    {
        GetGraphicsCaps().hasNativeShadowMaps = m_Native;
        // The slot gets its earlier manager back before the settings are destroyed, so it never
        // points at a freed object.
        SetManagerInSlot(kQualitySettingsSlot, m_PreviousQuality);
        m_Quality.reset();
        // The global device pointer refers to a member of this fixture and has to be cleared
        // before the fixture goes away.
        SetGfxDevice(nullptr);
        ObjectTests::ObjectFixture::TearDown();
    }
    Vector4f Builtin(const char* name)
    {
        // The name is turned into an index first, because the device keeps its built-in values in
        // plain arrays.
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, &index)) << name;
        return m_Device.GetBuiltinParamValues().vectors[index];
    }
    Matrix4x4f BuiltinMatrix(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinMatrix(name, &index)) << name;
        return m_Device.GetBuiltinParamValues().matrices[index];
    }

    NullGfxDevice m_Device;
    std::unique_ptr<QualitySettings> m_Quality;
    Object* m_PreviousQuality = nullptr;
    bool m_Native = false;
};
} // namespace

// The rows also pin what must stay off. Spot and point lights under stable fit get no split
// spheres, a cube gets no SHADOWS_NATIVE even with native maps available, and shadow type 2 gives
// SHADOWS_SOFT only where allowSoft is true.
TEST_F(ShadowReceivers, EachLightAndMapKindSetsItsKeywordsAndClearingLeavesOnlyTheOffOne)
{
    using Names = std::set<std::string>;
    const struct
    {
        const char* what;
        int32_t projection;
        bool native;
        int32_t lightType;
        int32_t shadowType;
        bool screen;
        bool allowSoft;
        Names expected;
    } cases[] = {
        {"a collected directional mask under stable fit", kShadowProjectionStableFit, true, kLightDirectional, 1, true,
         true, Names{"SHADOWS_SCREEN", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"}},
        {"a directional depth map under close fit", kShadowProjectionCloseFit, true, kLightDirectional, 1, false, true,
         Names{"SHADOWS_DEPTH", "SHADOWS_NATIVE"}},
        {"a spot light's map without comparison sampling", kShadowProjectionStableFit, false, kLightSpot, 1, false,
         true, Names{"SHADOWS_DEPTH"}},
        {"a point light's cube", kShadowProjectionStableFit, true, kLightPoint, 1, false, true, Names{"SHADOWS_CUBE"}},
        {"a soft point light", kShadowProjectionCloseFit, true, kLightPoint, 2, false, true,
         Names{"SHADOWS_CUBE", "SHADOWS_SOFT"}},
        {"a soft light where soft shadows are not allowed", kShadowProjectionCloseFit, true, kLightSpot, 2, false,
         false, Names{"SHADOWS_DEPTH", "SHADOWS_NATIVE"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // SetShadowKeywords takes no projection argument, so the case's projection reaches it
        // through the current quality level.
        m_Quality->GetCurrent().shadowProjection = c.projection;
        GetGraphicsCaps().hasNativeShadowMaps = c.native;
        ShaderKeywordSet keywords;
        // The set starts from its cleared state, so a case passes only if SetShadowKeywords also
        // turns SHADOWS_OFF off again.
        ClearShadowKeywords(keywords);
        SetShadowKeywords(keywords, c.lightType, c.shadowType, c.screen, c.allowSoft);
        EXPECT_EQ(Enabled(keywords), c.expected);
        ClearShadowKeywords(keywords);
        EXPECT_EQ(Enabled(keywords), Names{"SHADOWS_OFF"});
    }
}

TEST_F(ShadowReceivers, CascadeValuesScaleEachSplitByTheFirstAndOneSplitIsASingleCascade)
{
    Matrix4x4f receivers[4];
    // Each expected scale is the first matrix's scale divided by the split's own: 2/2 = 1, 2/1 =
    // 2, 2/0.5 = 4 and 2/0.25 = 8.
    const float scales[4] = {2.0f, 1.0f, 0.5f, 0.25f};
    for (int i = 0; i < 4; ++i)
        receivers[i].SetScale(Vector3f{scales[i], scales[i], scales[i]});
    // Five distances bound four splits: split i runs from distances[i] to distances[i + 1], so the
    // near vector takes the first four and the far vector the last four.
    const float distances[5] = {0.3f, 4.0f, 10.0f, 20.0f, 40.0f};
    // The w components 4, 25, 100 and 400 are expected back together in quarn_ShadowSplitSqRadii,
    // while each sphere also arrives whole.
    const Vector4f spheres[4] = {{0, 0, 2, 4}, {0, 0, 7, 25}, {0, 0, 15, 100}, {0, 0, 30, 400}};
    // All four matrices are passed whatever the count, so the scales must not change with it; only
    // the single-cascade keyword does.
    for (const int32_t splits : {1, 2, 4})
    {
        SCOPED_TRACE(splits);
        ShaderKeywordSet keywords;
        SetShadowReceiverParams(receivers, splits, distances, spheres, keywords);
        EXPECT_EQ(keywords.IsEnabled(GetOrCreateShaderKeyword("SHADOWS_SINGLE_CASCADE")), splits == 1);
        const Vector4f cascade = Builtin("quarn_ShadowCascadeScales");
        EXPECT_FLOAT_EQ(cascade.x, 1.0f);
        EXPECT_NEAR(cascade.y, 2.0f, 1e-4f);
        EXPECT_NEAR(cascade.z, 4.0f, 1e-4f);
        EXPECT_NEAR(cascade.w, 8.0f, 1e-4f);
    }
    // These checks read what the last pass of the loop, the one with four splits, left on the
    // device.
    EXPECT_EQ(Builtin("_LightSplitsNear"), (Vector4f{0.3f, 4.0f, 10.0f, 20.0f}));
    EXPECT_EQ(Builtin("_LightSplitsFar"), (Vector4f{4.0f, 10.0f, 20.0f, 40.0f}));
    EXPECT_EQ(Builtin("quarn_ShadowSplitSpheres2"), (Vector4f{0, 0, 15, 100}));
    EXPECT_EQ(Builtin("quarn_ShadowSplitSqRadii"), (Vector4f{4, 25, 100, 400}));
    // A tolerance of zero asks for the matrix exactly as it was passed in.
    EXPECT_TRUE(CompareApproximately(BuiltinMatrix("_World2Shadow3"), receivers[3], 0.0f));
}

TEST_F(ShadowReceivers, AReceiverSeesTheMapItsMatrixAndHalfTexelOffsets)
{
    auto* map =
        static_cast<RenderTexture*>(Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(map, nullptr);
    // Width and height differ so that swapped axes would show: half a texel is 0.5/256 =
    // 0.001953125 across and 0.5/128 = 0.00390625 down.
    map->SetWidth(256);
    map->SetHeight(128);
    ShaderPassContext context;
    Matrix4x4f worldToShadow;
    worldToShadow.SetTranslate(Vector3f{1, 2, 3});
    // Four different values, so a swapped or dropped component fails the comparison.
    const Vector4f data{0.3f, 2.5f, 0.25f, -4.0f};
    SetShadowReceiverConstants(context, worldToShadow, *map, kLightPoint, Vector3f{1, 2, 3}, 4.0f, data);
    EXPECT_TRUE(CompareApproximately(BuiltinMatrix("_World2Shadow"), worldToShadow, 0.0f));
    // The fourth component is the reciprocal of the range: 1/4 = 0.25.
    EXPECT_EQ(Builtin("_LightPositionRange"), (Vector4f{1, 2, 3, 0.25f}));
    EXPECT_EQ(Builtin("_LightShadowData"), data);
    EXPECT_EQ(Builtin("quarn_LightmapFade"), data);
    const float dx = 0.5f / 256.0f, dy = 0.5f / 128.0f;
    // Offsets 0 and 3 are opposite corners of the square around the sample. Both sizes are powers
    // of two, so the quotients are exact and need no tolerance.
    EXPECT_EQ(Builtin("_ShadowOffsets0"), (Vector4f{-dx, -dy, 0, 0}));
    EXPECT_EQ(Builtin("_ShadowOffsets3"), (Vector4f{dx, dy, 0, 0}));
    FastPropertyName name;
    name.Init("_ShadowMapTexture");
    // The texture travels in the pass context's properties, not in the device's built-in values,
    // so it is looked up there.
    EXPECT_GE(context.properties.FindTextureProperty(name), 0) << "the map as _ShadowMapTexture";
    Object::DeleteObject(map);
}
