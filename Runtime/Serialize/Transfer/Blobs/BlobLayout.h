// Layout rules shared by the blob writer and the blob size visitor: the offset width per target platform,
// the alignment of a value inside a blob and position rounding.
#pragma once

#include <cstdint>

/// Offset-pointer types (relocatable pointers stored as the distance from the field to its target) declare
/// `static constexpr bool kIsBlobOffsetPtr = true`; in a blob they take the offset width, not their C++ size.
template <class T>
concept BlobOffsetPtrType = requires { T::kIsBlobOffsetPtr; } && T::kIsBlobOffsetPtr;

/// Target platform meaning "the platform this code runs on".
inline constexpr int32_t kBlobRunningPlatform = -2;

/// True when blobs for `targetPlatform` store 8-byte offsets (the running platform and the 64-bit targets
/// 19, 24 and 25); every other target uses 4-byte offsets.
constexpr bool BlobUsesOffsetWidth8(int32_t targetPlatform)
{
    return targetPlatform == kBlobRunningPlatform || targetPlatform == 19 || targetPlatform == 24 ||
           targetPlatform == 25;
}

constexpr uint64_t BlobOffsetWidth(bool offsetWidth8) { return offsetWidth8 ? 8 : 4; }

constexpr bool IsBlobAlignmentValid(uint64_t alignment) { return alignment != 0 && (alignment & (alignment - 1)) == 0; }

/// Rounds `position` up to a multiple of `alignment` (a power of two).
constexpr uint64_t BlobAlignUp(uint64_t position, uint64_t alignment)
{
    return (position + alignment - 1) & ~(alignment - 1);
}

/// Alignment of a value of type T inside a blob: the offset width for offset pointers, the type's own
/// alignment otherwise (16 for the vector-aligned animation structures, 4 for 32-bit values).
template <class T> constexpr uint64_t BlobAlignmentOf(bool offsetWidth8)
{
    if constexpr (BlobOffsetPtrType<T>)
        return BlobOffsetWidth(offsetWidth8);
    else
        return alignof(T);
}
