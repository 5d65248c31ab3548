/*
 * Checks a cursor that reads a byte range through fixed-size blocks, and a block source held in
 * memory. A typical test binds a reader to a source with InitRead, moves it with Seek, Skip or
 * Align, reads, and compares the bytes with a slice of the original data. End gives back the last
 * locked block, so lock and unlock counts are compared after it. Tests of bad positions create the
 * log capture before the violation, then count reports by their exact text. Output buffers are
 * often prefilled with 0xEE so that bytes left unwritten stand out from zeros.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Tests/AsyncReadTestSupport.h"
#include "Runtime/Serialize/Transfer/Cache/CachedReader.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"

namespace
{
/// A contiguous buffer seen as blocks, counting how it is used.
class CountingSource : public CacheReaderBase
{
public:
    // The source owns the buffer, and LockBlock hands out pointers into it, so the vector must not
    // be resized while a reader is bound. A block size of zero is accepted, which one test relies
    // on.
    CountingSource(std::vector<uint8_t> bytes, uint64_t blockSize) : data(std::move(bytes)), blockSize(blockSize) {}

    // Copies without a bounds check: the reader has to reject a range that leaves the data before
    // it calls this.
    void ReadRange(void* destination, uint64_t position, uint64_t size) override
    {
        ++rangeReads;
        std::memcpy(destination, data.data() + position, size);
    }
    void LockBlock(int32_t blockIndex, uint8_t*& begin, uint8_t*& end) override
    {
        ++locks;
        lockedBlocks.push_back(blockIndex);
        // Both ends are clamped to the data. With 1000 bytes in blocks of 16, block 62 runs from
        // 992 to 1000, and a block beyond the data comes out empty.
        const uint64_t start = std::min<uint64_t>(uint64_t(blockIndex) * blockSize, data.size());
        begin = data.data() + start;
        end = data.data() + std::min<uint64_t>(start + blockSize, data.size());
    }
    void UnlockBlock(int32_t) override { ++unlocks; }
    uint64_t GetBlockSize() const override { return blockSize; }
    const char* GetPathName() const override { return "counting.bin"; }
    uint64_t GetSize() const override { return data.size(); }

    std::vector<uint8_t> data;
    uint64_t blockSize;
    // Counters for the tests: equal locks and unlocks after End mean that no block is left held.
    int locks = 0;
    int unlocks = 0;
    int rangeReads = 0;
    std::vector<int32_t> lockedBlocks;
};

// The path is whatever the source's GetPathName returns, so the same helper serves both kinds of
// source.
std::string Corruption(const std::string& path)
{
    return "The file '" + path + "' is corrupted! Remove it and launch quarn again!\n[Position out of bounds!]";
}

// The caller keeps position + size within the vector; nothing is clamped here.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, uint64_t position, uint64_t size)
{
    return std::vector<uint8_t>(bytes.begin() + position, bytes.begin() + position + size);
}
} // namespace

TEST(CachedReader, ReadsTheRightBytesWhereverTheRunLies)
{
    const std::vector<uint8_t> bytes = PatternBytes(1000);
    struct Case
    {
        uint64_t position;
        uint64_t size;
        bool large;
    } cases[] = {
        {0, 4, false},    {12, 8, false},   {15, 2, false},   {16, 16, false},   {60, 16, false},
        {992, 8, false},  {0, 1000, true},  {3, 500, true},   {16, 64, true},    {5, 11, true},
        {900, 100, true}, {17, 983, true},  {999, 1, true},   {40, 0, true},
    };
    for (const Case& c : cases)
    {
        CountingSource source(bytes, 16);
        CachedReader reader;
        reader.InitRead(source, 0, bytes.size());
        reader.Seek(c.position);
        std::vector<uint8_t> out(c.size, 0xEE);
        if (c.large)
            reader.ReadLarge(out.data(), c.size);
        else
            reader.Read(out.data(), c.size);
        EXPECT_EQ(out, Slice(bytes, c.position, c.size)) << "at " << c.position << " size " << c.size;
        EXPECT_EQ(reader.GetPosition(), c.position + c.size) << "at " << c.position;
        EXPECT_FALSE(reader.HasFailed());
        // The cursor goes on reading correctly after the run.
        uint64_t reached = c.position + c.size;
        // Left out when fewer than 3 bytes remain, as after {999, 1}, because the extra read would
        // itself be an overrun.
        if (reached + 3 <= bytes.size())
        {
            uint8_t next[3];
            reader.Read(next, 3);
            EXPECT_EQ(std::vector<uint8_t>(next, next + 3), Slice(bytes, reached, 3));
            reached += 3;
        }
        // End returns the position reached as well as releasing the block.
        EXPECT_EQ(reader.End(), reached);
        EXPECT_EQ(source.locks, source.unlocks);
    }
}

TEST(CachedReader, LargeRunsGoStraightToTheSourceAndSmallReadsStayInTheBlock)
{
    CountingSource source(PatternBytes(256), 16);
    CachedReader reader;
    reader.InitRead(source, 0, 256);
    // InitRead locks the first block at once, before a byte is asked for.
    EXPECT_EQ(source.locks, 1);

    // Ending exactly at the block end is still the fast path.
    uint8_t block[16];
    // Uses up block 0. Block 1 is not locked until the next byte is needed, so the count stays at
    // 1.
    reader.Read(block, 16);
    EXPECT_EQ(source.locks, 1);
    uint8_t one;
    reader.Read(one);
    EXPECT_EQ(source.locks, 2);
    EXPECT_EQ(source.lockedBlocks.back(), 1);

    std::vector<uint8_t> run(200);
    reader.ReadLarge(run.data(), run.size()); // 15 to the boundary, 11 whole blocks, 9 after
    // The 11 whole blocks, bytes 32 to 208, arrive in a single call straight into the destination
    // instead of being locked one by one.
    EXPECT_EQ(source.rangeReads, 1);
    EXPECT_EQ(run, Slice(source.data, 17, 200));
    EXPECT_EQ(reader.GetPosition(), 217u);
    reader.End();
    EXPECT_EQ(source.locks, source.unlocks);
}

// The range end and the source size are tested separately. A read of 40 to 56 passes the range end
// at 48 but not the size of 64, giving one report; a read of 56 to 72 passes both, giving two.
TEST(CachedReader, AnOverrunLogsOncePerViolatedTestAndReadsZerosFromThenOn)
{
    struct Case
    {
        const char* what;
        uint64_t rangeStart;
        uint64_t rangeSize;
        uint64_t readAt;
        uint64_t readSize;
        size_t reports;
    } cases[] = {
        {"past the range end", 8, 40, 40, 16, 1},
        {"past the range end and the source size", 0, 64, 56, 16, 2},
        {"past the source size only", 0, 1000, 60, 8, 1},
        {"before the range start", 20, 20, 8, 4, 1},
    };
    for (const Case& c : cases)
    {
        // Created anew for each case, so reports do not add up across cases.
        LogCapture log;
        CountingSource source(PatternBytes(64), 16);
        CachedReader reader;
        reader.InitRead(source, c.rangeStart, c.rangeSize);
        reader.Seek(c.readAt); // before the range start, the seek itself is the violation
        std::vector<uint8_t> out(c.readSize, 0xEE);
        reader.ReadLarge(out.data(), out.size());
        EXPECT_TRUE(reader.HasFailed()) << c.what;
        EXPECT_EQ(log.Count(Corruption("counting.bin")), c.reports) << c.what;
        if (c.readAt >= c.rangeStart)
        {
            // The whole buffer is zeroed, even where part of the run existed: in the second case
            // bytes 56 to 64 are real data but are not delivered.
            EXPECT_EQ(out, std::vector<uint8_t>(c.readSize, 0)) << c.what;
        }

        // Every later slow-path read yields zeros without a new report.
        uint8_t later[32];
        std::memset(later, 0xEE, sizeof(later));
        // Calls the slow path directly, so the result does not depend on what the cursor's current
        // block could still serve.
        reader.ReadAcrossBlocks(later, sizeof(later));
        EXPECT_EQ(std::vector<uint8_t>(later, later + 32), std::vector<uint8_t>(32, 0)) << c.what;
        reader.End();
        EXPECT_EQ(log.Count(Corruption("counting.bin")), c.reports) << c.what;
    }
}

TEST(CachedReader, TheFirstBlockIsClippedToTheRange)
{
    LogCapture log;
    CountingSource source(PatternBytes(64), 16);
    CachedReader reader;
    reader.InitRead(source, 2, 8); // range [2, 10) inside block 0
    uint8_t inside[8];
    reader.Read(inside, 8);
    EXPECT_EQ(std::vector<uint8_t>(inside, inside + 8), Slice(source.data, 2, 8));
    EXPECT_FALSE(reader.HasFailed());
    uint8_t beyond = 0xEE;
    // Byte 10 exists in the locked block but lies outside the range, so the fast path must stop at
    // the range end, not at the block end. It is within the source size, hence one report.
    reader.Read(beyond);
    EXPECT_EQ(beyond, 0);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(log.Count(Corruption("counting.bin")), 1u);
}

// Counting from the block start gives the same result as counting from position 0, because the
// block size of 16 is a multiple of 4. From 13 the cursor moves to 16, exactly the end of block 0.
TEST(CachedReader, AlignAndSkipCountFromTheBlockStart)
{
    const std::vector<uint8_t> bytes = PatternBytes(64);
    struct Case
    {
        uint64_t position;
        uint64_t aligned;
    } cases[] = {{0, 0}, {4, 4}, {5, 8}, {7, 8}, {13, 16}, {16, 16}, {17, 20}};
    for (const Case& c : cases)
    {
        CountingSource source(bytes, 16);
        CachedReader reader;
        reader.InitRead(source, 0, 64);
        reader.Skip(c.position);
        reader.Align();
        EXPECT_EQ(reader.GetPosition(), c.aligned) << c.position;
        uint8_t value;
        reader.Read(value); // the cursor may sit past the block end; the read still finds its byte
        EXPECT_EQ(value, bytes[c.aligned]) << c.position;
    }

    LogCapture log;
    CountingSource source(bytes, 16);
    CachedReader reader;
    reader.InitRead(source, 0, 64);
    reader.Skip(40);
    EXPECT_EQ(reader.GetPosition(), 40u);
    // With plain 64-bit addition, 40 plus the largest value would give 39, a valid position, and
    // the error would go unnoticed.
    reader.Skip(~uint64_t(0)); // cannot wrap around to a small position
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(log.Count(Corruption("counting.bin")), 2u); // past the size and past the range end
}

TEST(CachedReader, UnusableSourcesFailWithoutCrashing)
{
    LogCapture log;
    // A zero block size leaves no way to turn a position into a block index, so InitRead has to
    // fail before it locks anything.
    CountingSource noBlocks(PatternBytes(16), 0);
    CachedReader reader;
    reader.InitRead(noBlocks, 0, 16);
    EXPECT_TRUE(reader.HasFailed());
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof(out));
    reader.Read(out, sizeof(out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(noBlocks.locks, 0);

    // A reader that was not bound with InitRead behaves like a failed one: it fills the output
    // with zeros and reports failure.
    CachedReader unbound;
    std::memset(out, 0xEE, sizeof(out));
    unbound.ReadLarge(out, sizeof(out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), std::vector<uint8_t>(8, 0));
    EXPECT_TRUE(unbound.HasFailed());
}

TEST(MemoryCacherReadBlocks, ServesItsBlocksAndNamesItselfNoneInReports)
{
    std::vector<uint8_t> first = PatternBytes(16, 1);
    std::vector<uint8_t> second = PatternBytes(16, 2);
    std::vector<uint8_t> third = PatternBytes(16, 3);
    uint8_t* blocks[] = {first.data(), second.data(), third.data()};
    // Forty bytes over three blocks leave 8 in the last. The source points at these buffers
    // instead of copying them, so they must outlive it.
    MemoryCacherReadBlocks source(blocks, 40, 16);
    EXPECT_EQ(source.GetAddressOfMemory(), first.data());

    uint8_t* begin;
    uint8_t* end;
    source.LockBlock(2, begin, end);
    EXPECT_EQ(begin, third.data());
    EXPECT_EQ(end - begin, 8);
    source.LockBlock(3, begin, end); // past the data: empty, and the block array is not read
    EXPECT_EQ(begin, end);

    // The expected content leaves out the second half of the third buffer, which lies past the 40
    // bytes.
    std::vector<uint8_t> joined = first;
    joined.insert(joined.end(), second.begin(), second.end());
    joined.insert(joined.end(), third.begin(), third.begin() + 8);
    std::vector<uint8_t> out(30, 0xEE);
    // Bytes 5 to 35 take 11 from the first block, 16 from the second and 3 from the third.
    source.ReadRange(out.data(), 5, 30);
    EXPECT_EQ(out, Slice(joined, 5, 30));
    source.ReadRange(out.data(), 30, 20); // 10 bytes of data, then zeros
    EXPECT_EQ(Slice(out, 0, 10), Slice(joined, 30, 10));
    EXPECT_EQ(Slice(out, 10, 10), std::vector<uint8_t>(10, 0));

    LogCapture log;
    CachedReader reader;
    reader.InitRead(source, 0, 40);
    std::vector<uint8_t> all(48, 0xEE);
    reader.ReadLarge(all.data(), 40);
    EXPECT_EQ(Slice(all, 0, 40), joined);
    // The cursor is at 40, where both the data and the range end, so this one read breaks both
    // limits.
    reader.ReadLarge(all.data(), 8);
    EXPECT_EQ(log.Count(Corruption("none")), 2u); // past the size and past the range
}
