// HashString: the 32-bit hash of C strings (FNV-1a over sign-extended characters, then an avalanche).
#pragma once

#include <cstdint>

/// FNV-1a over the characters, each sign-extended to 32 bits before the xor, followed by the avalanche
/// h += h << 13; h ^= h >> 7; h += h << 3; h ^= h >> 17; h += h << 5. Null hashes like "".
uint32_t HashString(const char* text);
