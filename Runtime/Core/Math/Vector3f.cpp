// Robust normalisation of 3D vectors.
#include "Runtime/Core/Math/Vector3f.h"

// Small components are zeroed, the largest is picked as divisor, and the unit vector is rebuilt
// from the ratios. For (3, 0, 4) the ratios are 0.75 and 0, s is 0.8, and the result is (0.6, 0,
// 0.8) with inverse length 0.2.
Vector3f NormalizeRobust(const Vector3f& v, float& inverseLength)
{
    const float kZero = 0.00001f;
    float c[3] = {v.x, v.y, v.z};
    for (float& value : c)
        if (std::fabs(value) <= kZero)
            value = 0.0f;

    int dominant = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(c[i]) > std::fabs(c[dominant]))
            dominant = i;

    const float magnitude = std::fabs(c[dominant]);
    if (magnitude == 0.0f)
    {
        inverseLength = 0.0f;
        return {0.0f, 1.0f, 0.0f};
    }

    // The two others, scaled by the dominant magnitude, stay within [-1, 1], so the sum cannot overflow.
    const int a = (dominant + 1) % 3;
    const int b = (dominant + 2) % 3;
    const float ra = c[a] / magnitude;
    const float rb = c[b] / magnitude;
    const float s = static_cast<float>(1.0 / std::sqrt(1.0 + double(ra) * ra + double(rb) * rb));

    float result[3];
    // The ratios divide by a magnitude, which drops the dominant sign, so it is restored here.
    result[dominant] = c[dominant] < 0.0f ? -s : s;
    result[a] = ra * s;
    result[b] = rb * s;
    inverseLength = s / magnitude;
    return {result[0], result[1], result[2]};
}

Vector3f NormalizeRobust(const Vector3f& v)
{
    // Both return paths of the overload set this.
    float inverseLength;
    return NormalizeRobust(v, inverseLength);
}
