// What a script body includes: the engine API's classes and the script SDK over them (checked references and
// arrays, the runtime's types, boxing, value operators, strings, strong handles, coroutines as functions, typed component lookup).
#pragma once

#include "Platform/Tollan/StrongHandle.h"
#include "ScriptingAPI/Core/GenericWrappers.h"
#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/SDK/ArrayRef.h"
#include "ScriptingAPI/SDK/Exceptions.h"
#include "ScriptingAPI/SDK/Objects.h"
#include "ScriptingAPI/SDK/Ref.h"
#include "ScriptingAPI/SDK/RuntimeTypes.h"
#include "ScriptingAPI/SDK/Strings.h"
#include "ScriptingAPI/SDK/ValueOperators.h"

namespace QuarnEngine
{
/// A managed object kept by C++ code across allocations (in a container, a native record, a static).
using StrongHandle = tollan::StrongHandle;
} // namespace QuarnEngine
