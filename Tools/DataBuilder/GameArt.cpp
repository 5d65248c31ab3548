/*
 * Draws four small pictures in code, encodes them as PNG (the sky also as JPEG) and imports those
 * encoded bytes into Texture2D objects, so the textures pass through the image loader rather than
 * taking the drawn pixels directly. The sky's texture is then recompressed to ASTC. The picture
 * order is fixed by DrawGameArt and shared by the image and texture lists; index 3 must stay the
 * sky. Pixels are RGBA, four bytes each, with the bottom row first. GameArtTextures owns the
 * textures, while the art files are written from the encoded bytes it keeps beside them.
 */
#include "Tools/DataBuilder/GameArt.h"

#include "Tools/DataBuilder/BuilderFolders.h"
#include <sys/stat.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h uses FILE and size_t without including their headers, so <cstdio> has to come before
// it.
extern "C"
{
#include <astcenc.h>
#include <jpeglib.h>
}

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Images/ImageLoading.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr int kJpegQuality = 90;

// The view points into the image's own pixel vector: it must not outlive the image, and resizing
// the vector would leave it dangling. Drawing through it changes the image.
ImageView ViewOf(GameArtImage& image)
{
    return ImageView(image.width, image.height, image.width * 4, kTexFormatRGBA32, image.pixels.data());
}

// Zeroed pixels are transparent black, so whatever a drawing leaves untouched stays clear.
GameArtImage NewImage(const char* name, int width, int height)
{
    GameArtImage image;
    image.name = name;
    image.width = width;
    image.height = height;
    image.pixels.assign(size_t(width) * size_t(height) * 4, 0);
    return image;
}

/// Whether the pixel (x, y) of an interface picture lies within `radius` of its centre.
bool WithinRadius(int x, int y, float radius)
{
    // Distances run from pixel centres, hence the half added to x and y; this keeps the shape
    // symmetric in a picture of even or odd size.
    const float centre = 0.5f * float(GameArtUI::kPictureSize);
    const float dx = float(x) + 0.5f - centre, dy = float(y) + 0.5f - centre;
    return dx * dx + dy * dy <= radius * radius;
}

/// The interface's pictures on the atlas's top row, on tiles no level cuts, each inside a frame of its tile's
/// own pixels (so the tiles around, also those drawn small from coarser mipmaps, sample the same edges as
/// before): the panel (a dark band of
/// GameArtUI::kPanelBorder pixels round a light centre, for 9-slicing), the round mask (an opaque white disc),
/// the striped strip (vertical bands of 4 pixels) and the ring (a white ring on a clear ground).
void DrawInterfaceTiles(const ImageView& view)
{
    using namespace GameArtUI;
    // Turns a tile number into its picture's region, eight tiles to a row counted from the bottom.
    // Tile 58 is column 2, row 7, so its region starts at x = 64 and y = 224, plus the inset on
    // both axes.
    const auto picture = [&view](int tile) {
        return view.GetRegion(tile % 8 * 32 + kPictureInset, tile / 8 * 32 + kPictureInset, kPictureSize, kPictureSize);
    };
    const ImageView panel = picture(kPanelTile);
    ImageView::ClearImage(panel, ColorRGBA32{kPanelBand[0], kPanelBand[1], kPanelBand[2], 255}, 3);
    const int centre = kPictureSize - 2 * kPanelBorder;
    // Painted over the full square cleared above, so the band is whatever this smaller square
    // leaves uncovered.
    ImageView::ClearImage(panel.GetRegion(kPanelBorder, kPanelBorder, centre, centre),
                          ColorRGBA32{kPanelCentre[0], kPanelCentre[1], kPanelCentre[2], 255}, 3);
    const ImageView round = picture(kRoundTile);
    const ImageView ring = picture(kRingTile);
    const ImageView strip = picture(kStripTile);
    // The ring lies between the two radii, 4.5 pixels thick, and shares its outer edge with the
    // disc.
    const float outer = 0.5f * float(kPictureSize), inner = outer - 4.5f;
    for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x)
        {
            const bool inDisc = WithinRadius(x, y, outer);
            // Pixels outside the shape keep white colour and lose only alpha, so filtering across
            // the edge does not mix in black.
            ImageView::ClearImage(round.GetRegion(x, y, 1, 1), ColorRGBA32{255, 255, 255, uint8_t(inDisc ? 255 : 0)}, 3);
            const bool inRing = inDisc && !WithinRadius(x, y, inner);
            ImageView::ClearImage(ring.GetRegion(x, y, 1, 1), ColorRGBA32{255, 255, 255, uint8_t(inRing ? 255 : 0)}, 3);
            // Columns 0 to 3 take the first colour, 4 to 7 the second, 8 to 11 the first again.
            const uint8_t* band = (x / 4) % 2 == 0 ? kStripA : kStripB;
            ImageView::ClearImage(strip.GetRegion(x, y, 1, 1), ColorRGBA32{band[0], band[1], band[2], 255}, 3);
        }
}

/// 8 x 8 tiles of 32 pixels: each a colour of its own with a darker two-pixel rim.
GameArtImage DrawAtlas()
{
    GameArtImage atlas = NewImage("atlas", 256, 256);
    const ImageView view = ViewOf(atlas);
    for (int ty = 0; ty < 8; ++ty)
        for (int tx = 0; tx < 8; ++tx)
        {
            const int index = ty * 8 + tx;
            // The remainders keep each channel at 239 or less, so the byte casts lose nothing.
            // Tile 9 gets red 40 + 333 % 200 = 173, green 60 + 477 % 180 = 177 and blue 30 + 639 %
            // 210 = 39. As 37 and 200 share no factor, no two of the 64 tiles have the same red.
            const ColorRGBA32 fill{uint8_t(40 + (index * 37) % 200), uint8_t(60 + (index * 53) % 180),
                                   uint8_t(30 + (index * 71) % 210), 255};
            const ColorRGBA32 rim{uint8_t(fill.r / 2), uint8_t(fill.g / 2), uint8_t(fill.b / 2), 255};
            // The whole tile takes the rim colour first; the 28-pixel fill then leaves two pixels
            // of it on each side.
            ImageView::ClearImage(view.GetRegion(tx * 32, ty * 32, 32, 32), rim, 3);
            ImageView::ClearImage(view.GetRegion(tx * 32 + 2, ty * 32 + 2, 28, 28), fill, 3);
        }
    // Has to follow the loop, which would otherwise paint over the interface pictures.
    DrawInterfaceTiles(view);
    return atlas;
}

/// A 16 x 16 figure on a transparent ground, scaled up to 64 x 64 by whole pixels.
GameArtImage DrawHero()
{
    GameArtImage small = NewImage("hero", 16, 16);
    const ImageView view = ViewOf(small);
    ImageView::ClearImage(view, ColorRGBA32{0, 0, 0, 0}, 3);
    // y counts up from the feet: legs from 0, body from 4, head from 10. The eyes must come after
    // the head they sit on.
    ImageView::ClearImage(view.GetRegion(4, 0, 3, 4), ColorRGBA32{60, 40, 20, 255}, 3);   // legs
    ImageView::ClearImage(view.GetRegion(9, 0, 3, 4), ColorRGBA32{60, 40, 20, 255}, 3);
    ImageView::ClearImage(view.GetRegion(3, 4, 10, 6), ColorRGBA32{200, 30, 40, 255}, 3); // body
    ImageView::ClearImage(view.GetRegion(5, 10, 6, 5), ColorRGBA32{240, 200, 160, 255}, 3); // head
    ImageView::ClearImage(view.GetRegion(6, 12, 1, 1), ColorRGBA32{0, 0, 0, 255}, 3);       // eyes
    ImageView::ClearImage(view.GetRegion(9, 12, 1, 1), ColorRGBA32{0, 0, 0, 255}, 3);
    ImageView::ClearImage(view.GetRegion(2, 5, 1, 4), ColorRGBA32{240, 200, 160, 128}, 3);  // a faint arm
    GameArtImage hero = NewImage("hero", 64, 64);
    // Point scaling turns each drawn pixel into a 4 x 4 block, keeping hard edges and exact
    // colours.
    ImageView::BlitImage(ViewOf(hero), view, kImageBlitPointScale);
    return hero;
}

/// A gold disc: an 8 x 8 drawing grown to 32 x 32 with the filtered resize.
GameArtImage DrawCoin()
{
    GameArtImage small = NewImage("coin", 8, 8);
    const ImageView view = ViewOf(small);
    ImageView::ClearImage(view, ColorRGBA32{0, 0, 0, 0}, 3);
    // Two crossed bars and a 6 x 6 square approximate a disc: only three pixels at each corner,
    // such as (0,0), (1,0) and (0,1), stay clear. Later, lighter squares cover the earlier ones,
    // so the order sets the shading.
    ImageView::ClearImage(view.GetRegion(2, 0, 4, 8), ColorRGBA32{230, 180, 30, 255}, 3);
    ImageView::ClearImage(view.GetRegion(0, 2, 8, 4), ColorRGBA32{230, 180, 30, 255}, 3);
    ImageView::ClearImage(view.GetRegion(1, 1, 6, 6), ColorRGBA32{250, 210, 60, 255}, 3);
    ImageView::ClearImage(view.GetRegion(3, 3, 2, 2), ColorRGBA32{255, 240, 150, 255}, 3);
    GameArtImage coin = NewImage("coin", 32, 32);
    ImageView::BlitImage(ViewOf(coin), view, kImageBlitFilteredScale);
    return coin;
}

/// A vertical gradient, light at the horizon (bottom) to deep blue at the top: a 2 x 2 picture scaled up.
GameArtImage DrawSky()
{
    GameArtImage small = NewImage("sky", 2, 2);
    const ImageView view = ViewOf(small);
    // Both pixels of a row share a colour, so the bilinear enlargement varies only vertically. Row
    // 0 is the bottom.
    ImageView::ClearImage(view.GetRegion(0, 0, 2, 1), ColorRGBA32{200, 225, 250, 255}, 3);
    ImageView::ClearImage(view.GetRegion(0, 1, 2, 1), ColorRGBA32{30, 70, 160, 255}, 3);
    GameArtImage sky = NewImage("sky", 256, 128);
    ImageView::BlitImage(ViewOf(sky), view, kImageBlitBilinearScale);
    return sky;
}

// The library's error table with a jump target behind it. `library` must stay the first member:
// libjpeg hands back a pointer to it, which JpegErrorExit casts to the whole struct.
struct JpegErrors
{
    jpeg_error_mgr library;
    jmp_buf returnPoint;
};

// libjpeg requires that error_exit does not return, and its default ends the process. This jumps
// back into EncodeJPEG instead, so it may run only while that call is active and after its setjmp.
void JpegErrorExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegErrors*>(info->err)->returnPoint, 1);
}

// Replaces the default handler, which prints messages to stderr.
void JpegQuiet(j_common_ptr)
{
}
} // namespace

// The order atlas, hero, coin, sky is relied on by index, here and in the GameArtTextures
// constructor. A failed PNG encoding is not reported here: it leaves `png` empty, which the import
// and WriteArtFiles check for.
std::vector<GameArtImage> DrawGameArt()
{
    std::vector<GameArtImage> images;
    images.push_back(DrawAtlas());
    images.push_back(DrawHero());
    images.push_back(DrawCoin());
    images.push_back(DrawSky());
    for (GameArtImage& image : images)
    {
        dynamic_array<uint8_t> png(kMemTempAlloc);
        if (EncodeImageToPNG(ViewOf(image), png))
            image.png.assign(png.begin(), png.end());
    }
    images[3].jpeg = EncodeJPEG(images[3].pixels.data(), images[3].width, images[3].height, kJpegQuality);
    return images;
}

// Expects tightly packed RGBA rows, bottom row first, and drops alpha, which JPEG cannot hold. Any
// libjpeg error gives an empty result.
std::vector<uint8_t> EncodeJPEG(const uint8_t* rgba, int width, int height, int quality)
{
    jpeg_compress_struct info;
    JpegErrors errors;
    // Fills the whole table with defaults, so the two overrides must come after it.
    info.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = &JpegErrorExit;
    errors.library.output_message = &JpegQuiet;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Both vectors are constructed before setjmp, so the jump back skips no destructor.
    std::vector<uint8_t> row(size_t(width) * 3);
    std::vector<uint8_t> out;
    if (setjmp(errors.returnPoint))
    {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the output with malloc and may replace it as it grows; pointer and size
    // are final only after jpeg_finish_compress. The caller releases it with free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads the input colour space, so that must be set first. It also sets a default quality, so
    // jpeg_set_quality comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The view's rows run bottom-up; the file's top-down, as the PNG encoder writes them.
    while (info.next_scanline < info.image_height)
    {
        // For a height of 128, scanline 0 reads source row 127 and scanline 127 reads row 0.
        const uint8_t* source = rgba + size_t(height - 1 - int(info.next_scanline)) * size_t(width) * 4;
        for (int x = 0; x < width; ++x)
            std::memcpy(&row[size_t(x) * 3], source + size_t(x) * 4, 3);
        JSAMPROW rows[1] = {row.data()};
        // Advances next_scanline, which is what ends the loop.
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Compresses tightly packed RGBA pixels to ASTC blocks in the row order given, without flipping.
// An empty result means the encoder refused the settings, the context or the image.
std::vector<uint8_t> CompressASTC4x4(const uint8_t* rgba, int width, int height)
{
    astcenc_config config;
    if (astcenc_config_init(ASTCENC_PRF_LDR, 4, 4, 1, ASTCENC_PRE_FAST, 0, &config) != ASTCENC_SUCCESS)
        return {};
    astcenc_context* context = nullptr;
    // The context is made for a single thread, so the compress call below passes thread index 0.
    if (astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        return {};
    // astcenc takes its slices as non-const pointers, so it gets a copy instead of the caller's
    // const pixels.
    std::vector<uint8_t> pixels(rgba, rgba + size_t(width) * size_t(height) * 4);
    void* slices[1] = {pixels.data()};
    astcenc_image image;
    image.dim_x = unsigned(width);
    image.dim_y = unsigned(height);
    image.dim_z = 1;
    image.data_type = ASTCENC_TYPE_U8;
    image.data = slices;
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    // Each 4 x 4 block takes 16 bytes, and sides round up to whole blocks: 256 x 128 pixels give
    // 64 x 32 blocks, 32768 bytes.
    std::vector<uint8_t> blocks(size_t((width + 3) / 4) * size_t((height + 3) / 4) * 16);
    const astcenc_error result = astcenc_compress_image(context, &image, &swizzle, blocks.data(), blocks.size(), 0);
    // Freed before the result is checked, so success and failure both release it.
    astcenc_context_free(context);
    if (result != ASTCENC_SUCCESS)
        return {};
    return blocks;
}

// Imports each picture, then compresses the sky. Failure is reported through m_Valid, not an
// exception. A failed import moves on to the next picture, so one run logs every bad one, while a
// texture that cannot be produced stops at once.
GameArtTextures::GameArtTextures() : m_Images(DrawGameArt())
{
    for (const GameArtImage& image : m_Images)
    {
        auto* texture =
            static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (texture == nullptr)
        {
            ErrorString("Data builder: no class for Texture2D");
            m_Valid = false;
            return;
        }
        // Stored before the import, so the destructor deletes the texture even if loading fails,
        // and the list keeps the same indices as m_Images.
        m_Textures.push_back(texture);
        texture->Reset();
        texture->SetName(image.name.c_str());
        const std::vector<uint8_t>& encoded = image.jpeg.empty() ? image.png : image.jpeg;
        // The size comparison also rejects a picture that decodes but comes out with other
        // dimensions.
        if (encoded.empty() || !LoadImageIntoTexture2D(*texture, encoded.data(), encoded.size()) ||
            texture->GetDataWidth() != image.width || texture->GetDataHeight() != image.height)
        {
            ErrorString("Data builder: the art " + image.name + " did not import");
            m_Valid = false;
            continue;
        }
        if (image.name == "coin")
            texture->SetIsReadable(false);
        // The atlas's tiles, the hero and the coin are cut up to the picture's edges: clamped, a bilinear sample
        // at an edge reads the edge, not the opposite side.
        if (image.name != "sky")
            texture->SetWrapMode(GLTextureSettings::kWrapClamp);
    }
    // After a failure the list may hold fewer than four textures, so index 3 must not be touched.
    if (!m_Valid)
        return;
    // The sky (imported from its JPEG) is stored compressed.
    Texture2D& sky = *m_Textures[3];
    std::vector<uint8_t> rgba(size_t(sky.GetDataWidth()) * size_t(sky.GetDataHeight()) * 4);
    const ImageView imported(sky.GetDataWidth(), sky.GetDataHeight(), sky.GetDataWidth() * 4, kTexFormatRGBA32,
                             rgba.data());
    // The pixels are taken out before Reinitialize below gives the texture a new format and
    // storage. ExtractImage writes through the view into `rgba`, which is compressed only if that
    // succeeds.
    const std::vector<uint8_t> blocks =
        sky.ExtractImage(imported, kImageBlitCopy, false, 0)
            ? CompressASTC4x4(rgba.data(), imported.GetWidth(), imported.GetHeight())
            : std::vector<uint8_t>{};
    // The checks run in order: the data is looked at only after the texture was rebuilt, and its
    // size must hold all blocks before the copy below. JPEG carries no alpha, so an RGB format
    // loses nothing.
    if (blocks.empty() ||
        !sky.Reinitialize(imported.GetWidth(), imported.GetHeight(), kTexFormatASTC_RGB_4x4, 0, 1, 1, 0) ||
        sky.GetTextureData() == nullptr || sky.GetTextureData()->GetDataSize() < blocks.size())
    {
        ErrorString("Data builder: the sky did not compress to ASTC");
        m_Valid = false;
        return;
    }
    std::memcpy(sky.GetTextureData()->GetData(), blocks.data(), blocks.size());
}

GameArtTextures::~GameArtTextures()
{
    for (Texture2D* texture : m_Textures)
        Object::DeleteObject(texture);
}

// Gives the textures consecutive IDs in drawing order and returns the first unused one: starting
// at 10, four textures take 10 to 13 and 14 comes back.
int64_t GameArtTextures::AddTextures(SerializedFileWriter& assets, int64_t firstPathID) const
{
    for (Texture2D* texture : m_Textures)
        assets.AddObject(firstPathID++, *texture);
    return firstPathID;
}

// Writes the encoded bytes, not the textures, so the sky's ASTC step does not affect them. A
// failed file is logged and the rest are still tried; only a folder that cannot be made ends the
// work early.
bool GameArtTextures::WriteArtFiles(const std::string& folder) const
{
    if (!MakeBuilderFolder(folder))
        return false;
    bool written = true;
    for (const GameArtImage& image : m_Images)
    {
        const std::string path = folder + "/" + image.name + ".png";
        // A picture whose PNG encoding failed counts as a failed write, so no empty file is
        // created for it.
        if (image.png.empty() || !WriteBytesToFile(image.png.data(), image.png.size(), path.c_str()))
        {
            ErrorString("Data builder: cannot write " + path);
            written = false;
        }
        // Only the sky has JPEG bytes, so it ends up as both sky.png and sky.jpg.
        if (!image.jpeg.empty())
        {
            const std::string jpeg = folder + "/" + image.name + ".jpg";
            if (!WriteBytesToFile(image.jpeg.data(), image.jpeg.size(), jpeg.c_str()))
            {
                ErrorString("Data builder: cannot write " + jpeg);
                written = false;
            }
        }
    }
    return written;
}
