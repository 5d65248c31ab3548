// The blitter's filtered resize: whole images through the image resizer library, Mitchell filtering on an
// axis that shrinks and the cubic B-spline on one that grows, in a working format both views convert to.
#pragma once

class ImageView;

/// Resizes `source` into `destination`; nothing is written when no working format serves both formats or the
/// resizer fails.
void BlitImageFiltered(const ImageView& destination, const ImageView& source);
