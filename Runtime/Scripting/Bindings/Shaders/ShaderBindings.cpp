/*
 * Turns a managed property name into its shader property number, for scripts through
 * Shader::PropertyToID and for native callers such as the material bindings.
 */
#include "Runtime/Scripting/Bindings/Shaders/ShaderBindings.h"

#include <string>

#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

int32_t PropertyNameToID(ScriptingStringPtr name)
{
    if (name == nullptr)
        return -1;
    const std::string text = ScriptingStringToUTF8(name);
    FastPropertyName property;
    property.Init(text.c_str());
    return property.index;
}

void RegisterShaderBindings()
{
    RegisterBinding("QuarnEngine.Shader::PropertyToID", &PropertyNameToID);
}
