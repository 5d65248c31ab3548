// The shader text scanner: longest match over the rules of the current start condition, keywords before
// identifiers, with the line, comment and directive handling of the language.
#include "Runtime/Shaders/Core/Lumenkit/ShaderScanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Shaders/Core/Lumenkit/ParseValues.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderErrors.h"
#include "Runtime/Shaders/Core/Lumenkit/ShaderKeywordTable.h"

namespace
{
struct ScannerState
{
    const char* pos = nullptr;
    const char* end = nullptr;
    int32_t line = 1;
    int32_t condition = 0;
};

constinit ScannerState g_Scan;

enum : uint8_t
{
    kClassLetter = 1, ///< a-z, A-Z
    kClassDigit = 2,  ///< 0-9
    kClassWord = 4,   ///< "_" and "#": with letters they start a word
};

/// The character classes of every byte, so the hot loops test one table entry.
constexpr auto kClasses = [] {
    struct Table
    {
        uint8_t of[256] = {};
    } table;
    for (int c = 'a'; c <= 'z'; ++c)
        table.of[c] = kClassLetter;
    for (int c = 'A'; c <= 'Z'; ++c)
        table.of[c] = kClassLetter;
    for (int c = '0'; c <= '9'; ++c)
        table.of[c] = kClassDigit;
    table.of[static_cast<unsigned char>('_')] = kClassWord;
    table.of[static_cast<unsigned char>('#')] = kClassWord;
    return table;
}();

uint8_t ClassOf(char c)
{
    return kClasses.of[static_cast<unsigned char>(c)];
}
bool IsDigit(char c)
{
    return (ClassOf(c) & kClassDigit) != 0;
}
bool IsWordStart(char c)
{
    return (ClassOf(c) & (kClassLetter | kClassWord)) != 0;
}
bool IsWordPart(char c)
{
    return ClassOf(c) != 0;
}
char Upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// Advances the line number, which stops at the largest int32 ("#LINE" may set it there).
void AddLines(size_t count)
{
    const size_t room = static_cast<size_t>(INT32_MAX - g_Scan.line);
    g_Scan.line = count >= room ? INT32_MAX : g_Scan.line + static_cast<int32_t>(count);
}

/// Bytes left.
size_t Left()
{
    return static_cast<size_t>(g_Scan.end - g_Scan.pos);
}

char* CopyText(const char* begin, size_t length)
{
    char* copy;
    if (StackAllocator* arena = Lumenkit::gParseStrings)
    {
        copy = static_cast<char*>(arena->AllocateFast(length + 1));
        if (copy == nullptr)
            copy = static_cast<char*>(arena->Allocate(length + 1, 1));
    }
    else
        copy = static_cast<char*>(AllocateLabelled(length + 1, 16, kMemTempJobAlloc, kAllocateOptionNone, "", __LINE__));
    if (copy == nullptr)
        return nullptr;
    std::memcpy(copy, begin, length);
    copy[length] = '\0';
    return copy;
}

void AddRecord(const char* message, bool warning)
{
    if (Lumenkit::gParseErrors != nullptr)
        Lumenkit::gParseErrors->AddError(message, "", g_Scan.line, Lumenkit::gParseTargetPlatform, warning);
}

/// Consumes one line break at the position when there is one ("\r\n", "\n\r", "\r" or "\n").
bool SkipLineBreak()
{
    const char c = *g_Scan.pos;
    if (c != '\n' && c != '\r')
        return false;
    ++g_Scan.pos;
    if (g_Scan.pos < g_Scan.end && (*g_Scan.pos == '\n' || *g_Scan.pos == '\r') && *g_Scan.pos != c)
        ++g_Scan.pos;
    AddLines(1);
    return true;
}

/// Reads a block comment after its opening "/*"; false when the input ended inside it.
bool SkipBlockComment()
{
    int32_t depth = 1;
    while (g_Scan.pos < g_Scan.end)
    {
        const char c = *g_Scan.pos++;
        if (c == '/' && g_Scan.pos < g_Scan.end && *g_Scan.pos == '*')
        {
            ++g_Scan.pos;
            ++depth;
        }
        else if (c == '*' && g_Scan.pos < g_Scan.end && *g_Scan.pos == '/')
        {
            ++g_Scan.pos;
            if (--depth == 0)
                return true;
        }
        else if (c == '\n')
            AddLines(1);
        else if (c == '\r')
        {
            AddLines(1);
            if (g_Scan.pos < g_Scan.end)
            {
                if (*g_Scan.pos == '\r')
                    AddLines(1);
                ++g_Scan.pos;
            }
        }
    }
    return false;
}

/// "#LINE": the number after it (saturated) numbers the line after the directive. False at the end of input.
bool ReadLineDirective()
{
    while (g_Scan.pos < g_Scan.end && (*g_Scan.pos == ' ' || *g_Scan.pos == '\t'))
        ++g_Scan.pos;
    int64_t number = 0;
    for (int digits = 0; digits < 255 && g_Scan.pos < g_Scan.end && IsDigit(*g_Scan.pos); ++digits)
    {
        number = number * 10 + (*g_Scan.pos++ - '0');
        if (number > INT32_MAX)
            number = INT32_MAX;
    }
    if (g_Scan.pos >= g_Scan.end)
        return false;
    ++g_Scan.pos;
    g_Scan.line = static_cast<int32_t>(number);
    return true;
}

/// "#warning" and "#error": the rest of the line becomes a record. False when it is not terminated.
bool ReadDiagnosticDirective(bool warning)
{
    while (g_Scan.pos < g_Scan.end && (*g_Scan.pos == ' ' || *g_Scan.pos == '\t'))
        ++g_Scan.pos;
    const char* begin = g_Scan.pos;
    while (g_Scan.pos < g_Scan.end && *g_Scan.pos != '\n' && *g_Scan.pos != '\r')
        ++g_Scan.pos;
    if (g_Scan.pos >= g_Scan.end || g_Scan.pos == begin)
    {
        ReportParseError(warning ? "#warning not terminated" : "#error not terminated");
        return false;
    }
    AddRecord(std::string(begin, g_Scan.pos).c_str(), warning);
    ++g_Scan.pos;
    return true;
}

/// Length of a Number at the position, 0 when none starts there.
size_t MatchNumber()
{
    const char* p = g_Scan.pos;
    if (p < g_Scan.end && *p == '-')
        ++p;
    const char* digits = p;
    while (p < g_Scan.end && IsDigit(*p))
        ++p;
    if (p > digits)
    {
        if (p < g_Scan.end && *p == '.')
        {
            ++p;
            while (p < g_Scan.end && IsDigit(*p))
                ++p;
        }
        return static_cast<size_t>(p - g_Scan.pos);
    }
    if (p < g_Scan.end && *p == '.' && p + 1 < g_Scan.end && IsDigit(p[1]))
    {
        p += 2;
        while (p < g_Scan.end && IsDigit(*p))
            ++p;
        return static_cast<size_t>(p - g_Scan.pos);
    }
    return 0;
}

/// A Number of at most nine digits without a fraction, converted exactly (int to float rounds correctly);
/// false for any other form, which goes to the general conversion.
bool ParseShortInteger(const char* text, size_t length, float& out)
{
    const bool negative = text[0] == '-';
    const size_t first = negative ? 1 : 0;
    if (length - first > 9)
        return false;
    int32_t whole = 0;
    for (size_t i = first; i < length; ++i)
    {
        if (!IsDigit(text[i]))
            return false;
        whole = whole * 10 + (text[i] - '0');
    }
    out = static_cast<float>(whole);
    if (negative)
        out = -out;
    return true;
}

/// Length of a PropertyReference at the position (brackets included), 0 when none starts there.
size_t MatchPropertyReference()
{
    const char* p = g_Scan.pos;
    if (Left() < 3 || *p != '[' || !IsWordStart(p[1]))
        return 0;
    p += 2;
    while (p < g_Scan.end)
    {
        const char c = *p;
        if (c == ']')
            return static_cast<size_t>(p + 1 - g_Scan.pos);
        if (!(IsWordPart(c) || c == ' ' || c == '(' || c == ')' || c == ',' || c == '.'))
            return 0;
        ++p;
    }
    return 0;
}

/// Fills `word` with the `length` bytes at `text` in capitals; false when they are too many for a keyword.
bool ReadWord(const char* text, size_t length, ScanWord& word)
{
    if (length == 0 || length > kMaxScanKeywordLength)
        return false;
    char upper[kMaxScanKeywordLength] = {};
    for (size_t i = 0; i < length; ++i)
        upper[i] = Upper(text[i]);
    std::memcpy(word.parts, upper, sizeof(upper));
    word.length = length;
    return true;
}

/// The keyword of the current condition that the longest word at the position spells, with its length.
const ScanKeyword* MatchKeyword(size_t wordLength, size_t& matched)
{
    matched = 0;
    const ScanKeyword* found = nullptr;
    ScanWord word;
    if (ReadWord(g_Scan.pos, wordLength, word))
    {
        found = FindScanKeyword(g_Scan.condition, word);
        if (found != nullptr)
            matched = wordLength;
    }
    // The combiner sources' alpha forms: the word, exactly one space, "ALPHA".
    if (g_Scan.condition == 1 && Left() >= wordLength + 6 && g_Scan.pos[wordLength] == ' ' &&
        ReadWord(g_Scan.pos, wordLength + 6, word))
    {
        if (std::memcmp(reinterpret_cast<const char*>(word.parts) + wordLength, " ALPHA", 6) == 0)
            if (const ScanKeyword* alpha = FindScanKeyword(1, word))
            {
                found = alpha;
                matched = wordLength + 6;
            }
    }
    return found;
}

int32_t Keyword(const ScanKeyword& keyword, size_t length, ShaderTokenValue* value)
{
    g_Scan.pos += length;
    value->code = keyword.value;
    if (keyword.nextCondition >= 0)
        g_Scan.condition = keyword.nextCondition;
    return keyword.token;
}

/// The colour-material argument: only its two words count, every other byte is skipped.
int32_t ScanColorMaterial(ShaderTokenValue* value)
{
    while (g_Scan.pos < g_Scan.end)
    {
        size_t word = 0;
        while (word < Left() && IsWordPart(g_Scan.pos[word]))
            ++word;
        size_t matched = 0;
        if (const ScanKeyword* keyword = word != 0 ? MatchKeyword(word, matched) : nullptr)
            return Keyword(*keyword, matched, value);
        ++g_Scan.pos;
    }
    return kTokEnd;
}
} // namespace

void BeginShaderScan(const char* text, size_t length)
{
    if (text == nullptr)
        length = 0;
    const void* nul = length != 0 ? std::memchr(text, '\0', length) : nullptr;
    if (nul != nullptr)
        length = static_cast<size_t>(static_cast<const char*>(nul) - text);
    g_Scan.pos = text;
    g_Scan.end = text + length;
    g_Scan.line = 1;
    g_Scan.condition = 0;
}

void EndShaderScan()
{
    g_Scan = ScannerState();
}

int32_t GetShaderScanLine()
{
    return g_Scan.line;
}

int32_t GetShaderScanCondition()
{
    return g_Scan.condition;
}

void ReportParseError(const char* text)
{
    AddRecord((std::string("Parse error: ") + text).c_str(), false);
}

void ReleaseShaderTokenText(char* text)
{
    if (text == nullptr)
        return;
    if (StackAllocator* arena = Lumenkit::gParseStrings)
    {
        if (!arena->DeallocateTopFast(text))
            arena->Deallocate(text);
    }
    else
        FreeLabelled(text, kMemTempJobAlloc);
}

int32_t ShaderLexer(ShaderTokenValue* value)
{
    value->text = nullptr;
    if (g_Scan.condition == 3)
        return ScanColorMaterial(value);

    while (g_Scan.pos < g_Scan.end)
    {
        const char c = *g_Scan.pos;
        if (c == ' ' || c == '\t')
        {
            ++g_Scan.pos;
            continue;
        }
        if (SkipLineBreak())
            continue;
        if (c == '/' && Left() >= 2 && g_Scan.pos[1] == '/')
        {
            while (g_Scan.pos < g_Scan.end && *g_Scan.pos != '\n' && *g_Scan.pos != '\r')
                ++g_Scan.pos;
            continue;
        }
        if (c == '/' && Left() >= 2 && g_Scan.pos[1] == '*')
        {
            g_Scan.pos += 2;
            if (!SkipBlockComment())
            {
                ReportParseError("Block comment not closed (EOF in comment)");
                g_Scan.pos = g_Scan.end;
                return kTokEnd;
            }
            continue;
        }

        if (const size_t length = MatchPropertyReference())
        {
            value->text = CopyText(g_Scan.pos + 1, length - 2);
            g_Scan.pos += length;
            if (g_Scan.condition == 8)
                g_Scan.condition = 0;
            return kTokPropertyReference;
        }

        size_t word = 0;
        if (IsWordStart(c))
            while (word < Left() && IsWordPart(g_Scan.pos[word]))
                ++word;
        const size_t number = MatchNumber();

        if (g_Scan.condition == 8)
        {
            // The colour mask: a run of R, G, B, A and 0, possibly empty; a longer word or number wins.
            size_t run = 0;
            int32_t mask = 0;
            for (; run < Left(); ++run)
            {
                const char letter = Upper(g_Scan.pos[run]);
                if (letter == 'R')
                    mask |= 8;
                else if (letter == 'G')
                    mask |= 4;
                else if (letter == 'B')
                    mask |= 2;
                else if (letter == 'A')
                    mask |= 1;
                else if (letter != '0')
                    break;
            }
            g_Scan.condition = 0;
            if (run >= word && run >= number)
            {
                g_Scan.pos += run;
                value->code = mask;
                return kTokColorMaskLetters;
            }
        }

        if (IsDigit(c) && (g_Scan.condition == 0 || g_Scan.condition == 1 || g_Scan.condition >= 5))
        {
            // "2D" and "3D" start with a digit: longer than the number "2", they win.
            size_t digitWord = 0;
            while (digitWord < Left() && IsWordPart(g_Scan.pos[digitWord]))
                ++digitWord;
            size_t matched = 0;
            const ScanKeyword* keyword = digitWord > number ? MatchKeyword(digitWord, matched) : nullptr;
            if (keyword != nullptr)
                return Keyword(*keyword, matched, value);
        }

        if (word != 0)
        {
            size_t matched = 0;
            if (word == 5 || word == 6 || word == 8)
            {
                char upper[8];
                for (size_t i = 0; i < word; ++i)
                    upper[i] = Upper(g_Scan.pos[i]);
                if (word == 5 && std::memcmp(upper, "#LINE", 5) == 0)
                {
                    g_Scan.pos += word;
                    if (!ReadLineDirective())
                    {
                        ReportParseError("EOF in #LINE directive");
                        g_Scan.pos = g_Scan.end;
                        return kTokEnd;
                    }
                    continue;
                }
                if ((word == 8 && std::memcmp(upper, "#WARNING", 8) == 0) ||
                    (word == 6 && std::memcmp(upper, "#ERROR", 6) == 0))
                {
                    g_Scan.pos += word;
                    if (!ReadDiagnosticDirective(word == 8))
                    {
                        g_Scan.pos = g_Scan.end;
                        return kTokEnd;
                    }
                    continue;
                }
            }
            if (const ScanKeyword* keyword = MatchKeyword(word, matched))
                return Keyword(*keyword, matched, value);
            value->text = CopyText(g_Scan.pos, word);
            g_Scan.pos += word;
            return kTokIdentifier;
        }

        if (number != 0)
        {
            float parsed = 0.0f;
            if (ParseShortInteger(g_Scan.pos, number, parsed))
            {
                g_Scan.pos += number;
                value->number = parsed;
                return kTokNumber;
            }
            const auto result = std::from_chars(g_Scan.pos, g_Scan.pos + number, parsed, std::chars_format::fixed);
            if (result.ec == std::errc::result_out_of_range)
            {
                // Too large becomes an infinity of its sign, too small a zero: a non-zero digit before
                // the point tells them apart.
                bool large = false;
                for (size_t i = 0; i < number && g_Scan.pos[i] != '.'; ++i)
                    large = large || (g_Scan.pos[i] >= '1' && g_Scan.pos[i] <= '9');
                parsed = large ? HUGE_VALF : 0.0f;
                if (c == '-')
                    parsed = -parsed;
            }
            g_Scan.pos += number;
            value->number = parsed;
            return kTokNumber;
        }

        if (c == '"')
        {
            const void* close = std::memchr(g_Scan.pos + 1, '"', Left() - 1);
            if (close != nullptr)
            {
                const char* begin = g_Scan.pos + 1;
                const char* stop = static_cast<const char*>(close);
                AddLines(static_cast<size_t>(std::count(begin, stop, '\n')));
                value->text = CopyText(begin, static_cast<size_t>(stop - begin));
                g_Scan.pos = stop + 1;
                return kTokString;
            }
        }

        ++g_Scan.pos;
        if (c == '}' && (g_Scan.condition == 1 || g_Scan.condition == 2 || g_Scan.condition == 4))
            g_Scan.condition = 0;
        return static_cast<unsigned char>(c);
    }
    return kTokEnd;
}
