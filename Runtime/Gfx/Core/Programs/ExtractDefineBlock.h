// Cutting the "#ifdef NAME" ... "#endif" blocks of a combined program source, and array parameter names.
#pragma once

#include <string>

/// The text of every "#ifdef <name>" block (the name followed by whitespace), nested blocks kept; the rest of
/// the source goes to `remainder` (the whole source when nothing matched). An unterminated block ends the
/// search. Linear in the source's length.
std::string ExtractDefineBlock(const std::string& name, const std::string& source, std::string* remainder);

/// True when the name has at least 4 characters and ends in "[0]" (then `endsWithIndex` is true), or when
/// `arraySize` is above 1.
bool IsArrayParameterName(const char* name, unsigned length, int arraySize, bool* endsWithIndex);
