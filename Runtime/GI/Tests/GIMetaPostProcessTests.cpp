// The meta pass's post-process: dilation fills empty texels from covered neighbours of their chart, weighted by
// alpha, and leaves covered and isolated texels alone; the 2x2 downsample; and the whole chain into the
// destination, on the stack and on the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/GI/MetaPass/GIMetaPostProcess.h"

namespace
{
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}
constexpr uint32_t kRed = Rgba(255, 0, 0, 255);
} // namespace

TEST(GIMetaPostProcess, DilationFillsEmptyTexelsFromCoveredNeighboursOfTheirChartOnly)
{
    // 5 x 3, one red texel at (0, 0); the charts: column 0 is chart 1, the rest chart 2.
    std::vector<uint32_t> image(15, 0);
    image[0] = kRed;
    std::vector<uint32_t> charts(15, 2);
    for (int y = 0; y < 3; ++y)
        charts[size_t(y) * 5] = 1;
    const struct
    {
        const char* name;
        const uint32_t* charts;
        std::vector<int> reds; ///< texels that become red; every other one stays transparent black
    } cases[] = {
        {"without charts the 3x3 block clipped at the corner", nullptr, {0, 1, 5, 6}},
        {"with charts nothing crosses into chart 2", charts.data(), {0, 5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> to(15, 0);
        DilateGIImage(image.data(), to.data(), 5, 3, c.charts);
        for (int i = 0; i < 15; ++i)
        {
            const bool red = std::find(c.reds.begin(), c.reds.end(), i) != c.reds.end();
            EXPECT_EQ(to[size_t(i)], red ? kRed : 0u) << "texel " << i;
        }
    }
}

TEST(GIMetaPostProcess, DilationWeighsByAlphaCopiesCoveredTexelsAndKeepsTheTargetWhereNothingCounts)
{
    // 4 x 1: red of alpha 255, an empty texel, green of alpha 102, an empty texel far from red.
    const uint32_t green = Rgba(0, 200, 0, 102);
    const std::vector<uint32_t> image = {kRed, 0, green, 0};
    const uint32_t previous = Rgba(1, 2, 3, 4);
    std::vector<uint32_t> to(4, previous);
    DilateGIImage(image.data(), to.data(), 4, 1, nullptr);
    EXPECT_EQ(to[0], kRed) << "covered: copied";
    EXPECT_EQ(to[2], green) << "covered: copied, not averaged with the empty texels around it";
    // (1, 0): red with weight 1 and green with weight 0.4: r = 1 / 1.4, g = (200 / 255 x 0.4) / 1.4, alpha the
    // mean of the two weights.
    EXPECT_EQ(to[1], Rgba(182, 57, 0, 178));
    EXPECT_EQ(to[3], green) << "only green in reach";

    const std::vector<uint32_t> empty = {0, 0, 0, 0};
    to.assign(4, previous);
    DilateGIImage(empty.data(), to.data(), 4, 1, nullptr);
    EXPECT_EQ(to, std::vector<uint32_t>(4, previous)) << "no covered neighbour: the target texel stays";
}

TEST(GIMetaPostProcess, DownsampleAveragesEachChannelOfTwoByTwoBlocksWithoutCarry)
{
    std::vector<uint32_t> texels = {
        Rgba(255, 1, 0, 255), Rgba(255, 2, 8, 255), Rgba(4, 0, 0, 0), Rgba(0, 0, 0, 0),
        Rgba(255, 3, 0, 255), Rgba(255, 4, 0, 255), Rgba(0, 0, 0, 0), Rgba(7, 0, 0, 0),
    };
    DownsampleGIImage(texels.data(), 4, 2);
    EXPECT_EQ(texels[0], Rgba(255, 2, 2, 255)) << "(1 + 2 + 3 + 4) >> 2 and 8 >> 2";
    EXPECT_EQ(texels[1], Rgba(2, 0, 0, 0)) << "11 >> 2";
}

TEST(GIMetaPostProcess, TheChainDilatesThenHalvesIntoTheDestinationOnTheStackAndOnTheHeap)
{
    for (const int size : {4, 32}) // 64 and 4096 bytes
    {
        SCOPED_TRACE(size);
        std::vector<uint32_t> image(size_t(size * size), 0);
        image[0] = kRed;
        std::vector<uint32_t> destination(size_t(size * size), 7);
        ASSERT_TRUE(PostProcessGIImage(image.data(), destination.data(), size, size, 1, 1, true, nullptr));
        // The dilated 2 x 2 corner is red and halves into one red texel; the rest is transparent.
        EXPECT_EQ(destination[0], kRed);
        for (int i = 1; i < size * size / 4; ++i)
            ASSERT_EQ(destination[size_t(i)], 0u) << "texel " << i;
        EXPECT_EQ(destination[size_t(size * size / 4)], 7u) << "nothing past the halved image";

        ASSERT_TRUE(PostProcessGIImage(image.data(), destination.data(), size, size, 1, 1, false, nullptr));
        EXPECT_EQ(destination, image) << "without post-processing: a copy";
    }
    std::vector<uint32_t> image(6, 0), destination(6, 0);
    EXPECT_FALSE(PostProcessGIImage(image.data(), destination.data(), 3, 2, 1, 1, true, nullptr))
        << "an odd width cannot be halved";
    EXPECT_FALSE(PostProcessGIImage(image.data(), destination.data(), 0, 2, 0, 1, true, nullptr));
}
