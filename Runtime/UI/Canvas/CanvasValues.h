// The value checks the canvas components share: clamping to 0..1, the loaded-alpha mend, the canvas
// render modes.
#pragma once

#include <cmath>
#include <cstdint>

namespace Quarn::UI
{
/// `CanvasRenderMode`: over the screen, in front of a camera, or an object of the scene.
enum CanvasRenderMode : int32_t
{
    kOverlayMode = 0,
    kCameraMode = 1,
    kWorldMode = 2,
};

/// `value` kept in 0..1 (NaN stays NaN; callers check finiteness first).
inline float ClampUnit(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

/// A loaded alpha: a non-finite value becomes 1 with a logged error naming `owner`; others are clamped.
float LoadedAlpha(float value, const char* owner);
} // namespace Quarn::UI
