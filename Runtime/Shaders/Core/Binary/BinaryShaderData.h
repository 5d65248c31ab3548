// The compiled-program blob of a shader asset: locating its records and reading one record into a
// ParsedSubProgram. Little-endian throughout; every read is bounded by the range it is given.
#pragma once

#include <cstddef>
#include <cstdint>

struct ParsedSubProgram;

/// First word of every sub-program record.
inline constexpr uint32_t kShaderBinaryMagic = 0x0C02C8A6;

/// The program type of the record in [begin, end): word 1 when the range holds 8 bytes and starts with the
/// magic, else 0.
int32_t GetBinarySubProgramType(const uint8_t* begin, const uint8_t* end);

/// A new description of the record in [begin, end) (owned by the caller), or null when the record is truncated,
/// has the wrong magic or binds a channel outside its range. Nothing is allocated for a count before the bytes
/// it counts have been found in the range.
ParsedSubProgram* ReadBinarySubProgram(const uint8_t* begin, const uint8_t* end);

/// Record `index` of a decompressed blob of `blobSize` bytes: true with [begin, end) set when the blob's index
/// and the record both lie inside the blob; false (the record does not exist) otherwise.
bool LocateBinarySubProgram(const uint8_t* blob, size_t blobSize, uint32_t index, const uint8_t*& begin,
                            const uint8_t*& end);

/// Locates and reads record `index` of a shader's blob, logging "Failed to find expected binary shader data in
/// '%s'." when it does not exist and "Failed to load GpuProgram from binary shader data in '%s'." when it does
/// not read. `shaderName` null or empty reports "<unknown shader>".
ParsedSubProgram* LoadBinarySubProgram(const uint8_t* blob, size_t blobSize, int32_t index, const char* shaderName);
