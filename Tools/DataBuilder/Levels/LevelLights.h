// LevelLights: the lights a game level places: a directional light turned to shine along a direction and a
// point light at a spot of its own or of a parent, as components on named game objects.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3f.h"

class Light;
class LevelBuilder;
class Object;

/// A directional light of that colour and intensity on a new root object, turned so that its light travels
/// along `direction`; null (logged) when refused.
Light* AddLevelDirectionalLight(LevelBuilder& level, const char* name, const ColorRGBA& colour, float intensity,
                                const Vector3f& direction);
/// A point light of that colour, intensity, range and render mode on a new object at local `position` below
/// `parent` (a root when null); null (logged) when refused.
Light* AddLevelPointLight(LevelBuilder& level, const char* name, Object* parent, const Vector3f& position,
                          const ColorRGBA& colour, float intensity, float range, int32_t renderMode);
