// AffineTransform: the platform's 2D affine transform of views (x' = a x + c y + tx, y' = b x + d y + ty),
// with the operations views and the orientation code need: concatenation, inversion, rotation and the box
// around a transformed rectangle.
#pragma once

struct AffineTransform
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;

    bool IsIdentity() const { return a == 1.0 && b == 0.0 && c == 0.0 && d == 1.0 && tx == 0.0 && ty == 0.0; }
};

/// `first` applied, then `then`.
AffineTransform ConcatTransforms(const AffineTransform& first, const AffineTransform& then);
/// The inverse; a transform that has none (determinant 0) is returned unchanged.
AffineTransform InvertTransform(const AffineTransform& transform);
/// A rotation by `radians` (positive: from the x axis towards the y axis).
AffineTransform RotationTransform(double radians);
/// The size of the box around a width × height rectangle after the transform's linear part.
void TransformedSize(const AffineTransform& transform, double width, double height, double& outWidth, double& outHeight);
