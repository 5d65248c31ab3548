// MonoScript: construction, names, compile status and class registration.
#include "Runtime/Scripting/MonoScript.h"

// Both arguments go straight to TextAsset. The script's own fields keep their header defaults, so
// a new script has empty names and no class.
MonoScript::MonoScript(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode)
{
}

MonoScript::~MonoScript() = default;

int32_t MonoScript::GetCompileStatus() const
{
    return m_Class != nullptr ? 0 : -1;
}

std::string MonoScript::GetScriptFullClassName() const
{
    // "Tests" and "Outer" give "Tests.Outer"; an empty namespace gives just "Outer", without a
    // leading dot.
    if (m_Namespace.empty())
        return m_ClassName;
    return m_Namespace + "." + m_ClassName;
}

void MonoScript::SetClassName(const char* className, const char* nameSpace)
{
    // A std::string must not be assigned a null pointer, so null becomes the empty string.
    m_ClassName = className != nullptr ? className : "";
    m_Namespace = nameSpace != nullptr ? nameSpace : "";
}

QUARN_REGISTER_CLASS(MonoScript, MonoScript, nullptr, nullptr, nullptr)
