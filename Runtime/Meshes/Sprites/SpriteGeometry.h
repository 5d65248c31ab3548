// Sprite geometry into dynamic-buffer chunks: the channels and vertex size a sprite writes for a pass, the
// packed tint, the vertices and rebased indices of one sprite, and the plan that splits a run of sprites into
// batches a 16-bit index reaches.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

struct SpriteVertex;

/// The most vertices one sprite batch holds.
inline constexpr uint32_t kSpriteBatchMaxVertices = 0x7FFF;
/// Job records per batch and sprites per job record.
inline constexpr uint32_t kSpriteBatchMaxJobRecords = 128;
inline constexpr uint32_t kSpriteJobRecordCapacity = 64;

/// The channels a sprite writes for a pass with `passChannels`: (pass & 0x82) | 0x0D.
uint32_t SpriteOutputChannels(uint32_t passChannels);
/// The vertex size of those channels in the default layout: 24, 36 or 52 bytes.
uint32_t SpriteOutputStride(uint32_t channels);
/// The tint packed as bytes, r, g and b taken to linear space when `linear`.
ColorRGBA32 PackSpriteColor(const ColorRGBA& color, bool linear);
/// Writes `vertexCount` sprite vertices moved by `matrix` with the packed colour (normal and tangent when
/// `channels` asks for them), and the indices raised by `baseVertex`.
void AppendSpriteGeometry(void* vertexOut, uint16_t* indexOut, uint32_t channels, const Matrix4x4f& matrix,
                          const SpriteVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                          uint32_t indexCount, ColorRGBA32 color, uint32_t baseVertex);

/// How a run of sprites is drawn: consecutive batches of `count` sprites from `first`; a batch of one sprite
/// marked `alone` is too large for any batch and draws by itself.
struct SpriteBatch
{
    uint32_t first = 0;
    uint32_t count = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    bool alone = false;
};
/// Splits sprites of the given vertex and index counts (0 vertices: skipped) into batches of at most 32767
/// vertices and 128 job records of 64 sprites.
std::vector<SpriteBatch> PlanSpriteBatches(const std::vector<uint32_t>& vertexCounts,
                                           const std::vector<uint32_t>& indexCounts);
/// The same plan written into `batches` (emptied first), whose capacity the caller keeps.
void PlanSpriteBatches(const std::vector<uint32_t>& vertexCounts, const std::vector<uint32_t>& indexCounts,
                       std::vector<SpriteBatch>& batches);
