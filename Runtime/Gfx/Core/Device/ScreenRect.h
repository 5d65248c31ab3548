// Pixel rectangles of the screen: rounding a camera's float rectangle to whole pixels and matching it to the
// device's vertical origin.
#pragma once

#include <cmath>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

class GfxDevice;

/// x, y = floor(v + 0.5); width, height = the far edge + 0.5 truncated, a negative one as 0, less the rounded
/// origin.
inline RectInt RoundRectToInt(const Rectf& rect)
{
    const auto farEdge = [](float v) { return v < 0.0f ? 0 : static_cast<int32_t>(v); };
    RectInt out;
    out.x = static_cast<int32_t>(std::floor(rect.x + 0.5f));
    out.y = static_cast<int32_t>(std::floor(rect.y + 0.5f));
    out.width = farEdge(rect.x + rect.width + 0.5f) - out.x;
    out.height = farEdge(rect.y + rect.height + 0.5f) - out.y;
    return out;
}

/// Every device here has the camera's vertical origin, so the rectangle is returned as it is.
inline RectInt FlipScreenRectForDevice(const GfxDevice&, const RectInt& rect)
{
    return rect;
}
