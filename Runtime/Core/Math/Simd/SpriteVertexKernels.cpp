// Sprite-vertex kernels: one template per output form.
#include "Runtime/Core/Math/Simd/SpriteVertexKernels.h"

#include <cstring>

#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Core/Math/Simd/ScalarTransform.h"
#include "Runtime/Core/Math/Simd/VertexRange.h"

namespace Simd
{
namespace
{
// Transforms sprite positions by a matrix and writes them interleaved with one constant colour and
// the copied texture coordinates. The template's form number adds fields: 2 and 3 insert a normal,
// and 3 appends a tangent. Both are taken from the matrix and so are the same for every vertex.
// The public functions wrap the 4-wide template, while the reference table points straight at the
// scalar one.
const char kSpriteKernelName[] = "TransformSpriteVertices";

template <int kForm>
void TransformSprites(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* output, uint32_t color)
{
    // Also covers the do-while below, which would otherwise handle one vertex of an empty range
    // and then wrap the count.
    size_t count = CountVertices(inBegin, inEnd, sizeof(SpriteVertex), output, kSpriteKernelName);
    if (count == 0)
        return;
    const MatrixColumns m = LoadColumns(matrix);
    // Flips the sign bits to negate column 2. The fourth lane is flipped too, but Store3 drops it.
    const Float4 normal = _mm_xor_ps(m.c2, _mm_set1_ps(-0.0f));
    // Column 0 with w replaced by -1. Neither vector is normalized, so a scale in the matrix shows
    // in their length.
    const Float4 tangent = SelectXYZ_W(m.c0, _mm_set1_ps(-1.0f));
    const char* in = static_cast<const char*>(inBegin);
    char* out = static_cast<char*>(output);
    do
    {
        float p[3];
        Load3(in, p);
        Store3(out, TransformPoint(m, p));
        out += 12;
        if constexpr (kForm >= 2)
        {
            Store3(out, normal);
            out += 12;
        }
        // The colour's four bytes are copied as they lie in memory, with no conversion.
        std::memcpy(out, &color, 4);
        // The texture coordinate sits after the 12-byte position in the input and after the 4-byte
        // colour in the output.
        std::memcpy(out + 4, in + 12, 8);
        out += 12;
        if constexpr (kForm == 3)
        {
            // The tangent comes last, so form 3 takes 12 + 12 + 12 + 16 = 52 bytes per vertex.
            Store4(out, tangent);
            out += 16;
        }
        in += sizeof(SpriteVertex);
    } while (--count != 0);
}

template <int kForm>
void TransformSpritesReference(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* output,
                               uint32_t color)
{
    const size_t count = CountVertices(inBegin, inEnd, sizeof(SpriteVertex), output, kSpriteKernelName);
    const char* in = static_cast<const char*>(inBegin);
    char* out = static_cast<char*>(output);
    const float* m = matrix.m_Data;
    for (size_t i = 0; i < count; ++i)
    {
        SpriteVertex v;
        // Copied into a local so that the input may have any alignment.
        std::memcpy(&v, in + i * sizeof(SpriteVertex), sizeof v);
        float position[3];
        Reference::TransformPoint(m, v.position, position);
        std::memcpy(out, position, 12);
        out += 12;
        if (kForm >= 2)
        {
            // Plain negation turns 0 into -0, as the sign flip in the 4-wide kernel does.
            const float normal[3] = {-m[8], -m[9], -m[10]};
            std::memcpy(out, normal, 12);
            out += 12;
        }
        std::memcpy(out, &color, 4);
        std::memcpy(out + 4, v.uv, 8);
        out += 12;
        if (kForm == 3)
        {
            const float tangent[4] = {m[0], m[1], m[2], -1.0f};
            std::memcpy(out, tangent, 16);
            out += 16;
        }
    }
}
} // namespace

void TransformSpriteVertices(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* output,
                             uint32_t color)
{
    TransformSprites<1>(inBegin, inEnd, matrix, output, color);
}

void TransformSpriteVerticesNormal(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix, void* output,
                                   uint32_t color)
{
    TransformSprites<2>(inBegin, inEnd, matrix, output, color);
}

void TransformSpriteVerticesNormalTangent(const void* inBegin, const void* inEnd, const Matrix4x4f& matrix,
                                          void* output, uint32_t color)
{
    TransformSprites<3>(inBegin, inEnd, matrix, output, color);
}

// Indices run from 0 while the template forms run from 1: entry 2 is form 3, matching
// TransformSpriteVerticesOutputSize(2).
const TransformSpriteVerticesFunction kTransformSpriteVerticesKernels[3] = {
    &TransformSpriteVertices, &TransformSpriteVerticesNormal, &TransformSpriteVerticesNormalTangent};

// Same order as the kernels, so one index picks a matching pair.
const TransformSpriteVerticesFunction kTransformSpriteVerticesReference[3] = {
    &TransformSpritesReference<1>, &TransformSpritesReference<2>, &TransformSpritesReference<3>};
} // namespace Simd
