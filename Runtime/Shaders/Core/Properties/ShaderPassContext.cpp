// Pass contexts and the global one, a runtime static created at start-up before the order-0 statics.
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
ShaderPassContext* g_Global = nullptr;

void CreateGlobal(void*)
{
    if (g_Global == nullptr)
        g_Global = QUARN_NEW(ShaderPassContext, kMemShader)(kMemShader);
}

void DestroyGlobal(void*)
{
    if (g_Global != nullptr)
        QuarnDelete(g_Global, kMemShader);
    g_Global = nullptr;
}

[[maybe_unused]] const bool g_PassContextRegistered = [] {
    RegisterRuntimeStatic(&CreateGlobal, &DestroyGlobal, -1, nullptr);
    return true;
}();
} // namespace

void ShaderPassContext::CopyFrom(const ShaderPassContext& other)
{
    word = other.word;
    keywords = other.keywords;
    properties.CopyFrom(other.properties);
}

ShaderPassContext* GetGlobalPassContext()
{
    return g_Global;
}
