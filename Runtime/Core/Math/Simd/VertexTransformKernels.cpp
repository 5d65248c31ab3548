// Vertex-transform kernels: one template per layout and extra-word count, so the loops carry no branches.
#include "Runtime/Core/Math/Simd/VertexTransformKernels.h"

#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Core/Math/Simd/ScalarTransform.h"
#include "Runtime/Core/Math/Simd/VertexRange.h"

namespace Simd
{
namespace
{
// Transforms strided vertices into a tightly packed output, with a 4-wide template and a scalar
// reference for each pair of layout and extra-word count. Positions with normals, extra words and
// tangents come through three pointers that all advance by the same input stride. Each
// instantiation passes CheckedTransformCount before its loop. GetTransformVerticesKernel maps a
// run-time layout and byte count to an entry of the kernel table.
const char kTransformKernelName[] = "TransformVertices";

// The shared checks; gives the vertex count or 0.
template <int kLayout, int kExtraWords>
size_t CheckedTransformCount(const void* inBegin, const void* inEnd, const void* extraSource, void* output, int inputStride,
                    const void* tangentSource)
{
    // Tested before the other streams, so an empty range never reports a missing extra or tangent
    // stream.
    const size_t count = CountVertices(inBegin, inEnd, inputStride, output, kTransformKernelName);
    if (count == 0)
        return 0;
    // The extra stream may be null when the instantiation copies no words; likewise the tangent
    // stream matters only for PNT.
    if (kExtraWords > 0 && !CheckStream(extraSource, kTransformKernelName, "extra"))
        return 0;
    if (kLayout == kTransformLayoutPNT && !CheckStream(tangentSource, kTransformKernelName, "tangent"))
        return 0;
    return count;
}

// Writes position, normal, extra words and tangent in that order, each only if the instantiation
// has it. PNT with 2 extra words gives 12 + 12 + 8 + 16 = 48 bytes per vertex, whatever the input
// stride.
template <int kLayout, int kExtraWords>
void TransformVertices(const void* inBegin, const void* inEnd, const void* extraSource, const Matrix4x4f& matrix,
                       void* output, int inputStride, const void* tangentSource)
{
    size_t count = CheckedTransformCount<kLayout, kExtraWords>(inBegin, inEnd, extraSource, output, inputStride, tangentSource);
    if (count == 0)
        return;
    // Loaded once, so the matrix stays in registers and is not read again while the output is
    // written.
    const MatrixColumns m = LoadColumns(matrix);
    const char* in = static_cast<const char*>(inBegin);
    const char* extra = static_cast<const char*>(extraSource);
    const char* tangent = static_cast<const char*>(tangentSource);
    char* out = static_cast<char*>(output);
    do
    {
        float p[3];
        Load3(in, p);
        Store3(out, TransformPoint(m, p));
        out += 12;
        if constexpr (kLayout >= kTransformLayoutPN)
        {
            float n[3];
            // The normal has no pointer of its own: it must directly follow the 12-byte position.
            Load3(in + 12, n);
            // Uses the three direction columns without translation or renormalizing, so a matrix
            // that scales by 2 doubles the normal's length.
            Store3(out, TransformDirection(m, n));
            out += 12;
        }
        if constexpr (kExtraWords > 0)
        {
            // Extra words are copied bit for bit, so they can hold data of any type.
            std::memcpy(out, extra, 4 * kExtraWords);
            out += 4 * kExtraWords;
            // Steps by the full input stride and not by the bytes copied, as the extra words are
            // spaced like the positions.
            extra += inputStride;
        }
        if constexpr (kLayout == kTransformLayoutPNT)
        {
            // Reads all 16 bytes of the tangent to keep its w, which the transform of x, y and z
            // would otherwise lose.
            const Float4 t = Load4(tangent);
            float txyz[3];
            Load3(tangent, txyz);
            Store4(out, SelectXYZ_W(TransformDirection(m, txyz), t));
            out += 16;
            tangent += inputStride;
        }
        in += inputStride;
    } while (--count != 0);
}

// Scalar reference: the same products in the same order, one float at a time.
template <int kLayout, int kExtraWords>
void TransformVerticesReference(const void* inBegin, const void* inEnd, const void* extraSource,
                                const Matrix4x4f& matrix, void* output, int inputStride, const void* tangentSource)
{
    const size_t count =
        CheckedTransformCount<kLayout, kExtraWords>(inBegin, inEnd, extraSource, output, inputStride, tangentSource);
    const char* in = static_cast<const char*>(inBegin);
    const char* extra = static_cast<const char*>(extraSource);
    const char* tangent = static_cast<const char*>(tangentSource);
    char* out = static_cast<char*>(output);
    for (size_t i = 0; i < count; ++i)
    {
        // The stride is widened before the multiplication, so a large vertex buffer does not
        // overflow int. It is positive here, since CountVertices gives 0 for any other stride.
        const size_t offset = i * size_t(inputStride);
        // Four floats fit the tangent, the largest field; positions and normals use the first
        // three.
        float source[4];
        float result[4];
        std::memcpy(source, in + offset, 12);
        Reference::TransformPoint(matrix.m_Data, source, result);
        std::memcpy(out, result, 12);
        out += 12;
        if (kLayout >= kTransformLayoutPN)
        {
            std::memcpy(source, in + offset + 12, 12);
            Reference::TransformDirection(matrix.m_Data, source, result);
            std::memcpy(out, result, 12);
            out += 12;
        }
        // Does not run for 0 extra words, so a null extra pointer is never read.
        for (int w = 0; w < kExtraWords; ++w)
        {
            std::memcpy(out, extra + offset + 4 * w, 4);
            out += 4;
        }
        if (kLayout == kTransformLayoutPNT)
        {
            std::memcpy(source, tangent + offset, 16);
            Reference::TransformDirection(matrix.m_Data, source, result);
            // The scalar transform fills three floats, so w is carried over by hand before all 16
            // bytes are copied.
            result[3] = source[3];
            std::memcpy(out, result, 16);
            out += 16;
        }
    }
}
} // namespace

// The order must stay 6 · layout + extra words, with six word counts, 0 to 5, per layout. PN with
// 3 words is 6 · 1 + 3 = 9, which is TransformVertices<1, 3>.
const TransformVerticesFunction kTransformVerticesKernels[kTransformVerticesKernelCount] = {
    &TransformVertices<0, 0>, &TransformVertices<0, 1>, &TransformVertices<0, 2>,
    &TransformVertices<0, 3>, &TransformVertices<0, 4>, &TransformVertices<0, 5>,
    &TransformVertices<1, 0>, &TransformVertices<1, 1>, &TransformVertices<1, 2>,
    &TransformVertices<1, 3>, &TransformVertices<1, 4>, &TransformVertices<1, 5>,
    &TransformVertices<2, 0>, &TransformVertices<2, 1>, &TransformVertices<2, 2>,
    &TransformVertices<2, 3>, &TransformVertices<2, 4>, &TransformVertices<2, 5>,
};

// Kept in the same order as the kernels, so an index found for one table fits the other.
const TransformVerticesFunction kTransformVerticesReference[kTransformVerticesKernelCount] = {
    &TransformVerticesReference<0, 0>, &TransformVerticesReference<0, 1>, &TransformVerticesReference<0, 2>,
    &TransformVerticesReference<0, 3>, &TransformVerticesReference<0, 4>, &TransformVerticesReference<0, 5>,
    &TransformVerticesReference<1, 0>, &TransformVerticesReference<1, 1>, &TransformVerticesReference<1, 2>,
    &TransformVerticesReference<1, 3>, &TransformVerticesReference<1, 4>, &TransformVerticesReference<1, 5>,
    &TransformVerticesReference<2, 0>, &TransformVerticesReference<2, 1>, &TransformVerticesReference<2, 2>,
    &TransformVerticesReference<2, 3>, &TransformVerticesReference<2, 4>, &TransformVerticesReference<2, 5>,
};

// Takes the extra size in bytes while the table counts 4-byte words. Callers must test for null,
// the answer to any combination without a kernel.
TransformVerticesFunction GetTransformVerticesKernel(int layout, int extraBytes)
{
    // The sign test is needed beside the remainder test: -4 is a multiple of 4 but would index
    // before its layout's row. A size such as 6 is refused instead of being rounded.
    if (layout < kTransformLayoutP || layout > kTransformLayoutPNT || extraBytes < 0 ||
        extraBytes > 4 * kTransformMaxExtraWords || extraBytes % 4 != 0)
    {
        ErrorString(FormatString("No vertex-transform kernel for layout %d with %d extra bytes", layout, extraBytes));
        return nullptr;
    }
    // Layout 2 with 12 extra bytes gives 6 · 2 + 3 = 15, the entry TransformVertices<2, 3>.
    return kTransformVerticesKernels[6 * layout + extraBytes / 4];
}
} // namespace Simd
