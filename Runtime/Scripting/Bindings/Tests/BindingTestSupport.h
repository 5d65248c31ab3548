// Helpers of the binding tests: a binding reached by its full text with the parameter list, as the managed
// wrappers reach it, and what a call raised towards the script.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/Exception.h"
#include "Runtime/Scripting/Core/InternalCalls.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace BindingTests
{
/// The registered function of the full text, typed as `Function`; null (and a test failure) when missing.
template <class Function>
Function* Binding(const char* fullText)
{
    InternalCallFunction found = FindInternalCall(fullText);
    EXPECT_NE(found, nullptr) << fullText;
    return reinterpret_cast<Function*>(const_cast<void*>(found));
}

/// What a call raised: "Namespace.Class" and the message; an empty class when it returned normally.
struct Raised
{
    std::string className;
    std::string message;

    bool operator==(const Raised&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Raised& raised)
{
    return out << (raised.className.empty() ? "(nothing)" : raised.className) << " \"" << raised.message << "\"";
}

/// Runs the call as the managed caller would and reports what reached it.
template <class Call>
Raised RaisedBy(Call&& call)
{
    try
    {
        call();
    }
    catch (const tollan::ManagedException& exception)
    {
        ScriptingClassPtr klass = GetScriptingObjectClass(exception.GetObject());
        return {std::string(GetScriptingClassNamespace(klass)) + "." + GetScriptingClassName(klass),
                ScriptingStringToUTF8(tollan::GetExceptionMessage(exception.GetObject()))};
    }
    return {};
}

/// The empty-message null-reference exception a destroyed or missing receiver raises.
inline const Raised kNullReceiver{"System.NullReferenceException", ""};
} // namespace BindingTests
