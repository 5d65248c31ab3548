// The base library's JSON reader and writer, over the system's JSON parser: an object becomes a
// Dictionary<string, object> holding its members in the text's order, an array a List<object>, a whole number a
// boxed Int64 (a larger one a boxed Double), any other number a boxed Double, true and false boxed Booleans, a
// string a String and null null. The writer takes those forms back, and boxed Int32 and the other integers,
// Single, Char and Decimal besides.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Tollan/Library/Collections.h"
#include "Platform/Tollan/String.h"

namespace tollan
{
using JsonObject = Dictionary<String*, Object*>;
using JsonArray = List<Object*>;

/// Objects and arrays nest at most this deep in a text the reader takes.
constexpr int32_t kJsonMaxDepth = 64;

/// The value of the UTF-8 text in `*value`; false (logged, `*value` null) for malformed text, text after the
/// value, or nesting deeper than kJsonMaxDepth.
bool ParseJson(std::string_view text, Object** value);
/// The same over a string; null text is malformed.
bool ParseJson(const String* text, Object** value);

/// Appends the JSON text of the value: a dictionary with string keys as an object in its entries' order, a
/// list or an array as an array, numbers, booleans and strings as themselves, null as null. Any other object
/// is written as the string of its text (ObjectToString). Nesting deeper than kJsonMaxDepth is written as null.
void AppendJson(std::string& out, Object* value);
/// The JSON text of the value as a string.
String* WriteJson(Object* value);
/// Appends `text` as a quoted JSON string, escaping quotes, backslashes and control characters.
void AppendJsonString(std::string& out, std::string_view text);
} // namespace tollan
