/*
 * Runs the device's surface and state-object bookkeeping on the null device, so no graphics API is
 * involved. Surfaces are created, put into render target setups, set as targets and destroyed,
 * with a subclass whose platform hooks fail covering the error path. The setup tests depend on
 * call order, because building a setup changes the surfaces it is built from. The last test checks
 * that state descriptors keep giving the same object however many others are created in between.
 */
#include <gtest/gtest.h>

#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"

namespace
{
/// A device whose platform surfaces cannot be made.
class FailingSurfaceDevice : public NullGfxDevice
{
public:
    bool CreateColorSurfacePlatform(RenderSurfaceBase*, RenderTextureFormat) override { return false; }
    bool CreateDepthSurfacePlatform(RenderSurfaceBase*, DepthBufferFormat) override { return false; }
    // Counts the call and does not pass it on to the base class, so the tests can tell exactly
    // when the device asks for a platform surface to be deleted.
    void DeleteRenderSurface(RenderSurfaceBase*) override { ++deleted; }
    int deleted = 0;
};

TEST(RenderSurfaces, FailedPlatformCreationStillGivesAFlaggedRecord)
{
    FailingSurfaceDevice failing;
    NullGfxDevice working;
    // Both devices go through the same checks and only the flags may differ, so a failed platform
    // creation must still fill in the whole record.
    for (GfxDevice* device : {static_cast<GfxDevice*>(&failing), static_cast<GfxDevice*>(&working)})
    {
        const bool fails = device == &failing;
        RenderSurfaceHandle color = device->CreateRenderColorSurface(7, 64, 32, 4, 2, kTexDim2D, 0, 0x2);
        ASSERT_TRUE(color.IsValid());
        // The failure bit is added to the caller's flags, not put in their place: 0x2 becomes 0x2
        // combined with kSurfaceCreateFailed.
        EXPECT_EQ(color.object->flags, fails ? (0x2u | kSurfaceCreateFailed) : 0x2u);
        EXPECT_EQ(color.object->textureID, 7);
        EXPECT_EQ(color.object->width, 64);
        EXPECT_EQ(color.object->height, 32);
        EXPECT_EQ(color.object->samples, 4);
        EXPECT_EQ(color.object->depth, 2);
        EXPECT_EQ(color.object->colorSurface, 1);
        EXPECT_EQ(color.object->backBuffer, 0);
        RenderSurfaceHandle depth = device->CreateRenderDepthSurface(8, 64, 32, 1, kTexDim2D, 2, 0);
        ASSERT_TRUE(depth.IsValid());
        EXPECT_EQ(depth.object->flags, fails ? kSurfaceCreateFailed : 0u);
        EXPECT_EQ(depth.object->depth, 1);
        EXPECT_EQ(depth.object->colorSurface, 0);
        // Destroying also empties the handle passed in, which is why both are invalid right after.
        device->DestroyRenderSurface(color);
        device->DestroyRenderSurface(depth);
        EXPECT_FALSE(color.IsValid());
        EXPECT_FALSE(depth.IsValid());
    }
    // One colour and one depth surface: the platform delete is called even for surfaces whose
    // platform creation failed.
    EXPECT_EQ(failing.deleted, 2);
}

TEST(RenderSurfaces, DestroyLeavesBackBuffersAndNullHandlesAlone)
{
    FailingSurfaceDevice device;
    RenderSurfaceHandle none;
    device.DestroyRenderSurface(none);
    EXPECT_EQ(device.deleted, 0);

    // The test owns these two records and leaves their backBuffer at 0; the 1 seen later is set by
    // the device in its own copies.
    RenderSurfaceBase shellColor{};
    shellColor.width = 320;
    shellColor.height = 240;
    shellColor.samples = 1;
    shellColor.colorSurface = 1;
    RenderSurfaceBase shellDepth{};
    shellDepth.width = 320;
    device.SetBackBufferColorDepthSurface(&shellColor, &shellDepth);
    RenderSurfaceHandle back = device.GetBackBufferColorSurface();
    ASSERT_TRUE(back.IsValid());
    EXPECT_NE(back.object, &shellColor) << "the device keeps its own record";
    EXPECT_EQ(back.object->width, 320);
    EXPECT_EQ(back.object->backBuffer, 1);
    EXPECT_EQ(device.GetBackBufferDepthSurface().object->backBuffer, 1);
    // For a back buffer the call must change nothing: the handle stays valid, the record keeps its
    // width and no platform delete is made.
    device.DestroyRenderSurface(back);
    EXPECT_TRUE(back.IsValid()) << "a back buffer is never destroyed";
    EXPECT_EQ(back.object->width, 320);
    EXPECT_EQ(device.deleted, 0);
    // A second copy updates the same records.
    shellColor.width = 640;
    // The depth record may be null. The new width is copied into the existing record, so a handle
    // fetched earlier sees 640 without being fetched again.
    device.SetBackBufferColorDepthSurface(&shellColor, nullptr);
    EXPECT_EQ(device.GetBackBufferColorSurface().object, back.object);
    EXPECT_EQ(back.object->width, 640);
}

TEST(RenderSurfaces, ASetupTakesTheOneShotActionsOfItsSurfaces)
{
    NullGfxDevice device;
    RenderSurfaceHandle color = device.CreateRenderColorSurface(1, 8, 8, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(2, 8, 8, 1, kTexDim2D, 2, 0);
    // Actions are set on the surfaces themselves. The next setup built from them takes the values
    // over and puts the surfaces back to 0.
    color.object->loadAction = kSurfaceLoadDontCare;
    color.object->storeAction = kSurfaceStoreDontCare;
    depth.object->loadAction = kSurfaceLoadDontCare;
    RenderSurfaceBase* colors[1] = {color.object};

    const RenderTargetSetup first = BuildRenderTargetSetup(1, colors, depth.object, 2, 3, 0x10);
    EXPECT_EQ(first.colorCount, 1);
    EXPECT_EQ(first.color[0], color.object);
    EXPECT_EQ(first.depth, depth.object);
    EXPECT_EQ(first.mipLevel, 2);
    EXPECT_EQ(first.cubemapFace, 3);
    EXPECT_EQ(first.flags, 0x10u);
    EXPECT_EQ(first.colorLoadAction[0], kSurfaceLoadDontCare);
    EXPECT_EQ(first.colorStoreAction[0], kSurfaceStoreDontCare);
    EXPECT_EQ(first.depthLoadAction, kSurfaceLoadDontCare);
    EXPECT_EQ(color.object->loadAction, 0);
    EXPECT_EQ(color.object->storeAction, 0);
    EXPECT_EQ(depth.object->loadAction, 0);

    // Built from the same surfaces with no new actions set, so the 0 here proves that the first
    // build used them up. If they stayed, a later pass would discard contents it still needs.
    const RenderTargetSetup second = BuildRenderTargetSetup(1, colors, depth.object, 0, -1, 0);
    EXPECT_EQ(second.colorLoadAction[0], 0) << "the second build loads";
    EXPECT_EQ(second.colorStoreAction[0], 0);
    EXPECT_EQ(second.depthLoadAction, 0);

    device.SetRenderTargets(first);
    EXPECT_EQ(device.GetCurrentTargetWidth(), 8);
    EXPECT_EQ(device.GetActiveRenderTargetCount(), 1);
    // One colour target is active, so index 1 is just past the end and -1 just before the start;
    // both give an empty handle.
    EXPECT_FALSE(device.GetActiveRenderColorSurface(1).IsValid());
    EXPECT_FALSE(device.GetActiveRenderColorSurface(-1).IsValid());
    // The colour surface is destroyed while it is a target. The device must forget it, and the
    // target width drops to 0 although the 8 pixel wide depth surface still exists.
    device.DestroyRenderSurface(color);
    EXPECT_FALSE(device.GetActiveRenderColorSurface(0).IsValid()) << "a destroyed surface stops being a target";
    EXPECT_EQ(device.GetCurrentTargetWidth(), 0);
    device.DestroyRenderSurface(depth);
}

TEST(RenderSurfaces, SetupsOfTooManyOrMissingSurfacesAreRefused)
{
    // Nine surfaces are one more than a setup accepts, which gives both a count that is too large
    // and a neighbour to watch when eight are used.
    RenderSurfaceBase surfaces[9]{};
    RenderSurfaceBase* colors[9];
    for (int i = 0; i < 9; ++i)
    {
        surfaces[i].loadAction = kSurfaceLoadDontCare;
        colors[i] = &surfaces[i];
    }
    for (int count : {9, -1})
    {
        const RenderTargetSetup setup = BuildRenderTargetSetup(count, colors, nullptr, 0, -1, 0);
        EXPECT_EQ(setup.colorCount, 0) << count;
    }
    // A positive count without an array is refused like a bad count, before any surface is
    // touched.
    EXPECT_EQ(BuildRenderTargetSetup(2, nullptr, nullptr, 0, -1, 0).colorCount, 0);
    EXPECT_EQ(surfaces[0].loadAction, kSurfaceLoadDontCare) << "a refused setup takes nothing";
    // Eight is the largest count accepted. The last slot, index 7, must be filled, and the ninth
    // surface must keep its action because it is not part of the setup.
    const RenderTargetSetup eight = BuildRenderTargetSetup(8, colors, nullptr, 0, -1, 0);
    EXPECT_EQ(eight.colorCount, 8);
    EXPECT_EQ(eight.colorLoadAction[7], kSurfaceLoadDontCare);
    EXPECT_EQ(surfaces[8].loadAction, kSurfaceLoadDontCare);
}

TEST(DeviceStateObjects, ByteEqualDescriptorsGiveOneObjectForTheDevicesLife)
{
    NullGfxDevice device;
    GfxBlendState blend;
    blend.srcBlend = kBlendSrcAlpha;
    GfxBlendState padded = blend;
    // The two descriptors differ in the padding field alone and must still give one object, so
    // padding takes no part in the blend state lookup.
    padded.padding = 1;
    const DeviceBlendState* first = device.CreateBlendState(blend);
    EXPECT_EQ(device.CreateBlendState(padded), first);
    EXPECT_EQ(first->sourceState.srcBlend, kBlendSrcAlpha);
    GfxBlendState other = blend;
    other.blendOpAlpha = kBlendOpMax;
    EXPECT_NE(device.CreateBlendState(other), first);

    GfxDepthState depth;
    GfxStencilState stencil;
    GfxRasterState raster;
    const DeviceDepthState* d = device.CreateDepthState(depth);
    const DeviceStencilState* s = device.CreateStencilState(stencil);
    const DeviceRasterState* r = device.CreateRasterState(raster);
    // Many other descriptors later, the first ones still answer with the same objects.
    for (int i = 0; i < 200; ++i)
    {
        // Two hundred differing raster and stencil descriptors make the device's store grow.
        // Callers keep the returned pointers, so growth may neither move nor drop the earlier
        // objects.
        GfxRasterState biased;
        biased.depthBias = i + 1;
        device.CreateRasterState(biased);
        GfxStencilState masked;
        masked.readMask = uint8_t(i);
        device.CreateStencilState(masked);
    }
    EXPECT_EQ(device.CreateDepthState(depth), d);
    EXPECT_EQ(device.CreateStencilState(stencil), s);
    EXPECT_EQ(device.CreateRasterState(raster), r);
    EXPECT_EQ(device.CreateBlendState(blend), first);
    GfxRasterState negativeZero = raster;
    // -0.0f equals 0.0f when compared as a float, but its sign bit is set, so a comparison of
    // bytes tells the two apart.
    negativeZero.slopeScaledDepthBias = -0.0f;
    EXPECT_NE(device.CreateRasterState(negativeZero), r) << "bytes, not values, are compared";
    device.SetStencilState(s, 5);
    EXPECT_EQ(device.GetCurrentStencilState(), s);
    EXPECT_EQ(device.GetStencilReference(), 5);
}

} // namespace
