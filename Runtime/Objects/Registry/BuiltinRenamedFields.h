// The renames of stored fields that need the class registry: a rename entered under every class of a
// hierarchy, and the engine's own table of renamed fields of its classes.
#pragma once

/// Registers a rename under the registered name of every non-abstract class derived from `className`
/// (itself included when it is not abstract). An unknown class registers nothing.
void RegisterRenamedFieldForDerivedClasses(const char* className, const char* formerName, const char* currentName);
/// Registers the engine's own renames of fields of its classes.
void RegisterBuiltinRenamedFields();
