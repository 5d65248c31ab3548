// The UI toolkit tests' callbacks.
#include <string>

#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"

namespace UIToolkitScripts
{
namespace
{
std::string TextOf(tollan::Object* value)
{
    return value != nullptr ? tollan::StringToUTF8(static_cast<tollan::String*>(value)) : std::string();
}
} // namespace

int32_t SetCallbacks::ByText(tollan::Object* a, tollan::Object* b)
{
    ++Statics()->calls;
    return TextOf(a).compare(TextOf(b));
}

int32_t SetCallbacks::Contrary(tollan::Object*, tollan::Object*)
{
    return (Statics()->calls++ % 3) - 1;
}

bool SetCallbacks::IsLong(tollan::Object* element)
{
    return TextOf(element).size() > 1;
}

void SetCallbacks::Count(tollan::Object*)
{
    ++Statics()->calls;
}

void ColourListener::OnColour(QuarnEngine::Color colour)
{
    last = colour;
    ++calls;
}
} // namespace UIToolkitScripts
