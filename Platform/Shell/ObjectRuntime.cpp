/*
 * Resolves selectors by walking from a class up its bases, where the nearest match wins. Changes
 * touch only the table of the class they are made on, though classes derived from it see them
 * unless they have their own entry.
 */
#include "Platform/Shell/ObjectRuntime.h"

#include <cstdio>
#include <cstdlib>

const ShellMethod* ShellClass::FindInstanceMethod(const std::string& selector) const
{
    for (const ShellClass* c = this; c != nullptr; c = c->m_Base)
    {
        const auto found = c->m_Methods.find(selector);
        if (found != c->m_Methods.end())
            return &found->second;
    }
    return nullptr;
}

bool ShellClass::AddMethod(const std::string& selector, ShellImplementation implementation, const std::string& types)
{
    return m_Methods.emplace(selector, ShellMethod{implementation, types}).second;
}

void ShellClass::ReplaceMethod(const std::string& selector, ShellImplementation implementation, const std::string& types)
{
    m_Methods[selector] = ShellMethod{implementation, types};
}

// A class counts as a subclass of itself.
bool ShellClass::IsSubclassOf(const ShellClass* other) const
{
    for (const ShellClass* c = this; c != nullptr; c = c->m_Base)
        if (c == other)
            return true;
    return false;
}

void ObjCSetKnownInstanceMethod(ShellClass* shellClass, const std::string& selector, ShellImplementation implementation)
{
    const ShellMethod* method = shellClass != nullptr ? shellClass->FindInstanceMethod(selector) : nullptr;
    if (method == nullptr)
    {
        std::fprintf(stderr, "Assertion failed: (m), function ObjCSetKnownInstanceMethod, file Classes/Quarn/ObjCRuntime\n");
        std::abort();
    }
    // The found method may be the very entry replaced below, so its encoding is copied out first.
    const std::string types = method->types;
    // Adding fails only when the class has its own entry; an inherited method is thus shadowed and
    // the base stays unchanged.
    if (!shellClass->AddMethod(selector, implementation, types))
        shellClass->ReplaceMethod(selector, implementation, types);
}
