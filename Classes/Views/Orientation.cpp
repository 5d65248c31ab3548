/*
 * Does rotation arithmetic on affine transforms and applies it to views. TransformForOrientation
 * is the base from which the rotation between two orientations is composed.
 * OrientationAfterTransform goes the other way: it reads the angle back from a matrix and steps
 * the orientation number by it. OrientView combines the new transform with the inverse of the
 * view's old one to find how the bounds change.
 */
#include "Classes/Views/Orientation.h"

#include <cmath>
#include <cstdio>

#include "Classes/Support/ShellAssertions.h"
#include "Platform/Shell/ShellSwitches.h"
#include "Platform/Shell/ShellView.h"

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
    return RotationTransform(angle);
}

AffineTransform TransformBetweenOrientations(int32_t from, int32_t to)
{
    // From 3 to 4, undoing +90 degrees and then turning -90 gives a half turn; equal orientations
    // give the identity.
    return ConcatTransforms(InvertTransform(TransformForOrientation(from)), TransformForOrientation(to));
}

int32_t OrientationAfterTransform(int32_t orientation, const AffineTransform& transform)
{
    // Rounding to whole degrees absorbs the small errors of sine and cosine, so a quarter turn
    // compares equal to 90.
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
    // Rows are indexed by orientation - 1. Orientation 3 turned by +90 reads kPlus90[2], which is
    // 2: 90 + 90 is the half turn of orientation 2.
    const int32_t* row = rotDeg == 90 ? kPlus90 : rotDeg == -90 ? kMinus90 : kHalfTurn;
    return row[orientation - 1];
}

void OrientView(const ShellViewController* controller, ShellView* view, int32_t orientation)
{
    OrientView(controller, view, orientation, QuarnGetOSVersionSwitches().atLeast80);
}

void OrientView(const ShellViewController* controller, ShellView* view, int32_t orientation, bool osAtLeast80)
{
    // Without a view the relative transform is all zero and nothing is left to turn.
    if (view == nullptr)
        return;
    const AffineTransform transform =
        osAtLeast80 ? TransformBetweenOrientations(controller != nullptr ? controller->InterfaceOrientation() : 0, orientation)
                    : TransformForOrientation(orientation);
    // The old transform and bounds must be read before the setters below replace them. For a
    // quarter turn a and d are about 0 and b and c are 1 and -1, so 320 x 480 becomes 480 x 320;
    // fabs drops the sign.
    const AffineTransform relative = ConcatTransforms(InvertTransform(view->GetTransform()), transform);
    const double width = view->GetBoundsWidth();
    const double height = view->GetBoundsHeight();
    view->SetTransform(transform);
    view->SetBounds(ShellRect{0.0f, 0.0f, float(std::fabs(width * relative.a + height * relative.c)),
                              float(std::fabs(width * relative.b + height * relative.d))});
}
