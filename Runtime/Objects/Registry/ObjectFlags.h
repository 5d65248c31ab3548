// Layout of the object flag word: memory label, animation bit, hide flags, persistent bit and ClassID.
#pragma once

#include <cstdint>

/// The flag word every Object carries.
using ObjectFlagWord = uint32_t;

namespace ObjectFlags
{
inline constexpr uint32_t kMemoryLabelShift = 0;
inline constexpr uint32_t kMemoryLabelMask = 0xFFFu;
inline constexpr uint32_t kAnimationDrivenBit = 1u << 13;
inline constexpr uint32_t kHideFlagsShift = 14;
inline constexpr uint32_t kHideFlagsMask = 0x3Fu << kHideFlagsShift;
inline constexpr uint32_t kPersistentBit = 1u << 20;
inline constexpr uint32_t kClassIDShift = 21;
inline constexpr uint32_t kClassIDMask = 0x7FFu << kClassIDShift;
/// Highest ClassID the word can hold.
inline constexpr int32_t kMaxClassID = 2047;

/// A fresh word: the label in bits 0-11, everything else clear.
constexpr ObjectFlagWord Make(int32_t memoryLabel)
{
    return static_cast<uint32_t>(memoryLabel) & kMemoryLabelMask;
}
constexpr int32_t GetMemoryLabel(ObjectFlagWord word)
{
    return static_cast<int32_t>(word & kMemoryLabelMask);
}
constexpr int32_t GetClassID(ObjectFlagWord word)
{
    return static_cast<int32_t>((word & kClassIDMask) >> kClassIDShift);
}
constexpr ObjectFlagWord WithClassID(ObjectFlagWord word, int32_t classID)
{
    return (word & ~kClassIDMask) | ((static_cast<uint32_t>(classID) << kClassIDShift) & kClassIDMask);
}
constexpr uint32_t GetHideFlags(ObjectFlagWord word)
{
    return (word & kHideFlagsMask) >> kHideFlagsShift;
}
constexpr ObjectFlagWord WithHideFlags(ObjectFlagWord word, uint32_t flags)
{
    return (word & ~kHideFlagsMask) | ((flags << kHideFlagsShift) & kHideFlagsMask);
}
constexpr ObjectFlagWord WithBit(ObjectFlagWord word, uint32_t bit, bool set)
{
    return set ? (word | bit) : (word & ~bit);
}
} // namespace ObjectFlags
