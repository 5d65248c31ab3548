// The compiled clip's records: defaults, the stream size of a default record, every reading kind, the clamp of
// fixed-capacity arrays and the upgrade of version-1 data.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Gaitrix/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Gaitrix/Tests/ClipFixture.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"

using namespace GaitrixClipTests;

namespace
{
/// Holds the root as a clip asset does, so a test can transfer a muscle clip from a fresh record.
struct MuscleClipHolder
{
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The size goes out first, so the muscle clip starts four bytes into the stream. The byte
        // offsets checked on a default record add those four bytes.
        transfer.Transfer(m_Size, "m_MuscleClipSize");
        // Transfers through the pointer, so m_Root has to point at a constructed record before the
        // holder is written.
        transfer.Transfer(*m_Root, "m_MuscleClip");
    }
    uint32_t m_Size = 0;
    gaitrix::ClipMuscleConstant* m_Root = nullptr;
};

// Builds the nested records in `allocator` and links them from the inside out: binding into clip,
// clip into muscle clip. Nothing here is freed singly, so the result is valid only while the
// allocator lives.
gaitrix::ClipMuscleConstant* BuildMuscleClip(gaitrix::memory::Allocator& allocator)
{
    auto* muscle = NewRecord<gaitrix::ClipMuscleConstant>(allocator);
    gaitrix::Clip* clip = BuildClip(allocator);
    auto* binding = NewRecord<gaitrix::ValueArrayConstant>(allocator);
    // The first ID has four different bytes, so a read that forgets to swap, or swaps twice, gives
    // 0x04030201 and is caught.
    NewArray(allocator, binding->m_Count, binding->m_ValueArray,
             std::vector<gaitrix::ValueConstant>{{0x01020304u, 2, gaitrix::kFloatType, 0}, {9, 8, 7, 6}});
    clip->m_Binding.Set(binding);
    muscle->m_Clip.Set(clip);
    muscle->m_DeltaPose.m_GoalArray[3].m_HintT = {1, 2, 3, 4};
    muscle->m_DeltaPose.m_RightHandPose.m_DoFArray[19] = 0.5f;
    muscle->m_DeltaPose.m_TDoFArray[6] = {-1, -2, -3, -4};
    muscle->m_StartX.t = {5, 6, 7, 0};
    muscle->m_StopTime = 2.5f;
    muscle->m_CycleOffset = 0.25f;
    // Index 0 is a real curve, while the default -1 marks a slot without one, so a round trip has
    // to keep the two apart.
    muscle->m_IndexArray[7] = 0;
    // The last of the 155 slots; a reader that stops one element short would leave -1 here.
    muscle->m_IndexArray[154] = 5;
    NewArray(allocator, muscle->m_ValueArrayDeltaCount, muscle->m_ValueArrayDelta,
             std::vector<gaitrix::ValueDelta>{{1, 2}, {3, 4}});
    NewArray(allocator, muscle->m_ValueArrayReferencePoseCount, muscle->m_ValueArrayReferencePose,
             std::vector<float>{0.125f});
    // These three flags are the opposite of their defaults, so a flag that is never read back
    // shows as a difference.
    muscle->m_LoopTime = true;
    muscle->m_HeightFromFeet = true;
    muscle->m_KeepOriginalPositionY = false;
    return muscle;
}

/// Stored capacity and tail of a wider or narrower static array than a reader's.
template <uint32_t kCapacity> struct StaticRecord
{
    static const char* GetTypeString() { return "StaticRecord"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The stream holds the element count, then the elements. A reader whose kCapacity differs
        // from the stored count must still end exactly behind the stored elements, or m_Tail comes
        // out wrong.
        gaitrix::TransferStaticArray(transfer, "m_Values", m_Values, kCapacity);
        transfer.Transfer(m_Tail, "m_Tail");
    }
    int32_t m_Values[kCapacity] = {};
    uint32_t m_Tail = 0;
};
} // namespace

TEST(ClipMuscleConstant, DefaultsAndTheStreamOfADefaultRecord)
{
    gaitrix::ClipMuscleConstant defaults;
    EXPECT_EQ(defaults.m_StartX, gaitrix::math::xform{});
    EXPECT_EQ(defaults.m_DeltaPose.m_GoalArray[2].m_X, gaitrix::math::xform{});
    EXPECT_EQ(defaults.m_DeltaPose.m_RootX.q, (gaitrix::math::float4{0, 0, 0, 1}));
    EXPECT_EQ(defaults.m_StopTime, 1.0f);
    for (int32_t index : defaults.m_IndexArray)
        EXPECT_EQ(index, -1);
    EXPECT_TRUE(defaults.m_KeepOriginalPositionY);
    EXPECT_FALSE(defaults.m_LoopTime || defaults.m_Mirror || defaults.m_HeightFromFeet);

    gaitrix::memory::ChainedAllocator chain(4096);
    MuscleClipHolder holder;
    holder.m_Root = NewRecord<gaitrix::ClipMuscleConstant>(chain);
    const std::vector<uint8_t> bytes = WriteRecord(holder, &chain);
    // Four bytes of holder size plus 1876 of record, 1880 in all. This pins the stored layout: a
    // field added, removed or padded differently changes the sum.
    EXPECT_EQ(bytes.size(), 4u + 1876u);
    // The test links no Clip before writing, yet one must be there afterwards, with a binding of
    // its own. It is an ASSERT because the next line goes through the pointer.
    ASSERT_NE(holder.m_Root->m_Clip.Get(), nullptr) << "the default Clip stays linked";
    EXPECT_NE(holder.m_Root->m_Clip->m_Binding.Get(), nullptr);
    // The 155 indices are written at full capacity, every one -1, and the two padding bytes are zero.
    uint32_t indexCount = 0;
    // The count sits at offset 1236. It and its 155 four-byte indices end at 1236 + 4 + 620 =
    // 1860, which leaves 20 bytes for the rest of the record, with the flags and padding at the
    // very end.
    std::memcpy(&indexCount, bytes.data() + 4 + 1232, 4);
    EXPECT_EQ(indexCount, 155u);
    EXPECT_EQ(bytes[bytes.size() - 1], 0u);
    EXPECT_EQ(bytes[bytes.size() - 5], 1u) << "m_KeepOriginalPositionY";
    EXPECT_EQ(bytes[bytes.size() - 4], 0u) << "m_KeepOriginalPositionXZ";
}

TEST(ClipMuscleConstant, EveryReadingKindRoundTripsAFilledRecord)
{
    gaitrix::memory::ChainedAllocator source(8192);
    gaitrix::ClipMuscleConstant* original = BuildMuscleClip(source);
    ReadWithEveryReadingKind(*original, source, 8192, [&](gaitrix::ClipMuscleConstant* read,
                                                          gaitrix::memory::ChainedAllocator& chain,
                                                          const std::vector<uint8_t>& little) {
        // A failed ASSERT returns from this lambda only, so the remaining reading kinds still run.
        ASSERT_NE(read->m_Clip.Get(), nullptr);
        EXPECT_EQ(read->m_Clip->m_StreamedClip.dataCount, original->m_Clip->m_StreamedClip.dataCount);
        // Element 5 is the last of three frames by two curves, so the whole sample array must have
        // arrived.
        EXPECT_EQ(read->m_Clip->m_DenseClip.m_SampleArray[5], 40.0f);
        ASSERT_NE(read->m_Clip->m_Binding.Get(), nullptr);
        EXPECT_EQ(read->m_Clip->m_Binding->m_ValueArray[0].m_ID, 0x01020304u);
        EXPECT_EQ(read->m_DeltaPose.m_TDoFArray[6], (gaitrix::math::float4{-1, -2, -3, -4}));
        EXPECT_EQ(read->m_IndexArray[154], 5);
        EXPECT_TRUE(read->m_LoopTime);
        EXPECT_FALSE(read->m_KeepOriginalPositionY);
        // Writing the copy again and comparing bytes covers the fields that are not checked one by
        // one above. It also holds for the big-endian reads, since this writer produces the same
        // order as `little`.
        EXPECT_EQ(WriteRecord(*read, &chain), little);
    });
}

TEST(ClipMuscleConstant, FixedArraysTakeAtMostTheirCapacity)
{
    struct ClampCase
    {
        const char* name;
        bool tolerant;
        bool wider; // stored 6 into a capacity of 4, else stored 2
    };
    const ClampCase cases[] = {
        {"read, surplus skipped", false, true},
        {"read, short count", false, false},
        {"tolerant, surplus ignored", true, true},
        {"tolerant, short count", true, false},
    };
    for (const ClampCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        StaticRecord<6> wide;
        StaticRecord<2> narrow;
        for (int32_t i = 0; i < 6; ++i)
            wide.m_Values[i] = 10 + i;
        narrow.m_Values[0] = 10;
        narrow.m_Values[1] = 11;
        // The tail follows the array in the stream, so it shows whether the reader stopped at the
        // right place.
        wide.m_Tail = narrow.m_Tail = 0xABCD;
        std::vector<uint8_t> bytes = test.wider ? WriteRecord(wide, nullptr) : WriteRecord(narrow, nullptr);
        // The tree describes the type that was written, not the StaticRecord<4> being read; the
        // tolerant reader needs the stored layout to match the fields up.
        TypeTree tree;
        if (test.wider)
            BuildRecordTree<StaticRecord<6>>(tree);
        else
            BuildRecordTree<StaticRecord<2>>(tree);

        gaitrix::memory::ChainedAllocator chain(1024);
        StaticRecord<4> read;
        // A value that is neither stored nor a default tells an element left alone from one that
        // was zeroed.
        for (int32_t& value : read.m_Values)
            value = -7;
        const bool failed = test.tolerant ? ReadRecordTolerant(tree, bytes, false, read, chain)
                                          : ReadRecord<StreamBinaryReader>(bytes, read, chain);
        EXPECT_FALSE(failed);
        EXPECT_EQ(read.m_Values[0], 10);
        EXPECT_EQ(read.m_Values[1], 11);
        EXPECT_EQ(read.m_Values[2], test.wider ? 12 : -7);
        EXPECT_EQ(read.m_Values[3], test.wider ? 13 : -7);
        // With six stored values the tail lies at byte 4 + 24 = 28. A reader that took four values
        // and did not skip the other two would read byte 20 instead and get 14, the fifth value.
        EXPECT_EQ(read.m_Tail, 0xABCDu);
    }

    // A stored count no remaining bytes can hold fails the read at once.
    StaticRecord<2> record;
    std::vector<uint8_t> bytes = WriteRecord(record, nullptr);
    const uint32_t huge = 0xFFFFFFF0u;
    // The count is the first word of the stream. The whole record is only 16 bytes, so the claimed
    // elements cannot be there.
    std::memcpy(bytes.data(), &huge, 4);
    gaitrix::memory::ChainedAllocator chain(1024);
    StaticRecord<4> read;
    EXPECT_TRUE(ReadRecord<StreamBinaryReader>(bytes, read, chain));
}

TEST(ClipMuscleConstant, VersionOneDataLoopsWhenItLoopBlends)
{
    gaitrix::memory::ChainedAllocator source(4096);
    auto* original = NewRecord<gaitrix::ClipMuscleConstant>(source);
    // The two flags disagree on purpose, so the read shows whether m_LoopTime came from the stream
    // or from m_LoopBlend.
    original->m_LoopBlend = true;
    original->m_LoopTime = false;
    const std::vector<uint8_t> bytes = WriteRecord(*original, &source);
    for (int16_t version : {int16_t(1), int16_t(2)})
    {
        SCOPED_TRACE(version);
        TypeTree tree;
        BuildRecordTree<gaitrix::ClipMuscleConstant>(tree);
        ASSERT_EQ(tree.Root().Version(), 2);
        // Only the root's version changes; the bytes and the field layout stay the same for both
        // passes. Any difference in the result therefore comes from the upgrade step, and the
        // check above makes sure that 2 is what a fresh tree carries.
        tree.NodeAt(0).m_Version = version;
        gaitrix::memory::ChainedAllocator chain(4096);
        auto* read = NewRecord<gaitrix::ClipMuscleConstant>(chain);
        // The version lives in the type tree, so this goes through the tolerant reader, the only
        // read helper that takes one.
        EXPECT_FALSE(ReadRecordTolerant(tree, bytes, false, *read, chain));
        EXPECT_TRUE(read->m_LoopBlend);
        // Version 1 takes m_LoopBlend's true; version 2 keeps the stored false.
        EXPECT_EQ(read->m_LoopTime, version == 1);
    }
}
