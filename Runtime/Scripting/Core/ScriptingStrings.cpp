// Managed string conversions over the managed runtime's strings.
#include "Runtime/Scripting/Core/ScriptingStrings.h"

#include "Platform/Tollan/String.h"

// Converts between UTF-8 and managed strings by handing each call on to the runtime's string
// functions, so their treatment of null and malformed text applies unchanged; only the form with a
// length handles null bytes itself.
ScriptingStringPtr CreateScriptingString(const char* text)
{
    return tollan::NewString(text);
}

ScriptingStringPtr CreateScriptingStringWithLength(const char* bytes, size_t length)
{
    if (bytes == nullptr && length != 0)
        return nullptr;
    // Null bytes with length 0 are passed as "", which asks for an empty string and not for null.
    return tollan::NewStringWithLength(bytes != nullptr ? bytes : "", length);
}

std::string ScriptingStringToUTF8(ScriptingStringPtr string)
{
    return tollan::StringToUTF8(string);
}

int32_t GetScriptingStringLength(ScriptingStringPtr string)
{
    return tollan::GetStringLength(string);
}

bool ScriptingStringEqualsUTF8(ScriptingStringPtr string, const char* bytes, size_t length)
{
    return tollan::StringEqualsUTF8(string, bytes, length);
}
