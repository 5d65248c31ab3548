// The fallback for compressed textures the device cannot sample, and for CPU reads of compressed data: the
// test whether a format must be decoded here, the console warning the upload paths print, and the decoder
// dispatch into 8-bit RGBA pixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

/// For the compressed codes (10-12, 28-36, 41-59): the graphics caps do not mark the format supported.
bool IsCompressedFormatUnsupported(TextureFormat format);
/// Prints the console line that textures of the format are decompressed.
void PrintDecompressionWarning(TextureFormat format);

/// Decodes one width x height image of `sourceSize` bytes into RGBA pixels with a row pitch of
/// destinationWidth pixels. False, destination untouched, for formats without a decoder here and for a
/// source shorter than the image needs (logged).
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint8_t* source,
                                   size_t sourceSize, int destinationWidth, int destinationHeight,
                                   uint8_t* destination);
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, int mipIndex, const uint8_t* source,
                                   size_t sourceSize, int destinationWidth, int destinationHeight,
                                   uint8_t* destination);

/// ASTC blocks of a square footprint through the ASTC codec library.
bool DecompressASTCImage(const uint8_t* source, size_t sourceSize, int width, int height, int destinationWidth,
                         int destinationHeight, uint8_t* destination, int footprintX, int footprintY);
/// The codec's internal-error report: a console line with its file and line.
void OnASTCInternalError(const char* file, int line);
