// Prefix and suffix tests, concatenation, joining, trimming and splitting of C strings.
// A null text is treated as empty throughout.
#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"

/// True when `text` starts with `prefix` (an empty prefix always matches).
bool BeginsWith(const char* text, const char* prefix);
/// True when the first `textLength` bytes of `text` end with the `suffixLength` bytes of `suffix`.
bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength);
/// EndsWith with ASCII "A" to "Z" folded to lower case, as StrICmp compares.
bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength);

/// a followed by b, as a new string.
LabelledString ConcatenateStrings(const char* a, const char* b);
LabelledString ConcatenateStrings(const LabelledString& a, const char* b);

/// a, then `separator` only when both a and b are non-empty, then b.
TempString JoinWithSeparator(const char* a, const char* separator, const char* b);

/// `text` without its leading and trailing characters from the set `characters`; empty when all are.
LabelledString Trim(const char* text, const char* characters);

/// Appends the non-empty pieces of `text` between `separator` characters to `pieces`. With a maximum of
/// n >= 2 the rest of the text after the separator that ends piece n - 1 is the last piece; a maximum
/// of 1 yields the whole text (when non-empty); 0 or less means no maximum.
void Split(const char* text, char separator, std::vector<LabelledString>& pieces, int maxPieces = 0);
