// Class and method lookup by name, and the rules that choose a method among a class's methods.
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"

#include <cstring>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Method.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/ScriptingClassSource.h"

namespace
{
const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

/// Whether a method passes the filter bits.
bool PassesFilter(ScriptingMethodPtr method, uint32_t flags)
{
    const bool instance = tollan::IsMethodInstance(method);
    if ((flags & kScriptingMethodStaticOnly) != 0 && instance)
        return false;
    if ((flags & kScriptingMethodInstanceOnly) != 0 && !instance)
        return false;
    if ((flags & kScriptingMethodNoParameters) != 0 && tollan::GetMethodParamCount(method) != 0)
        return false;
    return true;
}

/// The first matching method of the class's own methods.
ScriptingMethodPtr FindOwnMethod(ScriptingClassPtr klass, const char* name, int32_t parameterCount, uint32_t flags)
{
    for (ScriptingMethodPtr method : tollan::GetClassMethods(klass))
    {
        if (std::strcmp(tollan::GetMethodName(method), name) != 0)
            continue;
        if (parameterCount != -1 && tollan::GetMethodParamCount(method) != parameterCount)
            continue;
        if (tollan::IsMethodGenericDefinition(method) || !PassesFilter(method, flags))
            continue;
        return method;
    }
    return nullptr;
}
} // namespace

ScriptingClassPtr FindScriptingClass(const char* assembly, const char* nameSpace, const char* name)
{
    return FindClassFromScriptingSource(nameSpace, name);
}

ScriptingClassPtr FindScriptingClassOrLog(const char* assembly, const char* nameSpace, const char* name)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, nameSpace, name);
    if (klass == nullptr)
        ErrorString(FormatString("Unable to find type [%s]%s.%s", OrEmpty(assembly), OrEmpty(nameSpace), OrEmpty(name)));
    return klass;
}

ScriptingMethodPtr FindScriptingMethod(const char* assembly, const char* nameSpace, const char* className,
                                       const char* methodName)
{
    ScriptingClassPtr klass = FindScriptingClass(assembly, nameSpace, className);
    if (klass == nullptr)
        return nullptr;
    return FindScriptingMethodByName(klass, methodName, -1);
}

ScriptingMethodPtr FindScriptingMethodOrLog(const char* assembly, const char* nameSpace, const char* className,
                                            const char* methodName)
{
    ScriptingMethodPtr method = FindScriptingMethod(assembly, nameSpace, className, methodName);
    if (method == nullptr)
        ErrorString(FormatString("Unable to find method %s in [%s]%s.%s", OrEmpty(methodName), OrEmpty(assembly),
                                 OrEmpty(nameSpace), OrEmpty(className)));
    return method;
}

ScriptingMethodPtr FindScriptingMethodByName(ScriptingClassPtr klass, const char* name, int32_t parameterCount)
{
    return FindScriptingMethodWithFlags(klass, name, parameterCount, kScriptingMethodAny);
}

ScriptingMethodPtr FindScriptingMethodWithFlags(ScriptingClassPtr klass, const char* name, int32_t parameterCount,
                                                uint32_t flags)
{
    if (name == nullptr)
        return nullptr;
    for (ScriptingClassPtr current = klass; current != nullptr; current = tollan::GetClassParent(current))
    {
        if (ScriptingMethodPtr method = FindOwnMethod(current, name, parameterCount, flags))
            return method;
        if ((flags & kScriptingMethodThisClassOnly) != 0)
            break;
    }
    return nullptr;
}

ScriptingMethodPtr FindScriptingMethodInHierarchy(ScriptingClassPtr klass, const char* name, uint32_t flags)
{
    if (klass == nullptr)
        return nullptr;
    return FindScriptingMethodWithFlags(klass, name, -1, flags);
}

ScriptingMethodPtr FindScriptingMethodBelow(const char* name, ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    for (ScriptingClassPtr current = klass; current != nullptr;)
    {
        if (ScriptingMethodPtr method = FindScriptingMethodWithFlags(current, name, -1, kScriptingMethodThisClassOnly))
            return method;
        current = tollan::GetClassParent(current);
        if (current == stopClass)
            break;
    }
    return nullptr;
}

ScriptingClassPtr SkipScriptingGenericDefinitions(ScriptingClassPtr klass, ScriptingClassPtr stopClass)
{
    while (klass != nullptr && klass != stopClass && tollan::IsClassGenericDefinition(klass))
        klass = tollan::GetClassParent(klass);
    return klass;
}

ScriptingClassPtr FindScriptingEngineClass(const char* name)
{
    static const char* const kNamespaces[] = {"QuarnEngine", "QuarnEngine.Audio", "QuarnEngine.Experimental.Director"};
    for (const char* nameSpace : kNamespaces)
        if (ScriptingClassPtr klass = FindScriptingClass("QuarnEngine.dll", nameSpace, name))
            return klass;
    return nullptr;
}
