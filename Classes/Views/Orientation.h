// Orientation arithmetic of the shell, in the interface-orientation numbers (1 portrait, 2 portrait upside
// down, 3 landscape right, 4 landscape left; mask bit 1 << orientation): the rotation of each orientation,
// the rotation between two, and the orientation a rotation leads to.
#pragma once

#include <cstdint>

/// A 2D affine transform (x' = a x + c y + tx, y' = b x + d y + ty).
struct AffineTransform
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;
};

AffineTransform ConcatTransforms(const AffineTransform& first, const AffineTransform& then);
AffineTransform InvertTransform(const AffineTransform& transform);

/// 1 identity, 2 a half turn, 3 a quarter turn (+pi/2), 4 a quarter turn back (-pi/2); others identity.
AffineTransform TransformForOrientation(int32_t orientation);
/// The inverse of `from`'s transform followed by `to`'s.
AffineTransform TransformBetweenOrientations(int32_t from, int32_t to);
/// The orientation reached from `orientation` by the transform's rotation (0, +-90 or +-180 degrees). Any
/// other rotation is a programming error that ends the process; an orientation outside 1..4 with a rotation
/// prints "rotation unhandled: %d" and is returned unchanged.
int32_t OrientationAfterTransform(int32_t orientation, const AffineTransform& transform);
/// Values above 4 count as portrait.
inline int32_t SanitizeOrientation(int32_t orientation)
{
    return orientation > 4 ? 1 : orientation;
}
inline int32_t OrientationMask(int32_t orientation)
{
    return 1 << orientation;
}
