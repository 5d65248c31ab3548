#include "Classes/Views/Orientation.h"

#include <cmath>
#include <cstdio>

#include "Classes/Support/ShellAssertions.h"

AffineTransform ConcatTransforms(const AffineTransform& first, const AffineTransform& then)
{
    AffineTransform out;
    out.a = first.a * then.a + first.b * then.c;
    out.b = first.a * then.b + first.b * then.d;
    out.c = first.c * then.a + first.d * then.c;
    out.d = first.c * then.b + first.d * then.d;
    out.tx = first.tx * then.a + first.ty * then.c + then.tx;
    out.ty = first.tx * then.b + first.ty * then.d + then.ty;
    return out;
}

AffineTransform InvertTransform(const AffineTransform& t)
{
    const double determinant = t.a * t.d - t.b * t.c;
    if (determinant == 0.0)
        return t;
    AffineTransform out;
    out.a = t.d / determinant;
    out.b = -t.b / determinant;
    out.c = -t.c / determinant;
    out.d = t.a / determinant;
    out.tx = -(t.tx * out.a + t.ty * out.c);
    out.ty = -(t.tx * out.b + t.ty * out.d);
    return out;
}

AffineTransform TransformForOrientation(int32_t orientation)
{
    double angle = 0.0;
    switch (orientation)
    {
    case 2: angle = M_PI; break;
    case 3: angle = M_PI / 2.0; break;
    case 4: angle = -M_PI / 2.0; break;
    default: return AffineTransform{};
    }
    AffineTransform rotation;
    rotation.a = std::cos(angle);
    rotation.b = std::sin(angle);
    rotation.c = -std::sin(angle);
    rotation.d = std::cos(angle);
    return rotation;
}

AffineTransform TransformBetweenOrientations(int32_t from, int32_t to)
{
    return ConcatTransforms(InvertTransform(TransformForOrientation(from)), TransformForOrientation(to));
}

int32_t OrientationAfterTransform(int32_t orientation, const AffineTransform& transform)
{
    const float radians = std::atan2(float(transform.b), float(transform.a));
    const int rotDeg = int(std::lround(double(radians) * 57.29577951308232));
    if (rotDeg == 0)
        return orientation;
    if (rotDeg != 90 && rotDeg != -90 && rotDeg != 180 && rotDeg != -180)
        FatalShellAssertion("rotDeg == 0 || rotDeg == 90 || rotDeg == -90 || rotDeg == 180 || rotDeg == -180",
                            "Classes/Quarn/OrientationSupport");
    if (orientation < 1 || orientation > 4)
    {
        std::printf("rotation unhandled: %d\n", rotDeg);
        return orientation;
    }
    static constexpr int32_t kPlus90[4] = {3, 4, 2, 1};
    static constexpr int32_t kMinus90[4] = {4, 3, 1, 2};
    static constexpr int32_t kHalfTurn[4] = {2, 1, 4, 3};
    const int32_t* row = rotDeg == 90 ? kPlus90 : rotDeg == -90 ? kMinus90 : kHalfTurn;
    return row[orientation - 1];
}
