// The integration queue: entries in order across chunk borders, chunks growing to powers of two, and one
// producer thread with one consumer thread.
#include <atomic>
#include <cstdint>
#include <thread>

#include "Runtime/Loading/Preload/IntegrationQueue.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"

namespace
{
class IntegrationQueueTest : public ObjectTests::ObjectFixture
{
};

struct Entry
{
    uint64_t value;
    uint64_t check;
    uint32_t id;
    uint32_t unused;
};

TEST_F(IntegrationQueueTest, EntriesComeOutInOrderAcrossGrowingChunks)
{
    IntegrationQueue queue(sizeof(Entry), 64, kMemTempAlloc);
    EXPECT_EQ(queue.GetCapacityBytes(), 64u);
    EXPECT_TRUE(queue.IsEmpty());
    Entry entry{};
    EXPECT_FALSE(queue.Front(&entry));
    queue.PopFront();
    // 64-byte chunks hold two 24-byte entries; the next chunks double the capacity so far.
    for (uint32_t i = 0; i < 3; ++i)
    {
        const Entry in{i, ~uint64_t(i), i * 7, 0};
        ASSERT_TRUE(queue.Push(&in));
    }
    EXPECT_EQ(queue.GetCapacityBytes(), 128u);
    for (uint32_t i = 3; i < 40; ++i)
    {
        const Entry in{i, ~uint64_t(i), i * 7, 0};
        ASSERT_TRUE(queue.Push(&in));
    }
    EXPECT_EQ(queue.GetCount(), 40u);
    for (uint32_t i = 0; i < 40; ++i)
    {
        ASSERT_TRUE(queue.Front(&entry)) << i;
        EXPECT_EQ(entry.value, i);
        EXPECT_EQ(entry.check, ~uint64_t(i));
        EXPECT_EQ(entry.id, i * 7);
        queue.PopFront();
    }
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_EQ(queue.GetCount(), 0u);
    // Read chunks are freed once a later one exists.
    EXPECT_LT(queue.GetCapacityBytes(), 1024u);
    queue.Free();
    const Entry late{1, 2, 3, 0};
    EXPECT_FALSE(queue.Push(&late));
    EXPECT_TRUE(queue.IsEmpty());
}

TEST_F(IntegrationQueueTest, OneThreadWritesWhileTheOtherReads)
{
    IntegrationQueue queue(sizeof(uint32_t), 16, kMemDefault);
    constexpr uint32_t kCount = 200000;
    std::atomic<bool> failed{false};
    std::thread producer([&] {
        for (uint32_t i = 0; i < kCount; ++i)
            if (!queue.Push(&i))
                failed.store(true);
    });
    uint32_t expected = 0;
    while (expected < kCount)
    {
        uint32_t value = 0;
        if (!queue.Front(&value))
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_EQ(value, expected);
        queue.PopFront();
        ++expected;
    }
    producer.join();
    EXPECT_FALSE(failed.load());
    EXPECT_TRUE(queue.IsEmpty());
}
} // namespace
