// Job counts and range splits.
#include <gtest/gtest.h>

#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Tests/JobTestSupport.h"

namespace
{
using jobtest::JobSystemTest;

TEST_F(JobSystemTest, JobCountFollowsWorkersAndBounds)
{
    // Must run before the first StartJobSystem; with workers the size alone would ask for 25 jobs.
    EXPECT_EQ(CalculateJobCount(100000, 4096), 1) << "no job system: no workers";
    // The expected count is the smaller of elements / minimum rounded up and 2 * workers + 2,
    // capped at 16. Zero workers are a special case: the formula would give 2, but the result is
    // 1.
    const struct
    {
        int processors;
        int32_t elements;
        int32_t minimum;
        int32_t expected;
    } cases[] = {
        {4, 100000, 4096, 8},     // 3 workers: 2 * 3 + 2, though 25 jobs would be needed
        {4, 10000, 4096, 3},      // needed jobs below the worker bound
        {4, 0, 16, 0},            // nothing to do
        {21, 1000000, 16, 16},    // 20 workers: at most 16
        {1, 1000000, 16, 1},      // no workers
        {4, 2147483647, 1024, 8}, // no overflow near the int32 limit
    };
    for (const auto& c : cases)
    {
        StartJobSystem(c.processors);
        EXPECT_EQ(CalculateJobCount(c.elements, c.minimum), c.expected)
            << c.processors << " processors, " << c.elements << " / " << c.minimum;
        // Each row needs its own job system, since the worker count is set when it is created.
        DestroyJobSystem();
    }
}

TEST_F(JobSystemTest, JobCountWithANonPositiveMinimumIsAnError)
{
    StartJobSystem(4);
    // Both results match a minimum of 1: 5 elements need 5 jobs, while 100 are held to the
    // 3-worker bound of 8.
    EXPECT_EQ(CalculateJobCount(5, 0), 5);
    EXPECT_EQ(CalculateJobCount(100, -4), 8);
    EXPECT_EQ(ErrorCount("CalculateJobCount"), 2u);
}

TEST(JobRangeTest, SplitsIntoEqualRangesWithTheRestLast)
{
    JobRange ranges[16] = {};
    // The range size is rounded up, 10 / 4 to 3, so the last range gets the remaining 1.
    ASSERT_EQ(SplitIntoJobRanges(ranges, 10, 4), 4);
    const uint64_t expected[4][2] = {{0, 3}, {3, 3}, {6, 3}, {9, 1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, expected[i][0]) << i;
        EXPECT_EQ(ranges[i].elementCount, expected[i][1]) << i;
        EXPECT_EQ(ranges[i].rangeCount, 4u) << i;
    }
    // Fewer ranges than jobs when the rounding leaves some empty: 10 over 6 gives 5 ranges of 2.
    EXPECT_EQ(SplitIntoJobRanges(ranges, 10, 6), 5);
    EXPECT_EQ(ranges[4].startIndex, 8u);
    EXPECT_EQ(ranges[4].elementCount, 2u);
    // The requested count is only an upper limit: 3 elements fill 3 ranges of 1.
    EXPECT_EQ(SplitIntoJobRanges(ranges, 3, 16), 3);
    EXPECT_EQ(ranges[2].elementCount, 1u);
}

TEST(JobRangeTest, EmptySplits)
{
    JobRange ranges[4] = {};
    EXPECT_EQ(SplitIntoJobRanges(ranges, 0, 4), 0);
    EXPECT_EQ(SplitIntoJobRanges(ranges, 10, 0), 0);
    EXPECT_EQ(SplitIntoJobRanges(ranges, -5, 4), 0);
    // A null table gives 0 ranges even though the other arguments are valid.
    EXPECT_EQ(SplitIntoJobRanges(nullptr, 10, 4), 0);
}

TEST_F(JobSystemTest, CalculatedRangesCoverEveryElementOnce)
{
    StartJobSystem(4);
    // The call below takes no capacity, so the array has room for the maximum.
    JobRange ranges[kMaxJobRanges];
    const int32_t count = CalculateJobRanges(ranges, 100000, 4096);
    ASSERT_EQ(count, 8);
    // Holds the end of the previous range: a gap or overlap fails the start check, and a missing
    // tail fails the final total. Here 8 ranges of 12500 make 100000.
    uint64_t next = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        EXPECT_EQ(ranges[i].startIndex, next);
        next += ranges[i].elementCount;
    }
    EXPECT_EQ(next, 100000u);
}
} // namespace
