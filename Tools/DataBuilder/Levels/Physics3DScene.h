// The 3D physics' test scene (scene "Physics3D"): a perspective main camera looking along +z at four unit
// cubes drawn by mesh renderers in flat colours, each with a Rigidbody and no collider: a plain falling one
// carrying a child cube to its right, an interpolating and an extrapolating falling one, and a kinematic one
// that stays where it is.
#pragma once

#include "Runtime/Core/Math/ColorRGBA32.h"

class LevelBuilder;
class LevelSprites;

namespace Physics3DScene
{
inline constexpr const char kSceneName[] = "Physics3D";
/// The camera: at the origin 12 before the cubes' plane, looking along +z with this vertical field of view.
inline constexpr float kCameraDistance = 12.0f;
inline constexpr float kCameraFieldOfView = 60.0f;
/// Where the cubes start: all at this height, at these x.
inline constexpr float kStartY = 4.0f;
inline constexpr float kPlainX = -4.5f, kChildOffsetX = 1.5f, kInterpolatingX = -0.5f, kExtrapolatingX = 1.5f,
                       kKinematicX = 4.5f;
inline constexpr float kKinematicY = -2.0f;
inline constexpr ColorRGBA32 kSky{41, 36, 56, 255};
inline constexpr ColorRGBA32 kPlainColour{230, 60, 50, 255}, kChildColour{240, 200, 40, 255},
                             kInterpolatingColour{60, 200, 90, 255}, kExtrapolatingColour{60, 120, 230, 255},
                             kKinematicColour{220, 220, 220, 255};
} // namespace Physics3DScene

/// Builds the scene into `level`, its meshes and material kept by `sprites` for the shared assets. False
/// (logged) when something could not be made.
bool BuildPhysics3DScene(LevelBuilder& level, LevelSprites& sprites);
