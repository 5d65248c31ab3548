// The reservation an asset makes for its blob before reading it: the stored blob size, checked against what
// the bytes left to read can build.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"

namespace gaitrix
{
/// Records of a blob take at most this many bytes of memory per stored byte (an 8-byte pointer or a 16-byte
/// aligned vector behind a 4-byte count), plus one ordinary block.
inline constexpr uint64_t kBlobBytesPerStoredByte = 16;

/// AddBlock(storedSize) on `allocator`, unless the size is more than `remainingBytes` of stored data can
/// build: such a size is logged and nothing is reserved (the blob then reads into ordinary blocks). False
/// when refused.
bool ReserveBlobBlock(memory::ChainedAllocator& allocator, uint64_t storedSize, uint64_t remainingBytes);
} // namespace gaitrix
