// The game's art: drawn in code, encoded as PNG (and the sky as JPEG), decoded back byte for byte, and
// stored as Texture2D objects in level0's shared assets file with the sky compressed to ASTC 4x4.
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Loading/Tests/LoadingTestSupport.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Images/ImageLoading.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/GameArt.h"
#include "Tools/DataBuilder/PlayerBundleWriter.h"

using namespace LoadingTests;

namespace
{
// Pixels and LargestDifference put the drawn art and the loaded textures into one form, packed
// RGBA bytes, so both tests can compare them whatever format a texture is stored in.
class GameArtTest : public LoadingFixture
{
protected:
    void SetUp() override
    {
        LoadingFixture::SetUp();
        // Registering depends on the class not being known yet, so a later test in the same
        // process does not register the texture classes a second time.
        if (Object::FindClassInfo(Texture2D::kClassID) == nullptr)
            RegisterTextureClasses();
        Object::InitializeAllClasses();
    }

    // Rows are packed at width * 4 bytes with no padding, the layout that GameArtImage::pixels is
    // compared in. A failed extraction is reported but does not stop the test, and the buffer
    // still comes back.
    static std::vector<uint8_t> Pixels(const Texture2D& texture)
    {
        std::vector<uint8_t> rgba(size_t(texture.GetDataWidth()) * size_t(texture.GetDataHeight()) * 4);
        const ImageView view(texture.GetDataWidth(), texture.GetDataHeight(), texture.GetDataWidth() * 4,
                             kTexFormatRGBA32, rgba.data());
        EXPECT_TRUE(texture.ExtractImage(view, kImageBlitCopy, false, 0));
        return rgba;
    }

    static int LargestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
    {
        // Buffers of unequal length give 256, one more than two bytes can differ by, so no
        // tolerance a caller passes can accept them.
        int largest = a.size() == b.size() ? 0 : 256;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
        return largest;
    }
};
} // namespace

TEST_F(GameArtTest, ThePicturesDecodeBackFromTheirFiles)
{
    const std::vector<GameArtImage> art = DrawGameArt();
    ASSERT_EQ(art.size(), 4u);
    // Width and height in the order DrawGameArt returns the pictures: atlas, hero, coin, sky. The
    // indices 1 and 3 below rest on the same order.
    const int sizes[4][2] = {{256, 256}, {64, 64}, {32, 32}, {256, 128}};
    for (size_t i = 0; i < art.size(); ++i)
    {
        const GameArtImage& image = art[i];
        EXPECT_EQ(image.width, sizes[i][0]) << image.name;
        EXPECT_EQ(image.height, sizes[i][1]) << image.name;
        ASSERT_FALSE(image.png.empty()) << image.name;
        Texture2D texture{kMemBaseObject, kCreateObjectDefault};
        ASSERT_TRUE(LoadImageIntoTexture2D(texture, image.png.data(), image.png.size()));
        EXPECT_EQ(Pixels(texture), image.pixels) << image.name << " byte for byte";
    }
    // The hero has transparent ground and a half-transparent arm; the sky runs from light to deep blue.
    EXPECT_EQ(art[1].pixels[3], 0);
    // The alpha of column 8 in row 24 of the 64-wide hero: (24 * 64 + 8) * 4 + 3 = byte 6179.
    EXPECT_EQ(art[1].pixels[(size_t(6 * 4) * 64 + 2 * 4) * 4 + 3], 128);
    EXPECT_GT(art[3].pixels[2], art[3].pixels[(size_t(127) * 256) * 4 + 2] - 200);
    // Red in the first texel of row 0 against the first texel of row 127, the last row of the 256
    // by 128 sky.
    EXPECT_GT(art[3].pixels[0], art[3].pixels[(size_t(127) * 256) * 4]);
    ASSERT_FALSE(art[3].jpeg.empty());
    Texture2D sky{kMemBaseObject, kCreateObjectDefault};
    ASSERT_TRUE(LoadImageIntoTexture2D(sky, art[3].jpeg.data(), art[3].jpeg.size()));
    // JPEG has no alpha channel, so the texture holds three bytes a texel; Pixels widens them to
    // four before the comparison.
    EXPECT_EQ(sky.GetTextureFormat(), kTexFormatRGB24);
    // JPEG is lossy, so a byte may be off by 8 where the PNG had to match exactly.
    EXPECT_LE(LargestDifference(Pixels(sky), art[3].pixels), 8) << "the JPEG is near the gradient";
}

TEST_F(GameArtTest, Level0SharedAssetsHoldTheArtTextures)
{
    PlayerBundleOptions options;
    options.art = true;
    options.artFolder = Path("Art");
    ASSERT_TRUE(WritePlayerBundle(m_Folder.c_str(), options));
    const std::vector<GameArtImage> art = DrawGameArt();
    // Clears out the objects left in memory before the file is read. The drawn art is plain
    // vectors and survives this.
    DeleteAllObjects();
    for (const char* name : {"atlas.png", "hero.png", "coin.png", "sky.png", "sky.jpg"})
    {
        struct stat info;
        EXPECT_EQ(stat(Path(std::string("Art/") + name).c_str(), &info), 0) << name;
    }

    const std::string shared = Path("Data/sharedassets0.assets");
    SerializedFile* file = GetPersistentManager().GetSerializedFile(shared.c_str());
    ASSERT_NE(file, nullptr);
    const char* names[4] = {"atlas", "hero", "coin", "sky"};
    // Local IDs 2 to 5 hold the four pictures in drawing order, so id - 2 indexes both art and
    // names.
    for (int64_t id = 2; id <= 5; ++id)
    {
        ASSERT_EQ(GetPersistentManager().GetClassIDAtPath(shared.c_str(), id), Texture2D::kClassID) << id;
        // Made by hand and filled straight from the file by ReadObject, so the test owns the
        // texture and deletes it at the end of each pass.
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        const TypeTree* storedTree = nullptr;
        bool tolerant = false;
        file->ReadObject(id, 0, true, storedTree, tolerant, *texture);
        const GameArtImage& image = art[size_t(id - 2)];
        EXPECT_STREQ(texture->GetName(), names[id - 2]);
        EXPECT_EQ(texture->GetDataWidth(), image.width);
        EXPECT_EQ(texture->GetDataHeight(), image.height);
        // ID 4 is art[2], the coin. Its pixels are still compared below, so ExtractImage has to
        // work with the readable flag off.
        EXPECT_EQ(texture->IsReadable(), id != 4) << "the coin is not readable";
        if (id == 5)
        {
            EXPECT_EQ(texture->GetTextureFormat(), kTexFormatASTC_RGB_4x4);
            // ASTC is lossy as well, and gets a wider margin than the JPEG.
            EXPECT_LE(LargestDifference(Pixels(*texture), image.pixels), 16) << "the ASTC sky";
        }
        else
        {
            EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
            // ARGB32 only orders the four bytes differently from RGBA32, so the conversion in
            // Pixels loses nothing and the match can be exact.
            EXPECT_EQ(Pixels(*texture), image.pixels) << image.name;
        }
        Object::DeleteObject(texture);
    }
}
