/*
 * Both light builders make a named object first and then share AddLight for the component and its
 * common settings. Each returns the light itself, or null as soon as a step fails.
 */
#include "Tools/DataBuilder/Levels/LevelLights.h"

#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"

namespace
{
Light* AddLight(LevelBuilder& level, Object* gameObject, int32_t type, const ColorRGBA& colour, float intensity)
{
    auto* light = static_cast<Light*>(level.AddComponent(gameObject, Light::kClassID));
    if (light == nullptr)
        return nullptr;
    light->SetType(type);
    light->SetColor(colour);
    light->SetIntensity(intensity);
    return light;
}
} // namespace

Light* AddLevelDirectionalLight(LevelBuilder& level, const char* name, const ColorRGBA& colour, float intensity,
                                const Vector3f& direction)
{
    Object* sun = level.MakeObject(name, 0.0f, 0.0f);
    Quaternionf rotation;
    // The null test comes first so that LookRotation runs only for an existing object, and
    // `rotation` is used only after it reports success. The up vector (0, 1, 0) settles the roll
    // about the light's direction.
    if (sun == nullptr || !LookRotation(direction, Vector3f{0.0f, 1.0f, 0.0f}, rotation))
    {
        ErrorString(std::string("Data builder: cannot place the directional light ") + name);
        return nullptr;
    }
    LevelBuilder::TransformOf(sun)->SetLocalRotation(rotation);
    return AddLight(level, sun, kLightDirectional, colour, intensity);
}

Light* AddLevelPointLight(LevelBuilder& level, const char* name, Object* parent, const Vector3f& position,
                          const ColorRGBA& colour, float intensity, float range, int32_t renderMode)
{
    Object* lamp = level.MakeObject(name, position.x, position.y, parent, 0, position.z);
    // A missing lamp skips AddLight, so one null check covers both a refused object and a refused
    // component before the range and render mode are set.
    Light* light = lamp != nullptr ? AddLight(level, lamp, kLightPoint, colour, intensity) : nullptr;
    if (light == nullptr)
        return nullptr;
    light->SetRange(range);
    light->SetRenderMode(renderMode);
    return light;
}
