// Digests: message digests of byte ranges, as lower-case hexadecimal text.
#pragma once

#include <cstddef>
#include <string>

/// The SHA-1 digest of `length` bytes as 40 lower-case hexadecimal characters ("%02x" per byte).
std::string ComputeSHA1Hex(const void* bytes, size_t length);
