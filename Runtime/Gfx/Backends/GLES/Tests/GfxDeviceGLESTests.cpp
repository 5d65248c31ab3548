/*
 * Drives the GL device from outside: first its creation through InitializeGfxDevice, then its
 * states, clears and textures. Creation depends on two process-wide settings, the selected API and
 * the installed creation services, which the fixture sets up and resets around each test. Devices
 * from InitializeGfxDevice normally become the global one, which TearDown destroys if a test has
 * not. The tests that call CreateGfxDeviceGLES directly get a device that is not global, so they
 * destroy it themselves. GLCallCounter shows which calls really reach GL.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Core/Programs/SubProgramDeleter.h"
#include "Runtime/Shaders/Core/Lumenkit/SubProgramApi.h"

namespace
{
// Returns the base type, because the services table needs a function of exactly that signature and
// CreateGfxDeviceGLES returns the derived one.
GfxDevice* MakeGLES(int level)
{
    return CreateGfxDeviceGLES(level);
}

// Installed by address, so it has to outlive every test that uses it.
const GfxDeviceCreationServices kGfxDeviceGLESServices{&MakeGLES, nullptr, nullptr, nullptr};

/// Installs the GL back end for device creation, and leaves no global device and the ES 3 API behind.
class GfxDeviceGLESTest : public GLContextTest
{
protected:
    void SetUp() override
    {
        // A failed assertion in the base ends only that call and the next line still runs.
        // GoogleTest then skips the test body but calls TearDown all the same.
        GLContextTest::SetUp();
        SetGfxDeviceCreationServices(&kGfxDeviceGLESServices);
    }
    void TearDown() override
    {
        // Still true when an assertion ended the test before its own DestroyGfxDevice, or when the
        // test left a global device on purpose.
        if (IsGfxDeviceCreated())
            DestroyGfxDevice(&GetGfxDevice());
        SetGfxDeviceCreationServices(nullptr);
        QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    }
};

using GfxDeviceCreationGLES = GfxDeviceGLESTest;
using GfxDeviceGLESStates = GfxDeviceGLESTest;

TEST_F(GfxDeviceCreationGLES, ApisTwoAndThreeGiveTheGLDeviceAtLevelsOneAndTwo)
{
    struct Case
    {
        int api;
        int level;
        GfxDeviceRenderer renderer;
        // The names end in a space, so "gles " is not a prefix of "gles3 ".
        const char* apiName;
        const char* otherApiName;
    };
    for (const Case& c : {Case{2, 1, kGfxRendererOpenGLES20, "gles ", "gles3 "},
                          Case{3, 2, kGfxRendererOpenGLES3x, "gles3 ", "gles "}})
    {
        SCOPED_TRACE(c.api);
        QuarnSetSelectedRenderingAPI(c.api);
        GfxDevice* device = InitializeGfxDevice(0);
        ASSERT_NE(device, nullptr);
        EXPECT_NE(dynamic_cast<GfxDeviceGLES*>(device), nullptr);
        EXPECT_EQ(&GetGfxDevice(), device);
        EXPECT_EQ(device->GetDeviceLevel(), c.level);
        EXPECT_EQ(device->GetRenderer(), c.renderer);
        EXPECT_EQ(GetGraphicsCaps().gles.glesLevel, c.level);
        EXPECT_TRUE(device->IsThreadable());
        EXPECT_EQ(CheckMinimumGraphicsAPI(GetGraphicsCaps()), "");
        // The shader parser keeps only the sub-programs of the context's API while the device lives.
        EXPECT_FALSE(IsSubProgramForOtherApi(c.renderer, c.apiName));
        EXPECT_TRUE(IsSubProgramForOtherApi(c.renderer, c.otherApiName));
        DestroyGfxDevice(device);
        EXPECT_FALSE(IsGfxDeviceCreated());
        // With the device gone, even the API that was accepted a moment ago counts as another one.
        EXPECT_TRUE(IsSubProgramForOtherApi(c.renderer, c.apiName));
    }
}

TEST_F(GfxDeviceCreationGLES, DestroySubProgramHandsTheSubProgramToItsDeleter)
{
    // Static because a lambda can become a plain function pointer only without captures. It
    // outlives the test, so it is emptied before use.
    static std::vector<SubProgram*> deleted;
    deleted.clear();
    SetSubProgramDeleter([](SubProgram* subProgram) { deleted.push_back(subProgram); });
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(device, nullptr);
    auto* subProgram = reinterpret_cast<SubProgram*>(&deleted);
    device->DestroySubProgram(subProgram);
    device->DestroySubProgram(nullptr);
    // Taken out before the assertions below, which may leave the test early.
    SetSubProgramDeleter(nullptr);
    // One entry after two calls: the null pointer never reached the deleter.
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0], subProgram);
}

// The GL services stay installed throughout, so the API number alone decides that no device is
// made.
TEST_F(GfxDeviceCreationGLES, AnUnknownApiGivesNoDeviceAndNothingGlobal)
{
    for (int api : {0, 1, 7, -3})
    {
        QuarnSetSelectedRenderingAPI(api);
        EXPECT_EQ(InitializeGfxDevice(0), nullptr) << api;
        EXPECT_FALSE(IsGfxDeviceCreated()) << api;
    }
    // Metal without a Metal back end: no device either.
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIMetal);
    EXPECT_EQ(InitializeGfxDevice(0), nullptr);
    EXPECT_FALSE(IsGfxDeviceCreated());
}

TEST_F(GfxDeviceCreationGLES, NotGlobalFlagKeepsTheGlobalDevice)
{
    NullGfxDevice* global = CreateNullGfxDevice();
    // The null device becomes the global one and is left for TearDown to destroy.
    SetGfxDevice(global);
    GfxDevice* device = InitializeGfxDevice(kGfxCreateNotGlobal);
    ASSERT_NE(device, nullptr);
    EXPECT_NE(device, global);
    EXPECT_EQ(&GetGfxDevice(), global);
    const float colour[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // Bit 1 selects the colour buffer alone. The pixel read back shows that this device works
    // although it is not the global one.
    device->Clear(1, colour, 1.0f, 0);
    uint8_t pixel[4] = {};
    EXPECT_TRUE(device->CaptureScreenshot(5, 5, 1, 1, pixel)) << "the device works";
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    // Destroying a device that is not global must leave the global pointer as it was.
    DestroyGfxDevice(device);
    EXPECT_EQ(&GetGfxDevice(), global);
}

std::vector<std::string> s_Order;
// Each callback records a different string when it runs too late: this one if a device already
// exists, the next one if the caps already hold a GL level.
void FirstCreationCallback()
{
    s_Order.push_back(IsGfxDeviceCreated() ? "first after creation" : "first");
}
void SecondCreationCallback()
{
    s_Order.push_back(GetGraphicsCaps().gles.glesLevel == 0 ? "second" : "second after detection");
}

TEST_F(GfxDeviceCreationGLES, DeviceCreationCallbacksRunFirstInOrder)
{
    // The record is process-wide and may still hold the level an earlier test detected. Without
    // the reset the second callback would report "second after detection" for that reason alone.
    GetGraphicsCaps() = GraphicsCaps{};
    FixedCallbackList<>& list = GetEngineEventCallbacks().graphicsDeviceCreating;
    ASSERT_TRUE(list.Register(&FirstCreationCallback));
    ASSERT_TRUE(list.Register(&SecondCreationCallback));
    GfxDevice* device = InitializeGfxDevice(0);
    // Unregistered before the assertion can end the test, so that later device creations do not
    // run them.
    list.Unregister(&FirstCreationCallback);
    list.Unregister(&SecondCreationCallback);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(s_Order, (std::vector<std::string>{"first", "second"}));
}

// Creating a state twice from equal descriptors returns the same pointer, so the device can tell
// an unchanged state by address and skip the GL calls.
TEST_F(GfxDeviceGLESStates, EqualDescriptorsShareOneRecordAndRepeatedSetsIssueNothing)
{
    GfxDeviceGLES* device = CreateGfxDeviceGLES(2);
    ASSERT_NE(device, nullptr);
    GfxBlendState alpha;
    alpha.srcBlend = kBlendSrcAlpha;
    alpha.dstBlend = kBlendOneMinusSrcAlpha;
    GfxBlendState sameBytes = alpha;
    sameBytes.padding = 0x5A; // the pad byte is not part of the descriptor
    const DeviceBlendState* blend = device->CreateBlendState(alpha);
    EXPECT_EQ(device->CreateBlendState(sameBytes), blend);
    EXPECT_NE(device->CreateBlendState(GfxBlendState{}), blend);
    GfxDepthState lequal;
    lequal.depthFunc = kFuncLEqual;
    const DeviceDepthState* depth = device->CreateDepthState(lequal);
    EXPECT_EQ(device->CreateDepthState(lequal), depth);
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.stencilFuncFront = kFuncEqual;
    const DeviceStencilState* stencilState = device->CreateStencilState(stencil);
    GfxRasterState front;
    front.cullMode = kCullFront;
    const DeviceRasterState* raster = device->CreateRasterState(front);

    // Starts after the records are made, so the totals cover the Set calls alone.
    GLCallCounter counter(device->GetDispatch().gl);
    device->SetBlendState(blend);
    device->SetDepthState(depth);
    device->SetStencilState(stencilState, 2);
    device->SetRasterState(raster);
    const long first = GLCallCounter::Total();
    EXPECT_GT(first, 0);
    EXPECT_EQ(GLCallCounter::Count("glBlendFuncSeparate"), 1);
    EXPECT_EQ(GLCallCounter::Count("glDepthFunc"), 1);
    EXPECT_EQ(GLCallCounter::Count("glCullFace"), 1);
    device->SetBlendState(blend);
    device->SetDepthState(depth);
    device->SetStencilState(stencilState, 2);
    device->SetRasterState(raster);
    // The second round of the same four calls adds nothing to the total.
    EXPECT_EQ(GLCallCounter::Total(), first);
    // Comes after the totals are compared, so this query cannot disturb them.
    EXPECT_EQ(device->GetDispatch().gl.glIsEnabled(GL_BLEND), GL_TRUE);

    // A forced cull mode overrides every raster record; -1 gives the record's own mode back.
    device->SetForceCullMode(kCullOff);
    EXPECT_EQ(device->GetCurrentRasterState()->sourceState.cullMode, kCullOff);
    device->SetForceCullMode(-1);
    // The same pointer as before, so the forced mode lived in a separate record and never altered
    // this one.
    EXPECT_EQ(device->GetCurrentRasterState(), raster);
    // A colour mask of 0 draws through the write-nothing state.
    GfxBlendState nothing;
    nothing.renderTargetWriteMask = 0;
    nothing.srcBlend = kBlendSrcAlpha;
    device->SetBlendState(device->CreateBlendState(nothing));
    // The source factor asked for was SrcAlpha. Reading One shows that a different record was put
    // in place, not the given one with its mask applied.
    EXPECT_EQ(device->GetCurrentBlendState()->sourceState.srcBlend, kBlendOne);
    EXPECT_EQ(device->GetCurrentBlendState()->sourceState.renderTargetWriteMask, 0u);
    DestroyGfxDevice(device);
}

TEST_F(GfxDeviceGLESStates, ClearThroughTheDeviceReadsBack)
{
    GfxDeviceGLES* device = CreateGfxDeviceGLES(2);
    ASSERT_NE(device, nullptr);
    // Writes off in the current states; the clear turns them on for itself.
    GfxBlendState noColour;
    noColour.renderTargetWriteMask = 0;
    device->SetBlendState(device->CreateBlendState(noColour));
    const float colour[4] = {1.0f, 0.0f, 0.2f, 1.0f};
    GLCallCounter counter(device->GetDispatch().gl);
    // Bits 1, 2 and 4 select colour, depth and stencil together.
    device->Clear(1 | 2 | 4, colour, 1.0f, 0);
    // OpenGL ES has only the float form of this call; glClearDepth, which takes a double, belongs
    // to desktop GL.
    EXPECT_EQ(GLCallCounter::Count("glClearDepthf"), 1);
    EXPECT_EQ(GLCallCounter::Count("glClearDepth"), 0);
    std::vector<uint8_t> pixels(4 * 4 * 4);
    ASSERT_TRUE(device->CaptureScreenshot(2, 2, 4, 4, pixels.data()));
    // Green is 0 and blue 0.2 * 255 = 51, in each of the 16 pixels.
    for (size_t i = 0; i < pixels.size(); i += 4)
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + i, pixels.begin() + i + 4),
                  (std::vector<uint8_t>{255, 0, 51, 255}));
    // A negative width and a null buffer are both reported as failure.
    EXPECT_FALSE(device->CaptureScreenshot(0, 0, -1, 4, pixels.data()));
    EXPECT_FALSE(device->CaptureScreenshot(0, 0, 4, 4, nullptr));
    DestroyGfxDevice(device);
}

TEST_F(GfxDeviceGLESStates, TexturesBindThroughTheirRecordsAndUnknownIDsBindNone)
{
    GfxDeviceGLES* device = CreateGfxDeviceGLES(2);
    ASSERT_NE(device, nullptr);
    GLDispatchGLES& dispatch = device->GetDispatch();
    GLuint name = 0;
    // Made directly in GL, so the device knows nothing of the name until it is registered under an
    // ID.
    dispatch.gl.glGenTextures(1, &name);
    const TextureID id = device->CreateTextureID();
    device->RegisterNativeTexture(id, intptr_t(name), kTexDim2D);
    EXPECT_EQ(device->GetNativeTexturePointer(id), intptr_t(name));
    // The second entry's ID was never registered; its unit must end up with texture 0 instead of
    // keeping an old binding.
    const GfxTextureParam params[2] = {{4, 4, id}, {5, 5, id + 1000}};
    device->SetTextures(0, 2, params);
    EXPECT_EQ(dispatch.GetUnitTexture(4), name);
    EXPECT_EQ(dispatch.GetUnitTexture(5), 0u);
    EXPECT_EQ(device->GetTextureUnit(4).texture, name);
    GLCallCounter counter(dispatch.gl);
    device->SetTextures(0, 1, params);
    EXPECT_EQ(GLCallCounter::Count("glBindTexture"), 0) << "already bound";
    device->DeleteTexture(id);
    // Deleting by ID also deletes the GL texture, although the test created it: registering hands
    // the name over.
    EXPECT_EQ(GLCallCounter::Count("glDeleteTextures"), 1);
    EXPECT_EQ(device->GetNativeTexturePointer(id), 0);
    // GL may give a deleted name out again. Were the old name still noted here, a new texture with
    // the same number would look already bound and its bind would be skipped.
    EXPECT_EQ(device->GetTextureUnit(4).texture, kGLDeletedName) << "the unit no longer knows its texture";
    device->DeleteTexture(id);
    EXPECT_EQ(GLCallCounter::Count("glDeleteTextures"), 1) << "an unknown ID is ignored";
    // Unit 40 is out of range. The call must survive it and log a single message.
    const GfxTextureParam badUnit{40, 40, id};
    LogCapture log;
    device->SetTextures(0, 1, &badUnit);
    EXPECT_EQ(log.Count(), 1u);
    DestroyGfxDevice(device);
}
} // namespace
