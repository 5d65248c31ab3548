// RectTransformUtility: the screen-point test of a rect transform and the pixel snapping that pixel-perfect
// canvases use, in canvas space at the top-level canvas's scale factor.
#pragma once

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"

class Camera;

namespace Quarn
{
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

namespace RectTransformUtility
{
/// Whether the screen point falls on the rect: through the camera's ray against the rect's two triangles,
/// or, without a camera, in the world x-y plane (a point on an edge is inside). False without a rect.
bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& point, const Camera* camera);
/// The point (in the element's space) moved so that it lands on a pixel of the canvas; unchanged without an
/// element or canvas, on a world canvas, at scale factor 0 or when the canvas has no rect transform.
Vector2f PixelAdjustPoint(const Vector2f& point, const Transform* element, const Canvas* canvas);
/// The rect with its edges on pixels of the canvas; the zero rect without a rect transform, the rect itself
/// where the point form answers the point unchanged.
Rectf PixelAdjustRect(RectTransform* rect, const Canvas* canvas);
} // namespace RectTransformUtility
} // namespace UI
} // namespace Quarn
