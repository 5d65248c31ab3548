// SpriteCheckScene: the first scene of the sprite check's bundle instead of the level: the main camera
// (orthographic, size 1.5, tagged as the main camera, at kCameraPosition, clearing to kClearColour) and two
// one-unit tiles of the atlas a quarter unit left and right of the camera's x, the crate tile "Front Sprite"
// drawn over the ground tile "Back Sprite" (sorting orders 1 and 0 in the default layer); and a world-space
// "Line" of three points, a unit below the camera's y from 1.2 units left of its x to 1.2 right, 0.2 wide, in
// kLineColour. The objects are made by the camera and
// sprite sets' CheckCamera and CheckPair constructors defined here.
#pragma once

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace SpriteCheckScene
{
inline constexpr ColorRGBA kClearColour{0.08f, 0.08f, 0.16f, 1.0f};
inline constexpr float kOrthographicSize = 1.5f;
inline constexpr Vector3f kCameraPosition{0.5f, 0.25f, -10.0f};
inline constexpr ColorRGBA32 kLineColour{40, 120, 250, 255};
} // namespace SpriteCheckScene
