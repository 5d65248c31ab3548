/*
 * Builds text in a managed char array that holds _length used units and spare room behind them.
 * The appending methods all end in AppendUTF16, which reserves space, copies the units and
 * advances the length. Reserve is the one place that replaces the array, so a pointer from Units()
 * is stale after it and must be fetched again. ToString turns the used part into a string and
 * leaves the builder ready for more.
 */
#include "Platform/Tollan/Library/StringBuilder.h"

#include <cstdio>
#include <cstring>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/MethodBuilder.h"

namespace tollan
{
namespace
{
constexpr int32_t kDefaultCapacity = 16;

[[noreturn]] void RaiseBuilderOutOfRange(const char* parameter, const char* what)
{
    // Both texts are passed as %s arguments, so a percent sign in them is not read as a format.
    RaiseException(NewCoreException(GetCoreClasses().argumentOutOfRangeException, "%s\nParameter name: %s", what,
                                    parameter));
}
} // namespace

Class* StringBuilder::ManagedClass()
{
    return GetCoreClasses().stringBuilder;
}

StringBuilder* StringBuilder::New(int32_t capacity)
{
    auto* builder = static_cast<StringBuilder*>(NewObject(ManagedClass()));
    if (builder == nullptr)
        RaiseException(NewCoreException(GetCoreClasses().outOfMemoryException,
                                        "Insufficient memory to continue the execution of the program."));
    builder->ConstructWithCapacity(capacity);
    return builder;
}

void StringBuilder::Construct()
{
    ConstructWithCapacity(kDefaultCapacity);
}

void StringBuilder::ConstructWithCapacity(int32_t capacity)
{
    if (capacity < 0)
        RaiseBuilderOutOfRange("capacity", "Capacity must be positive.");
    _length = 0;
    // Reserve takes a null array to mean the first allocation and then uses the asked capacity
    // exactly. Clearing both fields first also keeps it from copying anything.
    _chars = nullptr;
    // Zero is not an error; it asks for the default size, as Construct does.
    Reserve(capacity == 0 ? kDefaultCapacity : capacity);
}

// Takes 64 bits so that callers can add a length and a count without overflowing.
void StringBuilder::Reserve(int64_t needed)
{
    if (needed <= GetCapacity())
        return;
    // Doubling keeps appends linear; the array limit bounds the growth.
    // The first array takes the asked capacity; later ones at least double it.
    int64_t capacity = _chars == nullptr ? needed : int64_t(GetCapacity()) * 2;
    // Doubling may not be enough: with capacity 16, a need of 20 gives 32, but a need of 110 gives
    // 110.
    if (capacity < needed)
        capacity = needed;
    const int64_t limit = kMaxArrayBytes / int64_t(sizeof(char16_t));
    // When doubling passes the array limit, the exact need is tried instead, as it may still fit.
    if (capacity > limit)
        capacity = needed;
    Object* error = nullptr;
    Array* chars = NewArray(GetCoreClasses().charClass, capacity, &error);
    // The exception NewArray hands back is preferred; the out-of-memory one is used only when it
    // gave none.
    if (chars == nullptr)
        RaiseException(error != nullptr ? error
                                        : NewCoreException(GetCoreClasses().outOfMemoryException,
                                                           "Insufficient memory to continue the execution of the program."));
    if (_length > 0)
        std::memcpy(GetArrayData(chars), Units(), sizeof(char16_t) * static_cast<size_t>(_length));
    // Replaced only after the copy, so a failed allocation leaves the old text in place.
    _chars = chars;
}

StringBuilder* StringBuilder::AppendUTF16(const char16_t* units, int32_t count)
{
    // An empty append returns before Reserve and never reads units, so the pointer does not matter
    // for a count of zero or less.
    if (count <= 0)
        return this;
    // Has to precede the Units() call below, because it may install a new array.
    Reserve(int64_t(_length) + count);
    std::memcpy(Units() + _length, units, sizeof(char16_t) * static_cast<size_t>(count));
    _length += count;
    return this;
}

StringBuilder* StringBuilder::Append(String* text)
{
    // Null appends nothing and raises nothing; the builder is returned so that calls can be
    // chained.
    if (text == nullptr)
        return this;
    return AppendUTF16(GetStringChars(text), GetStringLength(text));
}

// Appends one UTF-16 unit, so a character outside the basic plane takes two calls, one per
// surrogate.
StringBuilder* StringBuilder::AppendChar(char16_t unit)
{
    return AppendUTF16(&unit, 1);
}

StringBuilder* StringBuilder::AppendInt(int32_t value)
{
    // The longest result, -2147483648, is 11 characters plus the terminator, so 16 is enough and
    // snprintf never truncates.
    char digits[16];
    const int count = std::snprintf(digits, sizeof(digits), "%d", value);
    char16_t units[16];
    // The digits and the minus sign are ASCII, so widening each char gives the right UTF-16 unit.
    for (int i = 0; i < count; ++i)
        units[i] = static_cast<char16_t>(digits[i]);
    return AppendUTF16(units, count);
}

// Shortening only moves _length and keeps the capacity; lengthening appends zero units.
void StringBuilder::SetLength(int32_t length)
{
    if (length < 0)
        RaiseBuilderOutOfRange("value", "Length cannot be less than zero.");
    Reserve(length);
    // The spare room can hold old text: after "hello" is cut to 2 and set back to 5, units 2 to 4
    // would still read "llo" without this fill.
    if (length > _length)
        std::memset(static_cast<void*>(Units() + _length), 0, sizeof(char16_t) * static_cast<size_t>(length - _length));
    _length = length;
}

String* StringBuilder::ToString()
{
    // The length is passed explicitly, so zero units inside the text are kept and leftovers past
    // _length stay out.
    return NewStringFromUTF16(Units(), _length);
}

void RegisterStringBuilderClass(Image* coreImage, Class** slot)
{
    const CoreClasses& core = GetCoreClasses();
    // The slot is filled in this same statement, before the methods are bound.
    Class* klass = *slot = ClassBuilder(coreImage, "System.Text", "StringBuilder")
                       .Flags(kClassPublic | kClassSerializable | kClassSealed)
                       .Layout<StringBuilder>()
                       .Field("_chars", &StringBuilder::_chars, GetArrayClass(core.charClass), kFieldPrivate)
                       .Field("_length", &StringBuilder::_length, kFieldPrivate);
    MethodBuilder(klass, ".ctor").Bind<&StringBuilder::Construct>();
    MethodBuilder(klass, ".ctor").Bind<&StringBuilder::ConstructWithCapacity>();
    MethodBuilder(klass, "Append").Bind<&StringBuilder::Append>();
    MethodBuilder(klass, "Append").Bind<&StringBuilder::AppendChar>();
    MethodBuilder(klass, "Append").Bind<&StringBuilder::AppendInt>();
    MethodBuilder(klass, "get_Length").Bind<&StringBuilder::GetLength>();
    MethodBuilder(klass, "set_Length").Bind<&StringBuilder::SetLength>();
    MethodBuilder(klass, "get_Capacity").Bind<&StringBuilder::GetCapacity>();
    // Marked virtual because it stands in for System.Object's ToString.
    MethodBuilder(klass, "ToString").Bind<&StringBuilder::ToString>().Flags(kMethodVirtual);
}
} // namespace tollan
