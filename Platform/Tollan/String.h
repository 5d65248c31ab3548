// Managed strings: UTF-16 text with a length, made from UTF-8 and turned back into UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Tollan/Object.h"

namespace tollan
{
/// Layout: header, 32-bit length in UTF-16 units at 16, the units from 20 on (zero-terminated).
struct String : Object
{
    int32_t length;
};
constexpr int32_t kStringCharsOffset = 20;

/// Longest text a string is made from, in UTF-8 bytes.
constexpr std::size_t kMaxStringBytes = std::size_t(1) << 30;

/// A string from zero-terminated UTF-8; null for null text or when memory ran out. Malformed UTF-8 turns
/// into U+FFFD, one per maximal bad sequence.
String* NewString(const char* utf8);
/// The same from `length` bytes (zero bytes are kept as characters); null for null bytes with a non-zero
/// length or a length above kMaxStringBytes.
String* NewStringWithLength(const char* utf8, std::size_t length);
/// A string from UTF-16 units.
String* NewStringFromUTF16(const char16_t* units, int32_t length);

/// True when `length` bytes of UTF-8, decoded as NewStringWithLength decodes them, give exactly the
/// string's units. A null string equals nothing.
bool StringEqualsUTF8(const String* string, const char* utf8, std::size_t length);

/// Length in UTF-16 units; 0 for null.
int32_t GetStringLength(const String* string);
/// Address of the first UTF-16 unit; null for null.
char16_t* GetStringChars(String* string);
const char16_t* GetStringChars(const String* string);

/// The text as UTF-8: a high surrogate followed by a low one becomes one 4-byte sequence, every other unit
/// (unpaired surrogates too) its own 1- to 3-byte sequence. "" for null.
std::string StringToUTF8(const String* string);
} // namespace tollan
