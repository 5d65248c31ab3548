// The input field's per-character rules as plain functions of the text around the insertion point, so that
// the field and a rebuild of a whole text share them. A rebuild keeps what it has seen (a decimal point, an
// apostrophe, an '@') in `FilterMemory` and stays linear in the text.
#pragma once

#include <cstdint>

namespace QuarnEngine::input_filters
{
/// What the rules read of the text besides the two characters at the insertion point: whether it already
/// holds a decimal point, an apostrophe or an '@', and its first character.
struct FilterMemory
{
    bool hasDecimalPoint = false;
    bool hasApostrophe = false;
    bool hasAt = false;
};

/// The surroundings of one insertion: the text's length, its first character, the characters at the
/// clamped insertion index and one after it, and whether either end of the selection lies at 0.
struct InsertSite
{
    int32_t length = 0;
    char16_t first = 0;
    char16_t atChar = u' ';
    char16_t afterChar = u'\n';
    int32_t insertIndex = 0;
    bool selectionAtStart = false;
};

/// The site of inserting at `insertIndex` of the `length` units of `text`.
InsertSite SiteOf(const char16_t* text, int32_t length, int32_t insertIndex, bool selectionAtStart);

/// The memory of a whole text (one pass).
FilterMemory MemoryOf(const char16_t* text, int32_t length);

/// The character as filter `filter` (1 integer, 2 decimal, 3 letters and digits, 4 name, 5 mail address)
/// takes it, 0 when rejected; any other filter rejects everything.
char16_t Filter(int32_t filter, const InsertSite& site, const FilterMemory& memory, char16_t c);

/// Folds an accepted character into the memory of the text it joins.
void Remember(FilterMemory& memory, char16_t c);
} // namespace QuarnEngine::input_filters
