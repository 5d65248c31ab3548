// 4-wide matrix kernels and their scalar references.
#include "Runtime/Core/Math/Simd/MatrixKernels.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Simd/Float4.h"

namespace Simd
{
namespace
{
// Multiplies, copies and transposes 4x4 matrices by loading their columns into SSE registers and
// storing a result only once its inputs have been read. The array entry points go through
// CheckArrays and then MultiplyArrays, whose template flag decides whether a base matrix is
// applied on the left. The loops in Reference pass the same check, then take one element at a time
// through the global MultiplyMatrices4x4.
bool CheckArrays(const void* a, const void* b, const void* out, size_t count)
{
    // Tested before the pointers, so null arrays with a count of 0 stay quiet. MultiplyArrays also
    // depends on it: it reads a[0] and computes count - 1, which would wrap for 0.
    if (count == 0)
        return false;
    if (a == nullptr || b == nullptr || out == nullptr)
    {
        ErrorString("Cannot multiply matrix arrays: an array is null");
        return false;
    }
    return true;
}

// The next element is loaded before the current product is stored; the early load's index stays at the
// last element so it never leaves the arrays.
template <bool kWithBase>
void MultiplyArrays(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    MatrixColumns baseColumns{};
    if constexpr (kWithBase)
        baseColumns = LoadColumns(*base);
    MatrixColumns nextA = LoadColumns(a[0]);
    MatrixColumns nextB = LoadColumns(b[0]);
    const size_t last = count - 1;
    for (size_t i = 0; i < count; ++i)
    {
        MatrixColumns left = nextA;
        const MatrixColumns right = nextB;
        // With a count of 3 this runs 1, 2, 2: the last pass reloads the final element and drops
        // it.
        const size_t next = i < last ? i + 1 : last;
        nextA = LoadColumns(a[next]);
        nextB = LoadColumns(b[next]);
        // Groups the product as (base · a) · b, like the reference loop.
        if constexpr (kWithBase)
            left = MultiplyColumns(baseColumns, left);
        StoreColumns(MultiplyColumns(left, right), out[i]);
    }
}
} // namespace

void CopyMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination)
{
    StoreColumns(LoadColumns(source), destination);
}

void TransposeMatrix4x4f(const Matrix4x4f& source, Matrix4x4f& destination)
{
    // The whole source is in registers before the first store, so destination may be source.
    MatrixColumns m = LoadColumns(source);
    _MM_TRANSPOSE4_PS(m.c0, m.c1, m.c2, m.c3);
    StoreColumns(m, destination);
}

void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    StoreColumns(MultiplyColumns(LoadColumns(a), LoadColumns(b)), out);
}

void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    if (CheckArrays(a, b, out, count))
        MultiplyArrays<false>(nullptr, a, b, out, count);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count)
{
    if (CheckArrays(a, b, out, count))
        MultiplyArrays<true>(&base, a, b, out, count);
}

namespace Reference
{
void MultiplyMatrixArray4x4(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, size_t count)
{
    if (!CheckArrays(a, b, out, count))
        return;
    for (size_t i = 0; i < count; ++i)
        ::MultiplyMatrices4x4(a[i], b[i], out[i]);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                    Matrix4x4f* out, size_t count)
{
    if (!CheckArrays(a, b, out, count))
        return;
    for (size_t i = 0; i < count; ++i)
    {
        // Holds base · a[i] apart from out[i], because out may be b and b[i] is still needed for
        // the second product.
        Matrix4x4f left;
        ::MultiplyMatrices4x4(base, a[i], left);
        ::MultiplyMatrices4x4(left, b[i], out[i]);
    }
}
} // namespace Reference
} // namespace Simd
