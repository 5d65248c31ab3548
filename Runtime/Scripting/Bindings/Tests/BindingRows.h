// The rows of the binding family tests: a call through a binding's full text, the text of what the managed
// caller got (a result or the exception's class and message) and the text expected.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Tests/BindingTestSupport.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"

namespace BindingTests
{
using Self = ScriptingObjectPtr;
using Text = ScriptingStringPtr;

/// One row: the binding, what the call gives as text, and the text expected.
struct Row
{
    const char* binding;
    std::function<std::string()> call;
    std::string expected;
};

/// The call's text, or "raises <class> \"<message>\"".
inline std::string Outcome(const std::function<std::string()>& call)
{
    std::string result;
    const Raised raised = RaisedBy([&] { result = call(); });
    return raised.className.empty() ? result : "raises " + raised.className + " \"" + raised.message + "\"";
}

inline std::string Str(Text text)
{
    return text == nullptr ? "(null string)" : ScriptingStringToUTF8(text);
}

/// The name of the native object behind a twin; "null" for none.
inline std::string NameOf(ScriptingObjectPtr twin)
{
    ::Object* object = GetCachedPtrFromScriptingWrapper(twin);
    return object != nullptr ? object->GetName() : "null";
}

inline std::string Bool(ScriptingBool value)
{
    return value != 0 ? "true" : "false";
}

/// Runs every row, each under its own trace.
inline void CheckRows(const Row* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        SCOPED_TRACE(rows[i].binding);
        EXPECT_EQ(Outcome(rows[i].call), rows[i].expected);
    }
}

/// Floats as "x y z" with three significant digits (a negative zero shows as 0).
inline std::string Floats(std::initializer_list<float> values)
{
    std::string text;
    for (float value : values)
    {
        char buffer[32];
        std::snprintf(buffer, sizeof(buffer), "%.3g", double(value) + 0.0);
        if (std::string(buffer) == "-0")
            buffer[0] = '0', buffer[1] = '\0';
        text += (text.empty() ? "" : " ") + std::string(buffer);
    }
    return text;
}

/// The outcome of a call that raises the empty null-reference exception.
inline const std::string kNullRaise = "raises System.NullReferenceException \"\"";
} // namespace BindingTests
