// Software decoder of PVRTC images (4 and 2 bits per pixel) into 8-bit RGBA pixels: blocks in twiddled
// order, each pixel's two colours interpolated from the four blocks around it and blended by its
// modulation weight.
#pragma once

#include <cstddef>
#include <cstdint>

/// Decodes a width x height image (rows of destinationWidth pixels); false, nothing written, when the source
/// holds fewer bytes than the block grid.
bool DecodePVRTCImage(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
                      int destinationWidth, bool twoBitsPerPixel);
/// The index of block (x, y) in a grid of blocksX x blocksY stored in twiddled order.
uint32_t GetPVRTCBlockIndex(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY);
