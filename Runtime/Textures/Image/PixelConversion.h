// One pixel of any uncompressed texture format read as or written from a 32-bit or a float colour, the
// half-float conversions the software image code uses and the HDR decode vector shaders
// receive for a texture's lightmap encoding.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

/// Reads the pixel at `pixel`; an unsupported format logs an error and leaves `out` unchanged.
void ReadPixelAsColor32(const uint8_t* pixel, TextureFormat format, ColorRGBA32& out);
void ReadPixelAsColor(const uint8_t* pixel, TextureFormat format, ColorRGBA& out);
ColorRGBA32 ReadPixelAsColor32(const uint8_t* pixel, TextureFormat format);
ColorRGBA ReadPixelAsColor(const uint8_t* pixel, TextureFormat format);
/// Writes the pixel; an unsupported format logs an error and writes nothing.
void WritePixelFromColor32(uint8_t* pixel, const ColorRGBA32& color, TextureFormat format);
void WritePixelFromColor(uint8_t* pixel, const ColorRGBA& color, TextureFormat format);

/// Float to half with rounding (ties away from zero), through a 512-entry table for the normal range.
uint16_t FloatToHalfRounded(float value);
/// Float to half with the mantissa truncated.
uint16_t FloatToHalfTruncated(float value);
/// Exact half to float.
float HalfToFloat(uint16_t bits);
/// The 65536-entry half-to-float table the blitter reads.
const float* GetHalfToFloatTable();

Vector4f GetTextureHDRDecodeValues(int lightmapFormat, bool linear);
Vector4f GetTextureHDRDecodeValuesWithIntensity(int lightmapFormat, bool linear, float intensity);
