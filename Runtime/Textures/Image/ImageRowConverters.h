// The blitter's row converters: runs of pixels between the uncompressed formats. Integer formats meet in
// ARGB32, float and half formats in rows of four floats (r, g, b, a; a channel a format lacks reads 1.0).
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

using PixelRowConverter = void (*)(const uint8_t* source, uint8_t* destination, int count);

/// The integer formats the converters and scalers know: Alpha8, RGB565, RGB24, ARGB4444, ARGB32, BGR24,
/// RGBA4444, BGRA32 and RGBA32.
bool IsIntegerBlitFormat(TextureFormat format);
/// The half and float formats.
bool IsFloatBlitFormat(TextureFormat format);

/// Integer format to and from ARGB32; null for other formats.
PixelRowConverter GetConverterToARGB32(TextureFormat format);
PixelRowConverter GetConverterFromARGB32(TextureFormat format);
/// Float or half format to and from rows of four floats; null for other formats.
PixelRowConverter GetConverterToFloat4(TextureFormat format);
PixelRowConverter GetConverterFromFloat4(TextureFormat format);
/// ARGB32 to and from rows of four floats (bytes / 255; floats clamped and rounded to bytes).
void ConvertARGB32ToFloat4(const uint8_t* source, uint8_t* destination, int count);
void ConvertFloat4ToARGB32(const uint8_t* source, uint8_t* destination, int count);
