/*
 * Compares, parses and prints header maps. Parsing lets a later line replace an earlier value,
 * while folding the caller's request headers keeps the earlier one.
 */
#include "Runtime/Network/WebRequest/HeaderMaps.h"

namespace
{
unsigned char FoldAscii(char c)
{
    // Unsigned, so that bytes above 127 sort after ASCII whether or not char is signed.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}
} // namespace

bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i)
    {
        const unsigned char x = FoldAscii(a[i]);
        const unsigned char y = FoldAscii(b[i]);
        if (x != y)
            return x < y;
    }
    // Equal up to the shorter length: "ETag" sorts before "etag-x", and "ETag" and "etag" are
    // equivalent, so they share one key.
    return a.size() < b.size();
}

int ParseHeaderText(CaseInsensitiveHeaderMap& map, const char* text)
{
    if (text == nullptr)
        return 0;
    const char* cursor = text;
    while (*cursor != '\0')
    {
        while (IsLineBreak(*cursor))
            ++cursor;
        const char* colon = cursor;
        while (*colon != '\0' && *colon != ':' && !IsLineBreak(*colon))
            ++colon;
        // The text ended inside a name, so there is no value to store.
        if (*colon == '\0')
            break;
        if (*colon != ':')
        {
            // A line without a colon.
            cursor = colon;
            continue;
        }
        const char* value = colon + 1;
        while (*value == ' ' || *value == '\t')
            ++value;
        const char* end = value;
        while (*end != '\0' && !IsLineBreak(*end))
            ++end;
        // For a name already present just the value changes; the key keeps its first spelling. "A:
        // 1" followed by "a: 2" leaves "A" with 2.
        map.insert_or_assign(std::string(cursor, colon), std::string(value, end));
        cursor = end;
    }
    return 0;
}

std::string FormatHeaderText(const CaseInsensitiveHeaderMap& map)
{
    std::string text;
    for (const auto& [name, value] : map)
    {
        text += name;
        text += ": ";
        text += value;
        text += "\r\n";
    }
    return text;
}

CaseInsensitiveHeaderMap FoldHeaderMap(const HeaderMap& headers)
{
    CaseInsensitiveHeaderMap folded;
    // emplace leaves an existing key alone, which is what lets the first name in byte order win.
    for (const auto& [name, value] : headers)
        folded.emplace(name, value);
    return folded;
}
