/*
 * Writes sprite vertices and indices into a caller's buffers and plans how many sprites share one
 * draw. A pass's channel mask is first reduced to what sprites supply; the same reduced mask must
 * then go to the stride and to AppendSpriteGeometry, or the vertices would not line up. The
 * planner works from counts alone and closes a batch at a vertex limit or a job record limit,
 * whichever comes first.
 */
#include "Runtime/Meshes/Sprites/SpriteGeometry.h"

#include <cstring>

#include "Runtime/Meshes/Batching/TransformVertices.h"
#include "Runtime/Meshes/Sprites/SpriteRenderData.h"
#include "Runtime/Core/Math/SRGBCurve.h"

uint32_t SpriteOutputChannels(uint32_t passChannels)
{
    return (passChannels & 0x82u) | 0x0Du;
}

uint32_t SpriteOutputStride(uint32_t channels)
{
    // Position, colour and UV take 12 + 4 + 8 = 24 bytes; a normal makes 36 and a tangent 52. A
    // tangent bit without the normal bit adds nothing, as in AppendSpriteGeometry.
    uint32_t stride = 12 + 4 + 8;
    if ((channels & 0x02u) != 0)
        stride += 12;
    if ((channels & 0x82u) == 0x82u)
        stride += 16;
    return stride;
}

ColorRGBA32 PackSpriteColor(const ColorRGBA& color, bool linear)
{
    ColorRGBA converted = color;
    if (linear)
    {
        converted.r = GammaToLinearSpace(color.r);
        converted.g = GammaToLinearSpace(color.g);
        converted.b = GammaToLinearSpace(color.b);
    }
    return ColorRGBA32::FromFloatColor(converted);
}

void AppendSpriteGeometry(void* vertexOut, uint16_t* indexOut, uint32_t channels, const Matrix4x4f& matrix,
                          const SpriteVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                          uint32_t indexCount, ColorRGBA32 color, uint32_t baseVertex)
{
    if (vertexCount != 0)
    {
        uint32_t packed;
        static_assert(sizeof(packed) == sizeof(color), "a packed colour is four bytes");
        std::memcpy(&packed, &color, 4);
        const bool normals = (channels & 0x02u) != 0;
        const bool tangents = normals && (channels & 0x80u) != 0;
        TransformSpriteVertices(vertexOut, matrix, vertexCount * uint32_t(sizeof(SpriteVertex)), vertices, packed,
                                normals, tangents);
    }
    // The cast wraps past 65535, so baseVertex plus the largest index must stay below 65536; index
    // 2 with base 100 becomes 102.
    for (uint32_t i = 0; i < indexCount; ++i)
        indexOut[i] = uint16_t(indices[i] + baseVertex);
}

std::vector<SpriteBatch> PlanSpriteBatches(const std::vector<uint32_t>& vertexCounts,
                                           const std::vector<uint32_t>& indexCounts)
{
    std::vector<SpriteBatch> batches;
    PlanSpriteBatches(vertexCounts, indexCounts, batches);
    return batches;
}

void PlanSpriteBatches(const std::vector<uint32_t>& vertexCounts, const std::vector<uint32_t>& indexCounts,
                       std::vector<SpriteBatch>& batches)
{
    batches.clear();
    size_t next = 0;
    while (next < vertexCounts.size())
    {
        SpriteBatch batch;
        batch.first = uint32_t(next);
        uint32_t records = 0;
        uint32_t inRecord = 0;
        for (; next < vertexCounts.size(); ++next)
        {
            const uint32_t vertices = vertexCounts[next];
            if (vertices == 0)
            {
                // Counted so that later sprites still fall within first and count; no job record
                // is used.
                ++batch.count;
                continue;
            }
            // 30000 vertices followed by 3000 exceed 32767: the batch closes and the second sprite
            // is looked at again for the next one.
            if (batch.vertexCount + vertices > kSpriteBatchMaxVertices)
            {
                // A sprite no batch can hold would end every batch before itself with nothing in it: it is
                // drawn alone instead.
                if (batch.vertexCount == 0 && vertices > kSpriteBatchMaxVertices)
                {
                    batch.count = 1;
                    batch.vertexCount = vertices;
                    batch.indexCount = indexCounts[next];
                    batch.alone = true;
                    ++next;
                }
                break;
            }
            // The 1st, 65th and 129th drawable sprites of a batch each open a record.
            if (inRecord == 0)
                ++records;
            ++inRecord;
            if (inRecord == kSpriteJobRecordCapacity)
                inRecord = 0;
            batch.vertexCount += vertices;
            batch.indexCount += indexCounts[next];
            ++batch.count;
            // The batch ends once its 128th job record has been opened.
            if (records == kSpriteBatchMaxJobRecords)
            {
                // The break skips the loop's own increment. The last record thus holds one sprite,
                // so a batch ends at 127 * 64 + 1 = 8129 drawable sprites at the latest;
                // four-vertex ones reach that at 32516 vertices, before the vertex limit.
                ++next;
                break;
            }
        }
        if (batch.count != 0)
            batches.push_back(batch);
    }
}
