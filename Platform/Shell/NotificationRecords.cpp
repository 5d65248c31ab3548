/*
 * Builds typed notification values and reads them back as booleans, 32-bit integers or dictionary
 * entries. Numbers carry both an integer and a real form, filled together at construction, and the
 * type code decides which one a boolean reading trusts.
 */
#include "Platform/Shell/NotificationRecords.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <utility>

NotificationValue NotificationValue::Text(std::string value)
{
    NotificationValue result;
    result.kind = kText;
    result.text = std::move(value);
    return result;
}

NotificationValue NotificationValue::Integer(int64_t value, char type)
{
    NotificationValue result;
    result.kind = kNumber;
    result.numberType = type;
    result.integer = value;
    result.real = double(value);
    return result;
}

NotificationValue NotificationValue::Boolean(bool value)
{
    return Integer(value ? 1 : 0, 'c');
}

NotificationValue NotificationValue::Real(double value, char type)
{
    NotificationValue result;
    result.kind = kNumber;
    result.numberType = type;
    result.real = value;
    // Truncated toward zero; values a 64-bit integer cannot hold (and NaN) count as 0.
    result.integer = value > -9.2e18 && value < 9.2e18 ? int64_t(value) : 0;
    return result;
}

NotificationValue NotificationValue::Dictionary(std::vector<NotificationEntry> entries)
{
    NotificationValue result;
    result.kind = kDictionary;
    result.entries = std::move(entries);
    return result;
}

// Searches in order, so the first of duplicate keys wins. The pointer leads into this value's
// entries and lasts only while they are unchanged.
const NotificationValue* NotificationValue::Find(const std::string& key) const
{
    if (kind != kDictionary)
        return nullptr;
    for (const auto& [name, value] : entries)
        if (name == key)
            return &value;
    return nullptr;
}

namespace
{
bool IsRealType(char type)
{
    return type == 'f' || type == 'd';
}
} // namespace

bool NotificationValue::BoolValue() const
{
    // A real number is tested by its real form: 0.5 has the integer form 0 but still reads as
    // true.
    if (kind == kNumber)
        return IsRealType(numberType) ? real != 0.0 : integer != 0;
    if (kind != kText)
        return false;
    // Skips blanks, one sign and leading zeros, then judges a single character: " -007" stops at 7
    // and is true, "000" runs out and is false.
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    while (at < text.size() && text[at] == '0')
        ++at;
    if (at == text.size())
        return false;
    const char c = text[at];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// The number 4294967297 wraps to 1, while the text "4294967297" clamps to 2147483647. Text without
// leading digits gives 0.
int32_t NotificationValue::IntValue() const
{
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // A number keeps the low 32 bits of its integer; a text's value is clamped to the 32-bit range.
    if (kind == kNumber)
        return int32_t(uint32_t(uint64_t(integer)));
    if (kind != kText)
        return 0;
    // strtoll sets errno only on failure, so an older ERANGE would otherwise be mistaken for an
    // overflow here.
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), nullptr, 10);
    const int64_t value = errno == ERANGE ? (parsed < 0 ? kMin : kMax) : int64_t(parsed);
    return int32_t(value < kMin ? kMin : value > kMax ? kMax : value);
}
