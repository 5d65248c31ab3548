// ThreadedByteStream on one thread: sizes, wrap points, growth, the streaming layout, replay and refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"

namespace
{
// Both ends of a ThreadedByteStream are driven here from one thread, so the ring tests submit data
// before reading it and release it before its room is needed again; no second thread could end a
// wait. Recordings made in growable mode are replayed through read-only streams over the same
// bytes. Tests of refused calls hold an ErrorCounter, which sends log messages through CountErrors
// into this shared tally.
int g_ErrorCount = 0;

// The mode is tested as a bit mask, so an error that carries further flags still counts. The
// string and integer references are left as they came.
void CountErrors(const char*, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode, int32_t)
{
    if ((mode & kLogModeError) != 0)
        ++g_ErrorCount;
}

/// Counts the errors logged while it lives.
struct ErrorCounter
{
    // Zeroing the tally before the hook goes in limits the count to errors logged from here on.
    // The tally and the hook are global and the destructor clears the hook instead of restoring an
    // earlier one, so two counters must not overlap.
    ErrorCounter()
    {
        g_ErrorCount = 0;
        SetLogPreprocessHook(CountErrors);
    }
    ~ErrorCounter() { SetLogPreprocessHook(nullptr); }
    int Count() const { return g_ErrorCount; }
};

// Takes a byte offset and does no bounds check: offset + 4 must lie inside the buffer. Copying
// with memcpy puts no alignment demand on the offset, and asking for the buffer on each call stays
// right after growth has moved it.
uint32_t WordAt(const ThreadedByteStream& stream, uint32_t offset)
{
    uint32_t word;
    std::memcpy(&word, static_cast<const uint8_t*>(stream.GetBuffer()) + offset, sizeof(word));
    return word;
}

// Byte i is i * 7 + 3 modulo 256, so the bytes run 3, 10, 17 and so on. As 7 is odd, no value
// repeats within 256 bytes, and a piece shifted by one byte fails the comparison.
std::vector<uint8_t> Pattern(uint32_t size)
{
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}
} // namespace

TEST(ThreadedByteStream, EmptyStateAndSizesPerMode)
{
    ThreadedByteStream empty;
    EXPECT_EQ(empty.GetMode(), ThreadedByteStream::kModeReadOnly);
    EXPECT_EQ(empty.GetBuffer(), nullptr);
    EXPECT_EQ(empty.GetCurrentSize(), 0u);
    EXPECT_EQ(empty.GetGrowStep(), 8192u);
    EXPECT_EQ(empty.GetSpinCount(), 10000u);
    EXPECT_EQ(empty.GetReaderWaitTime(), 0.0);
    EXPECT_EQ(empty.GetWriterWaitTime(), 0.0);
    empty.Destroy(); // nothing to release

    ThreadedByteStream ring(ThreadedByteStream::kModeThreaded, 8388608);
    ASSERT_NE(ring.GetBuffer(), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ring.GetBuffer()) % 64, 0u);
    // In a ring the current size is the whole capacity even before any write, while the growable
    // stream below reports the bytes written so far.
    EXPECT_EQ(ring.GetCurrentSize(), 8388608u);
    // Half the ring: 8388608 / 2 = 4194304.
    EXPECT_EQ(ring.GetMaxInlineDataSize(), 4194304u);
    ring.Destroy();
    EXPECT_EQ(ring.GetMode(), ThreadedByteStream::kModeReadOnly);
    EXPECT_EQ(ring.GetBuffer(), nullptr);
    EXPECT_EQ(ring.GetCurrentSize(), 0u);

    ThreadedByteStream recording(ThreadedByteStream::kModeGrowable, 0);
    EXPECT_EQ(recording.GetBuffer(), nullptr);
    ASSERT_NE(recording.GetWriteDataPointer(100, 4), nullptr);
    EXPECT_EQ(recording.GetCurrentSize(), 100u);
    // The reset rewinds the write position but keeps the allocation, which is why the buffer size
    // is still at least 100 afterwards.
    recording.ResetGrowable();
    EXPECT_EQ(recording.GetCurrentSize(), 0u);
    EXPECT_GE(recording.GetBufferSize(), 100u);
}

TEST(ThreadedByteStream, CreateOverAStreamInUseReplacesIt)
{
    // The first buffer and semaphores must be released, not leaked (the leak checker would notice).
    ThreadedByteStream stream(ThreadedByteStream::kModeThreaded, 256);
    stream.Create(ThreadedByteStream::kModeGrowable, 64);
    EXPECT_EQ(stream.GetMode(), ThreadedByteStream::kModeGrowable);
    EXPECT_EQ(stream.GetBufferSize(), 64u);
    EXPECT_TRUE(stream.WriteValue<uint32_t>(5));
}

TEST(ThreadedByteStream, BothSidesWrapAtTheSamePoint)
{
    ThreadedByteStream stream(ThreadedByteStream::kModeThreaded, 64);
    uint8_t* buffer = static_cast<uint8_t*>(stream.GetBuffer());

    ASSERT_EQ(stream.GetWriteDataPointer(60, 4), buffer);
    stream.WriteSubmitData();
    // Reading and releasing the 60 bytes makes room for the wrapped write below. Without the
    // release that write would need bytes the reader still holds, and this single thread would
    // wait for itself.
    ASSERT_EQ(stream.GetReadDataPointer(60, 4), buffer);
    stream.ReadReleaseData();

    // End equal to the buffer size stays in place; one more request wraps to the start.
    uint8_t* noWrap = static_cast<uint8_t*>(stream.GetWriteDataPointer(4, 4));
    uint8_t* wrapped = static_cast<uint8_t*>(stream.GetWriteDataPointer(4, 4));
    EXPECT_EQ(noWrap, buffer + 60);
    EXPECT_EQ(wrapped, buffer);
    std::memcpy(noWrap, "tail", 4);
    std::memcpy(wrapped, "head", 4);
    stream.WriteSubmitData();

    // The reader finds the wrap by repeating the writer's sizes and alignments in the same order.
    // A different request here would put the two sides out of step.
    EXPECT_EQ(stream.GetReadDataPointer(4, 4), buffer + 60);
    EXPECT_EQ(stream.GetReadDataPointer(4, 4), buffer);
    EXPECT_EQ(std::memcmp(buffer + 60, "tail", 4), 0);

    // An 8-byte value lands aligned up to 8 on both sides; a 4-byte record does not.
    struct Pair
    {
        uint32_t a, b;
    };
    // The 8 bytes just read are still unreleased, but there is room: these writes end at offset 24
    // of the second lap, absolute position 88, and the limit is the released position 60 plus 64,
    // which is 124.
    EXPECT_TRUE(stream.WriteValue<uint32_t>(7));                     // offset 4
    EXPECT_TRUE(stream.WriteValue<uint64_t>(0x1122334455667788ull)); // offset 8
    EXPECT_TRUE(stream.WriteValue(Pair{1, 2}));                      // offset 16
    stream.WriteSubmitData();
    EXPECT_EQ(WordAt(stream, 4), 7u);
    EXPECT_EQ(WordAt(stream, 16), 1u);
    EXPECT_EQ(stream.ReadValue<uint32_t>(), 7u);
    EXPECT_EQ(stream.ReadValue<uint64_t>(), 0x1122334455667788ull);
    const Pair pair = stream.ReadValue<Pair>();
    EXPECT_EQ(pair.a, 1u);
    EXPECT_EQ(pair.b, 2u);
}

TEST(ThreadedByteStream, PositionsSurviveTheThirtyTwoBitWrapOfAbsolutePositions)
{
    // More than 4 GiB pass a ring whose size the pieces do not divide, so the published positions wrap
    // around 32 bits and every lap skips a different tail.
    ThreadedByteStream stream(ThreadedByteStream::kModeThreaded, 10000);
    const uint8_t* buffer = static_cast<const uint8_t*>(stream.GetBuffer());
    constexpr uint32_t kPiece = 4000;
    // The payload alone passes 2^32 bytes in round 1073741, counted from zero, which leaves well
    // over 100000 rounds running on wrapped positions.
    constexpr uint32_t kRounds = 1200000; // 4.8e9 bytes
    uint32_t expectedOffset = 0;
    for (uint32_t round = 0; round < kRounds; ++round)
    {
        uint8_t* out = static_cast<uint8_t*>(stream.GetWriteDataPointer(kPiece, 4));
        ASSERT_NE(out, nullptr);
        // Models the wrap rule independently of the stream. Offsets go 0, 4000, then 0 again,
        // because a third piece would end at 12000, past the 10000 bytes of the ring.
        if (expectedOffset + kPiece > 10000)
            expectedOffset = 0;
        ASSERT_EQ(out, buffer + expectedOffset) << "round " << round;
        // Only the first four bytes of a piece carry the round number. That is enough to tell a
        // stale piece from the current one and keeps over a million rounds cheap.
        std::memcpy(out, &round, sizeof(round));
        stream.WriteSubmitData();
        const uint8_t* in = static_cast<const uint8_t*>(stream.GetReadDataPointer(kPiece, 4));
        ASSERT_EQ(in, out) << "round " << round;
        uint32_t seen;
        std::memcpy(&seen, in, sizeof(seen));
        ASSERT_EQ(seen, round);
        stream.ReadReleaseData();
        expectedOffset += kPiece;
    }
}

TEST(ThreadedByteStream, GrowableStreamGrowsByRequestOrStep)
{
    ThreadedByteStream stream(ThreadedByteStream::kModeGrowable, 100);
    ASSERT_NE(stream.GetWriteDataPointer(90, 4), nullptr);
    // 20 bytes past the end: the grow step is larger.
    ASSERT_NE(stream.GetWriteDataPointer(20, 4), nullptr);
    // The request starts at 92 and ends at 112, 12 bytes too far. The buffer grows by the larger
    // of 20 and 8192, added to the old size.
    EXPECT_EQ(stream.GetBufferSize(), 100u + 8192u);
    // A request beyond the remaining room larger than the step grows by the request.
    ASSERT_NE(stream.GetWriteDataPointer(8000, 4), nullptr);
    // With 8112 bytes in use, this request ends at 28112, beyond the 8292 available. Growing by
    // 20000 gives 28292, which covers it.
    uint8_t* large = static_cast<uint8_t*>(stream.GetWriteDataPointer(20000, 4));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(stream.GetBufferSize(), 100u + 8192u + 20000u);
    std::memset(large, 0xAB, 20000);
    EXPECT_EQ(stream.GetCurrentSize(), 92u + 20u + 8000u + 20000u); // 90 rounds up to 92
}

TEST(ThreadedByteStream, GrowthCoversARequestAlignedPastTheOldEnd)
{
    ThreadedByteStream stream(ThreadedByteStream::kModeGrowable, 64);
    stream.SetGrowStep(16);
    ASSERT_TRUE(stream.WriteValue<uint32_t>(1));
    // Start aligned to 256, far beyond size + max(request, step) = 80.
    uint8_t* block = static_cast<uint8_t*>(stream.GetWriteDataPointer(8, 256));
    ASSERT_NE(block, nullptr);
    // Alignment counts from the start of the buffer, not from the memory address, so the block
    // sits at offset 256 exactly. The buffer is fetched again because growing may have moved it.
    EXPECT_EQ(block, static_cast<uint8_t*>(stream.GetBuffer()) + 256);
    EXPECT_GE(stream.GetBufferSize(), 264u);
    std::memset(block, 0x5A, 8); // within the buffer: the address checker would catch anything else
    EXPECT_EQ(stream.GetCurrentSize(), 264u);
}

TEST(ThreadedByteStream, StreamingLayoutOfEmptyAndLargePayloads)
{
    ThreadedByteStream empty(ThreadedByteStream::kModeGrowable, 0);
    // A null source is accepted when the size is zero. Only the length header is written, with no
    // piece and no 1234 word after it.
    ASSERT_TRUE(empty.WriteStreamingData(nullptr, 0, 4, 4096));
    EXPECT_EQ(empty.GetCurrentSize(), 4u);
    EXPECT_EQ(WordAt(empty, 0), 0u);

    const std::vector<uint8_t> payload = Pattern(10000);
    ThreadedByteStream recording(ThreadedByteStream::kModeGrowable, 0);
    ASSERT_TRUE(recording.WriteStreamingData(payload.data(), 10000, 4, 4096));
    // This marker directly follows the payload, so reading it back during replay proves that the
    // reader stopped exactly where the writer did.
    ASSERT_TRUE(recording.WriteValue<uint32_t>(0xE4D));
    // Header, then pieces of 4096, 4096 and 1808 bytes each followed by 1234.
    EXPECT_EQ(recording.GetCurrentSize(), 4u + 4096u + 4u + 4096u + 4u + 1808u + 4u + 4u);
    EXPECT_EQ(WordAt(recording, 0), 10000u);
    EXPECT_EQ(WordAt(recording, 4 + 4096), 1234u);
    EXPECT_EQ(WordAt(recording, 4 + 4096 + 4 + 4096), 1234u);
    EXPECT_EQ(WordAt(recording, 4 + 4096 + 4 + 4096 + 4 + 1808), 1234u);

    // Replay over the recorded bytes, once copying and once skipping.
    for (bool skip : {false, true})
    {
        ThreadedByteStream replay;
        replay.CreateReadOnly(recording.GetBuffer(), recording.GetCurrentSize());
        std::vector<uint8_t> received(10000, 0);
        // A null destination copies nothing but must still step over the header, the pieces and
        // their 1234 words, or the marker read next would come from the wrong offset.
        ASSERT_TRUE(replay.ReadStreamingData(skip ? nullptr : received.data(), 10000, 4, 4096));
        EXPECT_EQ(replay.ReadValue<uint32_t>(), 0xE4Du);
        if (!skip)
        {
            EXPECT_EQ(received, payload);
        }
    }
}

TEST(ThreadedByteStream, StreamingPiecesFollowTheirAlignment)
{
    // Alignment 16, step 8, 20 bytes: header at 0, pieces at 16, 48 and 80, each padded to 16.
    const std::vector<uint8_t> payload = Pattern(20);
    ThreadedByteStream recording(ThreadedByteStream::kModeGrowable, 0);
    ASSERT_TRUE(recording.WriteStreamingData(payload.data(), 20, 16, 8));
    // The 20 bytes split into 8, 8 and 4. The last piece ends at 84, its check word is aligned up
    // to 96, and the stream ends at 100 with no padding after that word.
    EXPECT_EQ(recording.GetCurrentSize(), 100u);
    const uint8_t* bytes = static_cast<const uint8_t*>(recording.GetBuffer());
    EXPECT_EQ(std::memcmp(bytes + 16, payload.data(), 8), 0);
    EXPECT_EQ(WordAt(recording, 32), 1234u);
    EXPECT_EQ(std::memcmp(bytes + 48, payload.data() + 8, 8), 0);
    EXPECT_EQ(WordAt(recording, 64), 1234u);
    EXPECT_EQ(std::memcmp(bytes + 80, payload.data() + 16, 4), 0);
    EXPECT_EQ(WordAt(recording, 96), 1234u);

    ThreadedByteStream replay;
    replay.CreateReadOnly(recording.GetBuffer(), recording.GetCurrentSize());
    std::vector<uint8_t> received(20, 0);
    // Size, alignment and step must match those of the write, since the position of each piece is
    // derived from them.
    ASSERT_TRUE(replay.ReadStreamingData(received.data(), 20, 16, 8));
    EXPECT_EQ(received, payload);
}

TEST(ThreadedByteStream, StreamingRefusesPiecesTheRingCouldNeverPass)
{
    // Either side would wait forever for room for a 512-byte piece in a 256-byte ring.
    ThreadedByteStream ring(ThreadedByteStream::kModeThreaded, 256);
    const std::vector<uint8_t> payload = Pattern(1000);
    std::vector<uint8_t> received(1000, 0);
    ErrorCounter errors;
    // A 1000-byte payload would fit piecewise with a smaller step; it is the 512-byte step that
    // rules it out. Each side must refuse before it touches its position, and log one error.
    EXPECT_FALSE(ring.WriteStreamingData(payload.data(), 1000, 4, 512));
    EXPECT_FALSE(ring.ReadStreamingData(received.data(), 1000, 4, 512));
    EXPECT_EQ(errors.Count(), 2);
    // Nothing was reserved, so the stream is still usable from its start.
    EXPECT_EQ(ring.GetWriteDataPointer(4, 4), ring.GetBuffer());
}

TEST(ThreadedByteStream, ReadOnlyReplayReadsTheRecordedValuesAndNoMore)
{
    ThreadedByteStream recording(ThreadedByteStream::kModeGrowable, 0);
    ASSERT_TRUE(recording.WriteValue<uint32_t>(42));
    ASSERT_TRUE(recording.WriteValue<uint64_t>(0xDEADBEEFCAFEull));
    ASSERT_TRUE(recording.WriteValue<float>(2.5f));

    ThreadedByteStream replay;
    replay.CreateReadOnly(recording.GetBuffer(), recording.GetCurrentSize());
    // The values take offsets 0, 8 and 16, with 4 bytes of padding before the 64-bit one, so 20
    // bytes are replayed.
    EXPECT_EQ(replay.GetCurrentSize(), recording.GetCurrentSize());
    EXPECT_EQ(replay.ReadValue<uint32_t>(), 42u);
    EXPECT_EQ(replay.ReadValue<uint64_t>(), 0xDEADBEEFCAFEull);
    EXPECT_EQ(replay.ReadValue<float>(), 2.5f);

    ErrorCounter errors;
    // Past the end, a value read yields zero and a pointer read yields null. Each logs one error,
    // so a caller that reads values cannot tell a recorded zero from a refusal by the result
    // alone.
    EXPECT_EQ(replay.ReadValue<uint32_t>(), 0u);
    EXPECT_EQ(replay.GetReadDataPointer(4, 4), nullptr);
    EXPECT_EQ(errors.Count(), 2);
    // CreateReadOnly borrows the memory, so the recording has to outlive the replay, and the
    // recording remains readable after this call.
    replay.Destroy(); // the caller's bytes are not freed
    EXPECT_EQ(WordAt(recording, 0), 42u);
}

TEST(ThreadedByteStream, RequestsThatCanNeverBeMetAreRefused)
{
    // Each row builds a fresh stream from mode and size, then makes one request on the side chosen
    // by write. The outcome must be null with exactly one error, and in the ring rows it must come
    // without waiting.
    struct Case
    {
        const char* what;
        uint32_t mode;
        uint32_t size;
        bool write;
        uint32_t request;
        uint32_t alignment;
    };
    const Case cases[] = {
        {"write to an empty stream", ThreadedByteStream::kModeReadOnly, 0, true, 4, 4},
        {"write larger than the ring", ThreadedByteStream::kModeThreaded, 64, true, 68, 4},
        {"read larger than the ring", ThreadedByteStream::kModeThreaded, 64, false, 68, 4},
        {"write to a ring without a buffer", ThreadedByteStream::kModeThreaded, 0, true, 4, 4},
        {"read past a recording", ThreadedByteStream::kModeGrowable, 64, false, 4, 4},
        {"request overflowing the positions", ThreadedByteStream::kModeGrowable, 64, true, 0xFFFFFFF0u, 4},
        {"alignment overflowing the positions", ThreadedByteStream::kModeGrowable, 64, true, 4, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ThreadedByteStream stream(c.mode, c.size);
        // Position 0 is a multiple of every alignment, so rounding it up would change nothing.
        // Four bytes are written first to give the alignment something to round.
        if (c.alignment == 0xFFFFFFFFu)
        {
            ASSERT_TRUE(stream.WriteValue<uint32_t>(1)); // a non-zero position to align
        }
        // Created after the stream and the setup write, so that only the request under test is
        // counted.
        ErrorCounter errors;
        void* result = c.write ? stream.GetWriteDataPointer(c.request, c.alignment)
                               : stream.GetReadDataPointer(c.request, c.alignment);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(errors.Count(), 1);
    }

    ThreadedByteStream read;
    const uint32_t words[2] = {1, 2};
    read.CreateReadOnly(words, sizeof(words));
    ErrorCounter errors;
    // The refused write must leave the caller's array untouched, which the next check confirms.
    EXPECT_FALSE(read.WriteValue<uint32_t>(3));
    EXPECT_EQ(words[0], 1u);
    ThreadedByteStream recording(ThreadedByteStream::kModeGrowable, 0);
    // A step of zero would never advance through the payload, and a null source is refused once
    // the size is not zero. Both are turned down before the length header is written, so the size
    // stays 0.
    EXPECT_FALSE(recording.WriteStreamingData(words, 8, 4, 0));
    EXPECT_FALSE(recording.WriteStreamingData(nullptr, 8, 4, 4));
    EXPECT_EQ(recording.GetCurrentSize(), 0u);
    // One error from the read-only write and one from each refused streaming call.
    EXPECT_EQ(errors.Count(), 3);
}
