/*
 * Transforms mesh and sprite vertices by a matrix and packs the results back to back in the
 * destination. Mesh vertices go to a vector kernel when their layout, extra data and flags fit
 * one, and otherwise to the scalar loop, which handles each attribute in turn. Both paths return
 * the address just past the last vertex, so a caller can append the next mesh there. The stride
 * function adds up the same attributes that the scalar loop writes, so the two must change
 * together.
 */
#include "Runtime/Meshes/Batching/TransformVertices.h"

#include <cstring>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Simd/SpriteVertexKernels.h"
#include "Runtime/Core/Math/Simd/VertexTransformKernels.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace
{
// The four "write default" bits together, 0x01 | 0x02 | 0x04 | 0x08; the inverse-transpose bit
// 0x10 lies outside this mask.
constexpr uint32_t kTransformDefaultFlags = 0x0F;

// Copies bytes instead of casting the pointer, so the source needs no float alignment.
Vector3f TransformLoadVector3(const uint8_t* bytes)
{
    Vector3f v;
    std::memcpy(&v, bytes, 12);
    return v;
}

// Returns the advanced write position, which lets the caller chain attributes without tracking
// offsets.
uint8_t* TransformStore(uint8_t* out, const void* data, size_t bytes)
{
    std::memcpy(out, data, bytes);
    return out + bytes;
}
} // namespace

// For example, a normal at offset 12, no tangent, 8 extra bytes and no flags give 12 + 12 + 8 = 32
// bytes.
uint32_t TransformVerticesOutputStride(int normalOffset, int tangentOffset, uint64_t extraDescriptor, uint32_t flags)
{
    uint32_t stride = 12;
    if (normalOffset >= 0 || (flags & kTransformWriteDefaultNormal) != 0)
        stride += 12;
    if ((flags & kTransformWriteDefaultColor) != 0)
        stride += 4;
    if ((flags & kTransformWriteDefaultTexCoord) != 0)
        stride += 8;
    // Extra data counts in whole 4-byte words, as in the scalar loop: 10 bytes per vertex add only
    // 8.
    stride += uint32_t(extraDescriptor >> 32) / 4 * 4;
    if (tangentOffset >= 0 || (flags & kTransformWriteDefaultTangent) != 0)
        stride += 16;
    return stride;
}

void* TransformVerticesScalar(void* destination, const Matrix4x4f& matrix, uint32_t count, const void* source,
                              int normalOffset, int tangentOffset, uint32_t sourceStride, const void* extra,
                              uint64_t extraDescriptor, uint32_t flags)
{
    Matrix3x3f normalMatrix(matrix);
    if ((flags & kTransformNormalsInverseTranspose) != 0)
        normalMatrix.InvertTranspose();
    // Tangents keep the plain 3x3 matrix even when the flag switches normals to the inverse
    // transpose, hence two matrices.
    const Matrix3x3f directionMatrix(matrix);
    const uint32_t extraWords = uint32_t(extraDescriptor >> 32) / 4;
    const uint32_t extraStride = uint32_t(extraDescriptor & 0xFFFFFFFFu);
    const auto* in = static_cast<const uint8_t*>(source);
    const auto* extras = static_cast<const uint8_t*>(extra);
    auto* out = static_cast<uint8_t*>(destination);
    const Vector3f defaultNormal{0, 0, 1};
    const float defaultTangent[4] = {1, 0, 0, 1};
    const uint32_t white = 0xFFFFFFFFu;
    const float zeroUV[2] = {0, 0};
    for (uint32_t v = 0; v < count; ++v)
    {
        const Vector3f position = matrix.MultiplyPoint3(TransformLoadVector3(in));
        out = TransformStore(out, &position, 12);
        // A source normal takes precedence over the default flag; with neither, the attribute
        // takes no space in the output.
        if (normalOffset >= 0)
        {
            const Vector3f normal = normalMatrix.MultiplyVector3(TransformLoadVector3(in + normalOffset));
            out = TransformStore(out, &normal, 12);
        }
        else if ((flags & kTransformWriteDefaultNormal) != 0)
            out = TransformStore(out, &defaultNormal, 12);
        if ((flags & kTransformWriteDefaultColor) != 0)
            out = TransformStore(out, &white, 4);
        if ((flags & kTransformWriteDefaultTexCoord) != 0)
            out = TransformStore(out, zeroUV, 8);
        if (extras != nullptr && extraWords != 0)
        {
            out = TransformStore(out, extras, size_t(extraWords) * 4);
            // Extra data advances by its own stride, which may differ from the number of bytes
            // copied and from the source stride.
            extras += extraStride;
        }
        if (tangentOffset >= 0)
        {
            float tangent[4];
            std::memcpy(tangent, in + tangentOffset, 16);
            const Vector3f xyz = directionMatrix.MultiplyVector3(Vector3f{tangent[0], tangent[1], tangent[2]});
            const float result[4] = {xyz.x, xyz.y, xyz.z, tangent[3]};
            out = TransformStore(out, result, 16);
        }
        else if ((flags & kTransformWriteDefaultTangent) != 0)
            out = TransformStore(out, defaultTangent, 16);
        in += sourceStride;
    }
    return out;
}

void* TransformVertices(void* destination, const Matrix4x4f& matrix, uint32_t count, const void* source,
                        int normalOffset, int tangentOffset, uint32_t sourceStride, const void* extra,
                        uint64_t extraDescriptor, uint32_t flags)
{
    const uint32_t extraBytes = uint32_t(extraDescriptor >> 32);
    const uint32_t extraStride = uint32_t(extraDescriptor & 0xFFFFFFFFu);
    const bool hasNormal = normalOffset >= 0;
    const bool hasTangent = tangentOffset >= 0;
    // The kernels read the normal right after the position and the extra words with the source's stride.
    const bool vectorised = extraBytes <= 20 && extraBytes % 4 == 0 && (extraBytes == 0 || extraStride == sourceStride) &&
                            (flags & (kTransformDefaultFlags | kTransformNormalsInverseTranspose)) == 0 &&
                            (!hasTangent || hasNormal) && (!hasNormal || normalOffset == 12) && count != 0;
    // A count of zero also lands here; the scalar loop then writes nothing and returns the
    // destination unchanged.
    if (!vectorised)
        return TransformVerticesScalar(destination, matrix, count, source, normalOffset, tangentOffset, sourceStride,
                                       extra, extraDescriptor, flags);
    // Testing the tangent first is enough to pick the layout with both, because the check above
    // admits a tangent only together with a normal.
    const int layout = hasTangent ? Simd::kTransformLayoutPNT : hasNormal ? Simd::kTransformLayoutPN : Simd::kTransformLayoutP;
    const Simd::TransformVerticesFunction kernel = Simd::GetTransformVerticesKernel(layout, int(extraBytes));
    if (kernel == nullptr)
        return TransformVerticesScalar(destination, matrix, count, source, normalOffset, tangentOffset, sourceStride,
                                       extra, extraDescriptor, flags);
    const auto* begin = static_cast<const uint8_t*>(source);
    const void* tangents = hasTangent ? begin + tangentOffset : nullptr;
    kernel(begin, begin + size_t(count) * sourceStride, extra, matrix, destination, int(sourceStride), tangents);
    // Each layout has six entries, for 0 to 20 extra bytes in steps of 4, so 8 extra bytes select
    // entry 6 * layout + 2.
    const int index = 6 * layout + int(extraBytes / 4);
    return static_cast<uint8_t*>(destination) + size_t(count) * size_t(Simd::TransformVerticesOutputSize(index));
}

void TransformSpriteVertices(void* destination, const Matrix4x4f& matrix, uint32_t sourceBytes, const void* source,
                             uint32_t color, bool withNormals, bool withTangents)
{
    // Tangents count only together with normals; `withTangents` alone selects form 0.
    const int form = withNormals ? (withTangents ? 2 : 1) : 0;
    const auto* begin = static_cast<const uint8_t*>(source);
    // Rounds down to whole vertices so that the kernel's end pointer falls on a vertex boundary:
    // 50 bytes of 20-byte vertices become 40.
    const uint32_t whole = sourceBytes / uint32_t(sizeof(Simd::SpriteVertex)) * uint32_t(sizeof(Simd::SpriteVertex));
    Simd::kTransformSpriteVerticesKernels[form](begin, begin + whole, matrix, destination, color);
}
