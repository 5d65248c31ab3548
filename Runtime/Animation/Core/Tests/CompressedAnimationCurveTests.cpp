// Compressed rotation curves: the packed bytes of times and quaternions, slopes, and the refusal of stored
// curves whose counts disagree; and compressed clips through the write and read traversals.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Core/Tests/ClipTestSupport.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"

using namespace AnimationClipTests;

namespace
{
// Makes one identity key per time, with slopes left at their defaults. The times are stored as
// given, negative ones included, so a test sees what compression itself does to them.
QuaternionCurve RotationCurve(const std::vector<float>& times)
{
    QuaternionCurve curve;
    curve.path = "Arm";
    for (float time : times)
        curve.curve.GetKeys().push_back(KeyframeTpl<Quaternionf>(time, Quaternionf{0, 0, 0, 1}));
    return curve;
}

// An empty subclass gives the clip tests a suite of their own. The plain curve tests in this file
// create no objects and do without a fixture.
class CompressedClipTest : public ClipFixture
{
};
} // namespace

TEST(CompressedAnimationCurve, TimesAndQuaternionsPackByteForByte)
{
    const CompressedAnimationCurve compressed = CompressedAnimationCurve::Compress(RotationCurve({0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(compressed.m_Times.m_NumItems, 3u);
    // Three times of 6 bits are 18 bits, which take up three bytes.
    EXPECT_EQ(compressed.m_Times.m_BitSize, 6);
    EXPECT_EQ(compressed.m_Times.m_Data, (std::vector<uint8_t>{0x80, 0x2C, 0x03}));
    // Each quaternion packs into four bytes, so three keys give 12. All keys are identity, so
    // comparing the first four bytes is enough to pin the packing.
    ASSERT_EQ(compressed.m_Values.m_Data.size(), 12u);
    EXPECT_EQ(std::vector<uint8_t>(compressed.m_Values.m_Data.begin(), compressed.m_Values.m_Data.begin() + 4),
              (std::vector<uint8_t>{0xFB, 0xF7, 0xDF, 0x7F}));
    QuaternionCurve back;
    ASSERT_TRUE(compressed.Decompress(back));
    ASSERT_EQ(back.curve.GetKeyCount(), 3);
    EXPECT_EQ(back.curve.GetKey(2).time, 1.0f);
    // Packing is lossy: the identity comes back with x near -0.001957 instead of 0. The exact
    // offsets are expected, within 1e-6, so a change in rounding is noticed even if it would bring
    // the result closer to the identity.
    EXPECT_NEAR(back.curve.GetKey(0).value.x, -0.001957f, 1e-6f);
    EXPECT_NEAR(back.curve.GetKey(0).value.y, -0.000978f, 1e-6f);
    EXPECT_NEAR(back.curve.GetKey(0).value.w, 0.999997f, 1e-6f);
    EXPECT_EQ(back.curve.GetRotationOrder(), 4);

    struct TimeCase
    {
        std::vector<float> times;
        std::vector<float> decompressed;
    };
    // The cases show the rounding, the shift and the empty curve. 0.53 comes back as 0.52, so the
    // loss goes downwards. -0.5, 0 and 0.5 come back as 0, 0.5 and 1, since the first time is
    // moved to 0. No keys give no keys, and that still counts as success.
    for (const TimeCase& test : {TimeCase{{0.53f}, {0.52f}}, TimeCase{{-0.5f, 0.0f, 0.5f}, {0.0f, 0.5f, 1.0f}},
                                 TimeCase{{}, {}}})
    {
        QuaternionCurve decompressed;
        ASSERT_TRUE(CompressedAnimationCurve::Compress(RotationCurve(test.times)).Decompress(decompressed));
        // The count is a fatal assertion because the loop below indexes the keys by the expected
        // size.
        ASSERT_EQ(size_t(decompressed.curve.GetKeyCount()), test.decompressed.size());
        for (size_t i = 0; i < test.decompressed.size(); ++i)
            EXPECT_FLOAT_EQ(decompressed.curve.GetKey(int(i)).time, test.decompressed[i]);
    }
    const CompressedAnimationCurve empty = CompressedAnimationCurve::Compress(RotationCurve({}));
    EXPECT_EQ(empty.m_Slopes.m_BitSize, 6);
    // With no slopes there is no smallest or largest value, so the expected bounds are infinities
    // and not zeros. The bit size is still 6, unlike the 0 that equal slopes give in the next
    // test.
    EXPECT_EQ(empty.m_Slopes.m_Start, INFINITY);
    EXPECT_EQ(empty.m_Slopes.m_Range, -INFINITY);
}

TEST(CompressedAnimationCurve, SlopesAreStoredOnceWhenInAndOutAgree)
{
    QuaternionCurve same = RotationCurve({0.0f, 1.0f});
    const CompressedAnimationCurve zero = CompressedAnimationCurve::Compress(same);
    // Two keys of four components are 8 slopes when in and out agree. All of them are equal, so
    // the range is 0, no bits are needed per item and the start value alone restores them.
    EXPECT_EQ(zero.m_Slopes.m_NumItems, 8u);
    EXPECT_EQ(zero.m_Slopes.m_BitSize, 0);
    EXPECT_EQ(zero.m_Slopes.m_Range, 0.0f);
    EXPECT_TRUE(zero.m_Slopes.m_Data.empty());

    QuaternionCurve differing = same;
    // One differing component in one key is enough to store both sets for the whole curve: 2 keys
    // x 4 components x 2 directions = 16.
    differing.curve.GetKeys()[1].outSlope = Quaternionf{1, 0, 0, 0};
    const CompressedAnimationCurve both = CompressedAnimationCurve::Compress(differing);
    EXPECT_EQ(both.m_Slopes.m_NumItems, 16u);
    QuaternionCurve back;
    ASSERT_TRUE(both.Decompress(back));
    // The three reads check that the changed slope landed on key 1 and on its out side, and leaked
    // neither into its in slope nor into key 0.
    EXPECT_EQ(back.curve.GetKey(1).outSlope.x, 1.0f);
    EXPECT_EQ(back.curve.GetKey(1).inSlope.x, 0.0f);
    EXPECT_EQ(back.curve.GetKey(0).outSlope.x, 0.0f);
}

TEST(CompressedAnimationCurve, StoredCurvesWhoseCountsDisagreeAreRefused)
{
    // Every case spoils a copy of this curve, which holds two times, two values and eight slopes.
    const CompressedAnimationCurve good = CompressedAnimationCurve::Compress(RotationCurve({0.0f, 0.5f}));
    struct RefuseCase
    {
        const char* name;
        void (*spoil)(CompressedAnimationCurve&);
    };
    // The lambdas capture nothing, so they convert to plain function pointers. With two keys, 5
    // slopes are neither 8 nor 16. Cutting the value data to 4 bytes leaves room for one
    // quaternion of the two, and two times of 40 bits need 10 bytes.
    const RefuseCase cases[] = {
        {"fewer values than times", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 1; }},
        {"slopes neither four nor eight times", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems = 5; }},
        {"values without their bytes", [](CompressedAnimationCurve& c) { c.m_Values.m_Data.resize(4); }},
        {"more times than data", [](CompressedAnimationCurve& c) { c.m_Times.m_BitSize = 40; }},
        {"a huge count", [](CompressedAnimationCurve& c) {
             // Times and values get the same count, so the comparison between them passes and the
             // size checks have to catch it. Four bytes per value times 0x40000000 is 0x100000000,
             // which wraps to 0 in 32 bits and would seem to fit any data.
             c.m_Times.m_NumItems = c.m_Values.m_NumItems = 0x40000000u;
             // Four slopes per key wrap to 0 in the same way, so a slope count of 0 would look
             // consistent to 32-bit arithmetic.
             c.m_Slopes.m_NumItems = 0;
         }},
    };
    for (const RefuseCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        CompressedAnimationCurve spoiled = good;
        test.spoil(spoiled);
        // The target starts with one key, so the count of 0 below shows that a refused curve
        // empties it and leaves no old keys behind.
        QuaternionCurve curve = RotationCurve({3.0f});
        EXPECT_FALSE(spoiled.Decompress(curve));
        EXPECT_EQ(curve.curve.GetKeyCount(), 0);
    }
}

TEST_F(CompressedClipTest, CompressedClipsWriteTheirCompressedCurvesUnlessTheOptionSaysNot)
{
    for (bool skip : {false, true})
    {
        SCOPED_TRACE(skip);
        ObjectTests::CapturedConsole().clear();
        AnimationClip* clip = NewClip();
        clip->SetName("wave");
        clip->SetCompressed(true);
        clip->GetRotationCurves().push_back(RotationCurve({-0.5f, 0.0f, 0.5f}));
        clip->GetRotationCurves().push_back(RotationCurve({-1.0f, 1.0f}));
        const TransferInstructionFlags flags = skip ? kSkipCompressedRotationCurves : 0u;
        const std::vector<uint8_t> bytes = WriteClip(*clip, flags);
        AnimationClip* plain = NewClip();
        const std::vector<uint8_t> plainBytes = WriteClip(*plain);
        // name "wave" (8) against "" (4); the empty rotation array, then the compressed array or nothing.
        if (skip)
        {
            // The name adds four bytes, and the left-out compressed array saves the four-byte
            // count that the plain clip writes for its empty one: + 4 - 4.
            EXPECT_EQ(bytes.size(), plainBytes.size() + 4 - 4);
        }
        else
        {
            EXPECT_GT(bytes.size(), plainBytes.size() + 4);
        }
        AnimationClip* read = NewClip();
        read->SetCompressed(true);
        // The reader gets the writer's flags. They decide whether the compressed array is in the
        // bytes at all, so a mismatch would shift every field after it.
        EXPECT_FALSE(ReadClip<StreamBinaryReader>(bytes, *read, flags));
        // With the option set the curves are in neither array, so the clip reads without failure
        // but comes back with no rotation curves.
        ASSERT_EQ(read->GetRotationCurves().size(), skip ? 0u : 2u);
        if (!skip)
        {
            // The first curve ran from -0.5 to 0.5, so its last key comes back at 1.0.
            EXPECT_EQ(read->GetRotationCurves()[0].curve.GetKey(2).time, 1.0f) << "shifted to start at 0";
            EXPECT_EQ(read->GetRotationCurves()[1].path, "Arm");
        }
    }
}
