// The pieces of the UI toolkit's debug texts: an object's name (or "Null"), numbers and vectors.
#pragma once

#include <string>

#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine::UIDebugText
{
/// The object's text form, or "Null" for null and destroyed engine objects.
std::string Describe(tollan::Object* object);
std::string Number(float value);
std::string Vector(Vector2 value);
std::string Vector(Vector3 value);
} // namespace QuarnEngine::UIDebugText
