#include "Platform/OnlineCenter/AchievementFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <unordered_set>

namespace
{
constexpr std::string_view kAchievementHeader = "quarn-achievements 1";

/// The next line of `text` from `position` (without its newline); false at the end or for a line that is
/// not ended.
bool NextAchievementLine(std::string_view text, size_t& position, std::string_view& line)
{
    if (position >= text.size())
        return false;
    const size_t end = text.find('\n', position);
    if (end == std::string_view::npos)
        return false;
    line = text.substr(position, end - position);
    position = end + 1;
    return true;
}

bool Fail(std::string& error, std::vector<AchievementProgressRecord>& records, const std::string& reason)
{
    error = reason;
    records.clear();
    return false;
}
} // namespace

bool IsValidAchievementIdentifier(const std::string& identifier)
{
    if (identifier.empty() || identifier.size() > kAchievementIdentifierMaxLength)
        return false;
    for (char c : identifier)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

std::string WriteAchievementFile(const std::vector<AchievementProgressRecord>& records)
{
    std::string text(kAchievementHeader);
    text += "\n" + std::to_string(records.size()) + "\n";
    for (const AchievementProgressRecord& record : records)
    {
        // Seventeen digits give the double back exactly.
        char number[64];
        std::snprintf(number, sizeof number, "%.17g", record.percentCompleted);
        text += number;
        text += ' ';
        text += record.identifier;
        text += '\n';
    }
    return text;
}

bool ReadAchievementFile(const char* data, size_t size, std::vector<AchievementProgressRecord>& records,
                         std::string& error)
{
    records.clear();
    if (size > kAchievementFileMaxBytes)
        return Fail(error, records, "the file is larger than 1 MiB");
    const std::string_view text(data != nullptr ? data : "", data != nullptr ? size : 0);
    size_t position = 0;
    std::string_view line;
    if (!NextAchievementLine(text, position, line) || line != kAchievementHeader)
        return Fail(error, records, "the file does not start with its header");
    if (!NextAchievementLine(text, position, line))
        return Fail(error, records, "the file ends before its count");
    size_t count = 0;
    const auto [countEnd, countError] = std::from_chars(line.data(), line.data() + line.size(), count);
    if (countError != std::errc() || countEnd != line.data() + line.size())
        return Fail(error, records, "the count is not a number");
    // Each record takes at least four bytes ("0 x\n"): a larger count cannot be in the file.
    if (count > (text.size() - position) / 4)
        return Fail(error, records, "the count is more than the file holds");
    records.reserve(count);
    std::unordered_set<std::string> seen;
    seen.reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        if (!NextAchievementLine(text, position, line))
            return Fail(error, records, "the file ends inside record " + std::to_string(i));
        const size_t space = line.find(' ');
        if (space == std::string_view::npos)
            return Fail(error, records, "record " + std::to_string(i) + " has no identifier");
        AchievementProgressRecord record;
        const auto [end, parseError] = std::from_chars(line.data(), line.data() + space, record.percentCompleted);
        if (parseError != std::errc() || end != line.data() + space || !std::isfinite(record.percentCompleted) ||
            record.percentCompleted < 0.0 || record.percentCompleted > 100.0)
            return Fail(error, records, "record " + std::to_string(i) + " has no progress from 0 to 100");
        record.identifier = std::string(line.substr(space + 1));
        if (!IsValidAchievementIdentifier(record.identifier))
            return Fail(error, records, "record " + std::to_string(i) + " has no valid identifier");
        if (!seen.insert(record.identifier).second)
            return Fail(error, records, "record " + std::to_string(i) + " repeats an identifier");
        records.push_back(std::move(record));
    }
    if (position != text.size())
        return Fail(error, records, "the file goes on after its records");
    return true;
}
