// The input layout of the block-decoder fuzz targets, shared by the targets and their seed generator: a
// small fixed head that picks the output capacity and the stream piece sizes, then the stored block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// Largest output capacity a fuzz input may ask for; more adds only time.
inline constexpr uint32_t kBlockFuzzMaxOutput = 1 << 18;
/// Bytes of the head before the block.
inline constexpr size_t kBlockFuzzHeadSize = 6;

struct BlockFuzzInput
{
    /// Output capacity of the decode, at most kBlockFuzzMaxOutput.
    uint32_t capacity = 0;
    /// Input bytes handed to each streamed call (1-64).
    uint32_t inputPiece = 1;
    /// Output bytes offered to each streamed call (1-256).
    uint32_t outputPiece = 1;
    const uint8_t* block = nullptr;
    size_t blockSize = 0;
};

/// Splits a fuzz input; false when it is shorter than the head.
inline bool SplitBlockFuzzInput(const uint8_t* data, size_t size, BlockFuzzInput& out)
{
    if (size < kBlockFuzzHeadSize)
        return false;
    const uint32_t capacity = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                              uint32_t(data[3]) << 24;
    out.capacity = capacity % (kBlockFuzzMaxOutput + 1);
    out.inputPiece = 1 + data[4] % 64;
    out.outputPiece = 1 + data[5];
    out.block = data + kBlockFuzzHeadSize;
    out.blockSize = size - kBlockFuzzHeadSize;
    return true;
}

/// The fuzz input that decodes `block` into `capacity` bytes with the given piece sizes (1-64 and 1-256).
inline std::vector<uint8_t> MakeBlockFuzzInput(uint32_t capacity, uint32_t inputPiece, uint32_t outputPiece,
                                               const std::vector<uint8_t>& block)
{
    std::vector<uint8_t> out = {uint8_t(capacity), uint8_t(capacity >> 8), uint8_t(capacity >> 16),
                                uint8_t(capacity >> 24), uint8_t(inputPiece - 1), uint8_t(outputPiece - 1)};
    out.insert(out.end(), block.begin(), block.end());
    return out;
}
