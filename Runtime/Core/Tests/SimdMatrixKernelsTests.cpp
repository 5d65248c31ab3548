// The 4-wide matrix kernels against the scalar matrix products, on random matrices.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Runtime/Core/Math/Simd/MatrixKernels.h"
#include "Runtime/Core/Tests/AsyncReadTestSupport.h"

namespace
{
// Takes the generator by reference, so each call advances it and gives a different matrix. The
// tests use fixed seeds, which makes their data repeat from run to run.
Matrix4x4f RandomMatrix(std::mt19937& random)
{
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    Matrix4x4f m;
    for (float& e : m.m_Data)
        e = value(random);
    return m;
}

std::vector<Matrix4x4f> RandomMatrices(std::mt19937& random, size_t count)
{
    std::vector<Matrix4x4f> matrices(count);
    for (Matrix4x4f& m : matrices)
        m = RandomMatrix(random);
    return matrices;
}

void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, const char* what)
{
    // The tolerance grows with the expected value: 1e-4 near 0, but 0.0051 for an element of 50. A
    // fixed tolerance would be too strict for large products or too loose for small ones.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m_Data[i], expected.m_Data[i], 1e-4f * (1.0f + std::fabs(expected.m_Data[i])))
            << what << " element " << i;
}
} // namespace

TEST(SimdMatrixKernels, CopyTransposeAndProductMatchScalar)
{
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round)
    {
        const Matrix4x4f a = RandomMatrix(random);
        const Matrix4x4f b = RandomMatrix(random);

        // Starts with unrelated values, so an element the copy skips would show.
        Matrix4x4f copy = RandomMatrix(random);
        Simd::CopyMatrix4x4f(a, copy);
        // Copying and transposing do no arithmetic and must match exactly. Products get a
        // tolerance, because the kernel may add its terms in another order and round differently.
        EXPECT_EQ(copy, a);

        Matrix4x4f transposed;
        Simd::TransposeMatrix4x4f(a, transposed);
        Matrix4x4f expectedTranspose = a;
        expectedTranspose.Transpose();
        EXPECT_EQ(transposed, expectedTranspose);

        Matrix4x4f product;
        Simd::MultiplyMatrices4x4(a, b, product);
        Matrix4x4f expectedProduct;
        // The unqualified name is the scalar product that serves as the reference; the Simd:: one
        // above is under test.
        MultiplyMatrices4x4(a, b, expectedProduct);
        ExpectMatrixNear(product, expectedProduct, "a · b");
    }
}

TEST(SimdMatrixKernels, OutputMayBeAnOperand)
{
    std::mt19937 random(11);
    const Matrix4x4f a = RandomMatrix(random);
    const Matrix4x4f b = RandomMatrix(random);
    Matrix4x4f expected;
    MultiplyMatrices4x4(a, b, expected);

    // The output overlaps an input, so the kernel must load what it still needs before storing a
    // result over it. The expected product was computed from separate matrices.
    Matrix4x4f intoA = a;
    Simd::MultiplyMatrices4x4(intoA, b, intoA);
    ExpectMatrixNear(intoA, expected, "out = a");
    Matrix4x4f intoB = b;
    Simd::MultiplyMatrices4x4(a, intoB, intoB);
    ExpectMatrixNear(intoB, expected, "out = b");

    Matrix4x4f inPlace = a;
    Simd::TransposeMatrix4x4f(inPlace, inPlace);
    Matrix4x4f expectedTranspose = a;
    expectedTranspose.Transpose();
    EXPECT_EQ(inPlace, expectedTranspose);

    // Arrays multiplied into their first operand.
    std::vector<Matrix4x4f> left = RandomMatrices(random, 5);
    const std::vector<Matrix4x4f> right = RandomMatrices(random, 5);
    std::vector<Matrix4x4f> expectedArray(5);
    // Must run before the next call, which overwrites the left array with its results.
    Simd::Reference::MultiplyMatrixArray4x4(left.data(), right.data(), expectedArray.data(), 5);
    Simd::MultiplyMatrixArray4x4(left.data(), right.data(), left.data(), 5);
    for (size_t i = 0; i < 5; ++i)
        ExpectMatrixNear(left[i], expectedArray[i], "array out = a");
}

TEST(SimdMatrixKernels, ArraysMatchReferenceForEveryCount)
{
    std::mt19937 random(3);
    const Matrix4x4f base = RandomMatrix(random);
    // Odd and even counts, from a single matrix upwards, so a loop working in groups would also
    // have to finish a remainder.
    for (size_t count : {size_t(1), size_t(2), size_t(3), size_t(7), size_t(64)})
    {
        const std::vector<Matrix4x4f> a = RandomMatrices(random, count);
        const std::vector<Matrix4x4f> b = RandomMatrices(random, count);
        std::vector<Matrix4x4f> out(count), expected(count), outBase(count), expectedBase(count);
        Simd::MultiplyMatrixArray4x4(a.data(), b.data(), out.data(), count);
        Simd::Reference::MultiplyMatrixArray4x4(a.data(), b.data(), expected.data(), count);
        Simd::MultiplyMatrixArrayWithBase4x4(base, a.data(), b.data(), outBase.data(), count);
        Simd::Reference::MultiplyMatrixArrayWithBase4x4(base, a.data(), b.data(), expectedBase.data(), count);
        for (size_t i = 0; i < count; ++i)
        {
            ExpectMatrixNear(out[i], expected[i], "a[i] · b[i]");
            ExpectMatrixNear(outBase[i], expectedBase[i], "base · a[i] · b[i]");
        }
    }
}

TEST(SimdMatrixKernels, IdentityBaseEqualsPlainArrayProduct)
{
    std::mt19937 random(5);
    const std::vector<Matrix4x4f> a = RandomMatrices(random, 9);
    const std::vector<Matrix4x4f> b = RandomMatrices(random, 9);
    std::vector<Matrix4x4f> plain(9), withBase(9);
    Simd::MultiplyMatrixArray4x4(a.data(), b.data(), plain.data(), 9);
    // A default matrix is the identity. Multiplying by its ones and zeros rounds nothing, so the
    // results can be compared for equality without a tolerance.
    Simd::MultiplyMatrixArrayWithBase4x4(Matrix4x4f(), a.data(), b.data(), withBase.data(), 9);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(withBase[i], plain[i]) << "element " << i;
}

TEST(SimdMatrixKernels, EmptyAndNullArrays)
{
    LogCapture log;
    Matrix4x4f untouched;
    // Makes the matrix differ from the identity, so a kernel that stored a default matrix would be
    // noticed.
    untouched.m_Data[3] = 42.0f;
    Matrix4x4f out = untouched;
    // A count of 0 reads nothing, even from null arrays, and logs nothing.
    Simd::MultiplyMatrixArray4x4(nullptr, nullptr, &out, 0);
    Simd::MultiplyMatrixArrayWithBase4x4(Matrix4x4f(), nullptr, nullptr, &out, 0);
    EXPECT_TRUE(log.Take().empty());
    // Null arrays with a count log an error and write nothing.
    const Matrix4x4f one;
    // Each call has one null input and a count of 1, and each must log exactly one error.
    Simd::MultiplyMatrixArray4x4(&one, nullptr, &out, 1);
    Simd::MultiplyMatrixArrayWithBase4x4(one, nullptr, &one, &out, 1);
    EXPECT_EQ(log.Take().size(), 2u);
    EXPECT_EQ(out, untouched);
}
