#include <gtest/gtest.h>

#include <limits>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Network/DownloadEstimate.h"

TEST(DownloadEstimate, DividesWhatRemainsByTheRateSoFar)
{
    const double now = GetMonotonicSeconds();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Nothing received yet: the rate is zero.
    EXPECT_EQ(EstimateRemainingDownloadSeconds(0, 100, now), kInfinity);
    // More received than announced, or everything received: nothing remains.
    EXPECT_EQ(EstimateRemainingDownloadSeconds(200, 100, now - 5.0), 0.0);
    EXPECT_EQ(EstimateRemainingDownloadSeconds(100, 100, now - 5.0), 0.0);
    EXPECT_EQ(EstimateRemainingDownloadSeconds(0, 0, now), 0.0);
    // 50 bytes in 10 seconds: the other 50 take about 10 more.
    EXPECT_NEAR(EstimateRemainingDownloadSeconds(50, 100, now - 10.0), 10.0, 0.05);
    // The elapsed time counts as at least 0.1 s: 10 bytes in 0.1 s leave 0.1 s for the other 10.
    EXPECT_DOUBLE_EQ(EstimateRemainingDownloadSeconds(10, 20, now + 100.0), 0.1);
}
