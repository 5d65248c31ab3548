// Rich-text markup: tag names matched case-insensitively on the low byte of each code unit, values read up to
// the tag's end (quad attributes also up to a space), quotes stripped, and the balance check.
#include "Runtime/Text/Layout/TextMarkup.h"

#include <cstdio>
#include <string>

#include "Runtime/Core/Utilities/ColorText.h"
#include "Runtime/Core/Utilities/NumberText.h"

namespace TextRenderingPrivate
{
namespace
{
// Finds rich-text tags in a UTF-16 text and appends them as records in text order. ParseTextMarkup
// looks for a known name after each "<", reads its value or, for a quad, its attributes, and goes
// on behind the tag. The readers return the index where they stopped, which sets both the tag's
// length and the place where the scan resumes. At the end Balanced checks the nesting, and a
// single mismatch discards what the call has added.
enum TagName
{
    kNameB,
    kNameI,
    kNameColor,
    kNameSize,
    kNameMaterial,
    kNameQuad,
    kNameX,
    kNameY,
    kNameWidth,
    kNameHeight,
    kNameCount
};

// Indexed by TagName, as is the table below, so the enum and both tables change together. Names
// must be lower case, because only the text's side is folded.
const char* const kTagNames[kNameCount] = {"b", "i", "color", "size", "material", "quad", "x", "y", "width", "height"};
// Kind 0 marks names that mean something only as attributes of a quad.
const int32_t kTagKinds[kNameCount] = {kTagBold, kTagItalic, kTagColor, kTagSize, kTagMaterial, kTagQuad, 0, 0, 0, 0};

char FoldedByte(UTF16Char c)
{
    const char byte = char(c & 0xFF);
    return byte >= 'A' && byte <= 'Z' ? char(byte - 'A' + 'a') : byte;
}

/// The length of the name when the text at `at` spells it; 0 otherwise.
size_t Spells(const UTF16Char* text, size_t length, size_t at, const char* name)
{
    size_t k = 0;
    // Matches a prefix only: "b" is also spelled by "bold". Callers therefore check the character
    // that follows.
    for (; name[k] != '\0'; ++k)
        if (at + k >= length || FoldedByte(text[at + k]) != name[k])
            return 0;
    return k;
}

/// Reads a value at `at` ("=" then characters up to ">", or also a space for attributes, or the end);
/// `stop` becomes the terminator's index or the text's last index. Without "=" the value is empty.
std::string ReadValue(const UTF16Char* text, size_t length, size_t at, bool attribute, size_t& stop)
{
    std::string value;
    if (at >= length || text[at] != '=')
    {
        // In "<color>" this is the ">" itself, so the tag still ends properly with an empty value.
        // The subtraction needs a text that is not empty, which both callers ensure.
        stop = at < length ? at : length - 1;
        return value;
    }
    size_t k = at + 1;
    for (; k < length; ++k)
    {
        if (text[k] == '>' || (attribute && text[k] == ' '))
            break;
        value.push_back(char(text[k] & 0xFF));
    }
    // A value without a terminator runs to the end of the text, and the last index is returned so
    // that the tag's length stays within it.
    stop = k < length ? k : length - 1;
    // "red" in matching quotes becomes the bare word; a value of just two quotes is left as it is.
    if (value.size() > 2 && value.front() == value.back() && (value.front() == '\'' || value.front() == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

ColorRGBA32 ParseColor(const std::string& value)
{
    uint32_t packed = 0;
    ParseColorText(value.c_str(), packed);
    return ColorRGBA32{uint8_t(packed), uint8_t(packed >> 8), uint8_t(packed >> 16), uint8_t(packed >> 24)};
}

int32_t ParseInt(const std::string& value)
{
    const int64_t parsed = ParseLong(value.c_str());
    // Clamped rather than wrapped: 3000000000 becomes 2147483647.
    return parsed > INT32_MAX ? INT32_MAX : parsed < INT32_MIN ? INT32_MIN : int32_t(parsed);
}

void ParseFloat(const std::string& value, float& field)
{
    float parsed = 0.0f;
    // An unreadable number leaves the field alone, so a quad keeps its default of 0 for x and y or
    // 1 for width and height.
    if (std::sscanf(value.c_str(), "%f", &parsed) == 1)
        field = parsed;
}

/// Reads a quad's attributes from `at` up to ">" or the end; returns where reading stopped.
size_t ReadQuadAttributes(const UTF16Char* text, size_t length, size_t at, TextTag& tag)
{
    size_t position = at;
    while (position < length && text[position] != '>')
    {
        int matched = -1;
        size_t nameLength = 0;
        for (int name = 0; name < kNameCount && matched < 0; ++name)
        {
            nameLength = Spells(text, length, position, kTagNames[name]);
            // A name counts only with "=" right behind it. The loop ends on the first match, so
            // nameLength still belongs to that name afterwards.
            if (nameLength != 0 && position + nameLength < length && text[position + nameLength] == '=')
                matched = name;
        }
        // Where nothing matches, the scan moves one character on, which also passes over spaces.
        // Names that are no attributes are stepped over together with their "=".
        if (matched < 0 || matched == kNameB || matched == kNameI || matched == kNameQuad)
        {
            position += matched < 0 ? 1 : nameLength + 1;
            continue;
        }
        size_t stop = 0;
        const std::string value = ReadValue(text, length, position + nameLength, true, stop);
        switch (matched)
        {
        case kNameColor:
            // The flag makes TextFormat::With apply the colour; size and material work the same
            // way, while the uv values need no flag.
            tag.color = ParseColor(value);
            tag.flags |= kTagColor;
            break;
        case kNameSize:
            tag.size = ParseInt(value);
            tag.flags |= kTagSize;
            break;
        case kNameMaterial:
            tag.material = ParseInt(value);
            tag.flags |= kTagMaterial;
            break;
        case kNameX:
            ParseFloat(value, tag.x);
            break;
        case kNameY:
            ParseFloat(value, tag.y);
            break;
        case kNameWidth:
            ParseFloat(value, tag.width);
            break;
        default:
            ParseFloat(value, tag.height);
            break;
        }
        // The position has to grow on each round, or the loop would not end.
        position = stop > position ? stop : position + 1;
    }
    // A quad without ">" ends at the last character, so the result is a valid index for the tag's
    // length.
    return position < length ? position : length - 1;
}

bool Balanced(const dynamic_array<TextTag>& tags, size_t first)
{
    dynamic_array<int32_t> open(kMemTempAlloc);
    for (size_t i = first; i < tags.size(); ++i)
    {
        const int32_t flags = tags[i].flags;
        if ((flags & kTagClosing) == 0)
        {
            open.push_back(flags);
            continue;
        }
        // The flags must match exactly and in reverse order of opening: in "<b><i></b></i>" the
        // closing bold meets an open italic and the check fails.
        if (open.size() == 0 || open.back() != (flags & ~int32_t(kTagClosing)))
            return false;
        open.pop_back();
    }
    return open.size() == 0;
}
} // namespace

bool ParseTextMarkup(const UTF16Char* text, size_t length, dynamic_array<TextTag>& tags)
{
    // The array may already hold tags; only those from this index on are checked or removed.
    const size_t first = tags.size();
    for (size_t p = 0; p + 1 < length; ++p)
    {
        if (text[p] != '<')
            continue;
        const bool closing = text[p + 1] == '/';
        const size_t nameAt = p + 1 + (closing ? 1 : 0);
        int matched = -1;
        size_t after = 0;
        for (int name = 0; name < kNameCount && matched < 0; ++name)
        {
            const size_t nameLength = Spells(text, length, nameAt, kTagNames[name]);
            if (nameLength == 0 || nameAt + nameLength >= length)
                continue;
            const UTF16Char next = text[nameAt + nameLength];
            // A closing tag takes no value, so "</size=3>" is not a tag. A space is accepted after
            // quad alone, since attributes follow there.
            if ((next == '=' && !closing) || next == '>' || (name == kNameQuad && next == ' '))
            {
                matched = name;
                after = nameAt + nameLength;
            }
        }
        if (matched < 0)
            continue;
        TextTag tag;
        tag.start = int32_t(p);
        size_t stop = after;
        // An attribute name used as a tag, such as "<x>", gets the closing bit without a kind. No
        // open tag can match that, so Balanced fails and the markup is rejected as a whole.
        if (kTagKinds[matched] == 0)
            tag.flags = kTagClosing;
        else if (closing)
            tag.flags = kTagClosing | kTagKinds[matched];
        else
        {
            tag.flags = kTagKinds[matched];
            if (matched == kNameColor)
                tag.color = ParseColor(ReadValue(text, length, after, false, stop));
            else if (matched == kNameSize)
                tag.size = ParseInt(ReadValue(text, length, after, false, stop));
            else if (matched == kNameMaterial)
                tag.material = ParseInt(ReadValue(text, length, after, false, stop));
            else if (matched == kNameQuad)
                stop = ReadQuadAttributes(text, length, after, tag);
        }
        // Both ends count: "<b>" at index 4 stops at 6 and has length 3.
        tag.length = int32_t(stop - p + 1);
        tags.push_back(tag);
        // A quad has no content, so its closing record follows at once with length 0. It copies
        // the flags, attribute bits included, as Balanced compares them exactly. An extra
        // "</quad>" in the text would find nothing open.
        if (matched == kNameQuad && !closing)
        {
            TextTag closer = tag;
            closer.flags |= kTagClosing;
            closer.length = 0;
            tags.push_back(closer);
        }
        // The loop's increment then moves to the character after the tag.
        p = stop;
    }
    if (Balanced(tags, first))
        return tags.size() > first;
    // Removes this call's tags but leaves the caller's earlier ones in place. False thus means
    // either no tags or unbalanced ones.
    tags.resize_uninitialized(first);
    return false;
}
} // namespace TextRenderingPrivate
