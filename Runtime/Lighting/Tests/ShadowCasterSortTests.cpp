// The shadow casters' draw order: the key's fields in their bits, and the sort on the job workers: small
// lists without jobs, large ones with at most four, every list in the order a plain sort of the keys gives,
// with every item kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <tuple>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/Shadows/ShadowCasterSort.h"

namespace
{
// Each row but the first sets a single field, so a field that spills into a neighbour's bits
// changes the expected number.
TEST(ShadowCasterSortKey, MirroringThenShaderThenBatchThenDepth)
{
    const struct
    {
        // Bit 63, the most significant, so every mirrored caster sorts after every unmirrored one,
        // whatever the other fields hold.
        bool mirrored;
        // Gets 31 bits, 32 to 62: a value with all 32 bits set fills them and still leaves the
        // mirroring bit clear.
        uint32_t shader;
        uint16_t batch;
        // Scaled to 0..16383 and truncated: 0.5 gives 8191.5, stored as 8191. Values outside 0..1
        // clamp to the ends, and NaN must give 0 so that the key stays defined.
        float depth;
        uint64_t key;
    } cases[] = {
        {false, 0, 0, 0.0f, 0},
        {true, 0, 0, 0.0f, uint64_t(1) << 63},
        {false, 0xFFFFFFFFu, 0, 0.0f, uint64_t(0x7FFFFFFF) << 32},
        {false, 0, 0xABCD, 0.0f, uint64_t(0xABCD) << 16},
        {false, 0, 0, 1.0f, 16383},
        {false, 0, 0, 0.5f, 8191},
        {false, 0, 0, 7.0f, 16383},
        {false, 0, 0, -3.0f, 0},
        {false, 0, 0, std::nanf(""), 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mirrored << " " << c.shader << " " << c.batch << " " << c.depth);
        EXPECT_EQ(MakeShadowCasterSortKey(c.mirrored, c.shader, c.batch, c.depth), c.key);
    }
}

// The job system lives for one test, so a sort has to be finished before the test body returns and
// its item vector goes away.
class ShadowCasterSorting : public ::testing::Test
{
protected:
    void SetUp() override { CreateJobSystem(); }
    void TearDown() override { DestroyJobSystem(); }

    /// `count` items with keys from `distinct` values (many equal keys when it is small), or ascending /
    /// descending runs.
    static std::vector<ShadowCasterSortItem> MakeItems(int count, uint64_t distinct, int shape, unsigned seed)
    {
        std::mt19937_64 random(seed);
        std::vector<ShadowCasterSortItem> items(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            // Evaluated for every shape, so `distinct` must not be zero even where the result is
            // replaced below.
            uint64_t key = random() % distinct;
            if (shape == 1)
                key = uint64_t(i);
            if (shape == 2)
                key = uint64_t(count - i);
            // Odd keys also get bit 63, so 3 becomes 384 plus the top bit and sorts after 4, which
            // becomes 512; a signed comparison would put the odd ones first. The index as group
            // makes each item unique even among equal keys.
            items[size_t(i)] = ShadowCasterSortItem{key << 7 | (uint64_t(1) << 63) * (key & 1), i, int64_t(i) * 3};
        }
        return items;
    }
};

TEST_F(ShadowCasterSorting, SmallListsSortWithoutJobsAndLargeOnesWithAtMostFourInTheSameOrder)
{
    // The rows that demand at least one job presume that there are workers.
    ASSERT_GT(GetJobWorkerThreadCount(), 0u);
    const struct
    {
        const char* what;
        int count;
        uint64_t distinct;
        int shape;
        int minJobs;
        int maxJobs;
    } cases[] = {
        {"20 items", 20, 1000, 0, 0, 0},
        {"31 items", 31, 5, 0, 0, 0},
        {"63 items: still no budget", 63, 1000, 0, 0, 0},
        {"2000 items", 2000, 1u << 20, 0, 1, 4},
        {"2000 items of 3 keys", 2000, 3, 0, 0, 4},
        {"2000 ascending", 2000, 1, 1, 0, 4},
        {"2000 descending", 2000, 1, 2, 0, 4},
        {"20000 items", 20000, 1u << 30, 0, 1, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<ShadowCasterSortItem> items = MakeItems(c.count, c.distinct, c.shape, 11);
        std::vector<ShadowCasterSortItem> expected = items;
        // This sort is not stable, so items with equal keys may come out in a different order than
        // in the tested sort; only the keys are compared by position.
        std::sort(expected.begin(), expected.end(),
                  [](const auto& a, const auto& b) { return a.key < b.key; });
        const int32_t jobs = SortShadowCasterItems(items.data(), int32_t(items.size()));
        EXPECT_GE(jobs, c.minJobs);
        EXPECT_LE(jobs, c.maxJobs);
        for (size_t i = 0; i < items.size(); ++i)
            ASSERT_EQ(items[i].key, expected[i].key) << "item " << i;
        // Every item survives with its group and pass.
        auto byGroup = [](const auto& a, const auto& b) {
            // Groups are unique, so this order has no ties and brings both lists back to creation
            // order; a lost or doubled item then shows as a mismatch.
            return std::tie(a.casterGroup, a.casterPass, a.key) < std::tie(b.casterGroup, b.casterPass, b.key);
        };
        std::sort(items.begin(), items.end(), byGroup);
        std::sort(expected.begin(), expected.end(), byGroup);
        for (size_t i = 0; i < items.size(); ++i)
        {
            ASSERT_EQ(items[i].casterGroup, expected[i].casterGroup);
            ASSERT_EQ(items[i].casterPass, expected[i].casterPass);
            ASSERT_EQ(items[i].key, expected[i].key);
        }
    }
}

TEST_F(ShadowCasterSorting, AnExhaustedDepthBudgetHeapSortsTheRest)
{
    std::vector<ShadowCasterSortItem> items = MakeItems(500, 1u << 16, 0, 5);
    ShadowCasterSortContext context;
    SortShadowCasterItems(context, items.data(), items.data() + items.size(), 1);
    // The items may be read only after this wait, since jobs of the context would write to the
    // same array.
    context.Sync();
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.key < b.key; }));
    EXPECT_EQ(context.GetJobCount(), 0);
}
} // namespace
