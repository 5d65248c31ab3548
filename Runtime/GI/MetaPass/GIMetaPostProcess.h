// The meta pass's post-process of a rendered albedo or emission image (RGBA8, alpha 0 where no surface was
// drawn): dilation passes that fill empty texels from their covered neighbours of the same chart, then 2x2
// box downsamples, into the destination.
#pragma once

#include <cstdint>

/// One dilation pass from `from` into `to` (width x height texels): a covered texel is copied; an empty one
/// takes the alpha-weighted mean of the covered texels of its clipped 3x3 block (of its own chart when `charts`
/// is given) and keeps `to`'s value when there is none.
void DilateGIImage(const uint32_t* from, uint32_t* to, int32_t width, int32_t height, const uint32_t* charts);
/// Each texel of the (width / 2) x (height / 2) result the per-channel sum of its 2x2 block shifted right by 2;
/// in place (rows read with `width` as stride, written with width / 2).
void DownsampleGIImage(uint32_t* texels, int32_t width, int32_t height);
/// Copies `image` to `destination` unchanged without `postProcess`; with it, `dilations` passes, then
/// `downsamples` halvings, and (width >> downsamples) x (height >> downsamples) texels to the destination.
/// False for sizes that cannot be processed (not positive, or not divisible by 2^downsamples) or scratch memory
/// that cannot be had.
bool PostProcessGIImage(const uint32_t* image, uint32_t* destination, int32_t width, int32_t height,
                        int32_t downsamples, int32_t dilations, bool postProcess, const uint32_t* charts);
