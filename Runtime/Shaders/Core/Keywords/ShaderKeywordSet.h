// ShaderKeywordSet: the enabled keywords of a draw or a material as a fixed 128-bit set.
#pragma once

#include <cstdint>

/// The number of distinct keywords the registry can hold; keyword indices are 0..127.
inline constexpr int kMaxShaderKeywords = 128;

/// A keyword index in 0..127.
using ShaderKeyword = int32_t;

/// Keyword i is bit (i mod 64) of word (i div 64). Plain value: copy, merge and compare freely.
struct ShaderKeywordSet
{
    uint64_t words[2] = {0, 0};

    /// Indices outside 0..127 are ignored (they name no keyword).
    void Enable(ShaderKeyword keyword)
    {
        if (uint32_t(keyword) < uint32_t(kMaxShaderKeywords))
            words[keyword >> 6] |= uint64_t(1) << (keyword & 63);
    }
    void Disable(ShaderKeyword keyword)
    {
        if (uint32_t(keyword) < uint32_t(kMaxShaderKeywords))
            words[keyword >> 6] &= ~(uint64_t(1) << (keyword & 63));
    }
    bool IsEnabled(ShaderKeyword keyword) const
    {
        return uint32_t(keyword) < uint32_t(kMaxShaderKeywords) && (words[keyword >> 6] >> (keyword & 63) & 1) != 0;
    }
    void Reset() { words[0] = words[1] = 0; }
    void Merge(const ShaderKeywordSet& other)
    {
        words[0] |= other.words[0];
        words[1] |= other.words[1];
    }
    bool IsEmpty() const { return (words[0] | words[1]) == 0; }
    int Count() const { return __builtin_popcountll(words[0]) + __builtin_popcountll(words[1]); }
    bool operator==(const ShaderKeywordSet& other) const
    {
        return words[0] == other.words[0] && words[1] == other.words[1];
    }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }
};
