// Light probes as realtime GI sees them: probe sets found by hash through the sorted index, realtime values
// attached only at one record per probe, and those values added to the baked coefficients as L2.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Lighting/Probes/LightProbes.h"

namespace
{
// Only the first and last of the sixteen bytes are chosen, so two hashes such as 0x10/7 and 0x10/2
// agree in front and differ at the very end. A lookup that compared less than the whole hash would
// mix them up.
Hash128 HashOf(uint8_t first, uint8_t last)
{
    Hash128 hash;
    hash.bytes[0] = first;
    hash.bytes[15] = last;
    return hash;
}

TEST(LightProbes, ProbeSetsAreFoundByHashWhateverTheirOrder)
{
    LightProbes probes;
    probes.SetBakedCoefficients(std::vector<SphericalHarmonicsL2>(10));
    EXPECT_EQ(probes.FindProbeSetOffset(HashOf(1, 0)), -1) << "no sets";
    // The hashes are out of order on purpose, and 0x90/1 comes twice, with offsets 0 and 9. The
    // lookup must give 0, the record that was passed first.
    probes.SetProbeSets({{HashOf(0x90, 1), 0, 4}, {HashOf(0x10, 7), 4, 3}, {HashOf(0x10, 2), 7, 2},
                         {HashOf(0x90, 1), 9, 1}});
    // The three absent hashes fall in different places of a sorted index: 0x10/3 between two
    // stored ones, 0xFF/0xFF after the last and 0/0 before the first.
    const struct
    {
        Hash128 hash;
        int32_t offset;
    } cases[] = {{HashOf(0x90, 1), 0}, {HashOf(0x10, 7), 4}, {HashOf(0x10, 2), 7}, {HashOf(0x10, 3), -1},
                 {HashOf(0xFF, 0xFF), -1}, {HashOf(0, 0), -1}};
    for (const auto& c : cases)
        EXPECT_EQ(probes.FindProbeSetOffset(c.hash), c.offset) << int(c.hash.bytes[0]) << "/" << int(c.hash.bytes[15]);

    // The index follows the records only when rebuilt.
    std::vector<ProbeSetRecord> records = probes.GetProbeSets();
    records.push_back({HashOf(0x10, 3), 5, 1});
    probes.SetProbeSets(records);
    EXPECT_EQ(probes.FindProbeSetOffset(HashOf(0x10, 3)), 5);
}

TEST(LightProbes, RealtimeValuesAttachOnlyAtOneRecordPerProbe)
{
    LightProbes probes;
    EXPECT_EQ(probes.GetProbeCount(), 0);
    EXPECT_FALSE(probes.AttachRealtimeValues(nullptr, 0)) << "no probes: null is the fitting buffer";
    std::vector<RealtimeProbeValues> values(3);
    // Three values for no probes do not fit either, so nothing is attached.
    EXPECT_FALSE(probes.AttachRealtimeValues(values.data(), 3));
    EXPECT_EQ(probes.GetRealtimeValues(), nullptr);

    probes.SetBakedCoefficients(std::vector<SphericalHarmonicsL2>(3));
    EXPECT_EQ(probes.GetProbeCount(), 3);
    const struct
    {
        size_t count;
        bool taken;
    } cases[] = {{2, false}, {4, false}, {3, true}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(probes.AttachRealtimeValues(values.data(), c.count), c.taken) << c.count;
        // The getter returns the caller's own pointer, so the values are not copied and the vector
        // has to outlive the attachment.
        EXPECT_EQ(probes.GetRealtimeValues(), c.taken ? values.data() : nullptr);
    }
    EXPECT_FALSE(probes.AttachRealtimeValues(nullptr, 0)) << "null detaches";
    EXPECT_EQ(probes.GetRealtimeValues(), nullptr);

    ASSERT_TRUE(probes.AttachRealtimeValues(values.data(), 3));
    probes.SetBakedCoefficients(std::vector<SphericalHarmonicsL2>(5));
    EXPECT_EQ(probes.GetRealtimeValues(), nullptr) << "a new probe count drops values sized for the old one";
}

TEST(LightProbes, RealtimeL1IsAddedToTheBakedCoefficientsAsL2)
{
    std::vector<SphericalHarmonicsL2> baked(2);
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        baked[1].m_Coefficients[i] = 1.0f;
    LightProbes probes;
    probes.SetBakedCoefficients(baked);
    std::vector<RealtimeProbeValues> values(2);
    for (int i = 0; i < 12; ++i)
        values[1].values[i] = float(i + 1); // red 1 2 3 4, green 5 6 7 8, blue 9 10 11 12
    ASSERT_TRUE(probes.AttachRealtimeValues(values.data(), 2));

    SphericalHarmonicsL2 out;
    ASSERT_TRUE(probes.GetProbeCoefficients(1, out, 0.5f));
    // Each row is 1 plus the added light at scale 0.5. The first value of a channel goes to
    // coefficient 0 as it is, while the second, third and fourth go to coefficients 3, 1 and 2
    // doubled. For red that gives 1 + 0.5 * 1 = 1.5, then 1 + 0.5 * 2 * 3 = 4, 1 + 0.5 * 2 * 4 = 5
    // and 1 + 0.5 * 2 * 2 = 3. The last five stay at the baked 1.
    const float expected[3][9] = {{1.5f, 4.0f, 5.0f, 3.0f, 1, 1, 1, 1, 1},
                                  {3.5f, 8.0f, 9.0f, 7.0f, 1, 1, 1, 1, 1},
                                  {5.5f, 12.0f, 13.0f, 11.0f, 1, 1, 1, 1, 1}};
    for (int channel = 0; channel < 3; ++channel)
        for (int k = 0; k < 9; ++k)
            EXPECT_FLOAT_EQ(out.Get(channel, k), expected[channel][k]) << channel << "," << k;

    for (int probe : {-1, 2})
    {
        // A leftover value in the output shows that an index outside 0 to 1 clears it. The call
        // still returns true.
        out.m_Coefficients[0] = 9.0f;
        EXPECT_TRUE(probes.GetProbeCoefficients(probe, out, 1.0f));
        for (float v : out.m_Coefficients)
            EXPECT_EQ(v, 0.0f) << "probe " << probe << " is past the probes";
    }
}
} // namespace
