// What a 2D texture's uploads share, synchronous or through the asynchronous upload manager: the filling of
// a device-sized level (scaled, or padded with repeated edges) from the texture's own bytes, the level upload
// under the master texture limit and the device's maximum size, and the texture code's part of an
// asynchronous upload (its pixel sizes, 2D upload and conversion job).
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

class GfxDevice;
struct AsyncUploadRequest;

/// One image of a texture's bytes: level 0 at `data`, the other levels after it; `size` bytes are readable.
struct TextureImageSource
{
    const uint8_t* data;
    size_t size;
    int width, height, mipCount;
    TextureFormat format;
};

/// Decodes one compressed level into RGBA32 of the given (block-rounded) size; false when it does not decode.
bool DecompressTextureLevel(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize,
                            int destinationWidth, int destinationHeight, uint8_t* destination);

/// Fills a width x height level in `format` at `target` from the source level whose size is nearest:
/// scaled bilinearly, or (padded) copied to the corner with its last column and row repeated. A compressed
/// source is decoded first, unless both are compressed and padded (block rows are copied). A source that
/// does not decode leaves the target as it was.
void FillTextureLevel(const TextureImageSource& source, uint8_t* target, int width, int height, TextureFormat format,
                      bool padded);

/// Uploads `mipCount` levels of `data` (size bytes) from the first level the master texture limit keeps
/// (never below 8 pixels a side) and the device's maximum size allows; a texture too large at every level
/// uploads as one grey-violet ARGB32 pixel.
void UploadTexture2DHelper(GfxDevice& device, TextureID id, const uint8_t* data, size_t size, int width, int height,
                           TextureFormat format, int mipCount, uint32_t flags, int usageMode, int colorSpace,
                           int masterTextureLimit);

/// Installs the texture code's operations into the asynchronous upload manager (2D textures).
void InstallTextureAsyncUploadOps();
/// Puts the manager's defaults back.
void RemoveTextureAsyncUploadOps();
