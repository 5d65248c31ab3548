/*
 * Treats points as row vectors, so applying one transform and then another is the product first ×
 * then. The functions work on values alone and share no state.
 */
#include "Platform/Shell/AffineTransform.h"

#include <cmath>

AffineTransform ConcatTransforms(const AffineTransform& first, const AffineTransform& then)
{
    AffineTransform out;
    out.a = first.a * then.a + first.b * then.c;
    out.b = first.a * then.b + first.b * then.d;
    out.c = first.c * then.a + first.d * then.c;
    out.d = first.c * then.b + first.d * then.d;
    // The first offset passes through the second linear part: an offset of 1, then a scale by 2,
    // gives 2.
    out.tx = first.tx * then.a + first.ty * then.c + then.tx;
    out.ty = first.tx * then.b + first.ty * then.d + then.ty;
    return out;
}

AffineTransform InvertTransform(const AffineTransform& t)
{
    const double determinant = t.a * t.d - t.b * t.c;
    // Guards the divisions below.
    if (determinant == 0.0)
        return t;
    AffineTransform out;
    out.a = t.d / determinant;
    out.b = -t.b / determinant;
    out.c = -t.c / determinant;
    out.d = t.a / determinant;
    // Uses the inverted linear part, so a to d must be set first.
    out.tx = -(t.tx * out.a + t.ty * out.c);
    out.ty = -(t.tx * out.b + t.ty * out.d);
    return out;
}

AffineTransform RotationTransform(double radians)
{
    AffineTransform rotation;
    rotation.a = std::cos(radians);
    rotation.b = std::sin(radians);
    rotation.c = -std::sin(radians);
    rotation.d = std::cos(radians);
    return rotation;
}

void TransformedSize(const AffineTransform& t, double width, double height, double& outWidth, double& outHeight)
{
    // The corners relative to the centre go to (±a w ± c h, ±b w ± d h) / 2: the box spans the largest.
    outWidth = std::fabs(t.a * width) + std::fabs(t.c * height);
    // A quarter turn makes 100 × 50 into 50 × 100.
    outHeight = std::fabs(t.b * width) + std::fabs(t.d * height);
}
