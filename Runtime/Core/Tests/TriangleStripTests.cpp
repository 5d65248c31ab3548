// Strip-to-list conversion: counts, parity of each triangle's own strip position, degenerate joins, appending.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/TriangleStrip.h"

namespace
{
// Each table row pairs a strip with the exact triangle list it must yield, and one test runs every
// row through counting, converting into a sized buffer and appending to a vector. The count comes
// first because it sizes the buffer that the conversion fills without being told its length. A
// second test covers null and negative input.
struct StripCase
{
    const char* name;
    std::vector<uint16_t> strip;
    std::vector<uint16_t> triangles;
};

// The triangle at position i uses indices i to i + 2, swaps its first two when i is odd, and is
// dropped if two are equal. In the odd-length join, 3, 4, 5 sits at position 5 and becomes 4, 3,
// 5.
const StripCase kStripCases[] = {
    {"single quad", {0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
    {"two strips joined", {0, 1, 2, 3, 3, 4, 4, 5, 6, 7}, {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}},
    {"odd-length join keeps own parity", {0, 1, 2, 2, 3, 3, 4, 5, 6}, {0, 1, 2, 4, 3, 5, 4, 5, 6}},
    {"one triangle", {5, 6, 7}, {5, 6, 7}},
    {"two indices", {0, 1}, {}},
    {"empty", {}, {}},
    {"all degenerate", {1, 1, 2, 2, 1, 1}, {}},
    {"first and third equal", {3, 4, 3, 5}, {3, 4, 5}},
    {"largest indices", {65535, 65534, 65533}, {65535, 65534, 65533}},
};

TEST(TriangleStripTest, ConvertsEachStripOfTheTable)
{
    for (const StripCase& c : kStripCases)
    {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.strip.size());
        const int count = CountTrianglesInStrip(c.strip.data(), n);
        // Stops the test on a wrong count, before the conversion could write past a buffer sized
        // from the table.
        ASSERT_EQ(static_cast<size_t>(count) * 3, c.triangles.size());

        // One guard element past the room the count asks for must stay untouched.
        std::vector<uint16_t> out(c.triangles.size() + 1, 0xBEEF);
        ConvertStripToTriangles(c.strip.data(), n, out.data());
        EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.end() - 1), c.triangles);
        EXPECT_EQ(out.back(), 0xBEEF);

        // Negative entries cannot come from 16-bit indices, so they show that appending keeps what
        // the vector already held.
        std::vector<int> appended = {-1, -2};
        AppendStripAsTriangles(c.strip.data(), n, appended);
        std::vector<int> expected = {-1, -2};
        expected.insert(expected.end(), c.triangles.begin(), c.triangles.end());
        EXPECT_EQ(appended, expected);
    }
}

TEST(TriangleStripTest, NegativeOrNullInputGivesNothing)
{
    const uint16_t strip[] = {0, 1, 2, 3};
    EXPECT_EQ(CountTrianglesInStrip(strip, -5), 0);
    EXPECT_EQ(CountTrianglesInStrip(nullptr, 4), 0);

    uint16_t out[2] = {7, 7};
    ConvertStripToTriangles(strip, -1, out);
    EXPECT_EQ(out[0], 7);

    std::vector<int> appended = {9};
    AppendStripAsTriangles(nullptr, 4, appended);
    AppendStripAsTriangles(strip, -3, appended);
    EXPECT_EQ(appended, std::vector<int>{9});
}
} // namespace
