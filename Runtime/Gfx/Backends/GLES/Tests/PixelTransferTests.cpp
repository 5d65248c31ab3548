// Texture uploads whose data is cut short are refused before GL reads a byte; readback writes only inside
// the image it is given.
#include <gtest/gtest.h>

extern "C"
{
#include <astcenc.h>
}

#include <limits>
#include <numeric>
#include <vector>

#include "Platform/Display/GraphicsContext.h"
#include "Runtime/Gfx/Core/Creation/GfxDeviceCreation.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/TextureIdMap.h"
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLCallCounter.h"
#include "Runtime/Gfx/Backends/GLES/Surfaces/RenderSurfaceGLES.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLDrawScene.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GLTestSupport.h"
#include "Runtime/Gfx/Backends/GLES/Tests/GoldenImage.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Image/TextureFormat.h"

#include <cstring>

namespace
{
constexpr TextureFormat kRGBA32 = 4;

class PixelTransferGLES : public GLDrawTest
{
protected:
    static int LevelUploads()
    {
        return GLCallCounter::Count("glTexImage2D") + GLCallCounter::Count("glTexSubImage2D") +
               GLCallCounter::Count("glTexImage3D") + GLCallCounter::Count("glTexSubImage3D");
    }
    /// The pixel at (x, y) of `surface`, bound as the only target to be read.
    std::vector<uint8_t> PixelOf(RenderSurfaceHandle surface, int x, int y)
    {
        SetColorTarget(*m_Device, surface);
        return ReadTargetPixel(*m_Device, x, y);
    }
    /// Unbinds the targets and destroys `surfaces`.
    void DestroySurfaces(std::initializer_list<RenderSurfaceHandle> surfaces)
    {
        m_Device->SetRenderTargets(RenderTargetSetup{});
        for (RenderSurfaceHandle surface : surfaces)
            m_Device->DestroyRenderSurface(surface);
    }
};

struct UploadShape
{
    const char* name;
    int dimension;
    int width, height, depth, mips;
    int levelUploads; ///< of the whole block: volume storage keeps fewer levels than asked
};

// Every cut at a level (or face) boundary and one byte short of it is refused with a logged error and no GL
// upload; the whole block uploads every level of every face.
TEST_F(PixelTransferGLES, UploadsCutAtOrJustBeforeALevelBoundaryAreRefused)
{
    const UploadShape shapes[] = {
        {"2D", kTexDim2D, 8, 8, 1, 4, 4},
        {"cube", kTexDimCube, 4, 4, 1, 3, 18},
        {"3D", kTexDim3D, 4, 4, 4, 3, 1},
    };
    for (const UploadShape& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        std::vector<size_t> levels;
        for (int mip = 0; mip < shape.mips; ++mip)
        {
            const int d = shape.dimension == kTexDim3D ? std::max(1, shape.depth >> mip) : 1;
            levels.push_back(size_t(std::max(1, shape.width >> mip)) * size_t(std::max(1, shape.height >> mip)) *
                             size_t(d) * 4);
        }
        const size_t face = std::accumulate(levels.begin(), levels.end(), size_t(0));
        const int faces = shape.dimension == kTexDimCube ? 6 : 1;
        std::vector<size_t> cuts;
        for (int f = 0; f < faces; ++f)
        {
            size_t boundary = size_t(f) * face;
            for (size_t level : levels)
            {
                cuts.push_back(boundary);
                if (boundary > 0)
                    cuts.push_back(boundary - 1);
                boundary += level;
            }
        }
        cuts.push_back(size_t(faces) * face - 1);
        const TextureID id = NextTextureID();
        auto upload = [&](const std::vector<uint8_t>& data) {
            const int size = int(data.size());
            if (shape.dimension == kTexDim2D)
                m_Device->UploadTexture2D(id, kTexDim2D, data.data(), size, shape.width, shape.height, kRGBA32,
                                          shape.mips, 0, 0, 0);
            else if (shape.dimension == kTexDimCube)
                m_Device->UploadTextureCube(id, data.data(), size, int(face), shape.width, kRGBA32, shape.mips, 0, 0);
            else
                m_Device->UploadTexture3D(id, data.data(), size, shape.width, shape.height, shape.depth, kRGBA32,
                                          shape.mips, 0);
        };
        for (size_t cut : cuts)
        {
            SCOPED_TRACE(testing::Message() << cut << " bytes");
            // Exactly as many bytes as claimed on the heap: a read past them is caught.
            std::vector<uint8_t> data(cut, 0x5A);
            LogCapture log;
            GLCallCounter counter(m_Device->GetDispatch().gl);
            upload(data);
            EXPECT_EQ(LevelUploads(), 0);
            EXPECT_EQ(log.Count(), 1u);
        }
        std::vector<uint8_t> whole(size_t(faces) * face, 0x5A);
        LogCapture log;
        GLCallCounter counter(m_Device->GetDispatch().gl);
        upload(whole);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(LevelUploads(), shape.levelUploads);
        m_Device->DeleteTexture(id);
    }
}

TEST_F(PixelTransferGLES, StoredMipCountsBeyondTheLevelsOfTheSizeAreCutToThem)
{
    // An 8x8 image has 4 levels (8, 4, 2, 1). Counts from a file may say anything: 32 and more would shift
    // past the width, one near INT_MAX would loop for billions of steps before the data check.
    const size_t levels = (64 + 16 + 4 + 1) * 4;
    const std::vector<uint8_t> data(levels, 0x5A);
    for (int mips : {5, 32, 33, 1 << 30, std::numeric_limits<int>::max()})
    {
        SCOPED_TRACE(mips);
        const TextureID id = NextTextureID();
        LogCapture log;
        GLCallCounter counter(m_Device->GetDispatch().gl);
        m_Device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 8, 8, kRGBA32, mips, 0, 0, 0);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(LevelUploads(), 4);
        m_Device->DeleteTexture(id);
    }
}

// Readback into an image: the rectangle must fit at its destination; formats convert from the RGBA read.
TEST_F(PixelTransferGLES, ReadbackWritesOnlyInsideTheImage)
{
    const float color[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    m_Device->Clear(1, color, 1.0f, 0);
    struct Case
    {
        int format, destX, destY, width, height;
        bool accepted;
        std::vector<uint8_t> pixel; // at the destination corner
    };
    const Case cases[] = {
        {kImageRGBA32, 0, 0, 4, 4, true, {255, 0, 255, 0}},
        {kImageRGBA32, 2, 2, 2, 2, true, {255, 0, 255, 0}},
        {kImageARGB32, 1, 0, 3, 4, true, {0, 255, 0, 255}},
        {kImageRGB24, 0, 3, 4, 1, true, {255, 0, 255}},
        {kImageAlpha8, 0, 0, 4, 4, true, {0}},
        {kImageRGBA32, 1, 0, 4, 4, false, {}},
        {kImageRGBA32, 0, 3, 1, 2, false, {}},
        {kImageRGBA32, -1, 0, 1, 1, false, {}},
        {kImageRGBA32, 0, 0, 0, 1, false, {}},
        {2, 0, 0, 1, 1, false, {}}, // 4-bit ARGB is no readback format
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " at " << c.destX << "," << c.destY << " "
                                        << c.width << "x" << c.height);
        const int bytes = std::max(GetImageBytesPerPixel(c.format), 1);
        // A 4x4 image with a guard byte pattern; the heap block is exactly the image.
        std::vector<uint8_t> pixels(size_t(4 * 4 * bytes), 0xEE);
        ImageReference image(4, 4, 4 * bytes, c.format, pixels.data());
        LogCapture log;
        EXPECT_EQ(m_Device->ReadbackImage(image, 0, 0, c.width, c.height, c.destX, c.destY), c.accepted);
        if (!c.accepted)
        {
            EXPECT_EQ(log.Count(), 1u);
            EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), 0xEE)) << "a refused readback writes nothing";
            continue;
        }
        const uint8_t* corner = pixels.data() + size_t(c.destY) * 4 * bytes + size_t(c.destX) * bytes;
        EXPECT_EQ(std::vector<uint8_t>(corner, corner + bytes), c.pixel);
        if (c.destX > 0)
        {
            EXPECT_EQ(pixels[0], 0xEE) << "pixels left of the rectangle stay";
        }
    }
}

// A rectangle reaching past every edge of a 4x4 target reads only the target's pixels: each format (read in
// place, rotated in place or converted from a block) leaves the image's own bytes everywhere else.
TEST_F(PixelTransferGLES, ReadbackPastTheTargetsEdgesKeepsTheImagesOwnBytes)
{
    RenderSurfaceHandle target = m_Device->CreateRenderColorSurface(NextTextureID(), 4, 4, 1, 1, kTexDim2D, 0, 0);
    const float color[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    SetColorTarget(*m_Device, target, color);
    struct Case
    {
        int format, left, bottom, width, height, destX, destY;
        std::vector<uint8_t> pixel;
        int firstX, firstY, lastX, lastY; // the image pixels the target's pixels land on
    };
    const Case cases[] = {
        {kImageRGBA32, 0, 0, 12, 12, 0, 0, {255, 0, 255, 255}, 0, 0, 3, 3},
        {kImageRGBA32, 2, 1, 10, 11, 1, 1, {255, 0, 255, 255}, 1, 1, 2, 3},
        {kImageARGB32, 0, 0, 12, 12, 0, 0, {255, 255, 0, 255}, 0, 0, 3, 3},
        {kImageARGB32, 3, 3, 7, 5, 5, 7, {255, 255, 0, 255}, 5, 7, 5, 7},
        {kImageRGB24, 1, 0, 11, 10, 0, 2, {255, 0, 255}, 0, 2, 2, 5},
        {kImageAlpha8, 2, 2, 10, 10, 2, 2, {255}, 2, 2, 3, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " from " << c.left << "," << c.bottom << " "
                                        << c.width << "x" << c.height);
        const int bytes = GetImageBytesPerPixel(c.format);
        std::vector<uint8_t> pixels(size_t(12 * 12 * bytes), 0xEE);
        ImageReference image(12, 12, 12 * bytes, c.format, pixels.data());
        ASSERT_TRUE(m_Device->ReadbackImage(image, c.left, c.bottom, c.width, c.height, c.destX, c.destY));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
            {
                const uint8_t* p = pixels.data() + size_t(y * 12 + x) * size_t(bytes);
                const bool inside = x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
                EXPECT_EQ(std::vector<uint8_t>(p, p + bytes), inside ? c.pixel : std::vector<uint8_t>(bytes, 0xEE))
                    << x << "," << y;
            }
    }
    DestroySurfaces({target});
}

// An ARGB image gets each pixel's bytes in its own order, whether the read fills the whole image (read in place
// and rotated there) or a part of it (converted from a block of its own).
TEST_F(PixelTransferGLES, ARGBReadsPutAlphaFirstInWholeAndPartialImages)
{
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    m_Device->Clear(1, color, 1.0f, 0);
    const std::vector<uint8_t> argb{255, 51, 102, 153};
    for (const int width : {4, 3})
    {
        SCOPED_TRACE(width);
        std::vector<uint8_t> pixels(4 * 4 * 4, 0xEE);
        ImageReference image(4, 4, 16, kImageARGB32, pixels.data());
        ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, width, 4, 0, 0));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const uint8_t* p = pixels.data() + size_t(y * 16 + x * 4);
                const std::vector<uint8_t> pixel(p, p + 4);
                EXPECT_EQ(pixel, x < width ? argb : std::vector<uint8_t>(4, 0xEE)) << x << "," << y;
            }
    }
}
} // namespace

namespace
{
// A whole copy out of a multisampled target resolves straight into the texture; a part of it is resolved into
// a temporary surface and copied from there. Both carry the target's pixels.
TEST_F(PixelTransferGLES, CopiesOutOfAMultisampledTargetResolve)
{
    struct Case
    {
        const char* name;
        int x, y, width, height;
        int blits, draws, texturesMade;
    };
    // The temporary surface has a texture, which the blitter draws into the destination.
    const Case cases[] = {
        {"whole", 0, 0, 32, 32, 1, 0, 0},
        {"part", 8, 8, 16, 16, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderSurfaceHandle msaa = m_Device->CreateRenderColorSurface(TextureID(0), 32, 32, 4, 1, kTexDim2D, 0, 0);
        RenderSurfaceHandle noDepth = m_Device->CreateRenderDepthSurface(TextureID(0), 32, 32, 4, kTexDim2D, 0, 0);
        RenderSurfaceHandle texture =
            m_Device->CreateRenderColorSurface(NextTextureID(), 32, 32, 1, 1, kTexDim2D, 0, 0);
        ASSERT_GT(msaa.object->samples, 1);
        RenderSurfaceBase* colors[1] = {msaa.object};
        m_Device->SetRenderTargets(BuildRenderTargetSetup(1, colors, noDepth.object, 0, -1, 0));
        const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        m_Device->Clear(1, green, 1.0f, 0);
        {
            GLCallCounter counter(m_Device->GetDispatch().gl);
            m_Device->CopyFramebufferToTexture(texture, RenderSurfaceHandle{}, c.x, c.y, c.width, c.height);
            EXPECT_EQ(GLCallCounter::Count("glBlitFramebuffer"), c.blits);
            EXPECT_EQ(GLCallCounter::Count("glCopyTexSubImage2D"), 0);
            EXPECT_EQ(GLCallCounter::Count("glDrawElements"), c.draws);
            EXPECT_EQ(GLCallCounter::Count("glGenTextures"), c.texturesMade);
            EXPECT_EQ(GLCallCounter::Count("glDeleteTextures"), c.texturesMade);
        }
        EXPECT_EQ(PixelOf(texture, 1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
        DestroySurfaces({msaa, noDepth, texture});
    }
}
} // namespace

// Devices that need it finish the GL queue once per frame before the first upload, and may drop the bound
// depth and stencil at the end of a frame; both stay off unless the capabilities ask for them.
TEST_F(PixelTransferGLES, FrameEndDutiesFollowTheCapabilities)
{
    GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    ASSERT_EQ(&GetGraphicsCaps(), &m_Device->GetDispatch().GetCaps());
    std::vector<uint8_t> pixels(4 * 4 * 4, 0x80);
    const TextureID id = NextTextureID();
    for (bool asked : {false, true})
    {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        caps.finishBeforeUploads = asked;
        caps.invalidateDepthAtFrameEnd = asked;
        m_Device->EndFrame();
        GLCallCounter counter(m_Device->GetDispatch().gl);
        for (int frame = 0; frame < 2; ++frame)
        {
            m_Device->BeginFrame();
            for (int upload = 0; upload < 2; ++upload)
                m_Device->UploadTexture2D(id, kTexDim2D, pixels.data(), int(pixels.size()), 4, 4, kRGBA32, 1, 0,
                                          TextureUsageMode{}, TextureColorSpace{});
            m_Device->EndFrame();
        }
        EXPECT_EQ(GLCallCounter::Count("glFinish"), asked ? 2 : 0);
        EXPECT_EQ(GLCallCounter::Count("glInvalidateFramebuffer"), asked && caps.hasInvalidateFramebuffer ? 2 : 0);
    }
    caps.finishBeforeUploads = false;
    caps.invalidateDepthAtFrameEnd = false;
    m_Device->DeleteTexture(id);
}

namespace
{
std::vector<uint8_t> DrawTexture(GfxDeviceGLES& device, TextureID texture, int size)
{
    RenderSurfaceHandle target = device.CreateRenderColorSurface(NextTextureID(), size, size, 1, 1, kTexDim2D, 0, 0);
    RenderSurfaceBase* colors[1] = {target.object};
    device.SetRenderTargets(BuildRenderTargetSetup(1, colors, nullptr, 0, -1, 0));
    device.SetTextureParams(texture, kTexDim2D, 0, 1, 0, 0.0f, false, 0, 1);
    device.ApplyPendingTargets();
    device.SetViewport(RectInt{0, 0, size, size});
    device.GetFramebufferManager()->GetBlitter(device).Blit(device, texture);
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4);
    ImageReference image(size, size, size * 4, kImageRGBA32, pixels.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, size, size, 0, 0));
    device.SetRenderTargets(RenderTargetSetup{});
    device.DestroyRenderSurface(target);
    return pixels;
}

// Data in formats GL does not take as they are is converted on upload (alpha-first and BGR orders, 4-bit
// ARGB into 4-bit RGBA), and a compressed format the device cannot sample is decompressed with a warning:
// each samples as the same four quadrant colours.
TEST_F(PixelTransferGLES, UploadsConvertOrDecompressIntoFormatsGLSamples)
{
    const uint8_t quadrants[4][4] = {{255, 0, 0, 255}, {0, 0, 255, 136}, {0, 255, 0, 255}, {255, 255, 255, 0}};
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            rgba.insert(rgba.end(), quadrants[x / 2 + 2 * (y / 2)], quadrants[x / 2 + 2 * (y / 2)] + 4);
    auto stored = [&](TextureFormat format) {
        std::vector<uint8_t> out(size_t(ComputeImageSize(4, 4, format)));
        ConvertTextureImage(kRGBA32, format, 4, 4, 1, rgba.data(), out.data());
        return out;
    };
    // A DXT1 block of red (c0) and blue (c1): left half index 0, right half index 1.
    const uint8_t row = 0 | 0 << 2 | 1 << 4 | 1 << 6;
    const std::vector<uint8_t> dxt1 = {0x00, 0xF8, 0x1F, 0x00, row, row, row, row};
    // PVRTC at 4 bits per pixel reads a grid of 2 x 2 blocks: four blocks of red (colour A) and blue (colour B)
    // with the left half at weight 0 and the right half at weight 8.
    std::vector<uint8_t> pvrtc;
    for (int i = 0; i < 4; ++i)
        pvrtc.insert(pvrtc.end(), {0xF0, 0xF0, 0xF0, 0xF0, 0x00, 0xFC, 0x1F, 0x80});
    auto opaque = [&](std::vector<uint8_t> pixels) {
        for (size_t i = 3; i < pixels.size(); i += 4)
            pixels[i] = 255;
        return pixels;
    };
    std::vector<uint8_t> redBlue;
    for (int i = 0; i < 16; ++i)
        redBlue.insert(redBlue.end(), quadrants[(i % 4) / 2], quadrants[(i % 4) / 2] + 4);
    for (size_t i = 3; i < redBlue.size(); i += 4)
        redBlue[i] = 255;
    const struct
    {
        TextureFormat format;
        std::vector<uint8_t> data;
        std::vector<uint8_t> expected;
        const char* warning;
    } cases[] = {
        {kTexFormatRGBA32, rgba, rgba, nullptr},
        {kTexFormatARGB32, stored(kTexFormatARGB32), rgba, nullptr},
        {kTexFormatARGB4444, stored(kTexFormatARGB4444), rgba, nullptr},
        {kTexFormatBGRA32, stored(kTexFormatBGRA32), rgba, nullptr},
        {kTexFormatBGR24, stored(kTexFormatBGR24), opaque(rgba), nullptr},
        {kTexFormatDXT1, dxt1, redBlue, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {kTexFormatPVRTC_RGB_4bpp, pvrtc, redBlue,
         "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool dxtSupported = caps.textureFormatSupport[kTexFormatDXT1];
    const bool pvrtcSupported = caps.textureFormatSupport[kTexFormatPVRTC_RGB_4bpp];
    caps.textureFormatSupport[kTexFormatDXT1] = false;
    caps.textureFormatSupport[kTexFormatPVRTC_RGB_4bpp] = false;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        const TextureID id = NextTextureID();
        ConsoleCapture console;
        LogCapture log;
        m_Device->UploadTexture2D(id, kTexDim2D, c.data.data(), int(c.data.size()), 4, 4, c.format, 1, 0, 0, 0);
        EXPECT_EQ(console.Text(), c.warning != nullptr ? c.warning : "");
        EXPECT_EQ(DrawTexture(*m_Device, id, 4), c.expected);
        EXPECT_EQ(log.Count(), 0u) << (log.Count() > 0 ? log.Messages()[0] : std::string());
        m_Device->DeleteTexture(id);
    }
    caps.textureFormatSupport[kTexFormatDXT1] = dxtSupported;
    caps.textureFormatSupport[kTexFormatPVRTC_RGB_4bpp] = pvrtcSupported;
}

// ETC2 and ASTC textures draw the same whether GL samples them or, with the caps' support switched off, the
// upload decompresses them first (with the family's warning): both within 2 per channel of one golden.
TEST_F(PixelTransferGLES, ETC2AndASTCDecompressedWithoutSupportDrawLikeNativeUploads)
{
    constexpr int kSide = 16;
    std::vector<uint8_t> picture(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            uint8_t* p = &picture[(size_t(y) * kSide + size_t(x)) * 4];
            p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = uint8_t((x / 4 + y / 4) % 2 * 200), p[3] = 255;
        }
    // ETC2 RGB: every 8-byte block is valid, so a fixed pseudo-random sequence exercises all the modes.
    std::vector<uint8_t> etc2(size_t(kSide / 4) * (kSide / 4) * 8);
    uint32_t state = 12345;
    for (uint8_t& byte : etc2)
        byte = uint8_t((state = state * 1103515245u + 12345u) >> 16);
    // ASTC 4x4 of the picture, through the codec.
    std::vector<uint8_t> astc(size_t(kSide / 4) * (kSide / 4) * 16);
    {
        astcenc_config config;
        ASSERT_EQ(astcenc_config_init(ASTCENC_PRF_LDR, 4, 4, 1, ASTCENC_PRE_FAST, 0, &config), ASTCENC_SUCCESS);
        astcenc_context* context = nullptr;
        ASSERT_EQ(astcenc_context_alloc(&config, 1, &context), ASTCENC_SUCCESS);
        void* slices[1] = {picture.data()};
        astcenc_image image{unsigned(kSide), unsigned(kSide), 1, ASTCENC_TYPE_U8, slices};
        const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
        EXPECT_EQ(astcenc_compress_image(context, &image, &swizzle, astc.data(), astc.size(), 0), ASTCENC_SUCCESS);
        astcenc_context_free(context);
    }
    const struct
    {
        TextureFormat format;
        const std::vector<uint8_t>& data;
        const char* golden;
        const char* warning;
    } cases[] = {
        {kTexFormatETC2_RGB8, etc2, "etc2-rgb8-blocks", "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {kTexFormatASTC_RGBA_4x4, astc, "astc-4x4-picture", "WARNING: ASTC texture format is not supported, decompressing texture\n"},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format);
        const bool supported = caps.textureFormatSupport[c.format];
        ASSERT_TRUE(supported) << "the device samples the format natively";
        for (const bool native : {true, false})
        {
            caps.textureFormatSupport[c.format] = native;
            const TextureID id = NextTextureID();
            ConsoleCapture console;
            m_Device->UploadTexture2D(id, kTexDim2D, c.data.data(), int(c.data.size()), kSide, kSide, c.format, 1,
                                      0, 0, 0);
            EXPECT_EQ(console.Text(), native ? "" : c.warning);
            EXPECT_EQ(CompareWithGolden(c.golden, DrawTexture(*m_Device, id, kSide), kSide, kSide, 2), "")
                << (native ? "native" : "decompressed");
            m_Device->DeleteTexture(id);
        }
        caps.textureFormatSupport[c.format] = supported;
    }
}

// Readback into 5-6-5, half and float images: from an 8-bit target the values are converted from an RGBA
// read; from a half-float target the float image gets the values outside 0..1 as they are.
TEST_F(PixelTransferGLES, ReadbackFillsPackedHalfAndFloatImages)
{
    auto read = [&](int format, int bytes) {
        std::vector<uint8_t> pixel(size_t(bytes), 0xEE);
        ImageReference image(1, 1, bytes, format, pixel.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 1, 1, 1, 1, 0, 0)) << "format " << format;
        return pixel;
    };
    auto floats = [](std::initializer_list<float> values) {
        std::vector<uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.begin(), bytes.size());
        return bytes;
    };
    auto halves = [](std::initializer_list<uint16_t> values) {
        std::vector<uint8_t> bytes(values.size() * 2);
        std::memcpy(bytes.data(), values.begin(), bytes.size());
        return bytes;
    };
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    m_Device->Clear(1, orange, 1.0f, 0);
    const float half = 128.0f / 255.0f;
    EXPECT_EQ(read(kTexFormatRGB565, 2), halves({0xFC00}));
    EXPECT_EQ(read(kTexFormatRGBAFloat, 16), floats({1.0f, half, 0.0f, 1.0f}));
    EXPECT_EQ(read(kTexFormatARGBFloat, 16), floats({1.0f, 1.0f, half, 0.0f})) << "stored A, R, G, B";
    EXPECT_EQ(read(kTexFormatRGBAHalf, 8), halves({0x3C00, 0x3804, 0, 0x3C00}));

    ASSERT_TRUE(GetGraphicsCaps().renderTextureFormatSupported[2]) << "no half-float render textures";
    RenderSurfaceHandle target = m_Device->CreateRenderColorSurface(NextTextureID(), 4, 4, 1, 1, kTexDim2D, 2, 0);
    const float bright[4] = {0.25f, 2.0f, 0.5f, 1.0f};
    SetColorTarget(*m_Device, target, bright);
    EXPECT_EQ(read(kTexFormatRGBAFloat, 16), floats({0.25f, 2.0f, 0.5f, 1.0f}));
    EXPECT_EQ(read(kTexFormatRGBAHalf, 8), halves({0x3400, 0x4000, 0x3800, 0x3C00}));
    EXPECT_EQ(read(kImageRGBA32, 4), (std::vector<uint8_t>{64, 255, 128, 255}));
    DestroySurfaces({target});
}
} // namespace

namespace
{
// GL reads no multisampled framebuffer: readback of a multisampled target goes through a resolved copy,
// made and deleted for the read.
TEST_F(PixelTransferGLES, ReadbackOfAMultisampledTargetReadsItsResolvedPixels)
{
    RenderSurfaceHandle msaa = m_Device->CreateRenderColorSurface(TextureID(0), 16, 16, 4, 1, kTexDim2D, 0, 0);
    ASSERT_GT(msaa.object->samples, 1);
    const float teal[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    SetColorTarget(*m_Device, msaa, teal);
    std::vector<uint8_t> pixel(4, 0xEE);
    ImageReference image(1, 1, 4, kImageRGBA32, pixel.data());
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        ASSERT_TRUE(m_Device->ReadbackImage(image, 3, 3, 1, 1, 0, 0));
        EXPECT_EQ(GLCallCounter::Count("glBlitFramebuffer"), 1);
        EXPECT_EQ(GLCallCounter::Count("glGenTextures"), GLCallCounter::Count("glDeleteTextures"));
    }
    EXPECT_EQ(pixel, (std::vector<uint8_t>{0, 128, 128, 255}));
    EXPECT_EQ(m_Device->GetDispatch().gl.glGetError(), GLenum(GL_NO_ERROR));
    DestroySurfaces({msaa});
}

// A multisampled back buffer (the shell's own framebuffer) is read through a resolved copy too: GL reports
// its samples, the record does not.
TEST_F(PixelTransferGLES, ReadbackOfAMultisampledBackBufferReadsItsResolvedPixels)
{
    const GLEntryPoints& gl = m_Device->GetDispatch().gl;
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;
    gl.glGenRenderbuffers(1, &renderbuffer);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, 16, 16);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glGenFramebuffers(1, &framebuffer);
    const GLuint previous = m_Device->GetDispatch().GetFramebufferBinding(0);
    m_Device->GetDispatch().BindFramebuffer(0, framebuffer);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    m_Device->GetDispatch().BindFramebuffer(0, previous);
    const RenderBufferDesc desc{16, 16, 1, 1, 1};
    RenderSurfaceBase* shellColor =
        GLESRenderSurfaceFromNames(m_Device, nullptr, true, 0, renderbuffer, GL_RGBA8, desc);
    ASSERT_NE(shellColor, nullptr);
    GLESRegisterSurfaceFramebuffer(shellColor, nullptr, framebuffer);
    const RenderSurfaceHandle oldColor = m_Device->GetBackBufferColorSurface();
    const RenderSurfaceHandle oldDepth = m_Device->GetBackBufferDepthSurface();
    m_Device->SetBackBufferColorDepthSurface(shellColor, nullptr);
    m_Device->SetRenderTargets(RenderTargetSetup{});
    const float teal[4] = {0.0f, 0.5f, 0.5f, 1.0f};
    m_Device->Clear(1, teal, 1.0f, 0);
    std::vector<uint8_t> pixel(4, 0xEE);
    ImageReference image(1, 1, 4, kImageRGBA32, pixel.data());
    {
        GLCallCounter counter(m_Device->GetDispatch().gl);
        ASSERT_TRUE(m_Device->ReadbackImage(image, 3, 3, 1, 1, 0, 0));
        EXPECT_EQ(GLCallCounter::Count("glBlitFramebuffer"), 1);
        EXPECT_EQ(GLCallCounter::Count("glGenTextures"), 1);
        EXPECT_EQ(GLCallCounter::Count("glDeleteTextures"), 1);
    }
    EXPECT_EQ(pixel, (std::vector<uint8_t>{0, 128, 128, 255}));
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
    m_Device->SetBackBufferColorDepthSurface(oldColor.object, oldDepth.object);
    m_Device->SetRenderTargets(RenderTargetSetup{});
    RenderSurfaceHandle handle{shellColor};
    m_Device->DestroyRenderSurface(handle);
    gl.glDeleteFramebuffers(1, &framebuffer);
    gl.glDeleteRenderbuffers(1, &renderbuffer);
}
} // namespace

namespace
{
// A renderbuffer target is copied into a texture by a GL copy when its channels cover the texture's, else
// by a framebuffer blit: one red channel does not cover 5-6-5 RGB, 8-bit RGBA does. A textured target is
// drawn into the texture instead.
TEST_F(PixelTransferGLES, CopiesIntoTexturesPickCopyBlitOrDrawByTheFormats)
{
    constexpr RenderTextureFormat kRGBA8 = 0, kRGB565 = 4, kR8 = 16;
    const struct
    {
        const char* name;
        bool sourceTexture;
        RenderTextureFormat source, destination;
        int copies, blits, draws;
    } cases[] = {
        {"red into RGB", false, kR8, kRGB565, 0, 1, 0},
        {"RGBA into RGB", false, kRGBA8, kRGB565, 1, 0, 0},
        {"RGBA into RGBA", false, kRGBA8, kRGBA8, 1, 0, 0},
        {"textured RGBA into RGB", true, kRGBA8, kRGB565, 0, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderSurfaceHandle source = m_Device->CreateRenderColorSurface(c.sourceTexture ? NextTextureID() : TextureID(0),
                                                                        8, 8, 1, 1, kTexDim2D, c.source, 0);
        RenderSurfaceHandle destination =
            m_Device->CreateRenderColorSurface(NextTextureID(), 8, 8, 1, 1, kTexDim2D, c.destination, 0);
        const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        SetColorTarget(*m_Device, source, red);
        {
            GLCallCounter counter(m_Device->GetDispatch().gl);
            LogCapture log;
            m_Device->CopyFramebufferToTexture(destination, RenderSurfaceHandle{}, 0, 0, 8, 8);
            EXPECT_EQ(GLCallCounter::Count("glCopyTexSubImage2D"), c.copies);
            EXPECT_EQ(GLCallCounter::Count("glBlitFramebuffer"), c.blits);
            EXPECT_EQ(GLCallCounter::Count("glDrawElements"), c.draws);
            EXPECT_EQ(log.Count(), 0u);
        }
        EXPECT_EQ(m_Device->GetDispatch().gl.glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(PixelOf(destination, 2, 2), (std::vector<uint8_t>{255, 0, 0, 255}));
        DestroySurfaces({source, destination});
    }
}
} // namespace

namespace
{
// A copy between a float and a fixed-point surface goes through a resolved copy of the source, which the
// blitter draws into the texture; two fixed-point surfaces copy directly.
TEST_F(PixelTransferGLES, CopiesBetweenFloatAndFixedPointResolveFirst)
{
    constexpr RenderTextureFormat kRGBA8 = 0, kHalf = 2;
    ASSERT_TRUE(GetGraphicsCaps().renderTextureFormatSupported[kHalf]) << "no half-float render textures";
    const struct
    {
        const char* name;
        RenderTextureFormat source, destination;
        int texturesMade, draws;
    } cases[] = {
        {"half into RGBA", kHalf, kRGBA8, 1, 1},
        {"RGBA into half", kRGBA8, kHalf, 1, 1},
        {"RGBA into RGBA", kRGBA8, kRGBA8, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderSurfaceHandle source =
            m_Device->CreateRenderColorSurface(TextureID(0), 8, 8, 1, 1, kTexDim2D, c.source, 0);
        RenderSurfaceHandle destination =
            m_Device->CreateRenderColorSurface(NextTextureID(), 8, 8, 1, 1, kTexDim2D, c.destination, 0);
        const float color[4] = {0.25f, 1.0f, 0.5f, 1.0f};
        SetColorTarget(*m_Device, source, color);
        {
            GLCallCounter counter(m_Device->GetDispatch().gl);
            m_Device->CopyFramebufferToTexture(destination, RenderSurfaceHandle{}, 2, 2, 4, 4);
            EXPECT_EQ(GLCallCounter::Count("glGenTextures"), c.texturesMade);
            EXPECT_EQ(GLCallCounter::Count("glDeleteTextures"), c.texturesMade);
            EXPECT_EQ(GLCallCounter::Count("glDrawElements"), c.draws);
        }
        EXPECT_EQ(m_Device->GetDispatch().gl.glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(PixelOf(destination, 3, 3), (std::vector<uint8_t>{64, 255, 128, 255}));
        DestroySurfaces({source, destination});
    }
}
} // namespace

namespace
{
// Half-float and float textures upload at both levels: at ES 2.0 with unsized formats and the extension's
// half type, and sample as their values, drawn into an 8-bit target.
TEST_F(PixelTransferGLES, HalfAndFloatTexturesUploadAndSampleAtBothLevels)
{
    const uint16_t halves[4] = {0x3400, 0x3C00, 0x3800, 0x3C00}; // 0.25, 1, 0.5, 1
    const float floats[4] = {0.25f, 1.0f, 0.5f, 1.0f};
    std::vector<uint8_t> halfTexels;
    std::vector<uint8_t> floatTexels;
    for (int i = 0; i < 4; ++i)
    {
        halfTexels.insert(halfTexels.end(), reinterpret_cast<const uint8_t*>(halves),
                          reinterpret_cast<const uint8_t*>(halves) + sizeof(halves));
        floatTexels.insert(floatTexels.end(), reinterpret_cast<const uint8_t*>(floats),
                           reinterpret_cast<const uint8_t*>(floats) + sizeof(floats));
    }
    StopTestDeviceGLES();
    for (int api : {kQuarnRenderingAPIOpenGLES3, kQuarnRenderingAPIOpenGLES2})
    {
        SCOPED_TRACE(api == kQuarnRenderingAPIOpenGLES2 ? "ES 2.0 request" : "ES 3 request");
        m_Device = StartTestDeviceGLES();
        if (api == kQuarnRenderingAPIOpenGLES2)
        {
            DestroyGfxDevice(&GetGfxDevice());
            QuarnSetSelectedRenderingAPI(api);
            m_Device = InitializeGfxDevice(0) != nullptr ? GetRealGfxDeviceGLES() : nullptr;
        }
        ASSERT_NE(m_Device, nullptr);
        EXPECT_EQ(m_Device->GetDispatch().GetLevel() == 1, api == kQuarnRenderingAPIOpenGLES2);
        RenderSurfaceHandle target = m_Device->CreateRenderColorSurface(NextTextureID(), 8, 8, 1, 1, kTexDim2D, 0, 0);
        for (const auto& [format, texels] : {std::pair{kTexFormatRGBAHalf, &halfTexels},
                                             std::pair{kTexFormatRGBAFloat, &floatTexels}})
        {
            SCOPED_TRACE(format);
            ASSERT_TRUE(GetGraphicsCaps().textureFormatSupport[format]);
            const TextureID texture = NextTextureID();
            LogCapture log;
            m_Device->UploadTexture2D(texture, kTexDim2D, texels->data(), int(texels->size()), 2, 2, format, 1, 0, 0,
                                      0);
            m_Device->SetTextureParams(texture, kTexDim2D, 0, 1, 0, 0.0f, false, 0, -1);
            EXPECT_EQ(m_Device->GetDispatch().gl.glGetError(), GLenum(GL_NO_ERROR));
            EXPECT_EQ(log.Count(), 0u) << (log.Count() > 0 ? log.Messages()[0] : std::string());
            const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            SetColorTarget(*m_Device, target, black);
            m_Device->ApplyPendingTargets();
            m_Device->GetFramebufferManager()->GetBlitter(*m_Device).Blit(*m_Device, texture);
            std::vector<uint8_t> pixel(4);
            ImageReference image(1, 1, 4, kImageRGBA32, pixel.data());
            ASSERT_TRUE(m_Device->ReadbackImage(image, 4, 4, 1, 1, 0, 0));
            EXPECT_EQ(pixel, (std::vector<uint8_t>{64, 255, 128, 255}));
            m_Device->DeleteTexture(texture);
        }
        // A half-float target reads back into half and float images with its values outside 0..1 kept.
        RenderSurfaceHandle bright = m_Device->CreateRenderColorSurface(NextTextureID(), 4, 4, 1, 1, kTexDim2D, 2, 0);
        const float value[4] = {0.25f, 2.0f, 0.5f, 1.0f};
        SetColorTarget(*m_Device, bright, value);
        std::vector<uint16_t> halfPixel(4);
        ImageReference halfImage(1, 1, 8, kTexFormatRGBAHalf, reinterpret_cast<uint8_t*>(halfPixel.data()));
        EXPECT_TRUE(m_Device->ReadbackImage(halfImage, 1, 1, 1, 1, 0, 0));
        EXPECT_EQ(halfPixel, (std::vector<uint16_t>{0x3400, 0x4000, 0x3800, 0x3C00}));
        std::vector<float> floatPixel(4);
        ImageReference floatImage(1, 1, 16, kTexFormatRGBAFloat, reinterpret_cast<uint8_t*>(floatPixel.data()));
        EXPECT_TRUE(m_Device->ReadbackImage(floatImage, 1, 1, 1, 1, 0, 0));
        EXPECT_EQ(floatPixel, (std::vector<float>{0.25f, 2.0f, 0.5f, 1.0f}));
        EXPECT_EQ(m_Device->GetDispatch().gl.glGetError(), GLenum(GL_NO_ERROR));
        DestroySurfaces({bright, target});
        StopTestDeviceGLES();
    }
    QuarnSetSelectedRenderingAPI(kQuarnRenderingAPIOpenGLES3);
    m_Device = StartTestDeviceGLES();
}
} // namespace

// The target's depth is blitted into a framebuffer that holds the depth texture alone, and the target stays
// bound; a device without framebuffer blits issues nothing. The texture then holds the target's depth.
namespace
{
TEST_F(PixelTransferGLES, DepthResolvesBlitIntoTheDepthTextureAlone)
{
    GraphicsCapsGLES& caps = GetGraphicsCaps().gles;
    ASSERT_TRUE(caps.hasFramebufferBlit);
    FramebufferManagerGLES* manager = m_Device->GetFramebufferManager();
    ASSERT_NE(manager, nullptr);
    GLDispatchGLES& dispatch = m_Device->GetDispatch();
    GLEntryPoints& gl = dispatch.gl;
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(TextureID(0), 16, 16, 4, 1, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(0), 16, 16, 4, kTexDim2D, 2, 0);
    RenderSurfaceHandle resolved = m_Device->CreateRenderDepthSurface(NextTextureID(), 16, 16, 1, kTexDim2D, 2, 0);
    const GLuint depthTexture = GLESSurfaceTextureName(resolved.object);
    ASSERT_NE(depthTexture, 0u);
    RenderSurfaceBase* colors[1] = {color.object};
    m_Device->SetRenderTargets(BuildRenderTargetSetup(1, colors, depth.object, 0, -1, 0));
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_Device->Clear(3, black, 0.25f, 0);
    const GLuint target = manager->GetActiveFramebuffer();

    // An unresolved request is applied first: the blit reads the target asked for, not the one bound.
    m_Device->SetRenderTargets(RenderTargetSetup{});
    m_Device->SetRenderTargets(BuildRenderTargetSetup(1, colors, depth.object, 0, -1, 0));
    for (bool allowed : {false, true})
    {
        SCOPED_TRACE(allowed ? "blits" : "no blits");
        caps.hasFramebufferBlit = allowed;
        const size_t framebuffers = manager->GetCachedFramebufferCount();
        GLCallCounter counter(gl);
        m_Device->ResolveDepthIntoTexture(color, resolved);
        EXPECT_EQ(GLCallCounter::Count("glBlitFramebuffer"), allowed ? 1 : 0);
        EXPECT_EQ(GLCallCounter::Count("glGenFramebuffers"), allowed ? 1 : 0);
        EXPECT_EQ(manager->GetCachedFramebufferCount(), framebuffers + (allowed ? 1 : 0));
        // Depth and stencil of the one depth-stencil texture; no renderbuffer and no colour.
        EXPECT_EQ(GLCallCounter::Count("glFramebufferTexture2D"), allowed ? 2 : 0);
        EXPECT_EQ(GLCallCounter::Count("glFramebufferRenderbuffer"), 0);
        EXPECT_EQ(manager->GetActiveFramebuffer(), target);
        EXPECT_EQ(dispatch.GetFramebufferBinding(0), target);
        EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
    }
    caps.hasFramebufferBlit = true;

    RenderTargetSetup depthOnly;
    depthOnly.depth = resolved.object;
    dispatch.BindFramebuffer(0, manager->GetFramebuffer(depthOnly));
    GLint type = -1;
    GLint name = 0;
    gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    gl.glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    dispatch.BindFramebuffer(0, target);
    EXPECT_EQ(type, GLint(GL_NONE));
    EXPECT_EQ(GLuint(name), depthTexture);

    // The texture holds the cleared depth (read through the depth-reading extension the test context has).
    uint32_t packed = 0;
    dispatch.BindFramebuffer(1, manager->GetFramebuffer(depthOnly));
    gl.glReadPixels(2, 2, 1, 1, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, &packed);
    dispatch.BindFramebuffer(1, target);
    EXPECT_EQ(gl.glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_NEAR(double(packed >> 8) / double(0xFFFFFF), 0.25, 0.001);

    m_Device->SetRenderTargets(RenderTargetSetup{});
    for (RenderSurfaceHandle* handle : {&color, &depth, &resolved})
        m_Device->DestroyRenderSurface(*handle);
}
} // namespace
