/*
 * Reads JSON text into managed objects and writes managed objects back as JSON. Reading is
 * event-driven: the nlohmann parser calls ManagedBuilder, which attaches each value to the
 * innermost open container, or makes it the root. Writing is a recursion in which AppendValue
 * picks a form by the object's class and the container writers call it again one level deeper.
 * Both directions are bounded by kJsonMaxDepth, but reading fails beyond it while writing puts
 * null. Object, array and string forms follow the managed classes, so the library's classes must
 * be registered before use.
 */
#include "Platform/Tollan/Library/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Log.h"
#include "Platform/Tollan/Library/Decimal.h"
#include "Platform/Tollan/Library/StringLibrary.h"
#include "Platform/Tollan/Object.h"

namespace tollan
{
namespace
{
/// Builds the managed value while the parser walks the text. It lives on the stack, so the collector sees
/// the objects its members point at; the open containers are kept in a managed list for the same reason.
class ManagedBuilder
{
public:
    using json = nlohmann::json;

    // The finished value; it stays null when the text is a plain JSON null.
    Object* root = nullptr;
    // The key read last, held until its value arrives. A nested container takes it in Open, before
    // its own keys can replace it.
    String* pendingKey = nullptr;
    // The containers not yet closed, outermost first; created when the first one opens, so a plain
    // value needs no list.
    JsonArray* open = nullptr;
    int32_t depth = 0;
    // Tells the depth failure apart from a syntax error, which the parser reports through
    // parse_error.
    bool tooDeep = false;

    bool null() { return Add(nullptr); }
    bool boolean(bool value) { return Add(Box(GetCoreClasses().boolean, &value)); }
    bool number_integer(json::number_integer_t value)
    {
        const int64_t number = value;
        return Add(Box(GetCoreClasses().int64, &number));
    }
    bool number_unsigned(json::number_unsigned_t value)
    {
        // Values that fit become int64 like negative ones, so readers meet one integer type.
        // Larger ones become doubles and may lose low digits: 18446744073709551615 turns into
        // 18446744073709551616.
        if (value <= uint64_t(INT64_MAX))
            return number_integer(json::number_integer_t(value));
        const double number = double(value);
        return Add(Box(GetCoreClasses().doubleClass, &number));
    }
    bool number_float(json::number_float_t value, const json::string_t&)
    {
        const double number = value;
        return Add(Box(GetCoreClasses().doubleClass, &number));
    }
    bool string(json::string_t& value) { return Add(NewStringWithLength(value.data(), value.size())); }
    // JSON text has no binary values; returning false would stop the parse.
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return Open(JsonObject::New()); }
    bool key(json::string_t& value)
    {
        pendingKey = NewStringWithLength(value.data(), value.size());
        return pendingKey != nullptr;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(JsonArray::New()); }
    bool end_array() { return Close(); }
    // Logs the position and returns false, which ends the parse.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error)
    {
        LogError("JSON text unreadable at byte %zu: %s", position, error.what());
        return false;
    }

private:
    bool Add(Object* value)
    {
        // With no container open the value is the whole document.
        if (open == nullptr || open->GetCount() == 0)
        {
            root = value;
            return true;
        }
        Object* top = open->GetItem(open->GetCount() - 1);
        // The top container is either an object, which needs the pending key, or an array, which
        // takes the value at its end.
        if (top->klass == JsonObject::ManagedClass())
        {
            static_cast<JsonObject*>(top)->SetItem(pendingKey, value);
            pendingKey = nullptr;
        }
        else
            static_cast<JsonArray*>(top)->Add(value);
        return true;
    }
    bool Open(Object* container)
    {
        if (container == nullptr)
            return false;
        // Counts this container too, so exactly kJsonMaxDepth nested containers are accepted.
        // Returning false makes the parser stop.
        if (++depth > kJsonMaxDepth)
        {
            tooDeep = true;
            return false;
        }
        if (open == nullptr && (open = JsonArray::New()) == nullptr)
            return false;
        // Attach first, then push: in the reverse order the container would be on top already and
        // be added to itself.
        Add(container);
        open->Add(container);
        return true;
    }
    bool Close()
    {
        // The parser sends an end only after the matching start was accepted, so the list exists
        // and has an entry.
        --depth;
        open->RemoveAt(open->GetCount() - 1);
        return true;
    }
};

void AppendNumber(std::string& out, double value)
{
    // JSON has no form for infinity or NaN.
    if (!std::isfinite(value))
    {
        out += "null";
        return;
    }
    // Negative zero reads back as the whole number 0: both are written so.
    if (value == 0)
    {
        out += '0';
        return;
    }
    // to_chars writes the shortest digits that read back as the same double, independent of the
    // locale, in at most 24 characters. A whole double such as 3.0 is written as 3 and so reads
    // back as an int64.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

template <class T>
void AppendInteger(std::string& out, T value)
{
    // Large enough for the 20 characters of the longest 64-bit value, signed or unsigned.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// Compares exact classes and returns false, with nothing appended, for one it does not know. A
// boxed enumeration has its own class, so it is not written as a number here.
bool AppendBoxed(std::string& out, Object* value)
{
    const CoreClasses& core = GetCoreClasses();
    const Class* klass = value->klass;
    const void* data = Unbox(value);
    if (klass == core.boolean)
        out += *static_cast<const bool*>(data) ? "true" : "false";
    else if (klass == core.int32)
        AppendInteger(out, *static_cast<const int32_t*>(data));
    else if (klass == core.int64)
        AppendInteger(out, *static_cast<const int64_t*>(data));
    else if (klass == core.doubleClass)
        AppendNumber(out, *static_cast<const double*>(data));
    else if (klass == core.single)
    {
        const float number = *static_cast<const float*>(data);
        if (!std::isfinite(number))
            out += "null";
        else
        {
            // Formatted as a float, not widened first: 0.1f is written as 0.1 and not as
            // 0.10000000149011612.
            char buffer[32];
            out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, number).ptr);
        }
    }
    else if (klass == core.uint32)
        AppendInteger(out, *static_cast<const uint32_t*>(data));
    else if (klass == core.uint64)
        AppendInteger(out, *static_cast<const uint64_t*>(data));
    else if (klass == core.int16)
        AppendInteger(out, *static_cast<const int16_t*>(data));
    else if (klass == core.uint16)
        AppendInteger(out, *static_cast<const uint16_t*>(data));
    else if (klass == core.sbyte)
        AppendInteger(out, int32_t(*static_cast<const int8_t*>(data)));
    else if (klass == core.byte)
        AppendInteger(out, uint32_t(*static_cast<const uint8_t*>(data)));
    else if (klass == DecimalValue::ManagedClass())
        out += DecimalToText(*static_cast<const DecimalValue*>(data));
    else
        return false;
    return true;
}

// Declared early because the container writers and AppendValue call each other.
void AppendValue(std::string& out, Object* value, int32_t depth);

void AppendEscape(std::string& out, unsigned unit)
{
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", unit);
    out += escape;
}

/// A quote, a backslash or a control character below 0x20, escaped.
void AppendEscapedAscii(std::string& out, unsigned c)
{
    switch (c)
    {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    case '\b': out += "\\b"; break;
    case '\f': out += "\\f"; break;
    default: AppendEscape(out, c);
    }
}

/// The string's characters as a quoted JSON string, straight from its UTF-16 units: quotes, backslashes and
/// control characters escaped, a surrogate without its pair written as U+FFFD so that the text stays valid UTF-8
/// that every reader takes.
void AppendManagedString(std::string& out, const String* text)
{
    out += '"';
    const char16_t* units = GetStringChars(text);
    const int32_t length = GetStringLength(text);
    for (int32_t i = 0; i < length; ++i)
    {
        char32_t point = units[i];
        // Plain ASCII is the common case and is copied without further tests.
        if (point >= 0x20 && point < 0x80 && point != '"' && point != '\\')
        {
            out += char(point);
            continue;
        }
        if (point < 0x80)
        {
            AppendEscapedAscii(out, unsigned(point));
            continue;
        }
        if (point >= 0xD800 && point <= 0xDFFF)
        {
            // A high half counts only when a low half follows within the string; a low half met
            // here has no partner.
            if (point <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            {
                // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600. The extra step of i
                // keeps the second unit from being read again as a lone half.
                point = 0x10000 + ((point - 0xD800) << 10) + (units[i + 1] - 0xDC00);
                ++i;
            }
            else
                point = 0xFFFD;
        }
        if (point < 0x800)
        {
            // Two bytes: U+00E9 becomes C3 A9.
            out += char(0xC0 | (point >> 6));
            out += char(0x80 | (point & 0x3F));
        }
        else if (point < 0x10000)
        {
            // Three bytes: U+20AC becomes E2 82 AC. The replacement character takes this path too.
            out += char(0xE0 | (point >> 12));
            out += char(0x80 | ((point >> 6) & 0x3F));
            out += char(0x80 | (point & 0x3F));
        }
        else
        {
            // Four bytes, reached only by joined pairs: U+1F600 becomes F0 9F 98 80.
            out += char(0xF0 | (point >> 18));
            out += char(0x80 | ((point >> 12) & 0x3F));
            out += char(0x80 | ((point >> 6) & 0x3F));
            out += char(0x80 | (point & 0x3F));
        }
    }
    out += '"';
}

template <class V>
void AppendObject(std::string& out, Dictionary<String*, V>* object, int32_t depth)
{
    out += '{';
    bool first = true;
    object->ForEachEntry([&](String* key, V value) {
        if (!first)
            out += ',';
        first = false;
        // A null key is written as an empty string, since JSON demands a string before the colon.
        if (key != nullptr)
            AppendManagedString(out, key);
        else
            out += "\"\"";
        out += ':';
        AppendValue(out, value, depth + 1);
    });
    out += '}';
}

template <class T>
void AppendList(std::string& out, List<T>* list, int32_t depth)
{
    out += '[';
    for (int32_t i = 0; i < list->GetCount(); ++i)
    {
        if (i > 0)
            out += ',';
        AppendValue(out, list->GetItem(i), depth + 1);
    }
    out += ']';
}

void AppendArray(std::string& out, Array* array, int32_t depth)
{
    Class* element = GetClassElementClass(array->klass);
    out += '[';
    const int64_t length = GetArrayLength(array);
    for (int64_t i = 0; i < length; ++i)
    {
        if (i > 0)
            out += ',';
        void* address = GetArrayElementAddress(array, i);
        // Value types lie directly in the array, so each element is boxed to get an object whose
        // class AppendValue can test. Reference elements are stored as pointers and are read as
        // such.
        if (IsClassValueType(element))
            AppendValue(out, Box(element, address), depth + 1);
        else
            AppendValue(out, *static_cast<Object**>(address), depth + 1);
    }
    out += ']';
}

void AppendValue(std::string& out, Object* value, int32_t depth)
{
    // The depth limit also ends a list that contains itself. The outermost value has depth 0, so
    // text nested as deep as the parser accepts is written back without cuts.
    if (value == nullptr || depth > kJsonMaxDepth)
    {
        out += "null";
        return;
    }
    const Class* klass = value->klass;
    // The tests compare exact classes, so a dictionary or list of another type matches none of
    // them and ends as the quoted text of ObjectToString.
    if (klass == GetCoreClasses().string)
        AppendManagedString(out, static_cast<String*>(value));
    else if (klass == JsonObject::ManagedClass())
        AppendObject(out, static_cast<JsonObject*>(value), depth);
    else if (klass == Dictionary<String*, String*>::ManagedClass())
        AppendObject(out, static_cast<Dictionary<String*, String*>*>(value), depth);
    else if (klass == JsonArray::ManagedClass())
        AppendList(out, static_cast<JsonArray*>(value), depth);
    else if (klass == List<String*>::ManagedClass())
        AppendList(out, static_cast<List<String*>*>(value), depth);
    else if (IsClassArray(klass))
        AppendArray(out, static_cast<Array*>(value), depth);
    else if (klass == GetCoreClasses().charClass)
    {
        // Written as a string of one character; half of a surrogate pair comes out as U+FFFD.
        const char16_t unit = *static_cast<const char16_t*>(Unbox(value));
        AppendManagedString(out, NewStringFromUTF16(&unit, 1));
    }
    else if (!AppendBoxed(out, value))
        AppendManagedString(out, ObjectToString(value));
}
} // namespace

bool ParseJson(std::string_view text, Object** value)
{
    *value = nullptr;
    ManagedBuilder builder;
    // Trailing text after the first value counts as an error. The parser stops at the first
    // callback that returns false.
    const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    if (!parsed)
    {
        // Stopping from a callback does not trigger parse_error, so the depth failure is logged
        // here. The output stays null on failure, and since a JSON null also gives null, only the
        // return value tells them apart.
        if (builder.tooDeep)
            LogError("JSON text nests deeper than %d", kJsonMaxDepth);
        return false;
    }
    *value = builder.root;
    return true;
}

bool ParseJson(const String* text, Object** value)
{
    // Null text is reported as a failed parse, with the output cleared, instead of being passed to
    // the conversion.
    if (text == nullptr)
    {
        *value = nullptr;
        LogError("JSON text is null");
        return false;
    }
    return ParseJson(StringToUTF8(text), value);
}

void AppendJson(std::string& out, Object* value)
{
    AppendValue(out, value, 0);
}

String* WriteJson(Object* value)
{
    std::string out;
    AppendValue(out, value, 0);
    return NewStringWithLength(out.data(), out.size());
}

// Works on bytes that are expected to be UTF-8 already: those from 0x80 up are copied unchanged,
// without the surrogate handling of AppendManagedString.
void AppendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    // Start of the run not yet copied. For a"b the quote at index 1 flushes a, writes the escape
    // and moves the start to 2; the append after the loop adds b.
    size_t plain = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != '"' && c != '\\' && c >= 0x20)
            continue;
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        AppendEscapedAscii(out, c);
    }
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}
} // namespace tollan
