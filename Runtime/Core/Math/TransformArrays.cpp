// Scalar transforms of point and direction arrays.
#include "Runtime/Core/Math/TransformArrays.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"

namespace
{
// Elements are copied in and out so that any stride and alignment is safe and `in` may equal `out`.
template <class Operation>
void TransformStrided(const void* in, size_t inStride, void* out, size_t outStride, size_t count, Operation op)
{
    // An empty range returns before the null check, so null arrays with count 0 are accepted
    // silently.
    if (count == 0)
        return;
    if (in == nullptr || out == nullptr)
    {
        ErrorString("Cannot transform a vector array: the input or output array is null");
        return;
    }
    const char* source = static_cast<const char*>(in);
    char* destination = static_cast<char*>(out);
    for (size_t i = 0; i < count; ++i)
    {
        // The element is read in full and transformed before anything is written, which is what
        // makes in-place use with equal strides work.
        Vector3f v;
        std::memcpy(&v.x, source + i * inStride, sizeof(float) * 3);
        const Vector3f result = op(v);
        // Only 12 bytes per element are written, so with a larger stride the bytes between
        // elements keep their contents.
        std::memcpy(destination + i * outStride, &result.x, sizeof(float) * 3);
    }
}
} // namespace

void TransformDirections3x3(const Matrix4x4f& matrix, const Vector3f* in, Vector3f* out, size_t count)
{
    // The byte strides select the strided overload; packed elements are sizeof(Vector3f) apart.
    TransformDirections3x3(matrix, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformDirections3x3(const Matrix4x4f& matrix, const void* in, size_t inStride, void* out, size_t outStride,
                            size_t count)
{
    // The lambda holds the matrix by reference, which is enough because the loop finishes before
    // this call returns.
    TransformStrided(in, inStride, out, outStride, count,
                     [&matrix](const Vector3f& v) { return matrix.MultiplyVector3(v); });
}

void TransformPoints3x4(const Matrix4x4f& matrix, const void* in, size_t inStride, void* out, size_t outStride,
                        size_t count)
{
    // Points go through MultiplyPoint3, so unlike directions they also pick up the translation.
    TransformStrided(in, inStride, out, outStride, count,
                     [&matrix](const Vector3f& p) { return matrix.MultiplyPoint3(p); });
}
