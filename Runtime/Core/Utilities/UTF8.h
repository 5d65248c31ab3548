// UTF-8 to UTF-16 text conversion.
#pragma once

#include <cstddef>
#include <cstdint>

/// One UTF-16 code unit.
using UTF16Char = uint16_t;

/// Converts `byteLength` bytes of UTF-8 into UTF-16 code units at `destination`, which must hold at least
/// `byteLength` units (the conversion never writes more). Overlong forms, surrogate code points, code points
/// above 0x10FFFF, stray continuation bytes and truncated sequences are illegal: the answer is then false and
/// `*outCount` is 0. Otherwise `*outCount` is the number of units written.
bool ConvertUtf8ToUtf16(const char* utf8, size_t byteLength, UTF16Char* destination, size_t* outCount);
