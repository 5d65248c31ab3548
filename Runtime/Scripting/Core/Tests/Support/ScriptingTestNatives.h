// Native functions of the test images that are not members of a generated struct.
#pragma once

struct ManagedEngineObject;

namespace ScriptingTests
{
/// QuarnEngine.Object.op_Equality: a wrapper whose native object is gone compares equal to null.
bool ObjectEquality(ManagedEngineObject* left, ManagedEngineObject* right);
} // namespace ScriptingTests
