// A component of an engine API class added to a game object through the managed API, for the fuzz inputs
// that build UI hierarchies.
#pragma once

#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/SDK/Script.h"

/// A component of the managed class T added to `owner`; null when refused.
template <class T>
T* AddManagedComponent(QuarnEngine::GameObject* owner)
{
    tollan::Object* type = tollan::GetTypeObject(tollan::GetClassType(T::ManagedClass()));
    return static_cast<T*>(static_cast<void*>(owner->AddComponent(type).Get()));
}
