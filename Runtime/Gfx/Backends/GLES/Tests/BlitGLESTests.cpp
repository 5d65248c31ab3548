// Pixels moved between surfaces without a material: the texture blitter drawing a whole texture and a scaled
// rectangle of one (at both levels), and framebuffer blits that scale a multisampled source, which GL can
// only do through a resolve at the source's size.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/RenderSurface.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Programs/GlslGpuProgramGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"
#include "Runtime/Textures/Image/ImageReference.h"

namespace
{
const GfxDeviceCreationServices kBlitGLESServices{[](int level) -> GfxDevice* { return CreateGfxDeviceGLES(level); }, nullptr,
                                          nullptr, nullptr};

class BlitGLES : public GLContextTest
{
protected:
    void SetUp() override
    {
        GLContextTest::SetUp();
        SetGfxDeviceCreationServices(&kBlitGLESServices);
    }
    void TearDown() override
    {
        if (IsGfxDeviceCreated())
            DestroyGfxDevice(&GetGfxDevice());
        SetGfxDeviceCreationServices(nullptr);
        QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    }
    static std::vector<uint8_t> ReadTarget(GfxDeviceGLES& device, int width, int height)
    {
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
        ImageReference image(width, height, width * 4, kImageRGBA32, pixels.data());
        EXPECT_TRUE(device.ReadbackImage(image, 0, 0, width, height, 0, 0));
        return pixels;
    }
    static RenderTargetSetup ColorSetup(RenderSurfaceHandle color)
    {
        RenderSurfaceBase* colors[1] = {color.object};
        return BuildRenderTargetSetup(1, colors, nullptr, 0, -1, 0);
    }
};

// A 4x4 texture of sixteen colours, point sampled: the whole of it drawn into a 16x16 viewport, and its
// middle 2x2 texels scaled into a 32x32 rectangle with a scissor set, which the draw ignores and restores.
TEST_F(BlitGLES, TheBlitterDrawsWholeTexturesAndScaledRectanglesAtBothLevels)
{
    for (int api : {kQuarnRenderingAPIOpenGLES3, kQuarnRenderingAPIOpenGLES2})
    {
        SCOPED_TRACE(api == kQuarnRenderingAPIOpenGLES2 ? "ES 2.0 request" : "ES 3 request");
        QuarnSetSelectedRenderingAPI(api);
        ASSERT_NE(InitializeGfxDevice(0), nullptr);
        GfxDeviceGLES& device = *GetRealGfxDeviceGLES();
        std::vector<uint8_t> texels;
        for (int i = 0; i < 16; ++i)
            texels.insert(texels.end(), {uint8_t((i & 3) * 85), uint8_t((i >> 2) * 85), uint8_t(255 - i * 16), 255});
        const TextureID texture = NextTextureID();
        device.UploadTexture2D(texture, kTexDim2D, texels.data(), int(texels.size()), 4, 4, 4, 1, 0, 0, 0);
        device.SetTextureParams(texture, kTexDim2D, 0, 1, 0, 0.0f, false, 0, 1);
        RenderSurfaceHandle target = device.CreateRenderColorSurface(NextTextureID(), 64, 64, 1, 1, kTexDim2D, 0, 0);
        device.SetRenderTargets(ColorSetup(target));
        const float background[4] = {0.1f, 0.1f, 0.3f, 1.0f};
        device.Clear(1, background, 1.0f, 0);
        LogCapture log;
        TextureBlitterGLES& blitter = device.GetFramebufferManager()->GetBlitter(device);
        ASSERT_NE(blitter.GetProgram(), 0u);
        device.SetViewport(RectInt{44, 44, 16, 16});
        blitter.Blit(device, texture);
        device.SetViewport(RectInt{0, 0, 64, 64});
        device.SetScissorRect(RectInt{0, 0, 4, 4});
        blitter.BlitRect(device, 4, 4, RectInt{1, 1, 2, 2}, RectInt{4, 4, 32, 32}, texture);
        EXPECT_TRUE(device.IsScissorEnabled());
        EXPECT_EQ(device.GetScissorRect().width, 4);
        EXPECT_EQ(device.GetViewport().width, 64);
        device.DisableScissor();
        EXPECT_EQ(log.Count(), 0u) << (log.Count() > 0 ? log.Messages()[0] : std::string());
        const std::vector<uint8_t> pixels = ReadTarget(device, 64, 64);
        // Point sampling: every texel lands exactly, 4x4 pixels each in the whole blit and 16x16 in the
        // scaled one; the background shows outside both.
        auto pixel = [&pixels](int x, int y) {
            return std::vector<uint8_t>(pixels.begin() + (y * 64 + x) * 4, pixels.begin() + (y * 64 + x) * 4 + 4);
        };
        auto texel = [&texels](int x, int y) {
            return std::vector<uint8_t>(texels.begin() + (y * 4 + x) * 4, texels.begin() + (y * 4 + x) * 4 + 4);
        };
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(pixel(44 + 4 * x + 2, 44 + 4 * y + 2), texel(x, y)) << "whole, texel " << x << ", " << y;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(pixel(4 + 16 * x + 8, 4 + 16 * y + 8), texel(1 + x, 1 + y))
                    << "scaled, texel " << 1 + x << ", " << 1 + y;
        const int background8[4] = {26, 26, 77, 255}; // 0.3 x 255 = 76.5 may round either way
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(int(pixel(40, 2)[size_t(c)]), background8[c], 1) << "background channel " << c;
        EXPECT_EQ(CompareWithGolden("blitter", pixels, 64, 64, 2), "");
        device.SetRenderTargets(RenderTargetSetup{});
        device.DestroyRenderSurface(target);
        device.DeleteTexture(texture);
        DestroyGfxDevice(&GetGfxDevice());
    }
}

// A 4x multisampled 16x16 source, red on the left and green on the right, blitted into a 32x32 texture: at
// its own size one blit resolves it; scaled, it is resolved into the scratch framebuffer and scaled from
// there, and the two halves meet in a filtered seam.
TEST_F(BlitGLES, AScaledMultisampledSourceIsResolvedThroughTheScratchFramebuffer)
{
    ASSERT_NE(InitializeGfxDevice(0), nullptr);
    GfxDeviceGLES& device = *GetRealGfxDeviceGLES();
    GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    ASSERT_FALSE(caps.hasScaledMultisampleBlit) << "the driver scales while resolving: no two passes to see";
    RenderSurfaceHandle msaa = device.CreateRenderColorSurface(TextureID(0), 16, 16, 4, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle scratch = device.CreateRenderColorSurface(NextTextureID(), 16, 16, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle single = device.CreateRenderColorSurface(NextTextureID(), 16, 16, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle destination =
        device.CreateRenderColorSurface(NextTextureID(), 32, 32, 1, 1, kTexDim2D, 0, 0);
    ASSERT_GT(msaa.object->samples, 1);
    FramebufferManagerGLES& manager = *device.GetFramebufferManager();
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (RenderSurfaceHandle source : {msaa, single})
    {
        device.SetRenderTargets(ColorSetup(source));
        device.Clear(1, red, 1.0f, 0);
        device.SetScissorRect(RectInt{8, 0, 8, 16});
        device.Clear(1, green, 1.0f, 0);
        device.DisableScissor();
    }
    const GLuint scratchFramebuffer = manager.GetFramebuffer(ColorSetup(scratch));
    const GLuint destinationFramebuffer = manager.GetFramebuffer(ColorSetup(destination));
    struct Case
    {
        const char* name;
        RenderSurfaceHandle source;
        int size;
        int blits;
        const char* golden;
    };
    const Case cases[] = {
        {"multisampled, same size", msaa, 16, 1, nullptr},
        {"single-sampled, scaled", single, 32, 1, "blit-scaled"},
        {"multisampled, scaled", msaa, 32, 2, "blit-scaled"},
    };
    GLDispatchGLES& dispatch = device.GetDispatch();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const GLuint sourceFramebuffer = manager.GetFramebuffer(ColorSetup(c.source));
        device.SetRenderTargets(ColorSetup(destination));
        device.Clear(1, red, 1.0f, 0);
        const GLuint read = dispatch.GetFramebufferBinding(1);
        const GLuint draw = dispatch.GetFramebufferBinding(0);
        {
            GLCallCounter counter(dispatch.gl);
            dispatch.BlitFramebuffer(sourceFramebuffer, 3, destinationFramebuffer, scratchFramebuffer,
                                     RectInt{0, 0, 16, 16}, RectInt{0, 0, c.size, c.size}, 0);
            EXPECT_EQ(GLCallCounter::Count("glBlitFramebuffer"), c.blits);
        }
        EXPECT_EQ(dispatch.GetFramebufferBinding(1), read);
        EXPECT_EQ(dispatch.GetFramebufferBinding(0), draw);
        EXPECT_EQ(dispatch.gl.glGetError(), GLenum(GL_NO_ERROR));
        const std::vector<uint8_t> pixels = ReadTarget(device, 32, 32);
        if (c.golden != nullptr)
        {
            // Twice the size, filtered: red and green away from the seam, and at the two pixels beside it a
            // quarter and three quarters of the way from red to green (centres at source x 7.25 and 7.75).
            auto channel = [&pixels](int x, int c) { return int(pixels[size_t(16 * 32 + x) * 4 + size_t(c)]); };
            const int expected[4][3] = {{255, 0, 0}, {191, 64, 0}, {64, 191, 0}, {0, 255, 0}};
            const int columns[4] = {2, 15, 16, 29};
            for (int i = 0; i < 4; ++i)
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_NEAR(channel(columns[i], ch), expected[i][ch], 2) << "x " << columns[i] << " channel " << ch;
            EXPECT_EQ(CompareWithGolden(c.golden, pixels, 32, 32, 2), "");
        }
        else
        {
            // The source's own size: green from x 8 to 15, red beside it and outside it.
            EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 12 * 4, pixels.begin() + 13 * 4),
                      (std::vector<uint8_t>{0, 255, 0, 255}));
            EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 20 * 4, pixels.begin() + 21 * 4),
                      (std::vector<uint8_t>{255, 0, 0, 255}));
        }
    }
    device.SetRenderTargets(RenderTargetSetup{});
    for (RenderSurfaceHandle* handle : {&msaa, &scratch, &single, &destination})
        device.DestroyRenderSurface(*handle);
}

// Every blitter variant builds at both levels: variant 0 writes alpha 1, variant 1 keeps the texture's; the
// sRGB ones encode the colour (linear 0.5 is sRGB 188).
TEST_F(BlitGLES, EveryBlitterVariantBuildsAndWritesItsColour)
{
    for (int api : {kQuarnRenderingAPIOpenGLES3, kQuarnRenderingAPIOpenGLES2})
    {
        SCOPED_TRACE(api == kQuarnRenderingAPIOpenGLES2 ? "ES 2.0 request" : "ES 3 request");
        QuarnSetSelectedRenderingAPI(api);
        ASSERT_NE(InitializeGfxDevice(0), nullptr);
        GfxDeviceGLES& device = *GetRealGfxDeviceGLES();
        const std::vector<uint8_t> texel = {128, 255, 0, 0};
        const TextureID texture = NextTextureID();
        device.UploadTexture2D(texture, kTexDim2D, texel.data(), 4, 1, 1, 4, 1, 0, 0, 0);
        device.SetTextureParams(texture, kTexDim2D, 0, 1, 0, 0.0f, false, 0, 1);
        RenderSurfaceHandle target = device.CreateRenderColorSurface(NextTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
        device.SetRenderTargets(ColorSetup(target));
        device.ApplyPendingTargets();
        const struct
        {
            int variant;
            bool sRGB;
            std::vector<uint8_t> pixel;
        } cases[] = {
            {0, false, {128, 255, 0, 255}},
            {1, false, {128, 255, 0, 0}},
            {0, true, {188, 255, 0, 255}},
            {1, true, {188, 255, 0, 0}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "variant " << c.variant << (c.sRGB ? ", sRGB" : ""));
            TextureBlitterGLES blitter;
            LogCapture log;
            ASSERT_TRUE(blitter.Build(device, c.variant, c.sRGB));
            EXPECT_EQ(log.Count(), 0u);
            device.SetViewport(RectInt{0, 0, 4, 4});
            blitter.Blit(device, texture);
            const std::vector<uint8_t> pixels = ReadTarget(device, 4, 4);
            const std::vector<uint8_t> pixel(pixels.begin(), pixels.begin() + 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(pixel[size_t(i)], c.pixel[size_t(i)], 2) << "channel " << i;
            blitter.Destroy(device.GetDispatch());
            EXPECT_EQ(blitter.GetProgram(), 0u);
        }
        device.SetRenderTargets(RenderTargetSetup{});
        device.DestroyRenderSurface(target);
        device.DeleteTexture(texture);
        DestroyGfxDevice(&GetGfxDevice());
    }
}

// A GLSL program carries the name it is given as its GL debug label.
TEST_F(BlitGLES, ProgramNamesBecomeDebugLabels)
{
    ASSERT_NE(InitializeGfxDevice(0), nullptr);
    GfxDeviceGLES& device = *GetRealGfxDeviceGLES();
    if (!device.GetDispatch().GetCaps().gles.hasDebugLabels)
        GTEST_SKIP() << "no debug labels";
    const std::string text = "#version 300 es\n#ifdef VERTEX\nvoid main() { gl_Position = vec4(0.0); }\n#endif\n"
                             "#ifdef FRAGMENT\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"
                             "#endif\n";
    CreateGpuProgramOutput out;
    GpuProgram* program = CreateGpuProgram(kGpuProgramGLES3, text, out);
    ASSERT_NE(program, nullptr);
    device.SetGpuProgramName(program, "Hidden/Outline");
    char label[64] = {};
    GLsizei length = 0;
    device.GetDispatch().GetObjectLabel(kGLLabelProgram, static_cast<GlslGpuProgramGLES*>(program)->GetProgram(),
                                        sizeof(label), &length, label);
    EXPECT_STREQ(label, "Hidden/Outline");
    device.DestroyGpuProgram(program);
}
} // namespace
