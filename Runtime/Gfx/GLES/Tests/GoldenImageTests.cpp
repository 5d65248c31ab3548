// The device's whole draw path judged by pixels: a render texture with a depth-stencil surface, cleared, a
// vertex-coloured triangle and a blended, bilinearly sampled quad, read back and compared with a golden PNG.
// An ES 2.0 request (GLSL ES 1.00 texts on the same driver) gives the same image.
#include <gtest/gtest.h>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/GLES/Tests/GoldenImage.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
const GfxDeviceCreationServices kServices{[](int level) -> GfxDevice* { return CreateGfxDeviceGLES(level); }, nullptr,
                                          nullptr, nullptr};

class GoldenImageGLES : public GLContextTest
{
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        InitPropertyNameRegistry();
        SetGfxDeviceCreationServices(&kServices);
    }
    void TearDown() override
    {
        if (IsGfxDeviceCreated())
            DestroyGfxDevice(&GetGfxDevice());
        SetGfxDeviceCreationServices(nullptr);
        QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    }
};

TEST_F(GoldenImageGLES, TheSceneMatchesItsGoldenAtBothLevels)
{
    for (int api : {kQuarnRenderingAPIOpenGLES3, kQuarnRenderingAPIOpenGLES2})
    {
        SCOPED_TRACE(api == kQuarnRenderingAPIOpenGLES2 ? "ES 2.0 request" : "ES 3 request");
        QuarnSetSelectedRenderingAPI(api);
        ASSERT_NE(InitializeGfxDevice(0), nullptr);
        GfxDeviceGLES* device = GetRealGfxDeviceGLES();
        ASSERT_NE(device, nullptr);
        const bool es2 = api == kQuarnRenderingAPIOpenGLES2;
        EXPECT_EQ(device->GetDeviceLevel() == 1, es2) << "an ES 2.0 request keeps level 1 on an ES 3.2 context";
        LogCapture log;
        const std::vector<uint8_t> pixels = RenderGoldenScene(*device, es2);
        EXPECT_EQ(log.Count(), 0u) << (log.Count() > 0 ? log.Messages()[0] : std::string());
        EXPECT_EQ(CompareWithGolden("scene", pixels, 256, 256, 2), "");
        DestroyGfxDevice(&GetGfxDevice());
    }
}
} // namespace
