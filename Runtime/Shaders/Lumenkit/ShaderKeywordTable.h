// The scanner's keyword tables: which words are keywords in which start condition, the token and value each
// gives, and the condition it switches to.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kScanConditionCount = 9;
/// Keywords are at most this long; longer words are never keywords.
inline constexpr size_t kMaxScanKeywordLength = 24;

struct ScanKeyword
{
    const char* upper; ///< the word in capitals
    int32_t token;
    int32_t value;
    int8_t nextCondition; ///< -1 keeps the condition
};

/// The hash the keyword tables are keyed by, of a word already in capitals.
inline uint32_t HashScanWord(const char* upper, size_t length)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i)
        hash = (hash ^ static_cast<unsigned char>(upper[i])) * 16777619u;
    return hash ^ (hash >> 15);
}

/// The keyword `upper` (already in capitals, `length` bytes) names in `condition`, with the inclusive
/// conditions' fall-back to the initial one; null when it is no keyword there.
const ScanKeyword* FindScanKeyword(int32_t condition, const char* upper, size_t length);
