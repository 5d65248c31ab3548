// Random 128-bit identifiers written as 32 lowercase hexadecimal digits.
#pragma once

#include <cstdint>
#include <string>

/// The 16 bytes as four little-endian 32-bit words, each written most significant digit first.
std::string FormatUniqueIdentifier(const uint8_t (&bytes)[16]);
/// A fresh random (version 4) identifier from the system's random source, formatted as above.
std::string MakeUniqueIdentifierString();
