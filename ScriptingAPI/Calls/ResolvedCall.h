// The internal call behind a managed wrapper, found once by its full managed text and then called straight;
// a name nothing registered raises System.MissingMethodException into the script.
#pragma once

#include "Platform/Tollan/InternalCalls.h"

namespace QuarnEngine
{
/// Raises the missing-method exception for an internal call that is not registered.
[[noreturn]] void RaiseMissingInternalCall(const char* name);

/// The function registered under `name` as F, looked up on the first call of each wrapper (the caller keeps
/// it in a function-local static).
template <class F>
F FindResolvedCall(const char* name)
{
    return reinterpret_cast<F>(const_cast<void*>(tollan::FindInternalCall(name)));
}

/// The function, or the missing-method exception.
template <class F>
F RequireResolvedCall(F function, const char* name)
{
    if (function == nullptr)
        RaiseMissingInternalCall(name);
    return function;
}
} // namespace QuarnEngine

/// In a wrapper: `QUARN_RESOLVED_CALL(call, void (*)(float*), "QuarnEngine.X::Y(System.Single&)");` then
/// `call(&value);`.
#define QUARN_RESOLVED_CALL(variable, type, name)                                                             \
    static const auto variable##_found = ::QuarnEngine::FindResolvedCall<type>(name);                         \
    const auto variable = ::QuarnEngine::RequireResolvedCall<type>(variable##_found, name)
