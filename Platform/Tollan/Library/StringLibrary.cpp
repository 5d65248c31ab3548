/*
 * Implements the managed string operations on top of standard UTF-16 views and buffers: an input
 * string is viewed in place, the result is built in a std::u16string or cut from the view, and a
 * new managed string is made at the end. Null strings become empty views, so code that must tell
 * null from "" tests the pointers first. Formatting and object-to-text conversion share one path
 * that tries strings, boxed core values, a ToString override and finally the type name. The
 * registration step at the end attaches thin wrappers to System.String and needs the core classes
 * to be set up already.
 */
#include "Platform/Tollan/Library/StringLibrary.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Internal/Exceptions.h"
#include "Platform/Tollan/Internal/Metadata.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Library/Decimal.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/MethodBuilder.h"

namespace tollan
{
namespace
{
// Borrows the string's own units without copying, so the view must not outlive the string. Null
// gives an empty view, which is why a null argument acts as "" wherever only the view is used.
std::u16string_view View(const String* text)
{
    return text == nullptr ? std::u16string_view() : std::u16string_view(GetStringChars(text), size_t(text->length));
}

String* Make(std::u16string_view units)
{
    // An empty view may carry a null data pointer, as when a null text is split; the count passed
    // is then 0.
    return NewStringFromUTF16(units.data(), static_cast<int32_t>(units.size()));
}

void AppendASCII(std::u16string& out, const char* text)
{
    // Going through unsigned char keeps a byte above 0x7F in the range 0x80 to 0xFF; a signed char
    // would be sign-extended to a unit such as 0xFFE9.
    for (; *text != '\0'; ++text)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
}

/// Shortest text of a float that reads back to the same value.
template <class F>
void AppendReal(std::u16string& out, F value, int digits)
{
    char buffer[64];
    // Tries three precisions, 7 to 9 for float and 15 to 17 for double, and stops at the first
    // that reads back equal. The double 0.1 stops at 15 digits as "0.1", while 0.1 + 0.2 needs all
    // 17 and gives "0.30000000000000004". NaN never compares equal, so it runs through all three
    // and is still in the buffer for the renaming below.
    for (int precision = digits - 2; precision <= digits; ++precision)
    {
        std::snprintf(buffer, sizeof(buffer), "%.*g", precision, static_cast<double>(value));
        // The text is narrowed back to F before the comparison, so a float needs only enough
        // digits to identify the float, not its widened double.
        if (static_cast<F>(std::strtod(buffer, nullptr)) == value)
            break;
    }
    // The C library's spellings of the special values are replaced by the managed ones.
    if (std::strcmp(buffer, "inf") == 0)
        std::strcpy(buffer, "Infinity");
    else if (std::strcmp(buffer, "-inf") == 0)
        std::strcpy(buffer, "-Infinity");
    else if (std::strcmp(buffer, "nan") == 0 || std::strcmp(buffer, "-nan") == 0)
        std::strcpy(buffer, "NaN");
    AppendASCII(out, buffer);
}

/// The text of a boxed core value; false for other objects.
bool AppendValue(std::u16string& out, Object* object)
{
    const CoreClasses& core = GetCoreClasses();
    const Class* klass = object->klass;
    // The data pointer is read only after the class has matched, since the class decides how many
    // bytes there are and what type they have.
    const void* data = Unbox(object);
    // The longest integer text is 20 characters, for example -9223372036854775808, so the buffer
    // has ample room.
    char buffer[64];
    buffer[0] = '\0';
    if (klass == core.boolean)
        std::strcpy(buffer, *static_cast<const bool*>(data) ? "True" : "False");
    else if (klass == core.charClass)
    {
        // Appended as a unit rather than through the byte buffer, which could not hold a unit
        // above 0xFF.
        out.push_back(*static_cast<const char16_t*>(data));
        return true;
    }
    else if (klass == core.sbyte)
        std::snprintf(buffer, sizeof(buffer), "%d", *static_cast<const int8_t*>(data));
    else if (klass == core.byte)
        std::snprintf(buffer, sizeof(buffer), "%u", *static_cast<const uint8_t*>(data));
    else if (klass == core.int16)
        std::snprintf(buffer, sizeof(buffer), "%d", *static_cast<const int16_t*>(data));
    else if (klass == core.uint16)
        std::snprintf(buffer, sizeof(buffer), "%u", *static_cast<const uint16_t*>(data));
    else if (klass == core.int32)
        std::snprintf(buffer, sizeof(buffer), "%" PRId32, *static_cast<const int32_t*>(data));
    else if (klass == core.uint32)
        std::snprintf(buffer, sizeof(buffer), "%" PRIu32, *static_cast<const uint32_t*>(data));
    else if (klass == core.int64)
        std::snprintf(buffer, sizeof(buffer), "%" PRId64, *static_cast<const int64_t*>(data));
    else if (klass == core.uint64)
        std::snprintf(buffer, sizeof(buffer), "%" PRIu64, *static_cast<const uint64_t*>(data));
    else if (klass == core.single)
    {
        AppendReal(out, *static_cast<const float*>(data), 9);
        return true;
    }
    else if (klass == core.doubleClass)
    {
        AppendReal(out, *static_cast<const double*>(data), 17);
        return true;
    }
    else if (klass == DecimalValue::ManagedClass())
    {
        AppendASCII(out, DecimalToText(*static_cast<const DecimalValue*>(data)).c_str());
        return true;
    }
    else
        return false;
    // Reached only by the branches that filled the buffer; the others have appended their text and
    // returned, or reported false.
    AppendASCII(out, buffer);
    return true;
}

// Appends the text of any object to a buffer, so formatting an item needs no managed string of its
// own for numbers and names. The order of the tests matters: strings and core values are handled
// directly, and only then is managed code considered.
void AppendObject(std::u16string& out, Object* object)
{
    if (object == nullptr)
        return;
    if (object->klass == GetCoreClasses().string)
    {
        out.append(View(static_cast<String*>(object)));
        return;
    }
    if (AppendValue(out, object))
        return;
    const Method* toString = GetVirtualMethod(object, GetCoreClasses().objectToString);
    // When the lookup ends at System.Object's own ToString there is no override, and the type name
    // is used without an invoke. A null result from an override appends nothing.
    if (toString != nullptr && toString != GetCoreClasses().objectToString)
    {
        // Raises on: the invoke that called into the library keeps the exception.
        out.append(View(static_cast<String*>(Invoke(toString, object, nullptr, nullptr))));
        return;
    }
    // The name is a buffer this function has to give back with FreeText once its characters are
    // copied.
    char* name = GetTypeName(GetClassType(object->klass));
    if (name != nullptr)
        AppendASCII(out, name);
    FreeText(name);
}

bool IsWhiteSpace(char16_t unit)
{
    // Covers the space, U+0009 to U+000D, U+0085 and the no-break space U+00A0. Other Unicode
    // spaces, such as U+2003, do not count, which affects both trimming and splitting without
    // separators.
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r') || unit == 0x85 || unit == 0xA0;
}

// Maps ASCII and Latin-1 letters only, one unit to one unit, so the length of a text never
// changes. In both blocks the cases lie 0x20 apart: 0xE9 becomes 0xC9. The division sign 0xF7 sits
// among the small letters but has no case, so it is left out.
char16_t Upper(char16_t unit)
{
    if ((unit >= u'a' && unit <= u'z') || (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7))
        return static_cast<char16_t>(unit - 0x20);
    return unit;
}

// The reverse of Upper over the same two blocks; here 0xD7, the multiplication sign, is the unit
// without a case.
char16_t Lower(char16_t unit)
{
    if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7))
        return static_cast<char16_t>(unit + 0x20);
    return unit;
}

// Only builds the exception, leaving the caller to raise it or store it. The message goes in as an
// argument of "%s", so a percent sign in it would not be read as a conversion.
Object* FormatError(const char* message)
{
    return NewCoreException(GetCoreClasses().formatException, "%s", message);
}

[[noreturn]] void RaiseOutOfRange(const char* parameter)
{
    RaiseException(NewCoreException(GetCoreClasses().argumentOutOfRangeException,
                                    "Specified argument was out of the range of valid values.\nParameter name: %s",
                                    parameter));
}

/// The instance methods of System.String, run on the string itself.
struct StringMethods : String
{
    int32_t GetLength() const { return length; }
    char16_t GetChar(int32_t index) const
    {
        // An index equal to the length is already out of range, unlike a start position in
        // SubstringFrom.
        if (index < 0 || index >= length)
            RaiseIndexOutOfRange();
        return GetStringChars(this)[index];
    }
    int32_t IndexOfUnit(char16_t value) { return IndexOfChar(this, value, 0); }
    int32_t IndexOfText(String* value) { return IndexOfString(this, value, 0); }
    int32_t LastIndexOfUnit(char16_t value)
    {
        const std::u16string_view units = View(this);
        const size_t found = units.rfind(value);
        return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
    }
    bool Contains(String* value) { return IndexOfString(this, value, 0) >= 0; }
    // substr cuts the count to what is there, so a text shorter than the value yields a shorter
    // view and compares unequal.
    bool StartsWith(String* value) { return View(this).substr(0, View(value).size()) == View(value); }
    bool EndsWith(String* value)
    {
        const std::u16string_view units = View(this), end = View(value);
        // The size test must come first: the subtraction is unsigned and would wrap for a longer
        // `end`, making substr throw a C++ exception.
        return units.size() >= end.size() && units.substr(units.size() - end.size()) == end;
    }
    String* SubstringFrom(int32_t start)
    {
        // A start equal to the length is allowed and gives the empty string.
        if (start < 0 || start > length)
            RaiseOutOfRange("startIndex");
        return Make(View(this).substr(size_t(start)));
    }
    String* Substring(int32_t start, int32_t count)
    {
        // Comparing with length - count avoids the overflow that start + count could have, and
        // relies on count being tested for a negative value first. For a length of 5, start 3 and
        // count 3 fail because 3 > 2; the start alone is valid, so "length" is the parameter
        // named.
        if (start < 0 || count < 0 || start > length - count)
            RaiseOutOfRange(start < 0 || start > length ? "startIndex" : "length");
        return Make(View(this).substr(size_t(start), size_t(count)));
    }
    Array* Split(Array* separators) { return SplitString(this, separators); }
    String* Replace(String* oldValue, String* newValue)
    {
        const std::u16string_view from = View(oldValue);
        // Null also ends here, as it views as empty. The loop below depends on this check: an
        // empty match would leave `at` where it was and never finish.
        if (from.empty())
            RaiseException(NewCoreException(GetCoreClasses().argumentException, "String cannot be of zero length."));
        const std::u16string_view units = View(this);
        std::u16string out;
        size_t at = 0;
        // The search resumes behind each match and looks only at the source, so inserted text is
        // not searched again. Replacing "aa" with "b" in "aaa" matches at 0, continues at 2 and
        // gives "ba". A null new value removes the matches.
        for (size_t found; (found = units.find(from, at)) != std::u16string_view::npos; at = found + from.size())
            out.append(units.substr(at, found - at)).append(View(newValue));
        out.append(units.substr(at));
        return Make(out);
    }
    String* Trim()
    {
        std::u16string_view units = View(this);
        // Only the view is narrowed, so nothing is copied until Make. A text of nothing but white
        // space is used up by this loop, and the next one finds it empty.
        while (!units.empty() && IsWhiteSpace(units.front()))
            units.remove_prefix(1);
        while (!units.empty() && IsWhiteSpace(units.back()))
            units.remove_suffix(1);
        return Make(units);
    }
    String* ToUpper()
    {
        std::u16string out(View(this));
        for (char16_t& unit : out)
            unit = Upper(unit);
        return Make(out);
    }
    String* ToLower()
    {
        std::u16string out(View(this));
        for (char16_t& unit : out)
            unit = Lower(unit);
        return Make(out);
    }
    bool EqualsString(String* other) { return StringsEqual(this, other); }
    int32_t GetHashCode() { return HashString(this); }
    String* ToString() { return this; }
};

String* Concat2(String* a, String* b)
{
    return ConcatStrings(a, b);
}
String* Concat3(String* a, String* b, String* c)
{
    return ConcatStrings(ConcatStrings(a, b), c);
}
String* Format1(String* format, Object* a)
{
    // The fixed-count overloads gather their arguments in a local array that lives until
    // FormatString returns. They pass no exception slot, so format errors are raised to the
    // managed caller.
    Object* arguments[] = {a};
    return FormatString(format, arguments, 1);
}
String* Format2(String* format, Object* a, Object* b)
{
    Object* arguments[] = {a, b};
    return FormatString(format, arguments, 2);
}
String* Format3(String* format, Object* a, Object* b, Object* c)
{
    Object* arguments[] = {a, b, c};
    return FormatString(format, arguments, 3);
}
String* FormatArray(String* format, Array* arguments)
{
    // Reads the elements as object references, which is why the method is registered with an
    // object[] parameter.
    return FormatString(format, static_cast<Object**>(GetArrayData(arguments)),
                        static_cast<int32_t>(GetArrayLength(arguments)));
}
bool Equals(String* a, String* b)
{
    return StringsEqual(a, b);
}
int32_t Compare(String* a, String* b)
{
    return CompareStringsOrdinal(a, b);
}
bool IsNullOrEmpty(String* text)
{
    return GetStringLength(text) == 0;
}
String* Join(String* separator, Array* values)
{
    return JoinStrings(separator, values);
}
} // namespace

String* ConcatStrings(const String* a, const String* b)
{
    std::u16string out(View(a));
    out.append(View(b));
    return Make(out);
}

// Makes one pass over the format: plain units are copied, and `j` parses an item ahead of `i`.
// With "ab" as argument 0, "{0,-5}|" gives index 0, left alignment and width 5, so "ab", three
// spaces and "|" come out.
String* FormatString(const String* format, Object* const* arguments, int32_t count, Object** exception)
{
    if (exception != nullptr)
        *exception = nullptr;
    // One exit for format errors: without a slot the exception is raised and control does not come
    // back, with a slot it is stored and null is returned.
    auto fail = [exception](const char* message) -> String* {
        Object* error = FormatError(message);
        if (exception == nullptr)
            RaiseException(error);
        *exception = error;
        return nullptr;
    };
    if (format == nullptr)
        return fail("Value cannot be null.\nParameter name: format");
    const std::u16string_view units = View(format);
    std::u16string out;
    constexpr const char* kBadFormat = "Input string was not in a correct format.";
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t unit = units[i];
        // A closing brace that belongs to an item is consumed by the item's parser, so one seen
        // here must be the first half of "}}"; alone it is an error.
        if (unit == u'}')
        {
            if (i + 1 < units.size() && units[i + 1] == u'}')
            {
                out.push_back(u'}');
                ++i;
                continue;
            }
            return fail(kBadFormat);
        }
        if (unit != u'{')
        {
            out.push_back(unit);
            continue;
        }
        if (i + 1 < units.size() && units[i + 1] == u'{')
        {
            out.push_back(u'{');
            ++i;
            continue;
        }
        // {index[,alignment][:format]}; the format part is accepted and not applied.
        size_t j = i + 1;
        // An index of -1 means no digit was read, which is how "{}" and "{,5}" are told from "{0}"
        // and rejected below.
        int64_t index = -1, width = 0;
        bool left = false;
        // The bound stops the number after at most seven significant digits, well before it could
        // overflow. A digit left over is not a valid next part of the item, so the item is
        // rejected as malformed.
        for (; j < units.size() && units[j] >= u'0' && units[j] <= u'9' && index < 1000000; ++j)
            index = (index < 0 ? 0 : index * 10) + (units[j] - u'0');
        if (j < units.size() && units[j] == u',')
        {
            ++j;
            if (j < units.size() && units[j] == u'-')
            {
                left = true;
                ++j;
            }
            const size_t digits = j;
            for (; j < units.size() && units[j] >= u'0' && units[j] <= u'9' && width < 1000000; ++j)
                width = width * 10 + (units[j] - u'0');
            // A comma, with or without a minus sign, must be followed by at least one digit.
            if (j == digits)
                return fail(kBadFormat);
        }
        // Skips to the first closing brace, so "}}" inside the format part is not treated as an
        // escape.
        if (j < units.size() && units[j] == u':')
            while (j < units.size() && units[j] != u'}')
                ++j;
        // Catches an unfinished item as well as stray units, such as the space in "{0 }".
        if (index < 0 || j >= units.size() || units[j] != u'}')
            return fail(kBadFormat);
        if (index >= count)
            return fail("Index (zero based) must be greater than or equal to zero and less than the size of the "
                        "argument list.");
        // The item gets a buffer of its own because padding on the left needs its length before it
        // is written. Text wider than the alignment is never cut.
        std::u16string item;
        AppendObject(item, arguments[index]);
        if (!left && static_cast<int64_t>(item.size()) < width)
            out.append(static_cast<size_t>(width) - item.size(), u' ');
        out.append(item);
        if (left && static_cast<int64_t>(item.size()) < width)
            out.append(static_cast<size_t>(width) - item.size(), u' ');
        // Leaves `i` on the closing brace, and the loop's increment then steps past it.
        i = j;
    }
    return Make(out);
}

String* ObjectToString(Object* object)
{
    std::u16string out;
    AppendObject(out, object);
    return Make(out);
}

int32_t CompareStringsOrdinal(const String* a, const String* b)
{
    // Must precede the views, in which null and "" look the same; here null sorts before "".
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? -1 : 1);
    const int result = View(a).compare(View(b));
    // The view's comparison promises only a sign, so it is reduced to exactly -1, 0 or 1.
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

bool StringsEqual(const String* a, const String* b)
{
    // Null equals only null; comparing the views alone would make it equal to "".
    if (a == nullptr || b == nullptr)
        return a == b;
    return View(a) == View(b);
}

int32_t IndexOfString(const String* text, const String* value, int32_t start)
{
    const std::u16string_view units = View(text);
    // A start equal to the size passes, so an empty value can be found at the very end. The
    // negative test comes before the cast, which would turn -1 into a huge size.
    if (start < 0 || static_cast<size_t>(start) > units.size())
        return -1;
    const size_t found = units.find(View(value), size_t(start));
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

int32_t IndexOfChar(const String* text, char16_t value, int32_t start)
{
    const std::u16string_view units = View(text);
    if (start < 0 || static_cast<size_t>(start) > units.size())
        return -1;
    const size_t found = units.find(value, size_t(start));
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

// Works in two passes, because the array's length must be known when it is created: one counts the
// separators, the other cuts the parts. Both use the same test, so the parts written match the
// parts counted. Splitting "a,,b" at ',' counts 2 separators and yields "a", "" and "b".
Array* SplitString(const String* text, const Array* separators)
{
    const std::u16string_view units = View(text);
    const std::u16string_view separatorUnits =
        separators == nullptr ? std::u16string_view()
                              : std::u16string_view(static_cast<const char16_t*>(GetArrayData(const_cast<Array*>(separators))),
                                                    size_t(GetArrayLength(separators)));
    auto isSeparator = [&](char16_t unit) {
        // An empty separator array behaves like a null one and selects white space.
        return separatorUnits.empty() ? IsWhiteSpace(unit) : separatorUnits.find(unit) != std::u16string_view::npos;
    };
    // There is one part more than there are separators, so an empty or null text yields an array
    // with a single empty string.
    int64_t parts = 1;
    for (char16_t unit : units)
        parts += isSeparator(unit) ? 1 : 0;
    Array* result = NewArray(GetCoreClasses().string, parts);
    if (result == nullptr)
        return nullptr;
    size_t begin = 0;
    int64_t part = 0;
    // Runs one step past the last unit so that the final part, which no separator closes, is
    // stored as well.
    for (size_t i = 0; i <= units.size(); ++i)
        if (i == units.size() || isSeparator(units[i]))
        {
            static_cast<String**>(GetArrayData(result))[part++] = Make(units.substr(begin, i - begin));
            begin = i + 1;
        }
    return result;
}

String* JoinStrings(const String* separator, const Array* values)
{
    std::u16string out;
    const int64_t count = GetArrayLength(values);
    for (int64_t i = 0; i < count; ++i)
    {
        // The separator is written before each element but the first. A null element adds no text
        // but keeps its place: "a", null, "b" joined with "," gives "a,,b".
        if (i != 0)
            out.append(View(separator));
        out.append(View(static_cast<String* const*>(GetArrayData(const_cast<Array*>(values)))[i]));
    }
    return Make(out);
}

int32_t HashString(const String* text)
{
    // Xor, then multiply, one whole 16-bit unit at a time. The arithmetic is unsigned because it
    // is meant to wrap, which is undefined for signed integers. Null and "" both skip the loop and
    // give the starting value, -2128831035 as an int32_t.
    uint32_t hash = 2166136261u;
    for (char16_t unit : View(text))
        hash = (hash ^ unit) * 16777619u;
    return static_cast<int32_t>(hash);
}

// Attaches the functions above to the managed class. Overloads share a name and are told apart by
// their parameters. Member functions of StringMethods are bound as instance methods, while the
// free functions go through Invoker and take no receiver.
void RegisterStringMethods(Image*)
{
    const CoreClasses& core = GetCoreClasses();
    Class* s = core.string;
    Class* object = core.object;
    Class* chars = GetArrayClass(core.charClass);
    Class* strings = GetArrayClass(core.string);
    MethodBuilder(s, "get_Length").Bind<&StringMethods::GetLength>();
    MethodBuilder(s, "get_Chars").Bind<&StringMethods::GetChar>();
    MethodBuilder(s, "IndexOf").Bind<&StringMethods::IndexOfUnit>();
    MethodBuilder(s, "IndexOf").Bind<&StringMethods::IndexOfText>();
    MethodBuilder(s, "LastIndexOf").Bind<&StringMethods::LastIndexOfUnit>();
    MethodBuilder(s, "Contains").Bind<&StringMethods::Contains>();
    MethodBuilder(s, "StartsWith").Bind<&StringMethods::StartsWith>();
    MethodBuilder(s, "EndsWith").Bind<&StringMethods::EndsWith>();
    MethodBuilder(s, "Substring").Bind<&StringMethods::SubstringFrom>();
    MethodBuilder(s, "Substring").Bind<&StringMethods::Substring>();
    // An Array* in the C++ signature does not say what its elements are, so methods that take or
    // return arrays state the classes explicitly.
    MethodBuilder(s, "Split").Bind<&StringMethods::Split>().Params({chars}).Returns(strings);
    MethodBuilder(s, "Replace").Bind<&StringMethods::Replace>();
    MethodBuilder(s, "Trim").Bind<&StringMethods::Trim>();
    MethodBuilder(s, "ToUpper").Bind<&StringMethods::ToUpper>();
    MethodBuilder(s, "ToLower").Bind<&StringMethods::ToLower>();
    MethodBuilder(s, "Equals").Bind<&StringMethods::EqualsString>();
    MethodBuilder(s, "GetHashCode").Bind<&StringMethods::GetHashCode>().Flags(kMethodVirtual);
    MethodBuilder(s, "ToString").Bind<&StringMethods::ToString>().Flags(kMethodVirtual);
    MethodBuilder(s, "Concat").Invoker(&Concat2);
    MethodBuilder(s, "Concat").Invoker(&Concat3);
    MethodBuilder(s, "Format").Invoker(&Format1);
    MethodBuilder(s, "Format").Invoker(&Format2);
    MethodBuilder(s, "Format").Invoker(&Format3);
    MethodBuilder(s, "Format").Invoker(&FormatArray).Params({s, GetArrayClass(object)});
    MethodBuilder(s, "Equals").Invoker(&Equals);
    // Both comparison names lead to the same ordinal function, so Compare applies no culture rules
    // either.
    MethodBuilder(s, "Compare").Invoker(&Compare);
    MethodBuilder(s, "CompareOrdinal").Invoker(&Compare);
    MethodBuilder(s, "IsNullOrEmpty").Invoker(&IsNullOrEmpty);
    MethodBuilder(s, "Join").Invoker(&Join).Params({s, strings});
}
} // namespace tollan
