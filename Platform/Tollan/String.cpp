/*
 * Creates UTF-16 string objects on the runtime's heap, compares them with UTF-8 text and encodes
 * them back to UTF-8. Text in UTF-8 is decoded twice: one pass counts the units so the object can
 * be allocated at its exact size, the next writes them. Creation and comparison share one decoder,
 * so malformed bytes are treated alike in both.
 */
#include "Platform/Tollan/String.h"

#include <cstring>

#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Internal/Heap.h"
#include "Platform/Tollan/Log.h"

namespace tollan
{
namespace
{
/// Decodes UTF-8 into code points; every maximal ill-formed subsequence yields one U+FFFD.
template <class Sink>
void DecodeUTF8(const unsigned char* bytes, std::size_t length, Sink&& sink)
{
    std::size_t i = 0;
    while (i < length)
    {
        const unsigned char lead = bytes[i++];
        if (lead < 0x80)
        {
            sink(lead);
            continue;
        }
        int needed;
        // These bounds apply to the byte after the lead. Narrowing them for certain leads rejects
        // bad sequences at the earliest byte.
        unsigned char lower = 0x80, upper = 0xBF;
        char32_t point;
        // Leads 0xC0 and 0xC1 are left out, since they could only encode ASCII in overlong form.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            needed = 1;
            point = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            needed = 2;
            point = lead & 0x0F;
            // After 0xE0 a lower byte would be an overlong form of a point below 0x800; after 0xED
            // a higher one would encode a surrogate.
            if (lead == 0xE0)
                lower = 0xA0;
            else if (lead == 0xED)
                upper = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            needed = 3;
            point = lead & 0x07;
            // The same for four bytes: 0xF0 must not encode points below 0x10000, and 0xF4 must
            // not go past 0x10FFFF.
            if (lead == 0xF0)
                lower = 0x90;
            else if (lead == 0xF4)
                upper = 0x8F;
        }
        else
        {
            sink(0xFFFD);
            continue;
        }
        bool complete = true;
        for (int k = 0; k < needed; ++k)
        {
            // The offending byte is not consumed, so it is decoded next as a lead: E2 82 41 gives
            // U+FFFD and then "A".
            if (i >= length || bytes[i] < lower || bytes[i] > upper)
            {
                complete = false;
                break;
            }
            // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            point = (point << 6) | (bytes[i++] & 0x3F);
            lower = 0x80;
            upper = 0xBF;
        }
        sink(complete ? point : char32_t(0xFFFD));
    }
}

String* AllocateString(int32_t units)
{
    // One unit more than the length leaves room for the terminating zero: 3 units take 20 + 2 * 4
    // = 28 bytes.
    const std::size_t bytes = kStringCharsOffset + sizeof(char16_t) * (static_cast<std::size_t>(units) + 1);
    String* string = static_cast<String*>(heap::Allocate(bytes, false));
    if (string == nullptr)
        return nullptr;
    string->klass = GetCoreClasses().string;
    string->length = units;
    return string;
}
} // namespace

String* NewString(const char* utf8)
{
    if (utf8 == nullptr)
        return nullptr;
    return NewStringWithLength(utf8, std::strlen(utf8));
}

String* NewStringWithLength(const char* utf8, std::size_t length)
{
    if (utf8 == nullptr && length != 0)
        return nullptr;
    // No byte yields more than one unit, so this limit also keeps the unit count within int32_t.
    if (length > kMaxStringBytes)
    {
        LogError("a string of %zu bytes is over the limit of %zu", length, kMaxStringBytes);
        return nullptr;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(utf8);
    std::size_t units = 0;
    DecodeUTF8(bytes, length, [&units](char32_t point) { units += point >= 0x10000 ? 2 : 1; });
    String* string = AllocateString(static_cast<int32_t>(units));
    if (string == nullptr)
        return nullptr;
    char16_t* out = GetStringChars(string);
    DecodeUTF8(bytes, length, [&out](char32_t point) {
        if (point >= 0x10000)
        {
            // Splits the point into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D
            // and 0xDE00.
            point -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (point >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (point & 0x3FF));
        }
        else
            *out++ = static_cast<char16_t>(point);
    });
    return string;
}

bool StringEqualsUTF8(const String* string, const char* utf8, std::size_t length)
{
    if (string == nullptr || (utf8 == nullptr && length != 0))
        return false;
    const char16_t* units = GetStringChars(string);
    const int32_t count = string->length;
    // The ASCII head of the text (all of it for names and tags) is one unit per byte: compared unit by unit, the
    // first difference ends the compare without decoding the rest.
    std::size_t head = 0;
    for (; head < length && static_cast<unsigned char>(utf8[head]) < 0x80; ++head)
        if (static_cast<std::size_t>(count) <= head || units[head] != char16_t(utf8[head]))
            return false;
    if (head == length)
        return static_cast<std::size_t>(count) == length;
    // Only ASCII came before, so decoding resumes at the start of a sequence and the unit index
    // equals the byte index.
    int32_t at = static_cast<int32_t>(head);
    bool equal = true;
    DecodeUTF8(reinterpret_cast<const unsigned char*>(utf8) + head, length - head, [&](char32_t point) {
        // The decoder cannot be stopped from here, so after a mismatch the remaining points are
        // ignored.
        if (!equal)
            return;
        if (point >= 0x10000)
        {
            point -= 0x10000;
            equal = at + 1 < count && units[at] == char16_t(0xD800 + (point >> 10)) &&
                    units[at + 1] == char16_t(0xDC00 + (point & 0x3FF));
            at += 2;
        }
        else
            equal = at < count && units[at++] == char16_t(point);
    });
    // The second test rejects a string that goes on after the text has ended.
    return equal && at == count;
}

// Units are copied as they are, unpaired surrogates included. The byte limit applies to the UTF-16
// size, so at most 2^29 units are accepted.
String* NewStringFromUTF16(const char16_t* units, int32_t length)
{
    if (length < 0 || (units == nullptr && length != 0) ||
        static_cast<std::size_t>(length) > kMaxStringBytes / sizeof(char16_t))
        return nullptr;
    String* string = AllocateString(length);
    if (string != nullptr && length != 0)
        std::memcpy(GetStringChars(string), units, sizeof(char16_t) * static_cast<std::size_t>(length));
    return string;
}

int32_t GetStringLength(const String* string)
{
    return string != nullptr ? string->length : 0;
}

char16_t* GetStringChars(String* string)
{
    return string != nullptr ? reinterpret_cast<char16_t*>(reinterpret_cast<char*>(string) + kStringCharsOffset)
                             : nullptr;
}

const char16_t* GetStringChars(const String* string)
{
    // The cast only reuses the address calculation above; nothing is written through it.
    return GetStringChars(const_cast<String*>(string));
}

std::string StringToUTF8(const String* string)
{
    std::string text;
    if (string == nullptr)
        return text;
    const char16_t* units = GetStringChars(string);
    const int32_t length = string->length;
    // Exact for ASCII; other text makes the buffer grow.
    text.reserve(static_cast<std::size_t>(length));
    for (int32_t i = 0; i < length; ++i)
    {
        char32_t point = units[i];
        // An unpaired surrogate fails this test and takes the 3-byte branch. Such output does not
        // survive a round trip: 0xD800 becomes ED A0 80, which NewString reads as three U+FFFD.
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
        {
            point = 0x10000 + ((point - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (point < 0x80)
            text.push_back(static_cast<char>(point));
        else if (point < 0x800)
        {
            text.push_back(static_cast<char>(0xC0 | (point >> 6)));
            text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        }
        else if (point < 0x10000)
        {
            text.push_back(static_cast<char>(0xE0 | (point >> 12)));
            text.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        }
        else
        {
            text.push_back(static_cast<char>(0xF0 | (point >> 18)));
            text.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        }
    }
    return text;
}
} // namespace tollan
