// The S3TC (DXT1, DXT3, DXT5) block decoder the GL device uses when it cannot sample those formats.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

/// Decodes one DXT image of `sourceSize` bytes into 8-bit RGBA pixels with a row pitch of destinationWidth
/// pixels (destinationWidth x destinationHeight is the block-rounded size). False, nothing written, for
/// another format, a destination smaller than the image's blocks or a source shorter than its blocks.
bool DecompressTextureImage(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize,
                            int destinationWidth, int destinationHeight, uint8_t* destination);
