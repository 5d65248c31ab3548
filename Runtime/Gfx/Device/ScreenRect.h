// Pixel rectangles of the screen: rounding a camera's float rectangle to whole pixels and matching it to the
// device's vertical origin.
#pragma once

#include <cmath>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Gfx/Device/GfxDeviceTypes.h"

class GfxDevice;

/// x, y = floor(v + 0.5); width, height = trunc(far edge + 0.5) - the rounded origin.
inline RectInt RoundRectToInt(const Rectf& rect)
{
    RectInt out;
    out.x = static_cast<int32_t>(std::floor(rect.x + 0.5f));
    out.y = static_cast<int32_t>(std::floor(rect.y + 0.5f));
    out.width = static_cast<int32_t>(rect.x + rect.width + 0.5f) - out.x;
    out.height = static_cast<int32_t>(rect.y + rect.height + 0.5f) - out.y;
    return out;
}

/// Every device here has the camera's vertical origin, so the rectangle is returned as it is.
inline RectInt FlipScreenRectForDevice(const GfxDevice&, const RectInt& rect)
{
    return rect;
}
