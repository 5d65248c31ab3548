// The transform of a game object or of a component's game object: the one lookup every subsystem shares.
#pragma once

#include "Runtime/Objects/Scene/Component.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace Quarn
{
/// The transform of the game object, null without one (or without a game object).
inline Transform* TransformOf(const GameObject* gameObject)
{
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->FindTransform()) : nullptr;
}

/// The transform of the component's game object, null without one.
inline Transform* TransformOf(const Component& component)
{
    return TransformOf(component.GetGameObjectPtr());
}
} // namespace Quarn
