// Small helpers the 2D physics files share: the transform of a component's game object and the finiteness of
// a 2D vector.
#pragma once

#include <cmath>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

/// The transform of the game object, null without one.
inline Quarn::Transform* TransformOf(const Quarn::GameObject* gameObject)
{
    return gameObject != nullptr ? static_cast<Quarn::Transform*>(gameObject->FindTransform()) : nullptr;
}

/// The transform of the component's game object, null without one.
inline Quarn::Transform* TransformOf(const Quarn::Component& component)
{
    return TransformOf(component.GetGameObjectPtr());
}

inline bool Finite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
