// Quaternions, Euler angles in the six rotation orders, interpolation, from-to and look rotations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Core/Math/Quaternionf.h"

namespace
{
const float kRotationMathPi = 3.14159265f;

// Single-axis rotation matrices written out by hand, independent of the quaternion code.
Matrix3x3f AxisMatrix(char axis, float angle)
{
    // SetAxes takes the images of x, y and z, which are the matrix columns. For 'z' and a quarter
    // turn, c = 0 and s = 1, so x goes to y and y goes to -x.
    const float c = std::cos(angle), s = std::sin(angle);
    Matrix3x3f m;
    if (axis == 'x')
        m.SetAxes({1, 0, 0}, {0, c, s}, {0, -s, c});
    else if (axis == 'y')
        m.SetAxes({c, 0, -s}, {0, 1, 0}, {s, 0, c});
    else
        m.SetAxes({c, s, 0}, {-s, c, 0}, {0, 0, 1});
    return m;
}

// Any letter other than 'x' or 'y' selects z, the same fallback as in AxisMatrix.
float Component(const Vector3f& v, char axis) { return axis == 'x' ? v.x : axis == 'y' ? v.y : v.z; }

// The matrix of applying the axes of `sequence` one after the other (first letter first).
Matrix3x3f SequenceMatrix(const Vector3f& euler, const char* sequence)
{
    // Starts from the identity and multiplies each new axis on the left, so the first letter acts
    // on a vector first. "zxy" gives Ry · Rx · Rz.
    Matrix3x3f m;
    for (int i = 0; i < 3; ++i)
        m = AxisMatrix(sequence[i], Component(euler, sequence[i])) * m;
    return m;
}

void ExpectMatrixNear(const Matrix3x3f& a, const Matrix3x3f& b, float epsilon, const std::string& what)
{
    // An epsilon of 0 asks for equal elements, which some callers use for results that must be
    // exact.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.Get(r, c), b.Get(r, c), epsilon) << what << " element (" << r << ", " << c << ")";
}

void ExpectRotatedVectorNear(const Vector3f& a, const Vector3f& b, float epsilon, const std::string& what = "")
{
    EXPECT_NEAR(a.x, b.x, epsilon) << what;
    EXPECT_NEAR(a.y, b.y, epsilon) << what;
    EXPECT_NEAR(a.z, b.z, epsilon) << what;
}

// Same rotation: q and -q are equal rotations.
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float epsilon, const std::string& what)
{
    // Valid for unit quaternions, whose dot product is the cosine of half the angle between them.
    // The epsilon is therefore not an angle: 1e-6 still admits a difference of about 0.0028
    // radians.
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, epsilon) << what;
}

// Axis order of each rotation order, the first-applied axis first.
const char* const kOrderSequences[6] = {"xyz", "xzy", "yzx", "yxz", "zxy", "zyx"};
} // namespace

TEST(RotationMath, EulerToQuaternionComposesTheAxesOfEachOrder)
{
    // The third row puts x at 90°, which is gimbal lock for orders 3 and 4, where x is the middle
    // axis. Building a quaternion from angles must not be affected by that.
    const Vector3f angles[] = {{0.3f, -0.7f, 1.1f}, {2.5f, 0.4f, -1.9f}, {kRotationMathPi / 2, kRotationMathPi / 3, -kRotationMathPi / 4}};
    for (int order = 0; order < 6; ++order)
        for (const Vector3f& e : angles)
            ExpectMatrixNear(QuaternionToMatrix3x3(EulerToQuaternion(e, order)), SequenceMatrix(e, kOrderSequences[order]),
                             1e-5f, "order " + std::to_string(order));

    // The default order is 4, and EulerToMatrix3x3 is its matrix Ry · Rx · Rz.
    const Vector3f e{0.3f, -0.7f, 1.1f};
    EXPECT_EQ(EulerToQuaternion(e), EulerToQuaternion(e, 4));
    ExpectMatrixNear(EulerToMatrix3x3(e), SequenceMatrix(e, "zxy"), 1e-6f, "EulerToMatrix3x3");

    // Quaternions hold half angles: a 90° turn about y has y = sin 45° and w = cos 45°, both the
    // square root of 0.5.
    const Quaternionf quarterY = EulerToQuaternion({0, kRotationMathPi / 2, 0}, 4);
    EXPECT_NEAR(quarterY.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(quarterY.w, std::sqrt(0.5f), 1e-6f);

    // -1 and 6 lie just outside the valid orders 0 to 5. The result is the all-zero quaternion,
    // not the identity, and a zero vector for the other direction.
    for (int invalid : {-1, 6, 100})
    {
        EXPECT_EQ(EulerToQuaternion(e, invalid), (Quaternionf{0, 0, 0, 0}));
        EXPECT_EQ(QuaternionToEuler(Quaternionf{}, invalid), (Vector3f{0, 0, 0}));
    }
}

TEST(RotationMath, QuaternionToEulerRoundTripsInEveryOrderIncludingGimbalLock)
{
    struct Case
    {
        Vector3f euler;
        bool gimbal;
    };
    for (int order = 0; order < 6; ++order)
    {
        const char* sequence = kOrderSequences[order];
        const char first = sequence[0];
        const char middle = sequence[1];
        // In some orders 2.5 and 3.0 push the middle axis past 90°. Such a rotation has a second
        // set of angles that describes it equally well, so the input angles need not come back.
        std::vector<Case> cases = {{{0.3f, -0.7f, 1.1f}, false}, {{2.5f, 0.4f, -1.9f}, false},
                                   {{-0.2f, 3.0f, 0.1f}, false}, {{0, 0, 0}, false}};
        // The middle axis at ±90° locks the outer two.
        for (float lock : {kRotationMathPi / 2, -kRotationMathPi / 2})
        {
            // For order 4 the middle axis is x, so this becomes (±π/2, 0.6, -0.8).
            Vector3f e{0.4f, 0.6f, -0.8f};
            (middle == 'x' ? e.x : middle == 'y' ? e.y : e.z) = lock;
            cases.push_back({e, true});
        }
        for (const Case& c : cases)
        {
            const Quaternionf q = EulerToQuaternion(c.euler, order);
            const Vector3f back = QuaternionToEuler(q, order);
            const std::string what = "order " + std::to_string(order) + " from (" + std::to_string(c.euler.x) + ", " +
                                     std::to_string(c.euler.y) + ", " + std::to_string(c.euler.z) + ")";
            // Compares rotations instead of angles, because several angle triples describe one
            // rotation.
            ExpectSameRotation(EulerToQuaternion(back, order), q, 1e-5f, what);
            for (char axis : {'x', 'y', 'z'})
            {
                // The accepted range runs from -0.0001 to 2π - 0.0001, so an angle slightly below
                // zero may stay negative instead of jumping to nearly a full turn.
                EXPECT_GE(Component(back, axis), -0.0001f) << what;
                EXPECT_LE(Component(back, axis), 6.2830853f) << what;
            }
            if (c.gimbal)
            {
                // When locked, the first and last axes turn about the same line. The whole turn is
                // given to the last one and the first must be exactly 0.
                EXPECT_EQ(Component(back, first), 0.0f) << what;
            }
        }
    }

    ExpectRotatedVectorNear(QuaternionToEuler(EulerToQuaternion({0, kRotationMathPi / 2, 0}, 4), 4), {0, kRotationMathPi / 2, 0}, 1e-5f);
}

TEST(RotationMath, QuaternionToEulerWrapsAnglesWithADeadBandAroundZero)
{
    struct Case
    {
        float angle;
        float expected;
    };
    // -0.00005 lies inside the dead band and is kept. -0.001 lies outside it and gains 2π, giving
    // about 6.28219; -1 becomes about 5.28319 the same way.
    const Case cases[] = {{-0.00005f, -0.00005f}, {-0.001f, 6.2821855f}, {-1.0f, 5.2831855f}, {0.5f, 0.5f}};
    for (const Case& c : cases)
    {
        const Vector3f e = QuaternionToEuler(EulerToQuaternion({0, 0, c.angle}, 4), 4);
        EXPECT_NEAR(e.z, c.expected, 2e-6f) << c.angle;
        EXPECT_EQ(e.x, 0.0f);
        EXPECT_EQ(e.y, 0.0f);
    }
}

TEST(RotationMath, SlerpKeepsTheShortArcAndDoesNotClampT)
{
    const Quaternionf q = EulerToQuaternion({0.3f, -0.7f, 1.1f}, 4);
    // The dot product of q and -q is -1. Without flipping one of them the halfway blend would
    // cancel to zero; with the flip it stays at q, and the signs checked below are those of the
    // first operand.
    const Quaternionf halfway = SlerpQuaternion(q, -q, 0.5f);
    EXPECT_NEAR(halfway.x, q.x, 1e-6f);
    EXPECT_NEAR(halfway.y, q.y, 1e-6f);
    EXPECT_NEAR(halfway.z, q.z, 1e-6f);
    EXPECT_NEAR(halfway.w, q.w, 1e-6f);

    // Spherical path (cosine of the half angle below 0.95) and the normalised linear path (above it).
    struct Case
    {
        float to;
        float t;
        float expected;
    };
    // The half-angle cosines are 0.707 for π/2, 0.866 for π/3 and 0.995 for 0.2, so just the last
    // row takes the linear path. t = 2 doubles the π/3 turn to 2π/3, and t = -0.5 turns it back to
    // -π/6.
    const Case cases[] = {
        {kRotationMathPi / 2, 0.5f, kRotationMathPi / 4}, {kRotationMathPi / 2, 0.0f, 0.0f},      {kRotationMathPi / 2, 1.0f, kRotationMathPi / 2},
        {kRotationMathPi / 3, 2.0f, 2 * kRotationMathPi / 3}, {kRotationMathPi / 3, -0.5f, -kRotationMathPi / 6}, {0.2f, 0.25f, 0.05f},
    };
    for (const Case& c : cases)
    {
        // A default quaternion is the identity, so the expected angle is simply c.to * c.t.
        const Quaternionf a{};
        const Quaternionf b = EulerToQuaternion({0, 0, c.to}, 4);
        const Quaternionf r = SlerpQuaternion(a, b, c.t);
        ExpectSameRotation(r, EulerToQuaternion({0, 0, c.expected}, 4), 1e-6f, std::to_string(c.to));
        // A linear blend of two unit quaternions is shorter than 1 until it is normalised.
        EXPECT_NEAR(Magnitude(r), 1.0f, 1e-5f);
    }
}

TEST(RotationMath, QuaternionProductsAndMatrixConversions)
{
    // Hamilton product a · b applies b first.
    const Quaternionf qx = EulerToQuaternion({0.5f, 0, 0}, 4);
    const Quaternionf qy = EulerToQuaternion({0, 0.8f, 0}, 4);
    const Quaternionf qz = EulerToQuaternion({0, 0, -1.2f}, 4);
    ExpectMatrixNear(QuaternionToMatrix3x3(qx * qy), AxisMatrix('x', 0.5f) * AxisMatrix('y', 0.8f), 1e-6f, "qx · qy");
    const Quaternionf abc = MultiplyQuaternions3(qx, qy, qz);
    ExpectSameRotation(abc, qx * (qy * qz), 1e-6f, "a · b · c");

    const Vector3f v{1, 2, 3};
    // The next three checks tie the ways of rotating a vector together: directly by quaternion,
    // through the 3x3 matrix and through the 4x4 matrix. The conjugate must undo the rotation, as
    // it is the inverse of a unit quaternion.
    ExpectRotatedVectorNear(RotateVectorByQuat(abc, v), QuaternionToMatrix3x3(abc).MultiplyVector3(v), 1e-5f);
    ExpectRotatedVectorNear(RotateVectorByQuat(Conjugate(abc), RotateVectorByQuat(abc, v)), v, 1e-5f);
    ExpectRotatedVectorNear(QuaternionToMatrix4x4(abc).MultiplyPoint3(v), RotateVectorByQuat(abc, v), 1e-5f);

    // Half turns about each axis reach each branch of the diagonal search; the others the trace branch.
    const Quaternionf rotations[] = {{1, 0, 0, 0},
                                     {0, 1, 0, 0},
                                     {0, 0, 1, 0},
                                     abc,
                                     EulerToQuaternion({2.9f, 0.1f, -3.0f}, 4),
                                     EulerToQuaternion({0.1f, 3.1f, 0.2f}, 1)};
    for (const Quaternionf& q : rotations)
    {
        // A half turn about x has the diagonal (1, -1, -1), so its trace is -1 and w is 0. The
        // conversion cannot divide by w there and has to start from the largest diagonal element.
        const Quaternionf back = MatrixToQuaternion(QuaternionToMatrix3x3(q));
        ExpectSameRotation(back, q, 1e-6f, "matrix round trip");
        EXPECT_NEAR(Magnitude(back), 1.0f, 1e-6f);
        ExpectSameRotation(MatrixToQuaternion(QuaternionToMatrix4x4(q)), q, 1e-6f, "4x4 round trip");
    }
}

TEST(RotationMath, FromToRotationMapsFromOntoTo)
{
    struct Case
    {
        Vector3f from;
        Vector3f to;
    };
    // All vectors here have unit length. The rows cover opposite, perpendicular, oblique and equal
    // pairs; an opposite pair leaves no cross product to take a rotation axis from.
    const Case cases[] = {
        {{0, 0, 1}, {0, 0, -1}},      {{1, 0, 0}, {-1, 0, 0}},      {{0, 1, 0}, {0, -1, 0}},
        {{1, 0, 0}, {0, 1, 0}},       {{0, 0.6f, 0.8f}, {0.8f, 0, -0.6f}}, {{0, 0, 1}, {0, 0, 1}},
        {{0.6f, 0.8f, 0}, {-0.6f, -0.8f, 0}},
    };
    for (const Case& c : cases)
    {
        const Matrix3x3f r = FromToRotation(c.from, c.to);
        ExpectRotatedVectorNear(r.MultiplyVector3(c.from), c.to, 1e-5f, "from-to");
        // Mapping one vector correctly does not make a matrix a rotation. A determinant of 1 rules
        // out a mirror image, and r · rᵀ = identity rules out scale and shear.
        EXPECT_NEAR(r.GetDeterminant(), 1.0f, 1e-5f);
        Matrix3x3f rt = r;
        // Transpose works in place, so it is applied to a copy.
        rt.Transpose();
        ExpectMatrixNear(r * rt, Matrix3x3f(), 1e-5f, "orthonormal");
    }

    // Opposite vectors turn half way about x (for ±z) and y (for ±x).
    ExpectMatrixNear(FromToRotation({0, 0, 1}, {0, 0, -1}), Matrix3x3f().SetScale({1, -1, -1}), 1e-6f, "z to -z");
    // Many half turns map x to -x; this pins the choice of axis. A scale of (-1, 1, -1) is the
    // half turn about y.
    ExpectMatrixNear(FromToRotation({1, 0, 0}, {-1, 0, 0}), Matrix3x3f().SetScale({-1, 1, -1}), 1e-6f, "x to -x");
    ExpectMatrixNear(FromToRotation({0, 1, 0}, {0, 1, 0}), Matrix3x3f(), 0, "same");
}

TEST(RotationMath, LookRotationBuildsRightUpForwardOrFails)
{
    Matrix3x3f m;
    // A forward vector of length 5 must be normalised, otherwise the matrix would carry a scale.
    ASSERT_TRUE(LookRotationMatrix({0, 0, 5}, {0, 1, 0}, m));
    ExpectMatrixNear(m, Matrix3x3f(), 1e-6f, "forward z");

    // Right is up × forward: y × x = -z, which gives the (0, 0, -1) below.
    ASSERT_TRUE(LookRotationMatrix({2, 0, 0}, {0, 3, 0}, m));
    ExpectRotatedVectorNear(m.MultiplyVector3({1, 0, 0}), {0, 0, -1}, 1e-6f, "right");
    ExpectRotatedVectorNear(m.MultiplyVector3({0, 1, 0}), {0, 1, 0}, 1e-6f, "up");
    ExpectRotatedVectorNear(m.MultiplyVector3({0, 0, 1}), {1, 0, 0}, 1e-6f, "forward");

    // A tilted up vector is made orthogonal to forward.
    ASSERT_TRUE(LookRotationMatrix({0, 0, 1}, {1, 1, 0.5f}, m));
    EXPECT_NEAR(m.GetDeterminant(), 1.0f, 1e-5f);
    ExpectRotatedVectorNear(m.MultiplyVector3({0, 0, 1}), {0, 0, 1}, 1e-6f, "forward kept");

    struct Failure
    {
        const char* name;
        Vector3f forward;
        Vector3f up;
    };
    // Each row leaves no usable basis: a direction with no or almost no length, parallel vectors
    // whose cross product is zero, or a NaN, for which ordinary comparisons are false.
    const Failure failures[] = {{"zero forward", {0, 0, 0}, {0, 1, 0}},
                                {"tiny forward", {0, 0.000005f, 0}, {0, 0, 1}},
                                {"forward along up", {0, 2, 0}, {0, 1, 0}},
                                {"zero up", {0, 0, 1}, {0, 0, 0}},
                                {"NaN forward", {std::nanf(""), 0, 1}, {0, 1, 0}}};
    for (const Failure& f : failures)
    {
        Matrix3x3f out;
        // Starts as a scale of 7, so the identity found afterwards must have been written by the
        // failing call.
        out.SetScale({7, 7, 7});
        EXPECT_FALSE(LookRotationMatrix(f.forward, f.up, out)) << f.name;
        ExpectMatrixNear(out, Matrix3x3f(), 0, f.name);

        // Unlike the matrix version, the quaternion version leaves its output as it was on
        // failure.
        Quaternionf q{1, 2, 3, 4};
        EXPECT_FALSE(LookRotation(f.forward, f.up, q)) << f.name;
        EXPECT_EQ(q, (Quaternionf{1, 2, 3, 4})) << f.name;
    }

    Quaternionf q;
    ASSERT_TRUE(LookRotation({1, 0, 0}, {0, 1, 0}, q));
    // Looking along x is a quarter turn about y, which takes z to x.
    ExpectSameRotation(q, EulerToQuaternion({0, kRotationMathPi / 2, 0}, 4), 1e-6f, "look along x");
}
