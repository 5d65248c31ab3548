// The blitter's row scalers: one destination row of `count` pixels from an upper and a lower source row,
// with 16.16 fixed-point horizontal positions and a 16-bit vertical fraction. Neighbours past the source
// row's end are never read.
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

struct RowScaleParams
{
    int count;          ///< destination pixels
    int sourceWidth;    ///< pixels in each source row
    int64_t start;      ///< position of the first destination pixel
    int64_t step;       ///< position advance per pixel
    uint32_t yFraction; ///< 16-bit weight of the lower row
};

using RowScaler = void (*)(uint8_t* destination, const uint8_t* upper, const uint8_t* lower,
                           const RowScaleParams& params);

/// Nearest-pixel scaler for 1-4 bytes per pixel; null otherwise.
RowScaler GetPointRowScaler(int bytesPerPixel);
/// Bilinear scaler of an integer blit format; null for formats without one.
RowScaler GetBilinearRowScaler(TextureFormat format);
/// Bilinear scaler of 16-byte four-float pixels.
void BilinearScaleFloat4Row(uint8_t* destination, const uint8_t* upper, const uint8_t* lower,
                            const RowScaleParams& params);
