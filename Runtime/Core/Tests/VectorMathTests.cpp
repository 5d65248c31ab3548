// Robust normalisation and the array transforms of points and directions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/TransformArrays.h"
#include "Runtime/Core/Math/Vector3f.h"

namespace
{
std::string g_LastLog;
void VectorMathCaptureLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    g_LastLog = message;
}
} // namespace

TEST(VectorMath, NormalizeRobust)
{
    struct Case
    {
        Vector3f in;
        Vector3f expected;
        float inverseLength;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{3, 4, 0}, {0.6f, 0.8f, 0}, 0.2f},
        {{0, 0, -2}, {0, 0, -1}, 0.5f},
        {{-2, 2, 1}, {-2.0f / 3, 2.0f / 3, 1.0f / 3}, 1.0f / 3}, // tie: x is the divisor
        {{1e30f, -1e30f, 0}, {h, -h, 0}, h * 1e-30f},            // no overflow in the squares
        {{0.00002f, 0.000005f, 0}, {1, 0, 0}, 50000.0f},        // y counts as 0
        {{0.000005f, 0, 0}, {0, 1, 0}, 0.0f},                   // all below the threshold
        {{0, 0, 0}, {0, 1, 0}, 0.0f},
    };
    for (const Case& c : cases)
    {
        float inverseLength = -1.0f;
        const Vector3f n = NormalizeRobust(c.in, inverseLength);
        EXPECT_NEAR(n.x, c.expected.x, 1e-6f) << c.in.x;
        EXPECT_NEAR(n.y, c.expected.y, 1e-6f) << c.in.x;
        EXPECT_NEAR(n.z, c.expected.z, 1e-6f) << c.in.x;
        EXPECT_NEAR(inverseLength / (c.inverseLength == 0 ? 1 : c.inverseLength), c.inverseLength == 0 ? 0 : 1, 1e-5f);
        EXPECT_EQ(NormalizeRobust(c.in), n);
    }
}

TEST(VectorMath, TransformArraysHonourStridesAndLeaveTheRestUntouched)
{
    Matrix4x4f m;
    m.SetTRS({10, 20, 30}, Quaternionf{0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}, {2, 2, 2});

    // Four floats per element, the fourth a marker that must survive.
    float in[3][4] = {{1, 0, 0, -1}, {0, 1, 0, -2}, {1, 2, 3, -3}};
    float out[3][4] = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
    TransformPoints3x4(m, in, sizeof(in[0]), out, sizeof(out[0]), 3);
    const float points[3][3] = {{10, 22, 30}, {8, 20, 30}, {6, 22, 36}};
    for (int i = 0; i < 3; ++i)
    {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[i][k], points[i][k], 1e-5f);
        EXPECT_EQ(out[i][3], 9.0f);
    }

    // In place over packed vectors.
    Vector3f packed[2] = {{1, 0, 0}, {1, 2, 3}};
    TransformDirections3x3(m, packed, packed, 2);
    EXPECT_NEAR(packed[0].y, 2.0f, 1e-5f);
    EXPECT_NEAR(packed[1].x, -4.0f, 1e-5f);
    EXPECT_NEAR(packed[1].y, 2.0f, 1e-5f);
    EXPECT_NEAR(packed[1].z, 6.0f, 1e-5f);

    // Odd byte strides are fine (no aligned access is assumed).
    unsigned char bytes[2 * 13] = {};
    const Vector3f v{1, 2, 3};
    std::memcpy(bytes + 13, &v, sizeof(v));
    TransformDirections3x3(m, bytes + 13, 13, bytes, 13, 1);
    Vector3f first;
    std::memcpy(&first, bytes, sizeof(first));
    EXPECT_NEAR(first.x, -4.0f, 1e-5f);
}

TEST(VectorMath, TransformArraysRefuseNullArrays)
{
    SetLogPreprocessHook(VectorMathCaptureLog);
    Matrix4x4f m;
    Vector3f v[1] = {{1, 2, 3}};
    TransformPoints3x4(m, nullptr, 12, v, 12, 1);
    EXPECT_NE(g_LastLog.find("null"), std::string::npos);
    g_LastLog.clear();
    TransformDirections3x3(m, v, nullptr, 1);
    EXPECT_NE(g_LastLog.find("null"), std::string::npos);
    EXPECT_EQ(v[0], (Vector3f{1, 2, 3}));
    g_LastLog.clear();
    TransformDirections3x3(m, nullptr, nullptr, 0); // nothing to do, nothing to report
    EXPECT_TRUE(g_LastLog.empty());
    SetLogPreprocessHook(nullptr);
}
