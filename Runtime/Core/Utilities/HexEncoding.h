// Bytes to and from hexadecimal text, two digits per byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

/// Writes two lowercase hexadecimal digits per byte to `out`, which must hold 2 * count characters
/// (no terminator is written). Null bytes or output with a non-zero count are refused with a logged error.
void EncodeHex(const uint8_t* bytes, size_t count, char* out);
/// EncodeHex as a string.
LabelledString EncodeHexString(const uint8_t* bytes, size_t count);

/// Reads two digits per byte into `out`: "0"-"9", "A"-"Z" (letter - 55) and "a"-"z" (letter - 87), other
/// characters 0; digit values are not checked against 16. The text must hold 2 * byteCount characters:
/// a shorter text is refused with a logged error (false) and only the bytes before its end are written.
bool DecodeHex(const char* text, size_t byteCount, uint8_t* out);
