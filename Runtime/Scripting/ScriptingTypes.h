// Handles of the managed runtime as engine code passes them around: a managed class and a managed method.
// Null means none; only the scripting layer looks inside them.
#pragma once

namespace tollan
{
class Class;
class Method;
} // namespace tollan

using ScriptingClassPtr = tollan::Class*;
using ScriptingMethodPtr = tollan::Method*;
