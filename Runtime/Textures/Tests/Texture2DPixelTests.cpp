// Texture2D pixel access: the texture, image and mip checks and their messages, whole-level 32-bit reads of
// compressed levels, reading the render target into the texture with clipping, and resizing.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogMessageOnce.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Gfx/Core/Device/RenderSurface.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

namespace
{
/// Records the rectangles read back.
class ReadbackRecordingDevice : public NullGfxDevice
{
public:
    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                       int destY) override
    {
        reads.push_back({left, bottom, width, height, destX, destY});
        return true;
    }
    struct Read
    {
        int left, bottom, width, height, destX, destY;
    };
    std::vector<Read> reads;
};

class Texture2DPixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        ClearLoggedOnceMessages();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
    }
    void TearDown() override
    {
        for (Texture2D* texture : textures)
        {
            texture->ReleaseBeforeDestroy();
            delete texture;
        }
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }
    Texture2D* Make(int width, int height, TextureFormat format, bool mips)
    {
        textures.push_back(new Texture2D(kMemBaseObject, kCreateObjectDefault));
        Texture2D* texture = textures.back();
        texture->SetName("Probe");
        if (width > 0)
        {
            EXPECT_TRUE(texture->Reinitialize(width, height, format, mips ? kTexture2DMipChain : 0, 1, -1, 0));
        }
        return texture;
    }
    /// One read of a source rectangle to a destination point, and the rectangle the device is asked to read
    /// (none when `reads` is false).
    struct ReadCase
    {
        int sx, sy, w, h, dx, dy;
        bool reads;
        int left, bottom, width, height;
    };
    template <size_t N> void ExpectReads(Texture2D* texture, const ReadCase (&cases)[N])
    {
        for (const ReadCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.sx << ", " << c.sy << " " << c.w << " x " << c.h);
            device.reads.clear();
            texture->ReadPixels(0, c.sx, c.sy, c.w, c.h, c.dx, c.dy, false, false);
            ASSERT_EQ(device.reads.size(), c.reads ? 1u : 0u);
            if (!c.reads)
                continue;
            EXPECT_EQ(device.reads[0].left, c.left);
            EXPECT_EQ(device.reads[0].bottom, c.bottom);
            EXPECT_EQ(device.reads[0].width, c.width);
            EXPECT_EQ(device.reads[0].height, c.height);
            EXPECT_EQ(device.reads[0].destX, c.dx);
            EXPECT_EQ(device.reads[0].destY, c.dy);
        }
    }
    ReadbackRecordingDevice device;
    std::vector<Texture2D*> textures;
};

TEST_F(Texture2DPixels, MisuseIsReportedAndTouchesNothing)
{
    Texture2D* empty = Make(0, 0, 0, false);
    {
        TextureLogCapture log;
        empty->SetPixels(0, 0, 0, 4, 0, nullptr, 0, 0); // width 0: nothing, not even the checks
        EXPECT_TRUE(TextureLogCapture::Messages().empty());
        for (int i = 0; i < 3; ++i)
        {
            const ColorRGBA white = empty->GetPixelBilinear(0, 0.5f, 0.5f);
            EXPECT_EQ(white.r, 1.0f);
            EXPECT_EQ(white.a, 1.0f);
        }
        EXPECT_EQ(TextureLogCapture::Messages(), std::vector<std::string>{"Texture 'Probe' has no data"});
    }

    Texture2D* texture = Make(8, 8, kTexFormatRGBA32, true);
    ColorRGBA out[64];
    const struct
    {
        int mip, image;
        const char* message;
    } reads[] = {
        {texture->GetMipmapCount(), 0, "Invalid mip level"},
        {-1, 0, "Invalid mip level"},
        {0, 1, "GetPixels called on an undefined image (valid values are 0 - 0"},
    };
    for (const auto& r : reads)
    {
        SCOPED_TRACE(r.message);
        TextureLogCapture log;
        EXPECT_FALSE(texture->GetPixels(0, 0, 2, 2, r.mip, out, r.image));
        EXPECT_EQ(TextureLogCapture::Messages(), std::vector<std::string>{r.message});
    }

    // One colour short changes nothing and says nothing.
    std::vector<ColorRGBA32> colors(64, ColorRGBA32{9, 9, 9, 9});
    TextureLogCapture log;
    texture->SetPixels32(0, colors.data(), 63);
    std::vector<ColorRGBA32> level(64);
    ASSERT_TRUE(texture->GetPixels32(0, level.data(), 64));
    EXPECT_NE(level[0].r, 9);
    texture->SetPixels32(0, colors.data(), 64);
    ASSERT_TRUE(texture->GetPixels32(0, level.data(), 64));
    EXPECT_EQ(level[63].r, 9);
    EXPECT_TRUE(TextureLogCapture::Messages().empty());

    // Level 1 is 4 x 4.
    const ColorRGBA red[1] = {{1, 0, 0, 1}};
    texture->SetPixels(3, 3, 1, 1, 1, red, 1, 0);
    ColorRGBA back[1];
    ASSERT_TRUE(texture->GetPixels(3, 3, 1, 1, 1, back, 0));
    EXPECT_EQ(back[0].r, 1.0f);
    EXPECT_EQ(back[0].g, 0.0f);
}

// A compressed level is read whole; the buffer must hold the level at least at the format's minimum size. A
// 6 x 6 ETC level stores 18 bytes, less than the whole blocks its padded decode reads: refused, never read past.
TEST_F(Texture2DPixels, CompressedLevelsNeedTheirMinimumSize)
{
    const struct
    {
        TextureFormat format;
        int size, mip, needed;
        bool decodes;
    } cases[] = {
        {kTexFormatPVRTC_RGB_4bpp, 32, 2, 64, true},
        {kTexFormatPVRTC_RGB_4bpp, 32, 3, 64, true},
        {kTexFormatETC1_RGB, 8, 0, 64, true},
        {kTexFormatETC1_RGB, 6, 0, 36, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " level " << c.mip);
        Texture2D* texture = Make(c.size, c.size, c.format, c.mip > 0);
        std::vector<ColorRGBA32> out(c.needed);
        {
            TextureLogCapture log;
            EXPECT_FALSE(texture->GetPixels32(c.mip, out.data(), c.needed - 1));
            ASSERT_EQ(TextureLogCapture::Messages().size(), 1u);
            EXPECT_NE(TextureLogCapture::Messages()[0].find("GetPixels32 failed: insufficent pixel buffer size"),
                      std::string::npos);
        }
        EXPECT_EQ(texture->GetPixels32(c.mip, out.data(), c.needed), c.decodes);
    }
}

// The source rectangle is clipped to the origin and the destination to the texture; an unsupported format is
// refused before anything is read.
TEST_F(Texture2DPixels, ReadPixelsClipsItsRectangle)
{
    Texture2D* texture = Make(128, 64, kTexFormatARGB32, false);
    const ReadCase cases[] = {
        {-10, 0, 100, 10, 0, 0, true, 0, 0, 90, 10},
        {0, -5, 100, 10, 100, 2, true, 0, 0, 28, 5},
        {-200, 0, 100, 10, 0, 0, false, 0, 0, 0, 0},
        {4, 4, 8, 8, 10, 20, true, 4, 4, 8, 8},
    };
    ExpectReads(texture, cases);
    const struct
    {
        int dx, w;
        TextureFormat format;
        const char* message;
    } refusals[] = {
        {-1, 4, kTexFormatARGB32, "Trying to read pixels out of bounds"},
        {0, -4, kTexFormatARGB32, "Negative read pixels rectangle width|height"},
        {0, 4, kTexFormatRGBA32,
         "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf"},
    };
    for (const auto& r : refusals)
    {
        SCOPED_TRACE(r.message);
        Texture2D* target = Make(16, 16, r.format, false);
        device.reads.clear();
        TextureLogCapture log;
        target->ReadPixels(0, 0, 0, r.w, 4, r.dx, 0, false, false);
        EXPECT_TRUE(log.Contains(r.message));
        EXPECT_TRUE(device.reads.empty());
    }
}

// The far edges are cut to the surface read as well: a 4x4 target read from every side gives the device only
// the target's pixels to read, never a rectangle GL would leave unwritten.
TEST_F(Texture2DPixels, ReadPixelsStopsAtTheFarEdgesOfTheReadSurface)
{
    Texture2D* texture = Make(16, 16, kTexFormatARGB32, false);
    RenderSurfaceBase surface{};
    surface.width = 4;
    surface.height = 4;
    surface.colorSurface = 1;
    RenderSurfaceBase* colors[1] = {&surface};
    device.SetRenderTargets(BuildRenderTargetSetup(1, colors, nullptr, 0, -1, 0));
    const ReadCase cases[] = {
        {-2, -2, 12, 12, 3, 3, true, 0, 0, 4, 4},
        {2, 1, 8, 8, 0, 0, true, 2, 1, 2, 3},
        {3, 3, 1, 1, 15, 15, true, 3, 3, 1, 1},
        {4, 0, 4, 4, 0, 0, false, 0, 0, 0, 0},
        {0, 9, 4, 4, 0, 0, false, 0, 0, 0, 0},
    };
    ExpectReads(texture, cases);
    device.SetRenderTargets(RenderTargetSetup{});
}

TEST_F(Texture2DPixels, ResizeTakesOnlyUncompressedFormats)
{
    Texture2D* texture = Make(8, 8, kTexFormatETC2_RGBA8, false);
    EXPECT_TRUE(texture->Resize(16, 4, kTexFormatRGBA32, false));
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
    TextureLogCapture log;
    EXPECT_FALSE(texture->Resize(16, 16, kTexFormatDXT5, false));
    EXPECT_TRUE(log.Contains("Can't resize to a compressed texture format"));
    texture->SetIsReadable(false);
    EXPECT_FALSE(texture->Resize(16, 16, kTexFormatRGBA32, false));
    EXPECT_TRUE(log.Contains("Texture is not readable."));
}
} // namespace
