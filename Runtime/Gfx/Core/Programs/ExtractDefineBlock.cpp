// Preprocessor block cutting.
#include "Runtime/Gfx/Core/Programs/ExtractDefineBlock.h"

#include <cstring>

namespace
{
bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
} // namespace

// With name X and source "a #ifdef X b #endif c" the result is " b " and the rest is "a " joined
// to " c": both directives vanish, and the whitespace after the name stays in the block.
std::string ExtractDefineBlock(const std::string& name, const std::string& source, std::string* remainder)
{
    static constexpr size_t kEndifLength = 6; // "#endif"
    const std::string pattern = "#ifdef " + name;
    std::string result;
    std::string rest;
    size_t copiedUpTo = 0; // just past the last extracted block's "#endif"
    bool extracted = false;
    // The next "#if" and "#endif" at or after the scan position; each moves forward only, so the whole cut
    // reads the source a bounded number of times.
    size_t nextIf = 0;
    size_t nextEndif = 0;
    // A cursor that reached npos stays there, since a later start could not find the text either;
    // one already at or past `from` is kept without a new search.
    auto advance = [&source](size_t& cursor, const char* text, size_t from) {
        if (cursor != std::string::npos && cursor < from)
            cursor = source.find(text, from);
    };
    size_t searchFrom = 0;
    while (true)
    {
        const size_t found = source.find(pattern, searchFrom);
        if (found == std::string::npos)
            break;
        const size_t bodyStart = found + pattern.size();
        // Without this test "#ifdef FOO" would also match "#ifdef FOOBAR". A name that ends the
        // source is no match either.
        if (bodyStart >= source.size() || !IsSpace(source[bodyStart]))
        {
            searchFrom = found + 1;
            continue;
        }
        int depth = 1;
        size_t position = bodyStart;
        size_t blockEnd = std::string::npos;
        while (true)
        {
            advance(nextIf, "#if", position);
            advance(nextEndif, "#endif", position);
            if (nextEndif == std::string::npos)
                break;
            // "#if" also matches "#ifdef" and "#ifndef" but not "#endif", so each nested opening
            // raises the depth, and the block closes at the "#endif" that brings it back to 0.
            if (nextIf != std::string::npos && nextIf < nextEndif)
            {
                ++depth;
                position = nextIf + 1;
            }
            else
            {
                if (--depth == 0)
                {
                    blockEnd = nextEndif;
                    break;
                }
                position = nextEndif + 1;
            }
        }
        // Blocks cut earlier stay cut; the unterminated one lies past `copiedUpTo` and so stays in
        // the remainder.
        if (blockEnd == std::string::npos)
            break; // unterminated: the search ends
        result.append(source, bodyStart, blockEnd - bodyStart);
        rest.append(source, copiedUpTo, found - copiedUpTo);
        extracted = true;
        copiedUpTo = blockEnd + kEndifLength;
        searchFrom = copiedUpTo;
    }
    if (remainder != nullptr)
    {
        if (!extracted)
            *remainder = source;
        else
        {
            rest.append(source, copiedUpTo, std::string::npos);
            *remainder += rest;
        }
    }
    return result;
}

bool IsArrayParameterName(const char* name, unsigned length, int arraySize, bool* endsWithIndex)
{
    // "[0]" alone has 3 characters and fails the length test; "a[0]" passes.
    const bool indexed = name != nullptr && length >= 4 && std::strncmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithIndex != nullptr)
        *endsWithIndex = indexed;
    return indexed || arraySize > 1;
}
