/*
 * Turns PNG or JPEG bytes into texture pixels, choosing the decoder by the first byte alone. The
 * decoder reads the header first, the texture is reshaped to the size found there, and the pixels
 * are then decoded straight into its first level. When any of these steps fails, the texture is
 * rebuilt as a small question-mark picture, so a true result does not prove that the data was
 * decoded.
 */
#include "Runtime/Textures/Images/ImageLoading.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Images/ImageDecoder.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
/// Decodes with `decoder` into the texture (reshaped to the image when it differs); false on any failure.
bool DecodeInto(ImageDecoder& decoder, Texture2D& texture, const uint8_t* data, size_t size, TextureFormat format)
{
    decoder.SetMemorySource(data, size);
    // A bad header returns before the texture is reshaped.
    if (decoder.IsFailed())
        return false;
    // Storage is reused only when both sides and the format match and pixels exist; otherwise the
    // decoder would write rows of the wrong size.
    const bool same = texture.GetDataWidth() == decoder.GetWidth() && texture.GetDataHeight() == decoder.GetHeight() &&
                      texture.GetTextureFormat() == format && texture.GetTextureData() != nullptr;
    if (!same)
    {
        const int mipFlag = texture.HasMipmaps() ? kTexture2DMipChain : 0;
        if (!texture.Reinitialize(decoder.GetWidth(), decoder.GetHeight(), format, mipFlag | kTexture2DNoFill, 1, -1,
                                  0))
            return false;
    }
    ImageView view;
    if (!texture.GetWritableImageView(view, 0, 0))
        return false;
    // Flipped, because row 0 of the texture is the bottom of the picture while the files start at
    // the top.
    decoder.Decode(view.GetPixels(), view.GetRowBytes(), true, format);
    return !decoder.IsFailed();
}

/// White with a red question mark; rows from the bottom of the picture.
bool LoadQuestionMark(Texture2D& texture)
{
    if (!texture.Reinitialize(8, 8, kTexFormatRGB24, 0, 1, -1, 0))
        return false;
    ImageView view;
    if (!texture.GetWritableImageView(view, 0, 0))
        return false;
    // One byte per row, bottom row first, with bit x standing for column x. Row 0 is 0b00011000,
    // so columns 3 and 4 are red and form the dot; the empty row 2 separates it from the hook.
    static const uint8_t kRedColumns[8] = {
        0b00011000, 0b00011000, 0b00000000, 0b00011000, 0b00110000, 0b01100110, 0b01100110, 0b00111100,
    };
    for (int y = 0; y < 8; ++y)
    {
        uint8_t* row = view.GetRowPtr(y);
        for (int x = 0; x < 8; ++x)
        {
            const bool red = (kRedColumns[y] >> x & 1) != 0;
            row[3 * x] = 255;
            row[3 * x + 1] = red ? 0 : 255;
            row[3 * x + 2] = red ? 0 : 255;
        }
    }
    return true;
}
} // namespace

bool LoadImageIntoTexture2D(Texture2D& texture, const uint8_t* data, size_t size)
{
    texture.UnshareTextureData();
    bool decoded = false;
    if (data != nullptr && size != 0 && data[0] == 0xFF)
    {
        JpegDecoder jpeg;
        decoded = DecodeInto(jpeg, texture, data, size, kTexFormatRGB24);
    }
    else if (data != nullptr && size != 0 && data[0] == 0x89)
    {
        PngDecoder png;
        decoded = DecodeInto(png, texture, data, size, kTexFormatARGB32);
    }
    if (decoded)
        return true;
    // Null or empty data also gets the question mark, but without a log entry.
    if (data != nullptr && size != 0)
        ErrorStringObject("Image data could not be decoded as PNG or JPEG; the texture shows the question mark",
                          texture.GetInstanceID());
    return LoadQuestionMark(texture);
}

bool LoadImageIntoTexture2DAndApply(Texture2D& texture, const uint8_t* data, size_t size)
{
    // The question mark counts as success here, so it is applied too.
    if (!LoadImageIntoTexture2D(texture, data, size))
        return false;
    texture.Apply();
    return true;
}
