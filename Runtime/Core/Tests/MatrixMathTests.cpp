// Matrix construction, projections, products, inversion and scale classification.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Matrix4x4f.h"

namespace
{
// Builds a matrix from sixteen values written row by row, as they read on paper.
Matrix4x4f FromRows(std::initializer_list<float> rowMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float value : rowMajor)
    {
        m.Get(i / 4, i % 4) = value;
        ++i;
    }
    return m;
}

Matrix4x4f Filled(float value)
{
    Matrix4x4f m;
    for (float& e : m.m_Data)
        e = value;
    return m;
}

void ExpectMatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float epsilon, const char* what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.Get(r, c), expected.Get(r, c), epsilon) << what << " element (" << r << ", " << c << ")";
}

void ExpectVectorNear(const Vector3f& actual, const Vector3f& expected, float epsilon)
{
    EXPECT_NEAR(actual.x, expected.x, epsilon);
    EXPECT_NEAR(actual.y, expected.y, epsilon);
    EXPECT_NEAR(actual.z, expected.z, epsilon);
}

const Quaternionf kQuarterTurnZ{0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f)};

// A general matrix whose last row is not (0, 0, 0, 1), so operations that must touch all four rows show it.
const Matrix4x4f kGeneral = FromRows({2, 1, 0, 3,  //
                                      -1, 3, 2, 1, //
                                      0, 1, 4, -2, //
                                      1, 0, 2, 5});
} // namespace

TEST(MatrixMath, ConstructionsWriteEveryElementWithTheGivenValues)
{
    struct Case
    {
        const char* name;
        std::function<void(Matrix4x4f&)> build;
        Matrix4x4f expected;
    };
    const float c60 = 1.0f / std::tan(30.0f / 180.0f * 3.14159265f);
    const std::vector<Case> cases = {
        {"identity", [](Matrix4x4f& m) { m.SetIdentity(); }, FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"scale", [](Matrix4x4f& m) { m.SetScale({2, 3, 4}); }, FromRows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1})},
        {"translate", [](Matrix4x4f& m) { m.SetTranslate({5, 6, 7}); },
         FromRows({1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1})},
        {"axes", [](Matrix4x4f& m) { m.SetAxes({1, 2, 3}, {4, 5, 6}, {7, 8, 9}); },
         FromRows({1, 4, 7, 0, 2, 5, 8, 0, 3, 6, 9, 0, 0, 0, 0, 1})},
        {"axes and position", [](Matrix4x4f& m) { m.SetAxesAndPosition({-1, -2, -3}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}); },
         FromRows({1, 4, 7, -1, 2, 5, 8, -2, 3, 6, 9, -3, 0, 0, 0, 1})},
        {"basis rows", [](Matrix4x4f& m) { m.SetBasisRows({1, 2, 3}, {4, 5, 6}, {7, 8, 9}); },
         FromRows({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 0, 0, 0, 1})},
        {"TRS", [](Matrix4x4f& m) { m.SetTRS({1, 2, 3}, kQuarterTurnZ, {2, 3, 4}); },
         FromRows({0, -3, 0, 1, 2, 0, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1})},
        {"translation rotation", [](Matrix4x4f& m) { m.SetTranslationRotation({1, 2, 3}, kQuarterTurnZ); },
         FromRows({0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1})},
        // R(-90° about z) · T(-(1, 2, 3)).
        {"TR inverse", [](Matrix4x4f& m) { m.SetTRInverse({1, 2, 3}, kQuarterTurnZ); },
         FromRows({0, 1, 0, -2, -1, 0, 0, 1, 0, 0, 1, -3, 0, 0, 0, 1})},
        // fov 90: cot 45° = 1; (near + far) / (near - far) = -2, 2·near·far / (near - far) = -3.
        {"perspective 90", [](Matrix4x4f& m) { m.SetPerspective(90, 2, 1, 3); },
         FromRows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0})},
        {"perspective 60", [](Matrix4x4f& m) { m.SetPerspective(60, 1.5f, 0.5f, 100); },
         FromRows({c60 / 1.5f, 0, 0, 0, 0, c60, 0, 0, 0, 0, 100.5f / -99.5f, 100.0f / -99.5f, 0, 0, -1, 0})},
        {"perspective cotangent", [](Matrix4x4f& m) { m.SetPerspectiveCotan(3, 1, 3); },
         FromRows({3, 0, 0, 0, 0, 3, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0})},
        // left -1, right 3, top 3, bottom -1, near 1, far 5: top comes before bottom.
        {"frustum", [](Matrix4x4f& m) { m.SetFrustum(-1, 3, 3, -1, 1, 5); },
         FromRows({0.5f, 0, 0.5f, 0, 0, 0.5f, 0.5f, 0, 0, 0, -1.5f, -2.5f, 0, 0, -1, 0})},
        // left -1, right 3, bottom -1, top 3, near 1, far 5.
        {"ortho", [](Matrix4x4f& m) { m.SetOrtho(-1, 3, -1, 3, 1, 5); },
         FromRows({0.5f, 0, 0, -0.5f, 0, 0.5f, 0, -0.5f, 0, 0, -0.5f, -1.5f, 0, 0, 0, 1})},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f m = Filled(7.0f);
        c.build(m);
        ExpectMatrixNear(m, c.expected, 1e-5f, c.name);
    }
}

TEST(MatrixMath, ProductsScaleAndTranslateMatchTheirDefinitions)
{
    // operator*= is this · other.
    const Matrix4x4f b = FromRows({1, 0, 2, 0, 0, 1, 0, 1, 3, 0, 1, 0, 0, 2, 0, 1});
    Matrix4x4f product = kGeneral;
    product *= b;
    ExpectMatrixNear(product,
                     FromRows({2, 7, 4, 4, 5, 5, 0, 4, 12, -3, 4, -1, 7, 10, 4, 5}), 0, "a · b");

    // Scale and Translate act on all four rows: the same as multiplying by S(v) / T(v) on the right.
    const Vector3f v{2, -3, 0.5f};
    Matrix4x4f scaled = kGeneral;
    scaled.Scale(v);
    Matrix4x4f viaScale = kGeneral;
    viaScale *= Matrix4x4f().SetScale(v);
    ExpectMatrixNear(scaled, viaScale, 1e-6f, "Scale");

    Matrix4x4f translated = kGeneral;
    translated.Translate(v);
    Matrix4x4f viaTranslate = kGeneral;
    viaTranslate *= Matrix4x4f().SetTranslate(v);
    ExpectMatrixNear(translated, viaTranslate, 1e-6f, "Translate");

    // The 3x4 product ignores the last rows and writes (0, 0, 0, 1); the output may alias an input.
    Matrix4x4f a3x4 = kGeneral;
    MultiplyMatrices3x4(a3x4, b, a3x4);
    ExpectMatrixNear(a3x4, FromRows({2, 1, 4, 4, 5, 3, 0, 4, 12, 1, 4, -1, 0, 0, 0, 1}), 0, "3x4 product");

    Matrix4x4f t = kGeneral;
    t.Transpose();
    ExpectMatrixNear(t, FromRows({2, -1, 0, 1, 1, 3, 1, 0, 0, 2, 4, 2, 3, 1, -2, 5}), 0, "transpose");

    Matrix4x4f trs;
    trs.SetTRS({1, 2, 3}, kQuarterTurnZ, {2, 3, 4});
    ExpectVectorNear(trs.MultiplyPoint3({1, 1, 1}), {-2, 4, 7}, 1e-6f);
    ExpectVectorNear(trs.MultiplyVector3({1, 1, 1}), {-3, 2, 4}, 1e-6f);
}

TEST(MatrixMath, DeterminantInDoublePrecision)
{
    struct Case
    {
        Matrix4x4f m;
        float expected;
    };
    const Case cases[] = {
        {Matrix4x4f(), 1.0f},
        {Matrix4x4f().SetScale({2, 3, 4}), 24.0f},
        {FromRows({2, 1, 0, 3, 0, 3, 2, 1, 0, 0, 4, -2, 0, 0, 0, 5}), 120.0f}, // triangular
        {FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), -1.0f},  // one exchange
        {kGeneral, 136.0f},
        {FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}), 0.0f}, // singular
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.m.GetDeterminant(), c.expected, 1e-4f);
}

TEST(MatrixMath, GaussJordanInversePivotsAndFailsOnSingularMatrices)
{
    Matrix4x4f inverse;
    ASSERT_TRUE(InvertMatrix4x4GaussJordan(kGeneral, inverse));
    Matrix4x4f product = kGeneral;
    product *= inverse;
    ExpectMatrixNear(product, Matrix4x4f(), 1e-5f, "M · M⁻¹");

    // A permutation matrix has zeros on the diagonal: only row exchange finds the pivots, and the
    // inverse is exactly the transpose.
    const Matrix4x4f permutation = FromRows({0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0});
    ASSERT_TRUE(InvertMatrix4x4GaussJordan(permutation, inverse));
    Matrix4x4f transposed = permutation;
    transposed.Transpose();
    EXPECT_EQ(inverse, transposed);

    // In place.
    Matrix4x4f inPlace = kGeneral;
    ASSERT_TRUE(InvertMatrix4x4GaussJordan(inPlace, inPlace));
    Matrix4x4f separate;
    ASSERT_TRUE(InvertMatrix4x4GaussJordan(kGeneral, separate));
    ExpectMatrixNear(inPlace, separate, 0, "in place");

    const Matrix4x4f singular[] = {
        FromRows({1, 0, 3, 0, 2, 0, 1, 0, 3, 0, 2, 1, 4, 0, 0, 1}), // zero column
        Filled(0.0f),
        FromRows({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0}), // two proportional rows
    };
    for (const Matrix4x4f& m : singular)
    {
        Matrix4x4f out = Filled(9.0f);
        EXPECT_FALSE(InvertMatrix4x4GaussJordan(m, out));
        EXPECT_EQ(out, Filled(0.0f));
    }
}

TEST(MatrixMath, AffineInverseAndItsDeterminantThreshold)
{
    Matrix4x4f trs;
    trs.SetTRS({1, -2, 3}, Quaternionf{0.2f, -0.4f, 0.4f, 0.8f}, {2, 0.5f, 3});
    Matrix4x4f affine = Filled(9.0f), general;
    ASSERT_TRUE(InvertMatrix4x4Affine(trs, affine));
    ASSERT_TRUE(InvertMatrix4x4GaussJordan(trs, general));
    ExpectMatrixNear(affine, general, 1e-5f, "affine vs general");
    EXPECT_EQ(affine.Get(3, 0), 0.0f);
    EXPECT_EQ(affine.Get(3, 3), 1.0f);

    Matrix4x4f inPlace = trs;
    ASSERT_TRUE(InvertMatrix4x4Affine(inPlace, inPlace));
    ExpectMatrixNear(inPlace, affine, 0, "in place");

    // Determinant 1e-13: its square is below 1e-25. A determinant of 1e-12 (square 1e-24) still inverts.
    struct Case
    {
        Vector3f scale;
        bool inverts;
    };
    const Case cases[] = {{{1, 1e-13f, 1}, false}, {{1, 1, 0}, false}, {{1e-4f, 1e-4f, 1e-4f}, true},
                          {{1, 1e-12f, 1}, true}};
    for (const Case& c : cases)
    {
        Matrix4x4f out = Filled(9.0f);
        EXPECT_EQ(InvertMatrix4x4Affine(Matrix4x4f().SetScale(c.scale), out), c.inverts) << c.scale.y;
        if (!c.inverts)
        {
            EXPECT_EQ(out, Filled(0.0f));
        }
        else
        {
            EXPECT_NEAR(out.Get(1, 1) * c.scale.y, 1.0f, 1e-5f);
        }
    }
}

TEST(MatrixMath, ClassifyTransformScaleAndCompareApproximately)
{
    struct Case
    {
        const char* name;
        Matrix4x4f m;
        int expected;
    };
    Matrix4x4f rotation;
    rotation.SetTRS({5, 5, 5}, Quaternionf{0.5f, 0.5f, 0.5f, 0.5f}, {1, 1, 1});
    Matrix4x4f rotatedUniform;
    rotatedUniform.SetTRS({0, 0, 0}, Quaternionf{0.5f, 0.5f, 0.5f, 0.5f}, {2, 2, 2});
    const Case cases[] = {
        {"identity", Matrix4x4f(), 0},
        {"rotation", rotation, 0},
        {"within tolerance", Matrix4x4f().SetScale({1.000005f, 0.999995f, 1}), 0},
        {"uniform 2", Matrix4x4f().SetScale({2, 2, 2}), 1},
        {"rotated uniform 2", rotatedUniform, 1},
        {"uniform mirrored", Matrix4x4f().SetScale({-0.5f, -0.5f, -0.5f}), 1},
        {"non-uniform", Matrix4x4f().SetScale({1, 2, 1}), 2},
        {"zero scale", Matrix4x4f().SetScale({0, 0, 0}), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyTransformScale(c.m, 0.00001f), c.expected) << c.name;

    Matrix4x4f nearly = kGeneral;
    nearly.Get(2, 3) += 0.001f;
    EXPECT_TRUE(CompareApproximately(kGeneral, nearly, 0.0011f));
    EXPECT_FALSE(CompareApproximately(kGeneral, nearly, 0.0009f));
    nearly.Get(0, 0) = std::nanf("");
    EXPECT_FALSE(CompareApproximately(kGeneral, nearly, 1000.0f));
}

TEST(MatrixMath, Matrix3x3InverseAndNormalMatrix)
{
    Matrix3x3f scale;
    scale.SetScale({2, 4, 8});
    ASSERT_TRUE(scale.Invert());
    EXPECT_FLOAT_EQ(scale.Get(0, 0), 0.5f);
    EXPECT_FLOAT_EQ(scale.Get(1, 1), 0.25f);
    EXPECT_FLOAT_EQ(scale.Get(2, 2), 0.125f);

    // A shear: its normal matrix is the transpose of its inverse.
    Matrix3x3f shear;
    shear.SetAxes({1, 0, 0}, {2, 1, 0}, {0, 3, 1});
    Matrix3x3f inverse = shear;
    ASSERT_TRUE(inverse.Invert());
    const Matrix3x3f identity = shear * inverse;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(identity.Get(r, c), r == c ? 1.0f : 0.0f, 1e-6f);
    Matrix3x3f normal = shear;
    ASSERT_TRUE(normal.InvertTranspose());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(normal.Get(r, c), inverse.Get(c, r));

    Matrix3x3f singular;
    singular.SetAxes({1, 2, 3}, {2, 4, 6}, {0, 0, 1});
    EXPECT_FALSE(singular.Invert());
    for (float e : singular.m_Data)
        EXPECT_EQ(e, 0.0f);

    // The upper-left 3x3 of a 4x4.
    const Matrix3x3f upper(kGeneral);
    EXPECT_EQ(upper.Get(1, 2), 2.0f);
    EXPECT_EQ(upper.Get(2, 1), 1.0f);
    EXPECT_FLOAT_EQ(upper.GetDeterminant(), 24.0f);
}
