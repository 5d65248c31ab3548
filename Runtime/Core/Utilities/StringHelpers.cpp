// Prefix and suffix tests, concatenation, joining, trimming and splitting of C strings.
#include "Runtime/Core/Utilities/StringHelpers.h"

#include <cstring>

#include "Runtime/Core/Utilities/PathNameUtility.h"

namespace
{
const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}

unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}
/// True when the last `suffixLength` of `textLength` bytes equal the suffix's bytes after `fold`.
template <typename Fold>
bool EndsWithBytes(const char* text, size_t textLength, const char* suffix, size_t suffixLength, Fold fold)
{
    if (suffixLength > textLength)
        return false;
    if (suffixLength == 0)
        return true;
    if (text == nullptr || suffix == nullptr)
        return false;
    const unsigned char* tail = reinterpret_cast<const unsigned char*>(text + (textLength - suffixLength));
    const unsigned char* end = reinterpret_cast<const unsigned char*>(suffix);
    for (size_t i = 0; i < suffixLength; ++i)
        if (fold(tail[i]) != fold(end[i]))
            return false;
    return true;
}
} // namespace

bool BeginsWith(const char* text, const char* prefix)
{
    text = OrEmpty(text);
    prefix = OrEmpty(prefix);
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool EndsWith(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    return EndsWithBytes(text, textLength, suffix, suffixLength, [](unsigned char c) { return c; });
}

bool EndsWithCaseInsensitive(const char* text, size_t textLength, const char* suffix, size_t suffixLength)
{
    return EndsWithBytes(text, textLength, suffix, suffixLength, FoldAscii);
}

LabelledString ConcatenateStrings(const char* a, const char* b)
{
    LabelledString result(OrEmpty(a));
    result += OrEmpty(b);
    return result;
}

LabelledString ConcatenateStrings(const LabelledString& a, const char* b)
{
    LabelledString result(a);
    result += OrEmpty(b);
    return result;
}

TempString JoinWithSeparator(const char* a, const char* separator, const char* b)
{
    a = OrEmpty(a);
    b = OrEmpty(b);
    TempString result(a);
    if (a[0] != '\0' && b[0] != '\0')
        result += OrEmpty(separator);
    result += b;
    return result;
}

LabelledString Trim(const char* text, const char* characters)
{
    text = OrEmpty(text);
    characters = OrEmpty(characters);
    size_t begin = std::strspn(text, characters);
    size_t end = std::strlen(text);
    while (end > begin && std::strchr(characters, text[end - 1]) != nullptr)
        --end;
    return LabelledString(text + begin, end - begin);
}

void Split(const char* text, char separator, std::vector<LabelledString>& pieces, int maxPieces)
{
    text = OrEmpty(text);
    const size_t length = std::strlen(text);
    if (maxPieces <= 0)
    {
        for (LabelledString& piece : SplitString(text, length, separator))
            pieces.push_back(std::move(piece));
        return;
    }
    size_t start = 0;
    int count = 0;
    while (start < length)
    {
        // After n - 1 pieces the rest of the text, from just after the separator that ended the last
        // piece, is the final piece (with a maximum of 1, the whole text).
        if (count == maxPieces - 1)
        {
            pieces.emplace_back(text + start, length - start);
            return;
        }
        const char* found = static_cast<const char*>(std::memchr(text + start, separator, length - start));
        const size_t end = found != nullptr ? size_t(found - text) : length;
        if (end > start)
        {
            pieces.emplace_back(text + start, end - start);
            ++count;
        }
        start = end + 1;
    }
}
