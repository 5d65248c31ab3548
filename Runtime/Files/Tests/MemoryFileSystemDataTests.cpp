/*
 * Checks the in-memory file stores: a table of blocks, a single buffer and a ring that one thread
 * fills while another empties it. The stores take absolute positions, while MemoryFile and
 * FileAccessor add a current position or an entry on top. Stores are reference counted, and the
 * tests give back the creation reference at the end. In the blocking ring tests the writer runs in
 * its own thread and stops when the ring is full, until the main thread discards data or switches
 * blocking off.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"

namespace
{
// i * 7 alone repeats every 256 bytes; the i / 251 term makes the repeats differ, so data from the
// wrong block shows. With seed 3, byte 0 is 3 and byte 256 is 4.
std::vector<uint8_t> Pattern(size_t count, uint8_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = uint8_t(i * 7 + seed + i / 251);
    return bytes;
}

/// Holds a data object's creation reference for the test's duration.
template <typename T> struct Held
{
    // Owns exactly one reference. Do not copy a Held, as each copy would release the same
    // reference again.
    T* data;
    ~Held() { data->Release(); }
    T* operator->() { return data; }
};
} // namespace

TEST(MultiBlocksMemoryFileData, SparseWritesReadZerosAndSpanBlocks)
{
    Held<MultiBlocksMemoryFileData> data{QUARN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, 8192)};
    const uint8_t one = 0xAB;
    // With blocks of 8192 bytes, position 20000 lies in the third block, so the first two have
    // never been written.
    EXPECT_EQ(data->WriteData(20000, 1, &one), 1u);
    EXPECT_EQ(data->GetDataSize(), 20001u);
    // Filled with 0xFF so that the zeros checked below must come from ReadData and not from the
    // vector.
    std::vector<uint8_t> read(20001, 0xFF);
    EXPECT_EQ(data->ReadData(0, read.size(), read.data()), 20001u);
    EXPECT_EQ(std::count(read.begin(), read.end() - 1, 0), 20000);
    EXPECT_EQ(read.back(), 0xAB);

    // A write across three blocks reads back whole, also from an unaligned start.
    const std::vector<uint8_t> bytes = Pattern(20000, 3);
    // Covers bytes 100 to 20099, which touches all three blocks and moves the end from 20001 to
    // 20100.
    EXPECT_EQ(data->WriteData(100, bytes.size(), bytes.data()), bytes.size());
    std::vector<uint8_t> back(bytes.size());
    EXPECT_EQ(data->ReadData(100, back.size(), back.data()), back.size());
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(data->ReadData(data->GetDataSize(), 10, back.data()), 0u);
    EXPECT_EQ(data->ReadData(20095, 100, back.data()), 5u); // clipped at the end of 20100 bytes
}

TEST(MultiBlocksMemoryFileData, ShrinkingKeepsTheHeadAndGrowingAgainShowsZeros)
{
    Held<MultiBlocksMemoryFileData> data{QUARN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, 8192)};
    const std::vector<uint8_t> bytes = Pattern(10000, 9);
    ASSERT_EQ(data->WriteData(0, bytes.size(), bytes.data()), bytes.size());
    // Cuts inside the first block. Its bytes from 5000 on and the whole second block held pattern
    // data until now.
    data->SetDataSize(5000);
    EXPECT_EQ(data->GetDataSize(), 5000u);
    std::vector<uint8_t> head(5000);
    EXPECT_EQ(data->ReadData(0, head.size(), head.data()), 5000u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));

    // Bytes cut off must not come back when the file grows again.
    const uint8_t last = 1;
    data->WriteData(9999, 1, &last);
    // Bytes 5000 to 9998, the stretch between the cut and the new last byte. It covers the rest of
    // the kept block as well as the second one, and both must read as zeros.
    std::vector<uint8_t> gap(4999);
    EXPECT_EQ(data->ReadData(5000, gap.size(), gap.data()), gap.size());
    EXPECT_EQ(std::count(gap.begin(), gap.end(), 0), 4999);

    // Growing by resizing: the new bytes past every written block read as zeros too.
    data->SetDataSize(30000);
    std::vector<uint8_t> grown(20000, 0xFF);
    EXPECT_EQ(data->ReadData(10000, grown.size(), grown.data()), grown.size());
    EXPECT_EQ(std::count(grown.begin(), grown.end(), 0), 20000);
}

TEST(MultiBlocksMemoryFileData, TruncatingAndRewritingReusesTheSlotTable)
{
    // Each round used to double the slot table although the file never grew: after a few dozen rounds the
    // table asked for more memory than exists and the write failed.
    Held<MultiBlocksMemoryFileData> data{QUARN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, 16)};
    const std::vector<uint8_t> bytes = Pattern(1024, 5);
    // 1024 bytes in blocks of 16 need 64 slots in each round. A table that doubled every round
    // would pass 2^64 entries well before round 80, so such growth cannot go unnoticed.
    for (int round = 0; round < 80; ++round)
    {
        data->SetDataSize(0);
        ASSERT_EQ(data->WriteData(0, bytes.size(), bytes.data()), bytes.size()) << "round " << round;
    }
    std::vector<uint8_t> back(bytes.size());
    EXPECT_EQ(data->ReadData(0, back.size(), back.data()), back.size());
    EXPECT_EQ(back, bytes);
}

TEST(MultiBlocksMemoryFileData, ContiguousViewIsBlockZeroOrACopy)
{
    Held<MultiBlocksMemoryFileData> data{QUARN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, 16)};
    // Starts as a non-null value to prove that LockData sets it. For an empty file the lock
    // succeeds with a null view, so callers must go by the return value and the size, not by the
    // pointer.
    void* view = reinterpret_cast<void*>(1);
    ASSERT_TRUE(data->LockData(view));
    EXPECT_EQ(view, nullptr);
    data->UnlockData(view);

    const std::vector<uint8_t> bytes = Pattern(40, 1);
    // 10 bytes fit in the first 16-byte block.
    data->WriteData(0, 10, bytes.data());
    ASSERT_TRUE(data->LockData(view));
    EXPECT_EQ(std::memcmp(view, bytes.data(), 10), 0);
    data->UnlockData(view);

    // The 40 bytes now take three blocks, 16 + 16 + 8, yet the view must show them as one piece.
    data->WriteData(10, 30, bytes.data() + 10);
    ASSERT_TRUE(data->LockData(view));
    EXPECT_EQ(std::memcmp(view, bytes.data(), 40), 0);
    // Each successful lock is paired with an unlock that gets back the very pointer LockData gave.
    data->UnlockData(view);
}

TEST(MultiBlocksMemoryFileData, AWildPositionFailsInsteadOfOverflowing)
{
    Held<MultiBlocksMemoryFileData> data{QUARN_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile, 8192)};
    const uint8_t byte = 1;
    // Position plus count wraps to 0 here, so a limit check on the plain sum would let it through.
    EXPECT_EQ(data->WriteData(UINT64_MAX, 1, &byte), 0u);
    // 2^62 + 1 does not wrap, so this one must be stopped by the size limit itself.
    EXPECT_EQ(data->WriteData(uint64_t(1) << 62, 1, &byte), 0u);
    // The first position that is refused: one byte there would make the file one byte larger than
    // the limit.
    EXPECT_EQ(data->WriteData(kMaxMemoryFileSize, 1, &byte), 0u);
    data->SetDataSize(UINT64_MAX);
    // SetDataSize returns nothing, so a refused size shows only in the size staying as it was.
    EXPECT_EQ(data->GetDataSize(), 0u);

    Held<SingleBlockMemoryFileData> single{QUARN_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, nullptr, 0, false)};
    EXPECT_EQ(single->WriteData(uint64_t(1) << 50, 1, &byte), 0u);
    single->SetDataSize(uint64_t(1) << 50);
    EXPECT_EQ(single->GetDataSize(), 0u);
    EXPECT_EQ(data->GetDataSize(), 0u);
}

TEST(SingleBlockMemoryFileData, BorrowedBufferNeverGrowsOwnedOneDoes)
{
    uint8_t buffer[100] = {};
    // The last argument, false, leaves the buffer with the caller. The array is declared first and
    // therefore outlives the data object.
    Held<SingleBlockMemoryFileData> borrowed{QUARN_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, buffer, 100, false)};
    const std::vector<uint8_t> bytes = Pattern(10, 5);
    // Only 5 bytes lie between position 95 and the end at 100, so the write is cut short and
    // reports 5, not an error.
    EXPECT_EQ(borrowed->WriteData(95, 10, bytes.data()), 5u);
    EXPECT_EQ(std::memcmp(buffer + 95, bytes.data(), 5), 0);
    EXPECT_EQ(borrowed->WriteData(100, 10, bytes.data()), 0u);
    EXPECT_EQ(borrowed->GetDataSize(), 100u);

    Held<SingleBlockMemoryFileData> owned{QUARN_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, nullptr, 4, false)};
    // Without a buffer the size argument does not become the file's size: the file starts empty.
    EXPECT_EQ(owned->GetDataSize(), 0u);
    // Writing at 20 in an empty file leaves 20 zero bytes in front, 30 in all.
    EXPECT_EQ(owned->WriteData(20, 10, bytes.data()), 10u);
    EXPECT_EQ(owned->GetDataSize(), 30u);
    uint8_t back[30];
    ASSERT_EQ(owned->ReadData(0, 30, back), 30u);
    EXPECT_EQ(std::count(back, back + 20, 0), 20);
    EXPECT_EQ(std::memcmp(back + 20, bytes.data(), 10), 0);

    owned->SetDataSize(100);
    uint8_t tail[70];
    ASSERT_EQ(owned->ReadData(30, 70, tail), 70u);
    EXPECT_EQ(std::count(tail, tail + 70, 0), 70); // grown bytes read as zero
}

TEST(SingleBlockMemoryFileData, TakenBufferIsFreedWithTheData)
{
    // Comes from the engine's own allocator with the same label, because the data object will be
    // the one to free it.
    void* buffer = AllocateLabelled(64, 16, kMemFile, kAllocateOptionNone, "", __LINE__);
    std::memset(buffer, 'q', 64);
    // The last argument, true, hands the buffer over, so the test must not free it. No Held is
    // used because the release is the step under test.
    SingleBlockMemoryFileData* data = QUARN_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, buffer, 64, true);
    void* view = nullptr;
    ASSERT_TRUE(data->LockData(view));
    // A single buffer is already contiguous, so the view is the buffer itself and not a copy.
    EXPECT_EQ(view, buffer);
    data->UnlockData(view);
    data->Release(); // frees the buffer too (AddressSanitizer reports a leak otherwise)
}

TEST(CreateMemoryFileEntry, ReadsAndWritesTheCallersBufferThroughAnEntry)
{
    char buffer[16];
    std::memcpy(buffer, "abcdefghijklmnop", 16);
    FileEntry entry = CreateMemoryFileEntry(kMemFile, kFileOpenReadWrite, buffer, 16, false);
    EXPECT_EQ(entry.GetHandler(), nullptr);
    FileAccessor file;
    ASSERT_TRUE(file.Open(entry, kFileOpenReadWrite));
    EXPECT_EQ(file.Size(), 16u);
    char read[4] = {};
    uint64_t got = 0;
    // Asks for 8 bytes with 4 left: success with the smaller count, so callers must look at `got`.
    ASSERT_TRUE(file.ReadAt(12, 8, read, got));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(read, 4), "mnop");
    uint64_t written = 0;
    ASSERT_TRUE(file.WriteAt(0, 3, "XYZ", written));
    // The write is visible in the caller's array before Close, because the entry works on that
    // memory directly.
    EXPECT_EQ(std::string(buffer, 4), "XYZd");
    EXPECT_TRUE(file.Close());

    // A read-only entry refuses writes; an empty one is an empty file.
    FileEntry readOnly = CreateMemoryFileEntry(kMemFile, kFileOpenRead, buffer, 16, false);
    FileAccessor reader;
    ASSERT_TRUE(reader.Open(readOnly, kFileOpenRead));
    EXPECT_FALSE(reader.Write(1, "x", written));
    EXPECT_FALSE(reader.SetSize(0));
    reader.Close();
}

namespace
{
/// Waits (a minute at most) until the ring's writer waits for its reader.
bool WaitForWaitingWriter(RingBufferMemoryFileData& ring)
{
    // The limit turns a writer that never starts to wait into a failed check instead of an endless
    // loop. A steady clock is not moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ring.IsWriterWaiting())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace

TEST(RingBufferMemoryFileData, BlockingWriterStopsAfterEightBlocksUntilTheReaderDiscards)
{
    Held<RingBufferMemoryFileData> ring{QUARN_NEW(RingBufferMemoryFileData, kMemFile)(kMemFile, 4)};
    ring->SetWriterBlocking(true);
    // 40 bytes are ten blocks of 4, two more than the eight the ring holds for a blocking writer.
    const std::vector<uint8_t> bytes = Pattern(40, 2);
    std::atomic<uint64_t> written{0};
    std::thread writer([&] { written = ring->WriteData(0, bytes.size(), bytes.data()); });

    // The writer holds at most 32 bytes (more than 28) and then waits until the reader discards.
    EXPECT_TRUE(WaitForWaitingWriter(*ring.data));
    // The size already counts the part written so far, although WriteData has not returned yet.
    EXPECT_EQ(ring->GetDataSize(), 32u);
    uint8_t read[8];
    ASSERT_EQ(ring->ReadData(0, 8, read), 8u);
    EXPECT_EQ(std::memcmp(read, bytes.data(), 8), 0);
    // Only whole blocks are dropped: 9 / 4 is 2, so bytes 0 to 7 go and byte 8 stays readable.
    // That makes room for exactly the 8 bytes the writer still has. Reading alone, as above, frees
    // nothing.
    ring->DiscardBefore(9); // drops the first two blocks
    writer.join();
    EXPECT_EQ(written.load(), 40u);
    // The size is the length of the stream so far and does not shrink when data is discarded.
    EXPECT_EQ(ring->GetDataSize(), 40u);
    EXPECT_EQ(ring->ReadData(4, 4, read), 0u); // already discarded
    ASSERT_EQ(ring->ReadData(8, 8, read), 8u);
    EXPECT_EQ(std::memcmp(read, bytes.data() + 8, 8), 0);
    void* view = nullptr;
    // Part of the stream is gone, so there is no view of the whole file to give.
    EXPECT_FALSE(ring->LockData(view));
}

TEST(RingBufferMemoryFileData, SwitchingBlockingOffReleasesAWaitingWriter)
{
    Held<RingBufferMemoryFileData> ring{QUARN_NEW(RingBufferMemoryFileData, kMemFile)(kMemFile, 4)};
    ring->SetWriterBlocking(true);
    const std::vector<uint8_t> bytes = Pattern(40, 2);
    std::thread writer([&] { ring->WriteData(0, bytes.size(), bytes.data()); });
    EXPECT_TRUE(WaitForWaitingWriter(*ring.data));
    // Nothing has been read or discarded, so only this call can wake the writer.
    ring->SetWriterBlocking(false);
    writer.join();
    // All 40 bytes are kept, more than eight blocks: the limit holds only while blocking is on.
    EXPECT_EQ(ring->GetDataSize(), 40u);
    // Writes elsewhere than the stream's end are refused.
    EXPECT_EQ(ring->WriteData(10, 4, bytes.data()), 0u);
    // Position 10 lies inside the stream and 100 leaves a gap behind its end at 40. Both are
    // refused and the size stays the same.
    EXPECT_EQ(ring->WriteData(100, 4, bytes.data()), 0u);
    EXPECT_EQ(ring->GetDataSize(), 40u);
}

TEST(RingBufferMemoryFileData, OneThreadFillsWhileAnotherReadsTheWholeStream)
{
    Held<RingBufferMemoryFileData> ring{QUARN_NEW(RingBufferMemoryFileData, kMemFile)(kMemFile, 64)};
    ring->SetWriterBlocking(true);
    const std::vector<uint8_t> bytes = Pattern(100000, 11);
    // Both MemoryFile objects share the ring, but each has its own position.
    MemoryFile output(kMemFile, ring.data, kFileOpenWrite);
    std::thread writer([&] {
        size_t done = 0;
        while (done < bytes.size())
        {
            // 777 bytes are more than the 512 that eight blocks of 64 hold, so one write can
            // finish only if the reader discards meanwhile. 777 and 301 are also no multiples of
            // 64, so the pieces keep crossing block borders.
            const uint64_t piece = std::min<uint64_t>(777, bytes.size() - done);
            uint64_t written = 0;
            output.Write(piece, bytes.data() + done, written);
            done += written;
        }
    });
    MemoryFile input(kMemFile, ring.data, kFileOpenRead);
    std::vector<uint8_t> received;
    std::vector<uint8_t> chunk(301);
    while (received.size() < bytes.size())
    {
        uint64_t got = 0;
        input.Read(chunk.size(), chunk.data(), got);
        received.insert(received.end(), chunk.begin(), chunk.begin() + got);
        // Done only after the bytes were copied to `received`, because the writer may go on as
        // soon as they are discarded.
        ring->DiscardBefore(received.size());
        // No bytes means that the writer has not caught up yet, not that the stream has ended. The
        // loop ends by the byte count alone.
        if (got == 0)
            std::this_thread::yield();
    }
    writer.join();
    EXPECT_EQ(received, bytes);
}
