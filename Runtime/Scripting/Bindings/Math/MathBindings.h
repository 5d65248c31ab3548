// The bindings of the managed value types: Quaternion's axis-angle, look rotation, interpolation, inverse and
// Euler conversions, and Matrix4x4.TRS, over the engine's math library. Values cross by reference.
#pragma once

/// Registers every binding of the family.
void RegisterMathBindings();
