// Software decoders of ETC1 and ETC2 blocks (individual, differential, T, H and planar modes, punch-through
// alpha and the EAC alpha block) into 8-bit RGBA pixels. Each takes the destination, the blocks and their
// byte count, the image size and the destination's row width and height in pixels; a source shorter than
// the image's blocks decodes nothing and returns false.
#pragma once

#include <cstddef>
#include <cstdint>

/// ETC1_RGB and ETC2_RGB8; alpha 255.
bool DecodeETC2RGB(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
                   int destinationWidth, int destinationHeight);
/// ETC2_RGB8A1.
bool DecodeETC2RGBPunchThrough(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width,
                               int height, int destinationWidth, int destinationHeight);
/// ETC2_RGBA8: an EAC alpha block, then a colour block.
bool DecodeETC2RGBA(uint8_t* destination, const uint8_t* source, size_t sourceSize, int width, int height,
                    int destinationWidth, int destinationHeight);
