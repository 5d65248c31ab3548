// The pieces of the UI toolkit's debug texts.
#include "ScriptingAPI/UI/Events/DebugText.h"

#include <cstdio>

#include "Platform/Tollan/Dispatch.h"
#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Objects.h"

namespace QuarnEngine::UIDebugText
{
std::string Describe(tollan::Object* object)
{
    if (object == nullptr)
        return "Null";
    // Exists applies to engine objects only, so the type is checked before the cast. A destroyed
    // engine object still has a non-null reference, yet reads as "Null" here; other objects go
    // straight to their own ToString.
    if (tollan::IsInstanceOf(object, Object::ManagedClass()) && !Exists(static_cast<Object*>(static_cast<void*>(object))))
        return "Null";
    return tollan::StringToUTF8(tollan::CallVirtual<tollan::String*>(object, Object::Slots::ToString));
}

std::string Number(float value)
{
    char text[32];
    // %g keeps six significant digits and drops trailing zeros: 2.5 gives "2.5", 3 gives "3" and
    // 1234567 gives "1.23457e+06". The longest such text fits well within 32 characters.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

std::string Vector(Vector2 value) { return "(" + Number(value.x) + ", " + Number(value.y) + ")"; }
std::string Vector(Vector3 value) { return "(" + Number(value.x) + ", " + Number(value.y) + ", " + Number(value.z) + ")"; }
} // namespace QuarnEngine::UIDebugText
