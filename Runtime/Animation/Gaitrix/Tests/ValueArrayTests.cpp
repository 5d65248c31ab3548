// Value arrays: lookup by ID, the layout made for a constant, the mask, and the stored form.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Gaitrix/Tests/BlobFixture.h"

using namespace GaitrixBlobTests;

namespace
{
// Builds a constant from a list of types, giving the entries the IDs 100, 101, 102 and so on in
// list order. The constant lives in the holder's chain, so the holder must outlive its use.
struct ConstantHolder
{
    explicit ConstantHolder(std::initializer_list<uint32_t> types) : chain(4096)
    {
        constant = New<gaitrix::ValueArrayConstant>(chain);
        gaitrix::ValueConstant* entries = NewArray(chain, constant->m_Count, constant->m_ValueArray, uint32_t(types.size()));
        uint32_t i = 0;
        for (uint32_t type : types)
        {
            entries[i] = {100 + i, 0, type, 0};
            ++i;
        }
    }
    gaitrix::memory::ChainedAllocator chain;
    gaitrix::ValueArrayConstant* constant = nullptr;
};

// Root object for the stream tests. Its Transfer is a template, so the writer and both readers go
// through the same single field, and the bytes start directly with the array's bool count.
struct ValueArrayBytes
{
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(m_Array, "m_Array"); }
    gaitrix::OffsetPtr<gaitrix::ValueArray> m_Array;
};
} // namespace

TEST(ValueArrayConstant, FindValueIndexReturnsTheFirstMatchOrMinusOne)
{
    EXPECT_EQ(gaitrix::FindValueIndex(nullptr, 5), -1);
    ConstantHolder empty({});
    EXPECT_EQ(gaitrix::FindValueIndex(empty.constant, 0), -1);
    ConstantHolder values({gaitrix::kFloatType, gaitrix::kIntType, gaitrix::kIntType});
    // Entry 2 gives up ID 102 for this, which is why the last lookup finds nothing, while 101 must
    // give the lower index 1.
    values.constant->m_ValueArray[2].m_ID = 101; // a second entry with the ID of entry 1
    EXPECT_EQ(gaitrix::FindValueIndex(values.constant, 100), 0);
    EXPECT_EQ(gaitrix::FindValueIndex(values.constant, 101), 1);
    EXPECT_EQ(gaitrix::FindValueIndex(values.constant, 102), -1);
}

TEST(ValueArray, LayoutFollowsTheConstantsTypes)
{
    struct LayoutCase
    {
        const char* name;
        // An initializer_list does not own its elements. They live as long as the table below
        // because it is brace-initialized in place; a copy of a case must not outlive that table.
        std::initializer_list<uint32_t> types;
        uint32_t bools, ints, floats, positions, quaternions, scales;
    };
    // Types 4 and 9 both count as bools, so the first row gives 3 and the last row gives 2 bools
    // beside one value of each other kind.
    const LayoutCase cases[] = {
        {"bools and triggers share one array", {4, 9, 4}, 3, 0, 0, 0, 0, 0},
        {"unset and storage-less types take nothing", {10, 2, 5, 10}, 0, 0, 0, 0, 0, 0},
        {"one of each", {1, 3, 4, 6, 7, 8, 9}, 2, 1, 1, 1, 1, 1},
    };
    gaitrix::memory::GaitrixAllocator heap(kMemAnimation);
    for (const LayoutCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        ConstantHolder holder(test.types);
        gaitrix::ValueArray* array = gaitrix::CreateValueArray(holder.constant, heap);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->m_BoolCount, test.bools);
        EXPECT_EQ(array->m_IntCount, test.ints);
        EXPECT_EQ(array->m_FloatCount, test.floats);
        EXPECT_EQ(array->m_PositionCount, test.positions);
        EXPECT_EQ(array->m_QuaternionCount, test.quaternions);
        EXPECT_EQ(array->m_ScaleCount, test.scales);
        // A kind without values has a null pointer, not a pointer to an empty array.
        EXPECT_EQ(array->m_IntValues.IsNull(), test.ints == 0);
        for (uint32_t i = 0; i < array->m_BoolCount; ++i)
            EXPECT_FALSE(array->m_BoolValues[i]);
        // Only the last row has a quaternion, and it has one value of each kind, so reading
        // element 0 is valid for all of them. Fresh values are neutral: zero position, identity
        // rotation, unit scale.
        if (test.quaternions != 0)
        {
            EXPECT_EQ(array->m_PositionValues[0], (gaitrix::math::float4{0, 0, 0, 0}));
            EXPECT_EQ(array->m_QuaternionValues[0], (gaitrix::math::float4{0, 0, 0, 1}));
            EXPECT_EQ(array->m_ScaleValues[0], (gaitrix::math::float4{1, 1, 1, 1}));
            EXPECT_EQ(reinterpret_cast<uintptr_t>(array->m_ScaleValues.Get()) % 16, 0u);
            EXPECT_EQ(array->m_FloatValues[0], 0.0f);
            EXPECT_EQ(array->m_IntValues[0], 0);
        }

        gaitrix::ValueArrayMask* mask = gaitrix::CreateValueArrayMask(holder.constant, heap);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->m_BoolCount, 0u) << "bools have no flags";
        EXPECT_EQ(mask->m_IntCount, test.ints);
        EXPECT_EQ(mask->m_ScaleCount, test.scales);
        for (uint32_t i = 0; i < mask->m_FloatCount; ++i)
            EXPECT_EQ(mask->m_FloatValues[i], 0);
        // The heap is shared by all rows, so each row gives back its mask and array through the
        // allocator that made them.
        gaitrix::DestroyValueArrayMask(mask, heap);
        gaitrix::DestroyValueArray(array, heap);
    }
    gaitrix::DestroyValueArray(nullptr, heap);
    gaitrix::DestroyValueArrayMask(nullptr, heap);
}

TEST(ValueArray, ThreeBoolsAndOneIntAreStoredByteForByte)
{
    // The int stands between the bools in the constant, yet the bools stay adjacent in their own
    // array: the entries of type 4, 4 and 9 become bools 0, 1 and 2.
    ConstantHolder holder({4, 4, 3, 9});
    ValueArrayBytes value;
    gaitrix::ValueArray* array = gaitrix::CreateValueArray(holder.constant, holder.chain);
    value.m_Array.Set(array);
    array->m_BoolValues[0] = true;
    array->m_BoolValues[2] = true;
    array->m_IntValues[0] = 0x0A0B0C0D;
    TransferTests::VectorSink sink(16);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    writer.Transfer(value, "Base");
    ASSERT_TRUE(writer.FinishWriting());
    // The bool count 3, the bytes 1 0 1 and one padding byte bring the offset to 8; then the int
    // count 1 and the int, low byte first. The last 16 bytes are four zero counts for the kinds
    // without values, 32 bytes in total.
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(sink.Bytes(), expected);

    // Read back: the padding byte is skipped and the bools keep their values.
    gaitrix::memory::ChainedAllocator chain(4096);
    ValueArrayBytes read;
    TransferTests::VectorSource source(expected, 16);
    StreamBinaryReader reader(0, kMemTempAlloc);
    // The scope gives the reader the chain as memory for the array it builds, so it has to be in
    // place before the transfer. The chain is declared earlier and so outlives the scope and the
    // reader.
    gaitrix::BlobAllocatorScope blobScope(&reader, &chain);
    reader.InitRead(source, 0, expected.size());
    reader.Transfer(read, "Base");
    // Ending at byte 32 shows that the padding and the trailing zero counts were consumed too.
    EXPECT_EQ(reader.End(), expected.size());
    ASSERT_EQ(read.m_Array->m_BoolCount, 3u);
    EXPECT_TRUE(read.m_Array->m_BoolValues[0]);
    EXPECT_FALSE(read.m_Array->m_BoolValues[1]);
    EXPECT_EQ(read.m_Array->m_IntValues[0], 0x0A0B0C0D);
}

TEST(ValueArray, SwappedReadKeepsBoolBytesAndReversesEachVectorComponent)
{
    // Big-endian input of 44 bytes: two bools need two padding bytes, and the position's words
    // 0x3F800000, 0x40000000, 0xBF800000 and 0x3F000000 are the floats 1, 2, -1 and 0.5.
    const std::vector<uint8_t> big = {0, 0, 0, 2, 1, 0, 0, 0, // two bools, padded
                                      0, 0, 0, 0, 0, 0, 0, 0, // no ints, no floats
                                      0, 0, 0, 1, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0xBF, 0x80, 0, 0, 0x3F, 0, 0, 0,
                                      0, 0, 0, 0, 0, 0, 0, 0};
    gaitrix::memory::ChainedAllocator chain(4096);
    ValueArrayBytes read;
    TransferTests::VectorSource source(big, 16);
    SwappedStreamBinaryReader reader(0, kMemTempAlloc);
    gaitrix::BlobAllocatorScope blobScope(&reader, &chain);
    reader.InitRead(source, 0, big.size());
    reader.Transfer(read, "Base");
    EXPECT_EQ(reader.End(), big.size());
    ASSERT_EQ(read.m_Array->m_BoolCount, 2u);
    // Bools must not be swapped as a 4-byte word: 1 0 0 0 would turn into 0 0 0 1 and the first
    // bool would read false.
    EXPECT_TRUE(read.m_Array->m_BoolValues[0]);
    EXPECT_FALSE(read.m_Array->m_BoolValues[1]);
    ASSERT_EQ(read.m_Array->m_PositionCount, 1u);
    // Each 4-byte component is reversed on its own; reversing the 16 bytes as one block would give
    // {0.5, -1, 2, 1}.
    EXPECT_EQ(read.m_Array->m_PositionValues[0], (gaitrix::math::float4{1.0f, 2.0f, -1.0f, 0.5f}));
}
