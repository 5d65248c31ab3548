// Orientation arithmetic of the shell, in the interface-orientation numbers (1 portrait, 2 portrait upside
// down, 3 landscape right, 4 landscape left; mask bit 1 << orientation): the rotation of each orientation,
// the rotation between two, the orientation a rotation leads to, and a view turned to an orientation.
#pragma once

#include <cstdint>

#include "Platform/Shell/AffineTransform.h"

class ShellView;
class ShellViewController;

/// 1 identity, 2 a half turn, 3 a quarter turn (+pi/2), 4 a quarter turn back (-pi/2); others identity.
AffineTransform TransformForOrientation(int32_t orientation);
/// The inverse of `from`'s transform followed by `to`'s.
AffineTransform TransformBetweenOrientations(int32_t from, int32_t to);
/// The orientation reached from `orientation` by the transform's rotation (0, +-90 or +-180 degrees). Any
/// other rotation is a programming error that ends the process; an orientation outside 1..4 with a rotation
/// prints "rotation unhandled: %d" and is returned unchanged.
int32_t OrientationAfterTransform(int32_t orientation, const AffineTransform& transform);
/// Turns the view to `orientation`: its transform becomes the rotation to it (from the controller's
/// interface orientation on 8.0 and later, from portrait before) and its bounds take the size the change of
/// rotation gives the old bounds, at the origin. Nothing happens to a missing view.
void OrientView(const ShellViewController* controller, ShellView* view, int32_t orientation);
void OrientView(const ShellViewController* controller, ShellView* view, int32_t orientation, bool osAtLeast80);
/// Values above 4 count as portrait.
inline int32_t SanitizeOrientation(int32_t orientation)
{
    return orientation > 4 ? 1 : orientation;
}
inline int32_t OrientationMask(int32_t orientation)
{
    return 1 << orientation;
}
