// Byte-wise string comparison helpers.
#pragma once

/// Difference of the first differing bytes (as unsigned), 0 when equal.
int StrCmp(const char* a, const char* b);
/// StrCmp after folding ASCII "A" to "Z" to lower case; other bytes compare unchanged.
int StrICmp(const char* a, const char* b);
