// The exceptions managed logic of the API raises itself, with the runtime's own texts.
#pragma once

namespace QuarnEngine
{
/// System.NullReferenceException with the runtime's default message: a member called on a null reference.
[[noreturn]] void RaiseRuntimeNullReference();
/// System.InvalidCastException naming both classes: a checked cast that failed.
[[noreturn]] void RaiseInvalidCast(const char* fromClass, const char* toClass);
} // namespace QuarnEngine
