// ThreadedByteStream between two threads: the blocking path of a full ring, and a long mixed stream of
// values, blocks and streamed payloads checked byte for byte.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/Shell/MonotonicClock.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

namespace
{
/// Small deterministic generator, so both sides derive the same sequence of requests from one seed.
struct Sequence
{
    uint64_t state;
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 11);
    }
    uint32_t Below(uint32_t bound) { return Next() % bound; }
};

uint8_t ByteOf(uint32_t item, uint32_t index)
{
    return static_cast<uint8_t>(item * 131u + index * 7u + 1u);
}

enum Command : uint32_t
{
    kCommandValue = 1,
    kCommandBlock = 2,
    kCommandStreamed = 3,
    kCommandEnd = 4,
};

constexpr uint32_t kStreamStep = 64;

/// Writes `items` commands drawn from `seed`, each published on its own, then the end command.
void WriteItems(ThreadedByteStream& stream, uint64_t seed, uint32_t items)
{
    Sequence sequence{seed};
    std::vector<uint8_t> payload;
    for (uint32_t item = 0; item < items; ++item)
    {
        const uint32_t kind = 1 + sequence.Below(3);
        stream.WriteValue<uint32_t>(kind);
        if (kind == kCommandValue)
        {
            stream.WriteValue<uint64_t>(uint64_t{item} << 32 | ~item);
        }
        else if (kind == kCommandBlock)
        {
            const uint32_t size = 1 + sequence.Below(48);
            const uint32_t alignment = 4u << sequence.Below(3); // 4, 8 or 16
            uint8_t* block = static_cast<uint8_t*>(stream.GetWriteDataPointer(size, alignment));
            for (uint32_t i = 0; i < size; ++i)
                block[i] = ByteOf(item, i);
        }
        else
        {
            const uint32_t size = sequence.Below(600); // often larger than the ring
            const uint32_t alignment = sequence.Below(2) == 0 ? 4 : 16;
            payload.resize(size);
            for (uint32_t i = 0; i < size; ++i)
                payload[i] = ByteOf(item, i);
            stream.WriteStreamingData(payload.data(), size, alignment, kStreamStep);
        }
        stream.WriteSubmitData();
    }
    stream.WriteValue<uint32_t>(kCommandEnd);
    stream.WriteSubmitData();
}

/// Reads what WriteItems wrote from the same seed; returns the number of wrong bytes or values.
uint32_t ReadItems(ThreadedByteStream& stream, uint64_t seed, uint32_t items)
{
    Sequence sequence{seed};
    uint32_t faults = 0;
    std::vector<uint8_t> payload;
    for (uint32_t item = 0; item < items; ++item)
    {
        const uint32_t kind = 1 + sequence.Below(3);
        if (stream.ReadValue<uint32_t>() != kind)
            return faults + 1; // out of step: nothing after this can be checked
        if (kind == kCommandValue)
        {
            faults += stream.ReadValue<uint64_t>() != (uint64_t{item} << 32 | ~item);
        }
        else if (kind == kCommandBlock)
        {
            const uint32_t size = 1 + sequence.Below(48);
            const uint32_t alignment = 4u << sequence.Below(3);
            const uint8_t* block = static_cast<const uint8_t*>(stream.GetReadDataPointer(size, alignment));
            faults += reinterpret_cast<uintptr_t>(block) % alignment != 0;
            for (uint32_t i = 0; i < size; ++i)
                faults += block[i] != ByteOf(item, i);
        }
        else
        {
            const uint32_t size = sequence.Below(600);
            const uint32_t alignment = sequence.Below(2) == 0 ? 4 : 16;
            payload.assign(size, 0);
            // Every other payload is skipped, which must keep the sides in step just the same.
            const bool skip = item % 2 == 1;
            stream.ReadStreamingData(skip ? nullptr : payload.data(), size, alignment, kStreamStep);
            for (uint32_t i = 0; !skip && i < size; ++i)
                faults += payload[i] != ByteOf(item, i);
        }
        stream.ReadReleaseData();
    }
    faults += stream.ReadValue<uint32_t>() != kCommandEnd;
    stream.ReadReleaseData();
    return faults;
}

struct StressRun
{
    ThreadedByteStream* stream;
    uint64_t seed;
    uint32_t items;
};
} // namespace

TEST(ThreadedByteStreamBlocking, FullWriterBlocksUntilTheReaderReleasesThenResumesAtTheStart)
{
    ThreadedByteStream stream(ThreadedByteStream::kModeThreaded, 32);
    stream.SetSpinCount(0);
    const uint8_t* buffer = static_cast<const uint8_t*>(stream.GetBuffer());
    // Fill the ring up to one buffer ahead of the reader's released position.
    for (uint32_t i = 0; i < 8; ++i)
        stream.WriteValue<uint32_t>(100 + i);
    stream.WriteSubmitData();

    struct Reader
    {
        ThreadedByteStream* stream;
        std::atomic<int> released{0};
        uint32_t values[9] = {};
    } reader{&stream};
    Thread thread;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> void*
        {
            Reader& r = *static_cast<Reader*>(data);
            // Nothing is read before the writer has blocked for want of room (bounded, so that a writer
            // that never blocks fails the test below instead of hanging it).
            const double start = GetMonotonicSeconds();
            while (!r.stream->IsWriterWaiting() && GetMonotonicSeconds() - start < 10.0)
                Thread::Sleep(0.0001);
            r.values[0] = r.stream->ReadValue<uint32_t>();
            r.values[1] = r.stream->ReadValue<uint32_t>();
            r.released.store(1);
            r.stream->ReadReleaseData();
            for (int i = 2; i < 9; ++i)
                r.values[i] = r.stream->ReadValue<uint32_t>();
            r.stream->ReadReleaseData();
            return nullptr;
        },
        &reader));

    // The next word does not fit until the reader gives back the first 8 bytes; then it lands at the start.
    const uint8_t* resumed = static_cast<const uint8_t*>(stream.GetWriteDataPointer(4, 4));
    EXPECT_EQ(reader.released.load(), 1);
    EXPECT_EQ(resumed, buffer);
    const uint32_t last = 999;
    std::memcpy(const_cast<uint8_t*>(resumed), &last, sizeof(last));
    stream.WriteSubmitData();
    thread.WaitForExit(0);

    EXPECT_GT(stream.GetWriterWaitTime(), 0.0);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(reader.values[i], 100 + i);
    EXPECT_EQ(reader.values[8], 999u);
}

TEST(ThreadedByteStreamStress, MixedStreamArrivesIntactThroughTinyAndLargeRings)
{
    struct Case
    {
        uint32_t ringSize;
        uint32_t spinCount;
        uint32_t items;
    };
    // Spin count 0 blocks at every overflow; the default spins first. 256 bytes is smaller than most
    // streamed payloads; 4096 holds several items at once.
    const Case cases[] = {{256, 0, 20000}, {256, ThreadedByteStream::kDefaultSpinCount, 20000}, {4096, 0, 20000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "ring " << c.ringSize << ", spin count " << c.spinCount);
        ThreadedByteStream stream(ThreadedByteStream::kModeThreaded, c.ringSize);
        stream.SetSpinCount(c.spinCount);
        const uint64_t seed = 0x9E3779B97F4A7C15ull ^ c.ringSize ^ c.spinCount;
        StressRun run{&stream, seed, c.items};
        Thread writer;
        ASSERT_TRUE(writer.Run(
            [](void* data) -> void*
            {
                StressRun& r = *static_cast<StressRun*>(data);
                WriteItems(*r.stream, r.seed, r.items);
                return nullptr;
            },
            &run));
        EXPECT_EQ(ReadItems(stream, seed, c.items), 0u);
        writer.WaitForExit(0);
        if (c.spinCount == 0)
        {
            EXPECT_GT(stream.GetReaderWaitTime() + stream.GetWriterWaitTime(), 0.0);
        }
    }
}
