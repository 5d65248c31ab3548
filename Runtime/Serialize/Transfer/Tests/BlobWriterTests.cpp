// Blob writer and blob size visitor: block placement, offsets, widths, byte order and refused misuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Serialize/Transfer/Blobs/BlobSize.h"
#include "Runtime/Serialize/Transfer/Blobs/BlobWriter.h"

namespace
{
/// A minimal relocatable pointer as the animation types declare one: in memory a plain pointer to the
/// source value, in a blob an offset.
template <class T> struct TestOffsetPtr
{
    static constexpr bool kIsBlobOffsetPtr = true;
    T* target = nullptr;
    // Nothing is written here directly: the pointer goes to TransferOffsetPtr, so the transfer
    // decides how wide the offset is and where the target is placed.
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferOffsetPtr(target, "data"); }
};

// The 16-byte alignment matters to the tests: a block of this type starts at a multiple of 16,
// which forces padding after a 24-byte root.
struct alignas(16) Vec4Block
{
    float x, y, z, w;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

/// 24 bytes: four 32-bit values and one offset pointer at 16.
struct Root24
{
    uint32_t a, b, c, d;
    TestOffsetPtr<Vec4Block> p;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
        transfer.Transfer(c, "c");
        transfer.Transfer(d, "d");
        transfer.Transfer(p, "p");
    }
};
// Pins the numbers the tests hard-code: four 4-byte values end at 16, and an 8-byte pointer brings
// the size to 24. With 4-byte pointers the size would be 20 and the build would stop here.
static_assert(sizeof(Root24) == 24);

// Four bytes with 4-byte alignment, so leaves placed one after another need no padding between
// them.
struct Leaf
{
    uint32_t value;
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(value, "value"); }
};

// The tag follows the pointer on purpose: it shows whether writing returns to this block at offset
// 8 once the pointer's target is dealt with. The size is 8 + 4, rounded up to 16.
struct Branch
{
    TestOffsetPtr<Leaf> leaf;
    uint32_t tag;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(leaf, "leaf");
        transfer.Transfer(tag, "tag");
    }
};

// Three pointers at 0, 8 and 16. The first leads two levels down, which tells depth-first
// placement from level-by-level placement.
struct Tree
{
    TestOffsetPtr<Branch> first;
    TestOffsetPtr<Leaf> second;
    TestOffsetPtr<Leaf> third;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
        transfer.Transfer(third, "third");
    }
};

/// Mixed field widths and a nested vector-aligned structure, to compare with the C++ layout.
struct Mixed
{
    // In C++ the fields fall at 0, 4, 8, 16, 24, 32 and 48, and the 16-byte alignment of the
    // vector rounds the size up to 64.
    bool flag;
    float scale;
    uint8_t small;
    double precise;
    int16_t shortValue;
    Vec4Block vector;
    bool tail;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(flag, "flag");
        // The float belongs at 4 in the C++ type, so aligning after the one-byte flag must not
        // push it any further.
        transfer.Align();
        transfer.Transfer(scale, "scale");
        transfer.Transfer(small, "small");
        transfer.Transfer(precise, "precise");
        transfer.Transfer(shortValue, "shortValue");
        transfer.Transfer(vector, "vector");
        transfer.Transfer(tail, "tail");
    }
};

// In memory the pointer sits at 8 and the type takes 16 bytes, but with 4-byte offsets its blob
// form takes 8. Its target is a plain integer, not a structure.
struct SmallRoot
{
    uint32_t a;
    TestOffsetPtr<uint32_t> p;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(p, "p");
    }
};

// Copies the bytes out because the position need not suit T's alignment. There is no bounds check,
// so tests assert the blob size before they read. The value is taken in native byte order.
template <class T> T ReadAt(const dynamic_array<uint8_t>& blob, uint64_t position)
{
    T value;
    std::memcpy(&value, blob.data() + position, sizeof(T));
    return value;
}

/// Position of the target of the 8-byte offset stored at `field`.
uint64_t FollowOffset(const dynamic_array<uint8_t>& blob, uint64_t field)
{
    // Offsets count from the field that stores them: 36 stored at 8 leads to 44. A stored zero
    // leads back to the field itself, so a null pointer has to be checked by reading the raw
    // value.
    return field + uint64_t(ReadAt<int64_t>(blob, field));
}

// Shared by the hook and the tests. A test that counts errors in several steps clears it between
// them.
std::vector<std::string> g_Errors;
void CaptureErrors(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode,
                   int32_t)
{
    // Messages without the error bit are ignored, so the counts in the tests cover errors alone.
    if ((mode & kLogModeError) != 0)
        g_Errors.push_back(message);
}

// Installs the hook for one test at a time. TearDown also runs after a failed assertion, so the
// capture does not leak into later tests.
class BlobWriterBadInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Errors.clear();
        SetLogPreprocessHook(CaptureErrors);
    }
    void TearDown() override { SetLogPreprocessHook(nullptr); }
};
} // namespace

// The root ends at 24, which rounds up to 32 for the 16-aligned target, and 16 more bytes give 48.
// The offset is stored at 16, so it holds 16.
TEST(BlobWriter, TargetAfterTwentyFourByteRootStartsAt32)
{
    Vec4Block target{1.f, 2.f, 3.f, 4.f};
    Root24 root{11, 12, 13, 14, {&target}};
    dynamic_array<uint8_t> blob;
    BlobWriter writer(blob, 0, kBlobRunningPlatform);
    writer.Transfer(root, "Base");

    ASSERT_FALSE(writer.HasFailed());
    ASSERT_EQ(blob.size(), 48u);
    EXPECT_EQ(ReadAt<uint32_t>(blob, 0), 11u);
    EXPECT_EQ(ReadAt<uint32_t>(blob, 12), 14u);
    EXPECT_EQ(ReadAt<int64_t>(blob, 16), 32 - 16);
    // The gap between the blocks has to be zero, otherwise equal input could give different bytes.
    for (uint64_t i = 24; i < 32; ++i)
        EXPECT_EQ(blob[i], 0) << "padding byte " << i;
    EXPECT_EQ(ReadAt<float>(blob, 32), 1.f);
    EXPECT_EQ(ReadAt<float>(blob, 44), 4.f);
}

// Performs by hand the steps that Transfer performs for a root, then requires both blobs to match
// byte for byte, padding included.
TEST(BlobWriter, OperationsGiveTheRecordAndTheSameBytesAsTheTransfer)
{
    Vec4Block target{5.f, 6.f, 7.f, 8.f};
    Root24 root{1, 2, 3, 4, {&target}};

    dynamic_array<uint8_t> byTransfer;
    BlobWriter transferWriter(byTransfer, 0, kBlobRunningPlatform);
    transferWriter.Transfer(root, "Base");

    dynamic_array<uint8_t> byHand;
    BlobWriter writer(byHand, 0, kBlobRunningPlatform);
    EXPECT_EQ(BlobSize::CalculateSize(root, true), 24u);
    // Push grows the blob by the full block before a field is stored, so the size is already 24 on
    // the next line.
    ASSERT_TRUE(writer.Push(24, &root, 8));
    EXPECT_EQ(byHand.size(), 24u);
    writer.TransferBasicData(root.a);
    writer.TransferBasicData(root.b);
    writer.TransferBasicData(root.c);
    writer.TransferBasicData(root.d);
    BlobOffsetPtrRecord record{};
    // The record reports the field at 16, the target's aligned start at 32, and the blob length of
    // 24 before the padding was added.
    writer.WriteOffsetPtr(true, &record, 16);
    EXPECT_EQ(record.field, 16u);
    EXPECT_EQ(record.target, 32u);
    EXPECT_EQ(record.lengthBefore, 24u);
    writer.Transfer(target, "data"); // pending: becomes its own block
    // Balances the single Push above. The target's own block needs no Pop from the caller.
    writer.Pop();

    EXPECT_FALSE(writer.HasFailed());
    ASSERT_EQ(byHand.size(), byTransfer.size());
    EXPECT_EQ(std::memcmp(byHand.data(), byTransfer.data(), byHand.size()), 0);
}

TEST(BlobWriter, NullOffsetPtrStoresZeroAndOpensNoBlock)
{
    Branch branch{{nullptr}, 0xABCD};
    dynamic_array<uint8_t> blob;
    BlobWriter writer(blob, 0, kBlobRunningPlatform);
    writer.Transfer(branch, "Base");

    // The 16 bytes are the offset, the tag and 4 bytes of tail padding; a leaf block would have
    // made the blob longer.
    ASSERT_EQ(blob.size(), sizeof(Branch));
    EXPECT_EQ(ReadAt<int64_t>(blob, 0), 0);
    EXPECT_EQ(ReadAt<uint32_t>(blob, 8), 0xABCDu); // the next field stays in the root block

    dynamic_array<uint8_t> other;
    BlobWriter direct(other, 0, kBlobRunningPlatform);
    direct.Push(8, &branch, 8);
    // Seeded with other values so that a field left unwritten by the null case would show up.
    BlobOffsetPtrRecord record{1, 2, 3};
    direct.WriteOffsetPtr(false, &record, 16);
    EXPECT_EQ(record.field, kNoBlobOffsetTarget);
    EXPECT_EQ(record.target, kNoBlobOffsetTarget);
    EXPECT_EQ(record.lengthBefore, kNoBlobOffsetTarget);
    EXPECT_EQ(other.size(), 8u);
}

TEST(BlobWriter, TargetsFollowDepthFirstOrderAndEqualTargetsAreCopied)
{
    Leaf shared{7};
    Leaf equal{7};
    Branch branch{{&shared}, 99};
    // One leaf is reached by two paths and another merely has the same value. Three separate
    // copies are expected, since targets are not merged by address or by content.
    Tree tree{{&branch}, {&shared}, {&equal}};

    dynamic_array<uint8_t> blob;
    BlobWriter writer(blob, 0, kBlobRunningPlatform);
    writer.Transfer(tree, "Base");
    ASSERT_FALSE(writer.HasFailed());

    // Tree 0..24, Branch 24..40, its Leaf 40..44, then the second and third leaves.
    ASSERT_EQ(blob.size(), 52u);
    const uint64_t branchAt = FollowOffset(blob, 0);
    EXPECT_EQ(branchAt, 24u);
    // The branch's offset field is at 24 and stores 16, which leads to 40.
    EXPECT_EQ(FollowOffset(blob, branchAt), 40u);
    EXPECT_EQ(ReadAt<uint32_t>(blob, branchAt + 8), 99u);
    // The second and third fields store 36 and 32, counted from 8 and 16.
    EXPECT_EQ(FollowOffset(blob, 8), 44u);
    EXPECT_EQ(FollowOffset(blob, 16), 48u);
    for (uint64_t leafAt : {uint64_t(40), uint64_t(44), uint64_t(48)})
        EXPECT_EQ(ReadAt<uint32_t>(blob, leafAt), 7u);

    // Offsets are relative: a copy elsewhere resolves the same way.
    dynamic_array<uint8_t> moved;
    ASSERT_TRUE(moved.assign(blob.begin(), blob.end()));
    EXPECT_EQ(ReadAt<uint32_t>(moved, FollowOffset(moved, FollowOffset(moved, 0))), 7u);
}

TEST(BlobWriter, BlobHasTheLayoutOfTheCppType)
{
    Mixed source;
    // Clears the padding bytes of the source. The comparison at the end covers the whole
    // structure, and leftover stack bytes in the gaps would make it fail at random.
    std::memset(static_cast<void*>(&source), 0, sizeof(source));
    source.flag = true;
    source.scale = 2.5f;
    source.small = 0x5A;
    source.precise = -1.25;
    source.shortValue = -3;
    source.vector = {1.f, 2.f, 3.f, 4.f};
    source.tail = true;

    EXPECT_EQ(BlobSize::CalculateSize(source, true), sizeof(Mixed));
    EXPECT_EQ(BlobSize::CalculateSize(source.vector, true), sizeof(Vec4Block));

    dynamic_array<uint8_t> blob;
    BlobWriter writer(blob, 0, kBlobRunningPlatform);
    writer.Transfer(source, "Base");
    ASSERT_EQ(blob.size(), sizeof(Mixed));
    EXPECT_EQ(std::memcmp(blob.data(), &source, sizeof(Mixed)), 0);
}

TEST(BlobWriter, OffsetWidthFollowsTargetPlatform)
{
    struct Case
    {
        int32_t platform;
        bool width8;
    };
    // The two widths are interleaved, with 20 lying between 19 and 24, so a simple range check on
    // the platform number would not pass.
    const Case cases[] = {{-2, true}, {19, true}, {24, true}, {25, true}, {-1, false}, {0, false},
                          {13, false}, {20, false}, {26, false}};
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> blob;
        // No data is transferred: the constructor alone settles the offset width.
        BlobWriter writer(blob, 0, c.platform);
        EXPECT_EQ(writer.IsOffsetWidth8(), c.width8) << "platform " << c.platform;
        EXPECT_FALSE(writer.HasDebugOffsetPtr());
    }

    // Four-byte offsets: {a, offset} is 8 bytes and the target follows at 8.
    uint32_t target = 0x01020304;
    SmallRoot root{42, {&target}};
    // The false argument asks for 4-byte offsets. The size of the C++ type cannot stand in here,
    // because it includes an 8-byte pointer.
    EXPECT_EQ(BlobSize::CalculateSize(root, false), 8u);
    dynamic_array<uint8_t> blob;
    BlobWriter writer(blob, 0, 13);
    writer.Transfer(root, "Base");
    ASSERT_FALSE(writer.HasFailed());
    ASSERT_EQ(blob.size(), 12u);
    // The field is at 4 and the target at 8, so the stored offset is 4.
    EXPECT_EQ(ReadAt<int32_t>(blob, 4), 4);
    EXPECT_EQ(ReadAt<uint32_t>(blob, 8), 0x01020304u);
}

TEST(BlobWriter, SwapFlagReversesValuesAndOffsets)
{
    Vec4Block target{1.f, 2.f, 3.f, 4.f};
    Root24 root{0x11223344, 2, 3, 4, {&target}};
    dynamic_array<uint8_t> blob;
    // Swapping is combined with the running platform, so offsets stay 8 bytes wide and the layout
    // is that of the unswapped blob.
    BlobWriter writer(blob, kSwapEndianess, kBlobRunningPlatform);
    EXPECT_TRUE(writer.IsSwapping());
    writer.Transfer(root, "Base");
    ASSERT_EQ(blob.size(), 48u);
    EXPECT_EQ(ReadAt<uint32_t>(blob, 0), 0x44332211u);
    // The offset is 32 - 16 = 16 as before, reversed across its full 8 bytes.
    EXPECT_EQ(ReadAt<int64_t>(blob, 16), int64_t(__builtin_bswap64(16)));
    float one = 1.f;
    SwapEndianBytes(one);
    // Raw bytes are compared because a reversed float is just a bit pattern, not a useful number.
    EXPECT_EQ(std::memcmp(blob.data() + 32, &one, 4), 0);
}

TEST_F(BlobWriterBadInput, MisuseIsLoggedAndNeverWritesOutsideABlock)
{
    {
        dynamic_array<uint8_t> blob;
        BlobWriter writer(blob, 0, kBlobRunningPlatform);
        // With no block open, this call and the two after it are each refused, yet a single error
        // is logged.
        writer.WriteOffsetPtr(true, nullptr, 16);
        writer.TransferBasicData(uint32_t(5));
        writer.Pop();
        EXPECT_TRUE(writer.HasFailed());
        EXPECT_TRUE(blob.empty());
        EXPECT_EQ(g_Errors.size(), 1u); // the first error names the fault; the blob is unusable after it
    }
    {
        // The block is smaller than what the transfer stores: the surplus is refused, the blob not grown.
        g_Errors.clear();
        Root24 root{1, 2, 3, 4, {nullptr}};
        dynamic_array<uint8_t> blob;
        BlobWriter writer(blob, 0, kBlobRunningPlatform);
        // Room for two of the four integers: a and b are stored, while c, d and the offset fall
        // outside the block.
        writer.Push(8, &root, 8);
        writer.Transfer(root, "Base");
        writer.Pop();
        EXPECT_TRUE(writer.HasFailed());
        EXPECT_EQ(blob.size(), 8u);
        EXPECT_EQ(ReadAt<uint32_t>(blob, 4), 2u);
        EXPECT_EQ(g_Errors.size(), 1u);
    }
}

TEST_F(BlobWriterBadInput, PushRefusesBadAlignmentsAndImpossibleSizes)
{
    struct Case
    {
        uint64_t size;
        uint64_t alignment;
    };
    // Zero, 3 and 24 are not powers of two. The largest size wraps around once the start, rounded
    // from 1 to 16, is added. The last size does not wrap, but no buffer can hold it.
    const Case cases[] = {{8, 0},
                          {8, 3},
                          {8, 24},
                          {std::numeric_limits<uint64_t>::max(), 16},
                          {uint64_t(1) << 63, 1}};
    for (const Case& c : cases)
    {
        g_Errors.clear();
        dynamic_array<uint8_t> blob;
        // An existing byte makes the block start nonzero and shows that a refused Push leaves
        // earlier content and the length alone.
        blob.push_back(9);
        BlobWriter writer(blob, 0, kBlobRunningPlatform);
        EXPECT_FALSE(writer.Push(c.size, nullptr, c.alignment)) << c.size << " / " << c.alignment;
        EXPECT_TRUE(writer.HasFailed());
        EXPECT_FALSE(g_Errors.empty());
        ASSERT_EQ(blob.size(), 1u);
        EXPECT_EQ(blob[0], 9);
        writer.TransferBasicData(uint32_t(1)); // into the empty block: refused
        // Pop after a refused Push must be harmless, so callers can keep the two calls paired
        // without testing the result first.
        writer.Pop();
        EXPECT_EQ(blob.size(), 1u);
    }
}
