// The text form of an enumeration value (System.Enum.ToString): the name declared for it, else its number.
#pragma once

#include <cstdint>

namespace tollan
{
class Image;
struct Object;
struct String;

/// The value of a boxed enumeration widened to 64 bits by its underlying type; 0 for anything else.
int64_t GetEnumValue(Object* boxed);
/// The name of a boxed enumeration's value, or its decimal number when no name has it; null for null and for
/// objects that are not enumeration values.
String* EnumToString(Object* boxed);
/// Registers System.Enum.ToString, the override every enumeration runs, on the core library image.
void RegisterEnumText(Image* coreImage);
} // namespace tollan
