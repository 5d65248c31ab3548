/*
 * Reads scratch files through FileCacherRead, either directly or behind a CachedReader, and
 * compares the result with the bytes that were written to disk. The cacher keeps blocks in two
 * slots, one for the block in use and one read ahead by the asynchronous read manager, so the
 * fixture starts the file system and that manager around each test. Failure cases check both the
 * bytes handed out, which must be zeros, and how often the captured log holds the message.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Tests/AsyncReadTestSupport.h"
#include "Runtime/Files/AsyncRead/AsyncReadManager.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Serialize/Transfer/Cache/CachedReader.h"
#include "Runtime/Serialize/Transfer/Cache/FileCacherRead.h"

namespace
{
/// Lets the tests see which block each slot holds.
class InspectableFileCacher : public FileCacherRead
{
public:
    using FileCacherRead::FileCacherRead;
    // The block number is the slot's own record; it changes as soon as a lock or a prefetch claims
    // the slot, so it can be checked before the read is done.
    int32_t SlotBlock(int slot) const { return m_Slots[slot].blockIndex; }
    int32_t SlotStatus(int slot) const { return m_Commands[slot].GetStatus(); }
};

class FileCacherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // folder or read manager.
        ASSERT_TRUE(folder.IsValid());
        CreateFileSystem();
        ASSERT_TRUE(CreateAsyncReadManager());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, the read manager before the file system it was
        // started after.
        DestroyAsyncReadManager();
        DestroyFileSystem();
    }
    /// Waits until the read thread has performed everything queued so far (it works in queue order).
    static void Drain() { AsyncReadManager::CloseCachedFile("/nonexistent-sync-point"); }

    ScratchFolder folder;
    // Built with the fixture, before SetUp, so messages from opening the file are captured too.
    LogCapture log;
};

std::string FileCacherReadCorruption(const std::string& path)
{
    return "The file '" + path + "' is corrupted! Remove it and launch quarn again!\n[Position out of bounds!]";
}

// Needs position + size to lie within `bytes`, as the iterators are not checked.
std::vector<uint8_t> FileCacherReadSlice(const std::vector<uint8_t>& bytes, uint64_t position, uint64_t size)
{
    return std::vector<uint8_t>(bytes.begin() + position, bytes.begin() + position + size);
}
} // namespace

TEST_F(FileCacherTest, ReadsAcrossBlockBoundariesAndInLargeRuns)
{
    // Three full blocks and a last one of 100 bytes, 21604 in all.
    const std::vector<uint8_t> bytes = PatternBytes(7168 * 3 + 100);
    const std::string path = folder.Write("objects.assets", bytes);
    FileCacherRead cacher(path.c_str(), 7168);
    EXPECT_EQ(cacher.GetSize(), bytes.size());
    EXPECT_STREQ(cacher.GetPathName(), path.c_str());

    struct Case
    {
        uint64_t position;
        uint64_t size;
    } cases[] = {{7160, 16}, {0, 4}, {14330, 12}, {21500, 4}, {100, 21000}, {7168, 7168 * 2 + 100}, {3, 7168 * 3}};
    for (const Case& c : cases)
    {
        CachedReader reader;
        reader.InitRead(cacher, c.position, c.size);
        // Filled with 0xEE so that bytes the reader never wrote show up in the comparison.
        std::vector<uint8_t> out(c.size, 0xEE);
        if (c.size <= 16)
            reader.Read(out.data(), out.size());
        else
            reader.ReadLarge(out.data(), out.size());
        EXPECT_EQ(out, FileCacherReadSlice(bytes, c.position, c.size)) << c.position;
        EXPECT_EQ(reader.End(), c.position + c.size);
        EXPECT_FALSE(reader.HasFailed());
    }
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(FileCacherTest, LockingABlockPrefetchesTheNextIntoTheOtherSlot)
{
    const std::vector<uint8_t> bytes = PatternBytes(64 * 4);
    const std::string path = folder.Write("blocks.bin", bytes);
    InspectableFileCacher cacher(path.c_str(), 64);
    uint8_t* begin;
    uint8_t* end;

    cacher.LockBlock(0, begin, end);
    EXPECT_EQ(std::vector<uint8_t>(begin, end), FileCacherReadSlice(bytes, 0, 64));
    EXPECT_EQ(cacher.SlotBlock(1), 0); // the last free slot takes the block
    EXPECT_EQ(cacher.SlotBlock(0), 1); // the other one reads ahead
    cacher.UnlockBlock(0);
    // Lets the prefetch of block 1 finish, so the next lock finds it already read.
    Drain();

    cacher.LockBlock(1, begin, end); // found prefetched
    EXPECT_EQ(std::vector<uint8_t>(begin, end), FileCacherReadSlice(bytes, 64, 64));
    // Block 1 stays where it was prefetched; the slot of the released block 0 is reused to read
    // ahead block 2.
    EXPECT_EQ(cacher.SlotBlock(0), 1);
    EXPECT_EQ(cacher.SlotBlock(1), 2);
    cacher.UnlockBlock(1);

    cacher.LockBlock(3, begin, end); // the last block: nothing to read ahead after it
    EXPECT_EQ(std::vector<uint8_t>(begin, end), FileCacherReadSlice(bytes, 192, 64));
    cacher.UnlockBlock(3);
    cacher.LockBlock(4, begin, end); // past the end: empty, and no stale bytes
    EXPECT_EQ(begin, end);
    EXPECT_TRUE(log.Take().empty());
}

// A block read that fails must not hand out what the slot's buffer held before.
TEST_F(FileCacherTest, AFailedBlockReadIsReportedAndReadsAsZeros)
{
    // Block n is filled with the value n + 1, so real data is never zero and leftovers of another
    // block can be recognised.
    std::vector<uint8_t> bytes(64 * 4);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(1 + i / 64);
    const std::string path = folder.Write("shrinking.bin", bytes);
    InspectableFileCacher cacher(path.c_str(), 64);

    CachedReader reader;
    reader.InitRead(cacher, 0, bytes.size());
    std::vector<uint8_t> head(128);
    reader.ReadLarge(head.data(), 64);
    reader.Read(head.data() + 64, 64); // locks block 1 and prefetches block 2
    EXPECT_EQ(head, FileCacherReadSlice(bytes, 0, 128));
    AsyncReadManager::CloseCachedFile(path.c_str()); // also waits for the prefetch
    // Keeps blocks 0 and 1 on disk. Block 2 is already in memory, and block 3 can no longer be
    // read.
    ASSERT_EQ(truncate(path.c_str(), 128), 0);

    std::vector<uint8_t> tail(128, 0xEE);
    reader.Read(tail.data(), 64); // block 2 was read before the file shrank
    EXPECT_EQ(FileCacherReadSlice(tail, 0, 64), FileCacherReadSlice(bytes, 128, 64));
    EXPECT_EQ(log.Count(FileCacherReadCorruption(path)), 0u);
    reader.Read(tail.data() + 64, 64); // block 3 lands in the slot that held block 1
    // Stale contents would show as 2, the fill value of block 1.
    EXPECT_EQ(FileCacherReadSlice(tail, 64, 64), std::vector<uint8_t>(64, 0));
    EXPECT_EQ(log.Count(FileCacherReadCorruption(path)), 1u);

    // Reading the same block again does not report it again.
    reader.Seek(200);
    // Position 200 lies in block 3, which spans 192 to 255.
    uint8_t again = 0xEE;
    reader.Read(again);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(log.Count(FileCacherReadCorruption(path)), 1u);
    reader.End();
}

TEST_F(FileCacherTest, ReadRangePastTheEndAssertsAndZeroFillsTheMissingPart)
{
    const std::vector<uint8_t> bytes = PatternBytes(100);
    const std::string path = folder.Write("short.bin", bytes);
    FileCacherRead cacher(path.c_str(), 64);
    std::vector<uint8_t> out(60, 0xEE);
    // Only 100 - 80 = 20 of the 60 bytes exist; those are delivered and the other 40 become zeros.
    // It counts as a bad request, not as a corrupted file.
    cacher.ReadRange(out.data(), 80, out.size());
    EXPECT_EQ(FileCacherReadSlice(out, 0, 20), FileCacherReadSlice(bytes, 80, 20));
    EXPECT_EQ(FileCacherReadSlice(out, 20, 40), std::vector<uint8_t>(40, 0));
    EXPECT_EQ(log.Count("m_FileSize - position < size"), 1u);
    EXPECT_EQ(log.Count(FileCacherReadCorruption(path)), 0u);

    // Filled again, as the zeros of the first read would otherwise let the second check pass.
    std::fill(out.begin(), out.end(), 0xEE);
    cacher.ReadRange(out.data(), 500, 10); // wholly past the end
    EXPECT_EQ(FileCacherReadSlice(out, 0, 10), std::vector<uint8_t>(10, 0));
}

TEST_F(FileCacherTest, AMissingFileIsAnEmptySource)
{
    const std::string path = folder / "missing.bin";
    // Construction does not fail on a missing file; the size is 0, and the failure appears when
    // something is read.
    FileCacherRead cacher(path.c_str(), 64);
    EXPECT_EQ(cacher.GetSize(), 0u);
    CachedReader reader;
    reader.InitRead(cacher, 0, 8);
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof(out));
    reader.Read(out, sizeof(out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), std::vector<uint8_t>(8, 0));
    // Zeros alone could be real data, so the reader also records the failure.
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(log.Count(FileCacherReadCorruption(path)), 1u);
}
