// Relocatable blobs: self-relative pointers survive a whole-blob copy, and every traversal kind carries the
// records, arrays and values of a blob.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Runtime/Animation/Gaitrix/Tests/BlobFixture.h"
#include "Runtime/Serialize/Transfer/Blobs/BlobWriter.h"

using namespace GaitrixBlobTests;

namespace
{
/// Walks every pointer of a root and checks that it lands inside [begin, end) with the values BuildRoot wrote.
void ExpectBuiltRoot(const Root* root, const uint8_t* begin, const uint8_t* end)
{
    // The range is half-open and only the first byte of each object is tested. A null pointer
    // fails as well, because it lies below begin.
    auto inside = [&](const void* p) {
        return static_cast<const uint8_t*>(p) >= begin && static_cast<const uint8_t*>(p) < end;
    };
    // A failing ASSERT leaves just this helper, and the calling test runs on. Each pointer is
    // therefore asserted before the lines that read through it.
    ASSERT_TRUE(inside(root));
    const gaitrix::ValueArrayConstant* values = root->m_Values.Get();
    ASSERT_TRUE(inside(values));
    ASSERT_EQ(values->m_Count, 3u);
    ASSERT_TRUE(inside(values->m_ValueArray.Get()));
    // Checking the last entry also proves the element stride. The four bytes of the ID differ, so
    // a missed byte swap would show up as 0xCCBBAA99.
    EXPECT_EQ(values->m_ValueArray[2].m_ID, 0x99AABBCCu);
    EXPECT_EQ(values->m_ValueArray[2].m_Type, uint32_t(gaitrix::kQuaternionType));
    ASSERT_EQ(root->m_LeafCount, 2u);
    ASSERT_TRUE(inside(root->m_Leaves.Get()));
    for (uint32_t i = 0; i < 2; ++i)
    {
        // Two hops: the array holds pointers, and each one counts its offset from its own slot,
        // not from the start of the array or blob.
        const Leaf* leaf = root->m_Leaves[i].Get();
        ASSERT_TRUE(inside(leaf));
        // Leaf 0 must hold 1.25 and false, leaf 1 2.25 and true, so swapped or shared records are
        // caught.
        EXPECT_EQ(leaf->m_Weight, 1.25f + float(i));
        EXPECT_EQ(leaf->m_Mirror, i == 1);
    }
    const gaitrix::ValueArray* defaults = root->m_Defaults.Get();
    ASSERT_TRUE(inside(defaults));
    ASSERT_TRUE(inside(defaults->m_QuaternionValues.Get()));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(defaults->m_QuaternionValues[0], (gaitrix::math::float4{0.25f, -0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(defaults->m_FloatValues[0], -3.5f);
    EXPECT_TRUE(defaults->m_BoolValues[0]);
    ASSERT_TRUE(inside(root->m_IDs.Get()));
    EXPECT_EQ(root->m_IDs[1], 0x01020304u);
}

/// A record with a pointer, as runtime memory images hold them.
struct ImageRecord
{
    static const char* GetTypeString() { return "Image"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Count, "m_Count");
        transfer.Transfer(m_Leaf, "m_Leaf");
    }
    // Four bytes in front of an 8-byte pointer slot, so the layout needs four bytes of padding
    // between the two fields.
    uint32_t m_Count = 0x01020304u;
    gaitrix::OffsetPtr<Leaf> m_Leaf;
};
} // namespace

TEST(OffsetPtr, DesignatesItsAddressPlusTheOffsetAndNullIsZero)
{
    // Pointer and target sit in one object, so the distance between them is fixed wherever the
    // object lies on the stack.
    struct Pair
    {
        gaitrix::OffsetPtr<int32_t> pointer;
        int32_t target = 7;
    } pair;
    EXPECT_TRUE(pair.pointer.IsNull());
    EXPECT_EQ(pair.pointer.Get(), nullptr);
    pair.pointer.Set(&pair.target);
    // The offset is counted in bytes from the pointer's own address. That is what lets a pointer
    // and its target move together without being patched.
    EXPECT_EQ(pair.pointer.GetOffset(), int64_t(reinterpret_cast<uint8_t*>(&pair.target) -
                                                reinterpret_cast<uint8_t*>(&pair.pointer)));
    EXPECT_EQ(*pair.pointer, 7);
    // Null has to be stored as offset 0, not as the distance from the slot to address zero, or
    // IsNull would miss it.
    pair.pointer.Set(nullptr);
    EXPECT_EQ(pair.pointer.GetOffset(), 0);
}

TEST(OffsetPtr, ABlobCopiedAsAWholeReadsTheSameAtItsNewAddress)
{
    gaitrix::memory::ChainedAllocator chain(4096);
    chain.AddBlock(2048); // the whole blob in one block, as a loaded asset has it
    const Root* root = BuildRoot(chain);
    const uint8_t* start = chain.GetFirstBlock()->dataStart;
    // The copy below takes one contiguous range from the first block. An object in a second block
    // would be left out, and offsets leading to it would point outside the copy.
    ASSERT_EQ(chain.GetFirstBlock(), chain.GetLastBlock());
    const size_t used = size_t(chain.GetCursor() - start);
    ExpectBuiltRoot(root, start, start + used);

    // The copy starts on a 16-byte boundary, as the block's data does, so the float4 values stay
    // aligned at the same distances. The used bytes fit because the single block was reserved with
    // 2048.
    alignas(16) static uint8_t copy[4096];
    std::memcpy(copy, start, used);
    chain.Release(); // nothing of the original remains to be pointed at by mistake
    // The root is found again by its distance from the start of the blob. Nothing inside the copy
    // is adjusted before it is read.
    const Root* moved = reinterpret_cast<const Root*>(copy + (reinterpret_cast<const uint8_t*>(root) - start));
    ExpectBuiltRoot(moved, copy, copy + used);
}

TEST(BlobArray, ResizePreparesEachElementKind)
{
    gaitrix::memory::ChainedAllocator chain(4096);
    // Starts at a wrong value on purpose: Resize writes the caller's count and pointer through
    // references, so the stale 99 must be gone afterwards.
    uint32_t count = 99;
    gaitrix::OffsetPtr<gaitrix::ValueConstant> values;
    gaitrix::OffsetPtrArray<gaitrix::ValueConstant> array(values, count, &chain);
    ASSERT_TRUE(array.Resize(2));
    // New value constants get kLastType as their type, not a zeroed one. Element 1 is checked to
    // show that the preparation goes beyond the first element.
    EXPECT_EQ(values[1].m_Type, uint32_t(gaitrix::kLastType));
    EXPECT_EQ(values[1].m_ID, 0u);
    const uint8_t* cursor = chain.GetCursor();
    // Shrinking to nothing resets the count and nulls the pointer; the cursor taken just before
    // shows that the chain was not touched.
    ASSERT_TRUE(array.Resize(0));
    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(values.IsNull());
    EXPECT_EQ(chain.GetCursor(), cursor) << "an empty array allocates nothing";

    uint32_t vectorCount = 0;
    gaitrix::OffsetPtr<gaitrix::math::float4> vectors;
    gaitrix::OffsetPtrArray<gaitrix::math::float4> vectorArray(vectors, vectorCount, &chain);
    ASSERT_TRUE(vectorArray.Resize(3));
    // Vectors need 16-byte alignment, which Resize has to request from the allocator for this
    // element type.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(vectors.Get()) % 16, 0u);
    EXPECT_EQ(vectors[2], (gaitrix::math::float4{0, 0, 0, 0}));
}

TEST(BlobTransfer, EveryReadingKindRoundTripsTheBlob)
{
    gaitrix::memory::ChainedAllocator source(4096);
    Owner original;
    original.m_Root.Set(BuildRoot(source));
    const std::vector<uint8_t> little = WriteOwner(original);
    // Produces the same fields in the opposite byte order, as input for the two swapped cases.
    TransferTests::RawLayoutWriter<true> swappedWriter;
    swappedWriter.Transfer(original, "Base");
    const std::vector<uint8_t>& big = swappedWriter.bytes;
    ASSERT_EQ(big.size(), little.size());
    // Guards the test itself: if both streams were equal, the swapped cases would pass without any
    // swapping.
    ASSERT_NE(big, little);
    TypeTree tree;
    BuildTypeTree(tree);

    struct ReadCase
    {
        const char* name;
        // The lambdas below capture nothing, so they convert to this plain function pointer. Each
        // one receives both streams and the type tree and uses what its reader needs.
        bool (*read)(const std::vector<uint8_t>&, const std::vector<uint8_t>&, const TypeTree&, Owner&,
                     gaitrix::memory::Allocator&);
    };
    const ReadCase cases[] = {
        {"read", [](const std::vector<uint8_t>& le, const std::vector<uint8_t>&, const TypeTree&, Owner& owner,
                    gaitrix::memory::Allocator& allocator) { return ReadOwner<StreamBinaryReader>(le, owner, allocator); }},
        {"swapped read", [](const std::vector<uint8_t>&, const std::vector<uint8_t>& be, const TypeTree&, Owner& owner,
                            gaitrix::memory::Allocator& allocator) {
             return ReadOwner<SwappedStreamBinaryReader>(be, owner, allocator);
         }},
        {"tolerant read", [](const std::vector<uint8_t>& le, const std::vector<uint8_t>&, const TypeTree& types,
                             Owner& owner, gaitrix::memory::Allocator& allocator) {
             return ReadOwnerTolerant(types, le, false, owner, allocator);
         }},
        {"tolerant swapped read", [](const std::vector<uint8_t>&, const std::vector<uint8_t>& be, const TypeTree& types,
                                     Owner& owner, gaitrix::memory::Allocator& allocator) {
             return ReadOwnerTolerant(types, be, true, owner, allocator);
         }},
    };
    for (const ReadCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // A fresh chain and owner per case, so no case can pass on records left by an earlier one.
        gaitrix::memory::ChainedAllocator chain(4096);
        Owner read;
        EXPECT_FALSE(test.read(little, big, tree, read, chain));
        ASSERT_NE(read.m_Root.Get(), nullptr);
        const uint8_t* begin = chain.GetFirstBlock()->dataStart;
        // The upper bound is the full capacity of the first block, so the whole blob has to fit in
        // that block. A record placed in a second block would fail the check.
        ExpectBuiltRoot(read.m_Root.Get(), begin, begin + 4096);
        // Writing the result again also covers fields that ExpectBuiltRoot skips, such as the
        // first two value entries and IDs 0 and 2.
        EXPECT_EQ(WriteOwner(read), little) << "the read blob writes the little-endian stream again";
    }
}

TEST(BlobTransfer, TypeTreeDescribesPointersAndArraysWithTheirRecords)
{
    TypeTree tree;
    // The tree is built from an owner whose root is null, so the nodes found below must come from
    // the types and not from existing records.
    BuildTypeTree(tree);
    struct NodeCase
    {
        const char* path;
        const char* type;
    };
    // In these paths "data" under a pointer is the record it leads to, and "Array.data" is an
    // array's element. "Array.data.data" therefore goes from an array to its pointer element and
    // on to that element's record.
    const NodeCase nodes[] = {
        {"m_Root", "OffsetPtr"},
        {"m_Root.data", "Root"},
        {"m_Root.data.m_Values.data.m_ValueArray", "vector"},
        {"m_Root.data.m_Values.data.m_ValueArray.Array.data", "ValueConstant"},
        {"m_Root.data.m_Values.data.m_ValueArray.Array.data.m_Type", "unsigned int"},
        {"m_Root.data.m_Leaves.Array.data", "OffsetPtr"},
        {"m_Root.data.m_Leaves.Array.data.data.m_Mirror", "bool"},
        {"m_Root.data.m_Defaults.data.m_QuaternionValues.Array.data", "float4"},
        {"m_Root.data.m_Defaults.data.m_QuaternionValues.Array.data.w", "float"},
    };
    for (const NodeCase& node : nodes)
    {
        SCOPED_TRACE(node.path);
        const TypeTreeCursor found = TypeTree::FindNodeByPath(tree.Root(), node.path);
        ASSERT_TRUE(found.IsValid());
        EXPECT_STREQ(found.Type(), node.type);
    }
    const TypeTreeCursor bools = TypeTree::FindNodeByPath(tree.Root(), "m_Root.data.m_Defaults.data.m_BoolValues");
    ASSERT_TRUE(bools.IsValid());
    // The flag sits on the array's own node. A read driven by the tree needs it to skip the
    // padding after the bools, or the following fields would be read from the wrong position.
    EXPECT_NE(bools.MetaFlags() & kAlignBytesFlag, 0u) << "bool arrays are followed by alignment";
}

TEST(BlobTransfer, WritingNullPointersWritesAndLinksDefaultRecords)
{
    gaitrix::memory::ChainedAllocator chain(4096);
    Owner owner;
    // The writer needs an allocator here because it creates the missing records. The chain must
    // outlive the checks below, since the owner points into it afterwards.
    const std::vector<uint8_t> bytes = WriteOwner(owner, &chain);
    ASSERT_NE(owner.m_Root.Get(), nullptr);
    EXPECT_NE(owner.m_Root->m_Values.Get(), nullptr);
    EXPECT_NE(owner.m_Root->m_Defaults.Get(), nullptr);
    // Empty value constant (1 count), no leaves (1), six empty value arrays, no IDs (1): nine zero counts.
    EXPECT_EQ(bytes, std::vector<uint8_t>(36, 0));
}

TEST(BlobTransfer, ReadingTwiceGivesEqualValuesAndRemapLeavesTheBlobAlone)
{
    gaitrix::memory::ChainedAllocator source(4096);
    Owner original;
    original.m_Root.Set(BuildRoot(source));
    const std::vector<uint8_t> bytes = WriteOwner(original);

    gaitrix::memory::ChainedAllocator chain(4096);
    Owner read;
    ASSERT_FALSE(ReadOwner<StreamBinaryReader>(bytes, read, chain));
    const Root* root = read.m_Root.Get();
    const uint32_t* firstIDs = root->m_IDs.Get();
    // Same owner and same chain as before, so this read meets a root that is already set.
    ASSERT_FALSE(ReadOwner<StreamBinaryReader>(bytes, read, chain));
    EXPECT_EQ(read.m_Root.Get(), root) << "the root record is reused";
    // The chain does not take back single allocations, so the old address cannot be handed out
    // again and a different pointer proves a new allocation.
    EXPECT_NE(root->m_IDs.Get(), firstIDs) << "arrays are allocated afresh";
    EXPECT_EQ(WriteOwner(read), bytes);

    Owner untouched;
    // Unlike a write, this traversal must not create records for null pointers, so the root stays
    // null.
    ReferenceRemapper remapper(0, true);
    remapper.Transfer(untouched, "Base");
    EXPECT_TRUE(untouched.m_Root.IsNull());
}

TEST(BlobTransfer, StoredCountsTheDataCannotHoldFailTheReadWithEmptyArrays)
{
    gaitrix::memory::ChainedAllocator source(4096);
    Owner original;
    original.m_Root.Set(BuildRoot(source));
    std::vector<uint8_t> bytes = WriteOwner(original);
    // The value constant's count is the first word: claim a billion entries.
    const uint32_t huge = 1000000000u;
    // Pointers add no bytes of their own to the stream, so offset 0 holds this count. The stored 3
    // becomes 1000000000 while the data behind it keeps its length.
    std::memcpy(bytes.data(), &huge, 4);

    for (bool tolerant : {false, true})
    {
        SCOPED_TRACE(tolerant ? "tolerant read" : "read");
        gaitrix::memory::ChainedAllocator chain(4096);
        Owner read;
        TypeTree tree;
        BuildTypeTree(tree);
        const bool failed = tolerant ? ReadOwnerTolerant(tree, bytes, false, read, chain)
                                     : ReadOwner<StreamBinaryReader>(bytes, read, chain);
        EXPECT_TRUE(failed);
        // The records reached before the failure stay linked, so the owner can still be walked
        // after a failed read.
        ASSERT_NE(read.m_Root.Get(), nullptr);
        // Count and pointer must be reset together: a count left at a billion beside a null
        // pointer would send a later loop through invalid memory.
        EXPECT_EQ(read.m_Root->m_Values->m_Count, 0u);
        EXPECT_TRUE(read.m_Root->m_Values->m_ValueArray.IsNull());
        // Adds up the capacities along the chain. Two ordinary blocks are allowed, far less than a
        // billion entries would take.
        uint64_t reserved = 0;
        for (const gaitrix::memory::ChainedAllocator::Block* block = chain.GetFirstBlock(); block; block = block->next)
            reserved += block->capacity;
        EXPECT_LE(reserved, 4096u * 2) << "no storage was reserved for the claimed count";
    }
}

TEST(BlobTransfer, RecordPointersGoToBlobImagesAsTheirOwnBlocks)
{
    Leaf leaf;
    leaf.m_Weight = 2.0f;
    leaf.m_Mirror = true;
    ImageRecord image;
    image.m_Leaf.Set(&leaf);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BlobWriter writer(bytes, 0, kBlobRunningPlatform);
    writer.Transfer(image, "Base");
    ASSERT_FALSE(writer.HasFailed());
    // The count, padding to the 8-byte slot, the slot (distance 8 to the leaf's block), then the leaf.
    ASSERT_EQ(bytes.size(), 24u);
    // The slot is at byte 8 and holds 8, so the leaf begins at byte 8 + 8 = 16. Its weight fills
    // bytes 16 to 19, the bool is byte 20, and padding brings the image to 24.
    int64_t slot = 0;
    std::memcpy(&slot, bytes.data() + 8, 8);
    EXPECT_EQ(slot, 8);
    float weight = 0;
    std::memcpy(&weight, bytes.data() + 16, 4);
    EXPECT_EQ(weight, 2.0f);
    EXPECT_EQ(bytes[20], 1);
    // The image is itself a blob: its pointer designates the leaf at its new address.
    const ImageRecord* placed = reinterpret_cast<const ImageRecord*>(bytes.data());
    EXPECT_EQ(placed->m_Leaf->m_Weight, 2.0f);
}
