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

/// A word of at most kMaxScanKeywordLength bytes in capitals, zero-padded, as the tables compare it.
struct ScanWord
{
    uint64_t parts[kMaxScanKeywordLength / 8] = {};
    size_t length = 0;
};
static_assert(kMaxScanKeywordLength % 8 == 0);

/// The keyword `word` names in `condition`, with the inclusive conditions' fall-back to the initial one;
/// null when it is no keyword there.
const ScanKeyword* FindScanKeyword(int32_t condition, const ScanWord& word);
