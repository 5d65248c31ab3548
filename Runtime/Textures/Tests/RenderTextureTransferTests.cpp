// A render texture's stored form: its properties read back whole, and stored codes the setters would refuse
// are refused by Create rather than indexing the device's per-format tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/NullGfxDevice.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Tests/TexturesTestSupport.h"

using namespace TransferTests;

namespace
{
// Create needs a device, so one is installed for the whole test and cleared once the test's
// textures are gone.
class RenderTextureStored : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        SetGfxDevice(&device);
    }
    void TearDown() override { SetGfxDevice(nullptr); }

    NullGfxDevice device;
};

// Offsets after the empty name (4 bytes).
constexpr size_t kStoredWidth = 4, kStoredDepthFormat = 16, kStoredColorFormat = 20, kStoredWrap = 40,
                 kStoredSize = 44;

// Overwrites four bytes in the machine's own byte order. There is no bounds check: the caller
// keeps at + 4 within the buffer, as the highest offset used, 40, does with 44 bytes.
void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

TEST_F(RenderTextureStored, PropertiesReadBackAndBadCodesFailCreation)
{
    RenderTexture source(kMemBaseObject, kCreateObjectDefault);
    source.SetWidth(96);
    source.SetHeight(32);
    source.SetAntiAliasing(4);
    source.SetDepthFormat(1);
    source.SetColorFormat(2);
    source.StoreSRGBReadWrite(true);
    source.SetWrapMode(0);
    std::vector<uint8_t> bytes = WriteStream(source);
    // Stops the test if the stored layout changes size, before the fixed offsets below could patch
    // the wrong field.
    ASSERT_EQ(bytes.size(), kStoredSize);

    RenderTexture copy(kMemBaseObject, kCreateObjectDefault);
    ReadStream<StreamBinaryReader>(bytes, copy);
    EXPECT_EQ(copy.GetWidth(), 96);
    EXPECT_EQ(copy.GetHeight(), 32);
    EXPECT_EQ(copy.GetAntiAliasing(), 4);
    EXPECT_EQ(copy.GetDepthFormat(), 1);
    EXPECT_EQ(copy.GetColorFormat(), 2);
    EXPECT_TRUE(copy.GetSRGBReadWrite());
    EXPECT_FALSE(copy.GetMipMap());
    EXPECT_TRUE(copy.GetGenerateMips());
    copy.AwakeAfterLoad(0);
    EXPECT_EQ(copy.GetWrapMode(), 1) << "a non-power-of-two texture clamps";
    EXPECT_TRUE(copy.Create());

    // Reading bypasses the setters, so these codes do reach the texture. For each field they cover
    // a negative code, a far too large one, and 22 or 3, which the setters refuse as well.
    const struct
    {
        size_t at;
        int32_t value;
    } bad[] = {
        {kStoredColorFormat, -1}, {kStoredColorFormat, 1000}, {kStoredColorFormat, 22},
        {kStoredDepthFormat, -1}, {kStoredDepthFormat, 3},    {kStoredDepthFormat, 1000},
    };
    for (const auto& b : bad)
    {
        SCOPED_TRACE(testing::Message() << "field at " << b.at << " = " << b.value);
        // Each round patches a fresh copy of the good bytes, so a single bad field is the only
        // cause of the failure.
        std::vector<uint8_t> patched = bytes;
        PutInt(patched, b.at, b.value);
        RenderTexture target(kMemBaseObject, kCreateObjectDefault);
        ReadStream<StreamBinaryReader>(patched, target);
        target.AwakeAfterLoad(0);
        // Starts after AwakeAfterLoad, so the one message counted below comes from Create.
        TextureLogCapture log;
        EXPECT_FALSE(target.Create());
        EXPECT_FALSE(target.IsCreated());
        // An assertion, not an expectation, because the next line indexes the first message.
        ASSERT_EQ(TextureLogCapture::Messages().size(), 1u);
        EXPECT_EQ(TextureLogCapture::Messages()[0], "RenderTexture.Create failed: format unsupported.");
    }

    // Loading sanitizes the sizes and the anti-aliasing count.
    std::vector<uint8_t> sized = bytes;
    PutInt(sized, kStoredWidth, -5);
    // Offset 12 holds the anti-aliasing count. Loading brings 64 down to 8 and the width of -5 up
    // to 1, where the setter would have refused a bad count and kept the old one.
    PutInt(sized, kStoredWidth + 8, 64);
    PutInt(sized, kStoredWrap, 0);
    RenderTexture loaded(kMemBaseObject, kCreateObjectDefault);
    ReadStream<StreamBinaryReader>(sized, loaded);
    loaded.AwakeAfterLoad(0);
    EXPECT_EQ(loaded.GetWidth(), 1);
    EXPECT_EQ(loaded.GetAntiAliasing(), 8);
}
} // namespace
