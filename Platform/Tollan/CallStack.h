// The per-thread stack of managed methods running through the runtime's invoke, for stack traces.
#pragma once

#include <cstdint>
#include <string>

namespace tollan
{
class Method;

/// How many invoked methods are running on the calling thread.
int32_t GetCallDepth();
/// Copies up to `capacity` of the calling thread's running methods, innermost first; gives how many were
/// copied. Only the outermost 256 levels are recorded.
int32_t GetCallStack(const Method** frames, int32_t capacity);
/// One line per running method, innermost first: "Namespace.Class:Method (ParamType,ParamType)".
std::string FormatCallStack();
/// The same line for one method.
std::string FormatMethod(const Method* method);
} // namespace tollan
