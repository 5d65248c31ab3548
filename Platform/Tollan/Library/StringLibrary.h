// The string operations of the base library that the engine API and scripts use: concatenation,
// composite formatting, ordinal comparison, search, split and join, and the text of any object.
#pragma once

#include <cstdint>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/String.h"

namespace tollan
{
class Image;

/// a + b; null counts as "".
String* ConcatStrings(const String* a, const String* b);
/// Composite formatting: "{0}", "{1,5}" (right-aligned in 5), "{0,-5}" (left-aligned), "{{" and "}}". An
/// index past the arguments or a malformed item gives System.FormatException (in `exception`, or raised
/// without a slot) and null. Arguments are turned into text with ObjectToString.
String* FormatString(const String* format, Object* const* arguments, int32_t count, Object** exception = nullptr);
/// The text of an object: a string itself, a boxed number or boolean as its value ("True"/"False"), an object
/// whose class overrides ToString what that gives, otherwise its class's full name; "" for null.
String* ObjectToString(Object* object);
/// Ordinal comparison by UTF-16 unit: negative, 0 or positive; null sorts first.
int32_t CompareStringsOrdinal(const String* a, const String* b);
bool StringsEqual(const String* a, const String* b);
/// First index of `value` in `text` from `start` on; -1 when absent (an empty value is found at `start`).
int32_t IndexOfString(const String* text, const String* value, int32_t start = 0);
int32_t IndexOfChar(const String* text, char16_t value, int32_t start = 0);
/// The parts between any of the separator units (a string[]); empty parts are kept. Null separators split
/// at white space.
Array* SplitString(const String* text, const Array* separators);
/// The parts joined with the separator.
String* JoinStrings(const String* separator, const Array* values);
/// A hash of the units (the same for equal strings).
int32_t HashString(const String* text);

/// Registers the string methods on System.String of the core library image.
void RegisterStringMethods(Image* coreImage);
} // namespace tollan
