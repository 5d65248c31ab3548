// The meta pass's render without a device that can draw, the control vectors its programs read, and which
// materials the emission render draws.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/GI/MetaPass/GIMetaPass.h"
#include "Runtime/GI/Tests/GITestSupport.h"

// Both ways of having nothing to draw with must fail alike: return false, log the error and leave
// the destination alone.
TEST(GIMetaRender, AlbedoNeedsADeviceThatDraws)
{
    NullGfxDevice device;
    // The casts give both list entries one type, which the braced list needs for its element type
    // to be deduced.
    for (GfxDevice* current : {static_cast<GfxDevice*>(nullptr), static_cast<GfxDevice*>(&device)})
    {
        SCOPED_TRACE(current == nullptr ? "no device" : "the null device");
        SetGfxDevice(current);
        // Filled with 9 so that any write, even of zeros, would show.
        std::vector<uint32_t> destination(4, 9);
        GILogCapture log;
        EXPECT_FALSE(RenderGIAlbedo(4, 4, nullptr, 0, destination.data(), 1, 1, kGIMetaAlbedo, true, nullptr));
        EXPECT_TRUE(log.Contains("Error: Global Illumination requires a graphics device to render albedo."));
        EXPECT_EQ(destination, std::vector<uint32_t>(4, 9)) << "nothing written";
    }
    // The global still points at the local device after the loop, so it is cleared before that
    // device goes out of scope.
    SetGfxDevice(nullptr);
}

// In the vertex vector x asks for the static lightmap UVs and y for the other set, so exactly one
// of them is 1. In the fragment vector x follows albedoRender and y follows either emission flag.
// The last case shows they are independent: an emission flag in the albedo render sets both.
TEST(GIMetaRender, FlagsChooseTheUVsAndWhatFragmentsWrite)
{
    const struct
    {
        uint32_t flags;
        bool albedoRender;
        Vector4f vertex, fragment;
    } cases[] = {
        {kGIMetaAlbedo, true, {0, 1, 0, 0}, {1, 0, 0, 0}},
        {kGIMetaAlbedo | kGIMetaStaticLightmapUVs, true, {1, 0, 0, 0}, {1, 0, 0, 0}},
        {kGIMetaRealtimeEmission, false, {0, 1, 0, 0}, {0, 1, 0, 0}},
        {kGIMetaBakedEmission | kGIMetaStaticLightmapUVs, false, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {kGIMetaRealtimeEmission, true, {0, 1, 0, 0}, {1, 1, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(GIMetaVertexControl(c.flags), c.vertex);
        EXPECT_EQ(GIMetaFragmentControl(c.flags, c.albedoRender), c.fragment);
    }
}

// A material is drawn when its kind is among those asked for and it is not marked black. Black
// wins even when both kinds are asked for, and a material of neither kind is not drawn.
TEST(GIMetaRender, TheEmissionRenderDrawsOnlyMaterialsOfTheChosenKindWhoseEmissionIsNotBlack)
{
    const struct
    {
        // Two separate flag sets that share the type uint32_t, so the compiler would not notice
        // them swapped in the call.
        uint32_t material, flags;
        bool drawn;
    } cases[] = {
        {kMaterialRealtimeEmissive, kGIMetaRealtimeEmission, true},
        {kMaterialRealtimeEmissive | kMaterialEmissiveIsBlack, kGIMetaRealtimeEmission, false},
        {kMaterialRealtimeEmissive, kGIMetaBakedEmission, false},
        {kMaterialBakedEmissive, kGIMetaBakedEmission, true},
        {kMaterialBakedEmissive | kMaterialEmissiveIsBlack, kGIMetaBakedEmission | kGIMetaRealtimeEmission, false},
        {kMaterialBakedEmissive, kGIMetaRealtimeEmission, false},
        {0, kGIMetaRealtimeEmission | kGIMetaBakedEmission, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.material << " " << c.flags);
        EXPECT_EQ(GIMetaDrawsEmissionOf(c.material, c.flags), c.drawn);
    }
}
