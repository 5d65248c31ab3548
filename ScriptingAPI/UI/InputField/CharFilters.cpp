// The rules of the integer, decimal, letters-and-digits, name and mail-address filters, and the field's
// FilterChar and ValidateChar over them.
#include "ScriptingAPI/UI/InputField/CharFilters.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <iterator>
#include <locale.h>
#include <string>

#include "Platform/Tollan/String.h"
#include "ScriptingAPI/SDK/Script.h"

namespace QuarnEngine
{
namespace input_filters
{
namespace
{
constexpr char16_t kDecimalPoint = u'.';
constexpr char16_t kApostrophe = u'\'';
// The punctuation an address may hold besides letters, digits, '@' and '.'.
constexpr char16_t kAddressPunctuation[] = u"!#$%&'*+-/=?^_`{|}~";

/// The Unicode character classes of the C library (its UTF-8 locale; plain ASCII where that is missing).
locale_t UnicodeLocale()
{
    // Built once on the first call and kept for the life of the process, since the classifiers
    // below share this handle. Passing a locale explicitly means that a setlocale call elsewhere
    // does not change what counts as a letter.
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return made != locale_t(0) ? made : newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }();
    return locale;
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
// One half of a surrogate pair is not a letter by itself, so the name filter rejects characters
// that need two UTF-16 units.
bool IsLetter(char16_t c) { return !IsSurrogate(c) && iswalpha_l(static_cast<wint_t>(c), UnicodeLocale()) != 0; }
bool IsLower(char16_t c) { return iswlower_l(static_cast<wint_t>(c), UnicodeLocale()) != 0; }
bool IsUpper(char16_t c) { return iswupper_l(static_cast<wint_t>(c), UnicodeLocale()) != 0; }

/// The case-changed letter when it stays one UTF-16 unit, else the letter itself.
char16_t ToUpper(char16_t c)
{
    const wint_t upper = towupper_l(static_cast<wint_t>(c), UnicodeLocale());
    return upper <= 0xFFFF && !IsSurrogate(static_cast<char16_t>(upper)) ? static_cast<char16_t>(upper) : c;
}

char16_t ToLower(char16_t c)
{
    const wint_t lower = towlower_l(static_cast<wint_t>(c), UnicodeLocale());
    return lower <= 0xFFFF && !IsSurrogate(static_cast<char16_t>(lower)) ? static_cast<char16_t>(lower) : c;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiAlnum(char16_t c) { return IsDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

char16_t NumberFilter(bool decimal, const InsertSite& site, const FilterMemory& memory, char16_t c)
{
    // Nothing goes in front of a leading minus sign.
    if (site.insertIndex == 0 && site.length > 0 && site.first == u'-')
        return 0;
    if (IsDigit(c))
        return c;
    // With "1.5" in the text a second point is refused. The integer filter passes `decimal` as
    // false and refuses even the first.
    if (c == kDecimalPoint)
        return decimal && !memory.hasDecimalPoint ? c : 0;
    // The selected text is still present when the filter runs. With "12" selected from anchor 2 to
    // focus 0 the index is 2, yet the sign is accepted, because PutChar erases the selection first
    // and the sign then lands in front.
    if (c == u'-')
        return site.insertIndex == 0 || site.selectionAtStart ? c : 0;
    return 0;
}

char16_t NameFilter(const InsertSite& site, const FilterMemory& memory, char16_t c)
{
    // This is the character the new one pushes to the right, or the last one when inserting at the
    // end: for "Jo", index 1 and index 2 both read 'o'. An empty text leaves the default space
    // here, so a first 'a' becomes 'A' and a leading space or apostrophe is refused.
    const char16_t at = site.atChar;
    const char16_t after = site.afterChar;
    if (IsLetter(c))
    {
        if (IsLower(c) && at == u' ')
            return ToUpper(c);
        // A capital typed at the end of "Jo" is lowered, while one typed at the end of "O'" stays,
        // so "O'N" can be entered.
        if (IsUpper(c) && at != u' ' && at != kApostrophe)
            return ToLower(c);
        return c;
    }
    if (c == u' ')
        return at != u' ' && at != kApostrophe && after != u' ' && after != kApostrophe ? c : 0;
    if (c == kApostrophe)
        return at != u' ' && at != kApostrophe && after != kApostrophe && !memory.hasApostrophe ? c : 0;
    return 0;
}

char16_t MailFilter(const InsertSite& site, const FilterMemory& memory, char16_t c)
{
    if (IsAsciiAlnum(c))
        return c;
    if (c == u'@' && !memory.hasAt)
        return c;
    // The size less one leaves out the literal's terminating zero; otherwise character 0 would
    // count as punctuation.
    if (std::char_traits<char16_t>::find(kAddressPunctuation, std::size(kAddressPunctuation) - 1, c) != nullptr)
        return c;
    if (c == u'.')
        return site.atChar != u'.' && (site.length == 0 || site.afterChar != u'.') ? c : 0;
    return 0;
}
} // namespace

InsertSite SiteOf(const char16_t* text, int32_t length, int32_t insertIndex, bool selectionAtStart)
{
    InsertSite site;
    site.length = length;
    site.insertIndex = insertIndex;
    site.selectionAtStart = selectionAtStart;
    // FilterChar passes a null pointer with length 0 for a missing text, so nothing may be read
    // before this test. The struct's defaults then stand in for the neighbours.
    if (length > 0)
    {
        site.first = text[0];
        // For "Ab" and index 2, both this clamp and the next give 1, so appending sees 'b' twice.
        site.atChar = text[std::clamp(insertIndex, 0, length - 1)];
        // The sum is taken in 64 bits: an index near the largest int stays clamped, not wrapped.
        site.afterChar = text[std::clamp<int64_t>(int64_t(insertIndex) + 1, 0, length - 1)];
    }
    return site;
}

FilterMemory MemoryOf(const char16_t* text, int32_t length)
{
    FilterMemory memory;
    for (int32_t i = 0; i < length; ++i)
        Remember(memory, text[i]);
    return memory;
}

void Remember(FilterMemory& memory, char16_t c)
{
    memory.hasDecimalPoint |= c == kDecimalPoint;
    memory.hasApostrophe |= c == kApostrophe;
    memory.hasAt |= c == u'@';
}

char16_t Filter(int32_t filter, const InsertSite& site, const FilterMemory& memory, char16_t c)
{
    // FilterChar casts its CharFilter value straight to this number, so the enum and these cases
    // must keep the same order.
    switch (filter)
    {
    case 1: return NumberFilter(false, site, memory, c);
    case 2: return NumberFilter(true, site, memory, c);
    case 3: return IsAsciiAlnum(c) ? c : 0;
    case 4: return NameFilter(site, memory, c);
    case 5: return MailFilter(site, memory, c);
    default: return 0;
    }
}
} // namespace input_filters

char16_t InputField::FilterChar(tollan::String* text, int32_t insertIndex, char16_t addedChar)
{
    if (m_CharFilter == CharFilter::NoFilter || !get_enabled())
        return addedChar;
    const char16_t* units = text != nullptr ? tollan::GetStringChars(static_cast<const tollan::String*>(text)) : nullptr;
    const int32_t length = text != nullptr ? tollan::GetStringLength(text) : 0;
    // The stored indices are read here, without the composition length that get_anchorPos and
    // get_focusPos add.
    const bool selectionAtStart = m_AnchorIndex == 0 || m_FocusIndex == 0;
    const input_filters::InsertSite site = input_filters::SiteOf(units, length, insertIndex, selectionAtStart);
    return input_filters::Filter(static_cast<int32_t>(m_CharFilter), site, input_filters::MemoryOf(units, length),
                                 addedChar);
}

char16_t InputField::ValidateChar(tollan::String* text, int32_t insertIndex, char16_t addedChar)
{
    // A validator replaces the built-in filter altogether. It is asked first, so it also runs when
    // the filter is NoFilter.
    if (CharValidator* validator = m_CharValidator.Get())
        return validator->Call(text, insertIndex, addedChar);
    if (m_CharFilter == CharFilter::NoFilter)
        return addedChar;
    return VirtualFilterChar(text, insertIndex, addedChar);
}
} // namespace QuarnEngine
