// Raising the base library's exceptions from script bodies, as `throw new System.X(message)` does.
#pragma once

#include "Platform/Tollan/Exception.h"

namespace QuarnEngine
{
/// Raises a new System.<name> (a class of the core library deriving from System.Exception) with the
/// message into the managed caller.
[[noreturn]] inline void RaiseSystemException(const char* name, const char* message)
{
    tollan::RaiseException(tollan::CreateCoreException(name, message));
}

/// Raises System.IndexOutOfRangeException with the runtime's message, as an array access past its end does.
using tollan::RaiseIndexOutOfRange;
} // namespace QuarnEngine
