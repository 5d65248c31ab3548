// Keyframe: the short constructor's flat tangents, the native key's memory, and the tangent mode it never keeps.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
// Builds two managed keys, copies their bytes into native keys and compares the fields, then
// changes one key through its setters. The copy comes before the setters, so the native values
// reflect construction alone.
TEST(KeyframeApi, KeysReadAsTheNativeKeyAndKeepNoTangentMode)
{
    EngineApiTests::StartEngineApi();
    QuarnEngine::Keyframe keys[2]{};
    keys[0].Construct(0.5f, 2.0f, -1.0f, 3.0f);
    // Filled with nines first, so the zero tangents below can only come from ConstructFlat and not
    // from the zeroed array.
    keys[1].Construct(9.0f, 9.0f, 9.0f, 9.0f);
    keys[1].ConstructFlat(1.5f, -4.0f);

    ::Keyframe native[2];
    // A raw copy works only while both structs agree in size and field order; adding or moving a
    // field in one breaks this.
    std::memcpy(native, keys, sizeof keys);
    EXPECT_SAME_FLOAT(native[0].time, 0.5f);
    EXPECT_SAME_FLOAT(native[0].value, 2.0f);
    EXPECT_SAME_FLOAT(native[0].inSlope, -1.0f);
    EXPECT_SAME_FLOAT(native[0].outSlope, 3.0f);
    EXPECT_SAME_FLOAT(native[1].time, 1.5f);
    EXPECT_SAME_FLOAT(native[1].value, -4.0f);
    EXPECT_SAME_FLOAT(native[1].inSlope, 0.0f);
    EXPECT_SAME_FLOAT(native[1].outSlope, 0.0f);

    keys[0].SetInTangent(7.0f);
    keys[0].SetTime(-2.0f);
    EXPECT_SAME_FLOAT(keys[0].GetInTangent(), 7.0f);
    EXPECT_SAME_FLOAT(keys[0].GetTime(), -2.0f);
    // Setting the in tangent and the time must leave the neighbouring fields as constructed.
    EXPECT_SAME_FLOAT(keys[0].GetOutTangent(), 3.0f);
    for (const int32_t mode : {1, -1, 0x7fffffff})
    {
        // The setter drops whatever it is given, so the getter reads 0 each time.
        keys[0].SetTangentMode(mode);
        EXPECT_EQ(keys[0].GetTangentMode(), 0);
    }
    EXPECT_SAME_FLOAT(keys[0].GetValue(), 2.0f);
}
} // namespace
