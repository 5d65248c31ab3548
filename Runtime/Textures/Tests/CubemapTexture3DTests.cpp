// Cube maps and volume textures: the shapes they refuse, their sizes and uploads, and stored data that does not
// agree with itself being refused before anything is sized from it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"
#include "Runtime/Textures/Texture3D.h"

namespace
{
// A null device that only records uploads stands in for the real one, and the tests compare what
// cube maps and volumes send it with sizes worked out by hand. The fixture installs that device
// before each test body and removes it afterwards, so the textures local to a test are destroyed
// while it is still current. Refusals are checked three ways: by the exact log message, by the
// absence of a recorded upload, and by the state the texture is left in. Stored volumes are
// serialized, altered at fixed byte offsets and read back, to show that inconsistent data leaves
// no pixel block.
class VolumeRecordingDevice : public NullGfxDevice
{
public:
    void UploadTextureCube(TextureID, const uint8_t*, int dataSize, int faceDataSize, int size, TextureFormat,
                           int mipCount, uint32_t flags, TextureColorSpace) override
    {
        // Fields are filled by position: a is the total size, b the size of one face, c the edge
        // length, d the mip count. The cast on flags is needed because brace initialization
        // rejects narrowing from uint32_t to int.
        cubes.push_back({dataSize, faceDataSize, size, mipCount, int(flags)});
    }
    void UploadTexture3D(TextureID, const uint8_t*, int dataSize, int width, int, int depth, TextureFormat,
                         int mipCount, uint32_t flags) override
    {
        // Here b is the width and c the depth, unlike in the cube records; height and format are
        // dropped, so no test can check them through this device.
        volumes.push_back({dataSize, width, depth, mipCount, int(flags)});
    }
    struct Upload
    {
        int a, b, c, d, flags;
    };
    std::vector<Upload> cubes;
    std::vector<Upload> volumes;
};

class CubemapAndVolume : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
    }
    void TearDown() override
    {
        // Both globals point at a member of this fixture, which is destroyed right after TearDown,
        // so each must be cleared here or it would dangle into the next test.
        SetRealGfxDevice(nullptr);
        SetGfxDevice(nullptr);
    }
    template <class T> std::vector<uint8_t> Write(T& object) { return TransferTests::WriteStream(object); }
    template <class T> void Read(const std::vector<uint8_t>& bytes, T& object)
    {
        TransferTests::ReadStream<StreamBinaryReader>(bytes, object);
    }
    VolumeRecordingDevice device;
};

TEST_F(CubemapAndVolume, CubeFacesAreSquarePowersOfTwoAndUploadClamped)
{
    const struct
    {
        int width, height;
        const char* message; // null: six faces made
    } shapes[] = {
        {64, 32, "Cubemap faces must be square"},
        {48, 48, "Texture has non-power of two size"},
        {64, 64, nullptr},
    };
    for (const auto& s : shapes)
    {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        Cubemap cube(kMemBaseObject, kCreateObjectDefault);
        TextureLogCapture log;
        // The image count passed is 1, yet the accepted shape must end up with six. Success is
        // expected exactly when the row has no message.
        EXPECT_EQ(cube.Reinitialize(s.width, s.height, kTexFormatRGBA32, 0, 1, -1, 0), s.message == nullptr);
        if (s.message != nullptr)
        {
            EXPECT_EQ(TextureLogCapture::Messages(), std::vector<std::string>{s.message});
            continue;
        }
        EXPECT_EQ(cube.GetImageCount(), 6) << "the image count asked for is ignored";
        EXPECT_EQ(cube.GetDimension(), kTexDimCube);
        cube.SetWrapMode(0);
        cube.UploadToDevice(false);
        // The device is shared by all rows of the table, so a count of one also shows that the two
        // refused shapes uploaded nothing.
        ASSERT_EQ(device.cubes.size(), 1u);
        // Six RGBA32 faces of 64 x 64 without mips: 16384 bytes a face, 98304 in all.
        EXPECT_EQ(device.cubes[0].a, 6 * 64 * 64 * 4);
        EXPECT_EQ(device.cubes[0].b, 64 * 64 * 4);
        EXPECT_EQ(device.cubes[0].c, 64);
        EXPECT_EQ(device.cubes[0].flags, 3);
        EXPECT_EQ(cube.GetWrapMode(), 1) << "every upload clamps";
        cube.UploadToDevice(false);
        // The first upload passed 3 and this one 1, so the bit of value 2 goes out only with the
        // first upload after the shape was made.
        EXPECT_EQ(device.cubes.back().flags, 1);
        TextureLogCapture quiet;
        cube.RebuildMipmaps(); // no mips: nothing, silently
        EXPECT_TRUE(TextureLogCapture::Messages().empty());
    }
}

// Storage that does not hold six square faces would be read past by the device: the upload is refused.
TEST_F(CubemapAndVolume, ACubeOfOneImageIsNotUploaded)
{
    Cubemap cube(kMemBaseObject, kCreateObjectDefault);
    // The qualified call bypasses the cube map's own Reinitialize, which would force six images.
    // The shape is square, so the image count alone breaks the upload's condition.
    ASSERT_TRUE(cube.Texture2D::Reinitialize(16, 16, kTexFormatRGBA32, 0, 1, -1, 0));
    TextureLogCapture log;
    cube.UploadToDevice(false);
    EXPECT_EQ(TextureLogCapture::Messages(),
              std::vector<std::string>{"GetGLWidth() != GetGLHeight() || GetImageCount() != 6"});
    EXPECT_TRUE(device.cubes.empty());
    EXPECT_FALSE(cube.IsUploaded());
}

TEST_F(CubemapAndVolume, VolumeShapesAndSizes)
{
    Texture3D volume(kMemBaseObject, kCreateObjectDefault);
    ASSERT_TRUE(volume.InitTexture(16, 16, 16, kTexFormatARGB32, true));
    EXPECT_EQ(volume.GetMipmapCount(), 5);
    // Five levels of four-byte pixels, each side halving: 16384 + 2048 + 256 + 32 + 4 = 18724.
    EXPECT_EQ(volume.GetDataSize(), 18724u);
    // The extra pixel takes bytes 18724 to 18727, so this reads its last byte, which still has the
    // fill value because the pixel lies outside the reported size.
    EXPECT_EQ(volume.GetData()[18727], 0xCD) << "the block holds one pixel more";
    // Each row trips a different check. 4096 is a power of two but beyond the side limit, while
    // 2048 passes that limit and fails on the total: 2048 cubed times 16 bytes is 2^37.
    const struct
    {
        int w, h, d;
        TextureFormat format;
        const char* message;
    } refused[] = {
        {16, 16, 12, kTexFormatARGB32, "Texture3D has non-power of two size"},
        {16, 16, 16, kTexFormatDXT1, "Invalid texture format for Texture3D"},
        {4096, 1, 1, kTexFormatARGB32, "Texture3D has out of range width / height / depth"},
        {2048, 2048, 2048, kTexFormatARGBFloat, "Texture3D is too large"},
    };
    for (const auto& r : refused)
    {
        SCOPED_TRACE(r.message);
        TextureLogCapture log;
        EXPECT_FALSE(volume.InitTexture(r.w, r.h, r.d, r.format, false));
        EXPECT_EQ(TextureLogCapture::Messages(), std::vector<std::string>{r.message});
        EXPECT_EQ(volume.GetDataSize(), 18724u) << "a refused shape leaves the texture unchanged";
    }
    // 2^10 * 2^10 * 2^8 pixels of 2^2 bytes make 2^30; the result is compared as 64 bits wide.
    EXPECT_EQ(ComputeTexture3DSize(1024, 1024, 256, kTexFormatARGB32, 1), uint64_t(1) << 30);

    // The capabilities are global state, so support has to be switched back on below. The checks
    // in between are EXPECTs, which let the test run on to that line even when they fail.
    GetGraphicsCaps().has3DTextures = false;
    volume.Apply(false);
    EXPECT_TRUE(device.volumes.empty());
    EXPECT_FALSE(volume.IsUploaded());
    GetGraphicsCaps().has3DTextures = true;
    volume.Apply(true);
    ASSERT_EQ(device.volumes.size(), 1u);
    EXPECT_EQ(device.volumes[0].a, 18724);
    EXPECT_EQ(device.volumes[0].d, 5);
    EXPECT_EQ(device.volumes[0].flags, 2);
    EXPECT_TRUE(volume.IsUploaded());

    Texture3D empty(kMemBaseObject, kCreateObjectDefault);
    empty.AwakeAfterLoad(4);
    // The count is still the one left by the upload above, so an unshaped volume added nothing.
    EXPECT_EQ(device.volumes.size(), 1u) << "nothing to upload";
}

// A stored volume reads back; one whose shape, format, mip count or byte count disagree keeps no bytes.
TEST_F(CubemapAndVolume, StoredVolumesMustAgreeWithTheirShape)
{
    // The levels take 32, 4 and 1 bytes, 37 in all. That size is no multiple of four, so the
    // stored block also ends in padding, which the offset arithmetic further down relies on.
    Texture3D source(kMemBaseObject, kCreateObjectDefault);
    ASSERT_TRUE(source.InitTexture(4, 4, 2, kTexFormatAlpha8, true));
    source.GetData()[5] = 42;
    const std::vector<uint8_t> bytes = Write(source);
    Texture3D copy(kMemBaseObject, kCreateObjectDefault);
    Read(bytes, copy);
    EXPECT_EQ(copy.GetDepth(), 2);
    EXPECT_EQ(copy.GetMipmapCount(), 3);
    ASSERT_EQ(copy.GetDataSize(), source.GetDataSize());
    EXPECT_EQ(copy.GetData()[5], 42);

    // Offsets after the name (4 length bytes, empty): width 4, height 8, depth 12, format 16, mips 20, size 24.
    const struct
    {
        // Byte offset into the stream. The offsets hold only while the name is empty and the
        // fields keep their order; a change to either means updating this table.
        size_t at;
        int32_t value;
        const char* what;
    } corruptions[] = {
        {16, 1000, "format"}, {16, -1, "negative format"}, {8, 3, "height"}, {20, 9, "mip count"},
        {24, 1, "data size"},
    };
    for (const auto& c : corruptions)
    {
        SCOPED_TRACE(c.what);
        // A fresh copy per row keeps one altered field from hiding another.
        std::vector<uint8_t> bad = bytes;
        std::memcpy(&bad[c.at], &c.value, 4);
        Texture3D broken(kMemBaseObject, kCreateObjectDefault);
        TextureLogCapture log;
        Read(bad, broken);
        EXPECT_EQ(broken.GetData(), nullptr);
        EXPECT_EQ(broken.GetDataSize(), 0u);
        EXPECT_TRUE(log.Contains("has invalid stored data"));
    }
    // The image byte count one short of the levels.
    std::vector<uint8_t> shortCount = bytes;
    // The stream ends with the byte count and then the pixels padded to four bytes. With 37 bytes
    // the padded block is 40, so the count starts 44 bytes before the end.
    const size_t countAt = bytes.size() - ((source.GetDataSize() + 3) / 4 * 4) - 4;
    uint32_t count = 0;
    std::memcpy(&count, &shortCount[countAt], 4);
    // Guards the offset: if the layout changes, the test stops here instead of altering some other
    // field.
    ASSERT_EQ(count, source.GetDataSize());
    count -= 1;
    std::memcpy(&shortCount[countAt], &count, 4);
    Texture3D broken(kMemBaseObject, kCreateObjectDefault);
    Read(shortCount, broken);
    EXPECT_EQ(broken.GetData(), nullptr);
}
} // namespace
