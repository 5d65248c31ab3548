// Random identifiers of the base library's Guid.NewGuid: 128 bits from the system's random source, marked as
// version 4 of variant 1, written in the hyphenated 8-4-4-4-12 form of lower-case hex digits without braces.
#pragma once

#include <string>

namespace tollan
{
struct String;

/// A new identifier's text, e.g. "3f2b8c1e-07d4-4a9e-b1c2-5d6e7f809a1b".
std::string NewGuidText();
/// The same as a managed string.
String* NewGuidString();
} // namespace tollan
