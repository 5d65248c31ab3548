/*
 * Turns a texture's stored bytes into device uploads. UploadTexture2DHelper picks the first level
 * to send and passes the rest of the chain on, while FillTextureLevel produces one level in
 * another size or format from the nearest source level. The functions in the unnamed namespace
 * adapt these two to the asynchronous upload manager, which gets them as function pointers from
 * InstallTextureAsyncUploadOps. Sizes are checked against the bytes really available before a
 * level is read, since stored data may be shorter than its shape implies.
 */
#include "Runtime/Textures/TextureUploadHelpers.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Math/PowerOfTwo.h"
#include "Runtime/Gfx/Core/Async/AsyncUploadManager.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Textures/Decoders/DXTDecoder.h"
#include "Runtime/Textures/Decoders/TextureDecompression.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture.h"

// The DXT formats are recognised by their range of enum values, both ends included; other formats
// go to the native decoder.
bool DecompressTextureLevel(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize,
                            int destinationWidth, int destinationHeight, uint8_t* destination)
{
    if (format >= kTexFormatDXT1 && format <= kTexFormatDXT5)
        return DecompressTextureImage(format, width, height, source, sourceSize, destinationWidth, destinationHeight,
                                      destination);
    return DecompressNativeTextureFormat(format, width, height, source, sourceSize, destinationWidth,
                                         destinationHeight, destination);
}

namespace
{
/// Levels of a width x height chain in `format` whose sizes add up to `imageSize` (at least 1).
int MipCountOfImageSize(int width, int height, TextureFormat format, uint64_t imageSize)
{
    // The smallest count that covers the size wins, and a size beyond the full chain gives the
    // full count. For 4x4 at 4 bytes a pixel the chains are 64, 80 and 84 bytes: 80 gives 2
    // levels, 81 gives 3, and so does 100.
    const int most = CalculateMipMapCount(width, height, 1);
    for (int count = 1; count <= most; ++count)
        if (ComputeMipChainSize(width, height, format, count) >= imageSize)
            return count;
    return most;
}

int AsyncBytesPerPixel(int format)
{
    return IsCompressedFormat(format) ? 0 : GetTextureFormatBytesPerPixel(format);
}

bool AsyncUpload2D(GfxDevice& device, const AsyncUploadRequest& request, TextureID texture, const uint8_t* data,
                   int size, int width, int height, int format)
{
    // A size of 0 or less is refused before the cast to size_t, which would turn a negative one
    // into a huge length.
    if (data == nullptr || size <= 0)
        return false;
    UploadTexture2DHelper(device, texture, data, size_t(size), width, height, format, request.MipCount(),
                          request.uploadFlags, request.UsageMode(), request.ColorSpace(),
                          Texture::GetMasterTextureLimit());
    return true;
}

/// The conversion job: the device-sized images a texture whose data size the device cannot hold uploads,
/// the scaled main image first and the padded second image after it, each a chain of the request's levels.
bool AsyncConvert(AsyncUploadRequest& request)
{
    const AsyncUploadRequest::ImageDesc& main = request.mainImage;
    const AsyncUploadRequest::ImageDesc& second = request.secondImage;
    if (request.data == nullptr || main.size <= 0 || second.size < 0 || request.width <= 0 || request.height <= 0)
        return false;
    // Both images share one allocation, the second starting at main.size. The 16 extra bytes are
    // in neither the fill nor an image.
    const size_t total = size_t(main.size) + size_t(second.size);
    request.convertedData =
        static_cast<uint8_t*>(AllocateLabelled(total + 16, 16, kMemTempJobAlloc, kAllocateOptionMayFail, "", __LINE__));
    if (request.convertedData == nullptr)
        return false;
    // Cleared like the synchronous copies, so that a level that does not decode is still defined.
    std::fill(request.convertedData, request.convertedData + total, uint8_t(0xCD));
    const TextureImageSource source{request.data, size_t(request.imageDataSize), request.width, request.height,
                                    MipCountOfImageSize(request.width, request.height, request.textureFormat,
                                                        uint64_t(request.imageDataSize)),
                                    request.textureFormat};
    // Usage mode 6 gets no padded image, even when the request has room for one.
    const bool usePadded = request.UsageMode() != 6 && second.size > 0;
    for (int mip = 0; mip < request.MipCount(); ++mip)
    {
        if (usePadded)
        {
            const int w = std::max(1, second.width >> mip), h = std::max(1, second.height >> mip);
            // The chain size of `mip` levels is the offset of level `mip`, 0 for the first. A
            // level that would run past the image's size is skipped and keeps its 0xCD bytes.
            const uint64_t at = ComputeMipChainSize(second.width, second.height, second.format, mip);
            if (at + ComputeImageSize(w, h, second.format) <= uint64_t(second.size))
                FillTextureLevel(source, request.convertedData + main.size + at, w, h, second.format, true);
        }
        const int w = std::max(1, main.width >> mip), h = std::max(1, main.height >> mip);
        const uint64_t at = ComputeMipChainSize(main.width, main.height, main.format, mip);
        if (at + ComputeImageSize(w, h, main.format) <= uint64_t(main.size))
            FillTextureLevel(source, request.convertedData + at, w, h, main.format, false);
    }
    // Levels that were skipped or did not decode do not make the job fail; only bad input or a
    // failed allocation does.
    return true;
}
} // namespace

void FillTextureLevel(const TextureImageSource& source, uint8_t* target, int dw, int dh, TextureFormat df,
                      bool padded)
{
    const int sw = source.width, sh = source.height;
    if (sw <= 0 || sh <= 0 || source.data == nullptr || target == nullptr)
        return;
    // Counts the halvings from source to target by rounded-up powers of two and takes the larger
    // of the two axes. From 1024x512 to 256x256 that is max(0, 2, 1) = 2, so level 2 (256x128) is
    // the source. A source with a single level stays at level 0 and is scaled all the way.
    const int stepsX = CeilLog2(sw) - CeilLog2(dw);
    const int steps = std::max({0, stepsX, CeilLog2(sh) - CeilLog2(dh)});
    const int k = std::min(std::max(source.mipCount, 1) - 1, steps);
    const int kw = std::max(1, sw >> k), kh = std::max(1, sh >> k);
    const TextureFormat format = source.format;
    const uint64_t offset = ComputeMipChainSize(sw, sh, format, k);
    // Data shorter than its chain may end before this level; returning here also keeps the
    // subtraction below from wrapping.
    if (offset >= source.size)
        return;
    const uint8_t* level = source.data + offset;
    const size_t available = size_t(source.size - offset);
    if (padded && IsCompressedFormat(df))
    {
        if (available >= ComputeImageSize(kw, kh, format))
            CopyCompressedImagePadded(format, level, kw, kh, target, dw, dh, true);
        return;
    }
    const ImageView view(dw, dh, GetTextureRowBytes(dw, df), df, target);
    // Declared outside the branch because `from` may point into it until the blit at the end.
    std::vector<uint8_t> decoded;
    ImageView from;
    if (IsCompressedFormat(format))
    {
        const int rw = (kw + 3) / 4 * 4, rh = (kh + 3) / 4 * 4;
        decoded.resize(size_t(rw) * size_t(rh) * 4);
        if (!DecompressTextureLevel(format, kw, kh, level, available, rw, rh, decoded.data()))
            return;
        from = ImageView(kw, kh, rw * 4, kTexFormatRGBA32, decoded.data());
    }
    else
    {
        if (available < ComputeImageSize(kw, kh, format))
            return;
        from = ImageView(kw, kh, GetTextureRowBytes(kw, format), format, const_cast<uint8_t*>(level));
    }
    // Padding copies the level unscaled into the corner, then repeats its edges; kw and kh tell
    // where the copied part ends.
    if (padded)
    {
        ImageView::BlitImage(view, from, kImageBlitCopy);
        ExtendImageEdges(view, kw, kh);
    }
    else
        ImageView::BlitImage(view, from, kImageBlitBilinearScale);
}

void UploadTexture2DHelper(GfxDevice& device, TextureID id, const uint8_t* data, size_t size, int w, int h,
                           TextureFormat format, int mipCount, uint32_t flags, int usageMode, int colorSpace,
                           int masterTextureLimit)
{
    // Skipped levels move an offset, so that data shorter than its levels is never pointed past.
    uint64_t offset = 0;
    // The last level is never skipped, and the skip is reduced until both sides keep 8 pixels.
    // With 64x16 and a limit of 3, skips of 3 and 2 leave heights of 2 and 4, so only 1 level is
    // skipped and 32x8 is sent.
    int skip = std::min(masterTextureLimit, mipCount - 1);
    while (skip >= 1 && ((w >> skip) < 8 || (h >> skip) < 8))
        --skip;
    int skipped = 0;
    auto skipLevel = [&] {
        // The size of the current level has to be added before w and h are halved.
        offset += ComputeImageSize(w, h, format);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        ++skipped;
    };
    while (skipped < skip)
        skipLevel();
    const int maxSize = GetGraphicsCaps().maxTextureSize;
    // The device's maximum may take away more levels than the master limit did, but one level
    // always remains.
    while (skipped < mipCount - 1 && (w > maxSize || h > maxSize))
        skipLevel();
    if (w > maxSize || h > maxSize)
    {
        static const uint8_t kPlaceholder[4] = {0xFF, 0x80, 0x80, 0xFF};
        device.UploadTexture2D(id, kTexDim2D, kPlaceholder, 4, 1, 1, kTexFormatARGB32, 1, flags,
                               TextureUsageMode(usageMode), TextureColorSpace(colorSpace));
        return;
    }
    // An offset equal to the size still counts as inside, with 0 bytes remaining. Beyond it the
    // start of the data is passed with a length of 0. The cap keeps the length within an int.
    const bool inside = offset <= size;
    const int remaining = inside ? int(std::min<uint64_t>(size - offset, 0x7FFFFFFF)) : 0;
    device.UploadTexture2D(id, kTexDim2D, inside ? data + offset : data, remaining, w, h, format, mipCount - skipped,
                           flags, TextureUsageMode(usageMode), TextureColorSpace(colorSpace));
}

void InstallTextureAsyncUploadOps()
{
    AsyncUploadTextureOps ops;
    ops.bytesPerPixel = &AsyncBytesPerPixel;
    ops.upload2D = &AsyncUpload2D;
    ops.convert = &AsyncConvert;
    SetAsyncUploadTextureOps(ops);
}

void RemoveTextureAsyncUploadOps()
{
    // Default-constructed operations replace the ones installed above.
    SetAsyncUploadTextureOps(AsyncUploadTextureOps());
}
