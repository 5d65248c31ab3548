// AchievementFile: the local player's achievement progress as it is kept on disk, a small text file of
// the library folder. Read back as untrusted input: a file that is cut, too large or malformed anywhere is
// refused whole (with the reason), so no part of a damaged file is taken for the player's progress.
//
//   quarn-achievements 1
//   <count>
//   <progress> <identifier>        one line per achievement, progress 0 to 100
#pragma once

#include <cstddef>
#include <string>
#include <vector>

/// One achievement's progress.
struct AchievementProgressRecord
{
    std::string identifier;
    double percentCompleted = 0.0;
};

/// The largest file read; a larger one is refused before it is read.
constexpr size_t kAchievementFileMaxBytes = 1u << 20;
/// The longest identifier kept.
constexpr size_t kAchievementIdentifierMaxLength = 256;

/// The file's text for the records.
std::string WriteAchievementFile(const std::vector<AchievementProgressRecord>& records);
/// The records of the text; false (records empty, `error` saying why) for any fault.
bool ReadAchievementFile(const char* data, size_t size, std::vector<AchievementProgressRecord>& records,
                         std::string& error);
/// Whether the identifier may be kept: 1 to 256 printable ASCII characters without spaces.
bool IsValidAchievementIdentifier(const std::string& identifier);
