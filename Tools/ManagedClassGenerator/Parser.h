// Reads a declaration file: a small C#-like subset (namespace blocks; class, struct, interface, enum and
// delegate declarations with parents, attributes, fields, methods, constructors and static constructors;
// `= name` binds a method to another C++ function) plus the directives image, cpp namespace, include,
// import and instantiate.
#pragma once

#include <string>

#include "Tools/ManagedClassGenerator/Declarations.h"

namespace mcg
{
/// Parses the text; false with a message "path:line: ..." in `error` on the first fault.
bool ParseDeclarations(const std::string& path, const std::string& text, DeclarationFile& file, std::string& error);
} // namespace mcg
