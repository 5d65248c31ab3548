/*
 * Tests how avatar constants are loaded, created from parts and checked. Rigs from the fixture are
 * written to bytes and read back through direct and tolerant readers in both byte orders, and
 * older layouts are imitated by a template that writes the same fields under another version or
 * other names. The readers and `ReadRecordTolerant` return true on failure, hence the many
 * `EXPECT_FALSE` calls around them. Records built in a `ChainedAllocator` are never freed one by
 * one, while tests of creation use a `CountingAllocator` to show that everything was released.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Gaitrix/Tests/AvatarFixture.h"
#include "Runtime/Animation/Gaitrix/Tests/ClipFixture.h"
#include "Runtime/Core/Tests/AsyncReadTestSupport.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"

using namespace GaitrixAvatarTests;
using namespace GaitrixClipTests;

namespace
{
/// An avatar constant as an older writer stored it: version V, and with `OldNames` the full skeleton and its
/// pose under their former names.
template <int V, bool OldNames> struct StoredAvatar
{
    // Gives the name of the constant it will be read back as, not its own.
    static const char* GetTypeString() { return "AvatarConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version is set before any field is transferred, and the fields then follow in stored
        // order. Apart from the two names chosen by `OldNames`, the layout is the same for every
        // V, so a test of an old version exercises the upgrade step and not a missing field.
        transfer.SetVersion(V);
        transfer.Transfer(c.m_AvatarSkeleton, OldNames ? "m_Skeleton" : "m_AvatarSkeleton");
        transfer.Transfer(c.m_AvatarSkeletonPose, OldNames ? "m_SkeletonPose" : "m_AvatarSkeletonPose");
        transfer.Transfer(c.m_DefaultPose, "m_DefaultPose");
        gaitrix::TransferBlobArray(transfer, "m_SkeletonNameIDArray", c.m_SkeletonNameIDCount, c.m_SkeletonNameIDArray);
        transfer.Transfer(c.m_Human, "m_Human");
        gaitrix::TransferBlobArray(transfer, "m_HumanSkeletonIndexArray", c.m_HumanSkeletonIndexCount,
                                   c.m_HumanSkeletonIndexArray);
        gaitrix::TransferBlobArray(transfer, "m_HumanSkeletonReverseIndexArray", c.m_HumanSkeletonReverseIndexCount,
                                   c.m_HumanSkeletonReverseIndexArray);
        transfer.Transfer(c.m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
        transfer.Transfer(c.m_RootMotionBoneX, "m_RootMotionBoneX");
        transfer.Transfer(c.m_RootMotionSkeleton, "m_RootMotionSkeleton");
        transfer.Transfer(c.m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
        gaitrix::TransferBlobArray(transfer, "m_RootMotionSkeletonIndexArray", c.m_RootMotionSkeletonIndexCount,
                                   c.m_RootMotionSkeletonIndexArray);
        transfer.Align();
    }
    gaitrix::AvatarConstant c;
};

// The type tree is built from `Stored`, not from `AvatarConstant`, so the tolerant reader sees the
// old version and field names and has to convert them. The result lives in `chain` and must not be
// used after it.
template <class Stored> gaitrix::AvatarConstant* ReadStoredTolerant(Stored& stored, gaitrix::memory::ChainedAllocator& chain)
{
    const std::vector<uint8_t> bytes = WriteRecord(stored, &chain);
    TypeTree tree;
    BuildRecordTree<Stored>(tree);
    auto* read = NewRecord<gaitrix::AvatarConstant>(chain);
    EXPECT_FALSE(ReadRecordTolerant(tree, bytes, false, *read, chain));
    return read;
}

/// A humanoid of three nodes that are the rig's nodes 1, 2 and 3.
gaitrix::Human* AddSmallHumanoid(gaitrix::AvatarConstant& constant, gaitrix::memory::Allocator& allocator)
{
    // The rig must already have a human record and at least four skeleton nodes. Only the forward
    // map is filled; the reverse map is left as it was, which the version 2 case relies on.
    gaitrix::Human* human = constant.m_Human.Get();
    gaitrix::Skeleton* skeleton = gaitrix::CreateSkeleton(3, 0, allocator);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Parents become -1, 0 and 1: a single chain with node 0 as its root.
        skeleton->m_Node[i].m_ParentId = int32_t(i) - 1;
        // Borrowing the rig's IDs, shifted by one, is what lets the humanoid's nodes be matched to
        // the full skeleton by ID.
        skeleton->m_ID[i] = constant.m_AvatarSkeleton->m_ID[i + 1];
    }
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(gaitrix::CreateSkeletonPose(3u, allocator));
    gaitrix::OffsetPtrArray<int32_t> map(constant.m_HumanSkeletonIndexArray, constant.m_HumanSkeletonIndexCount, &allocator);
    map.Resize(3);
    for (uint32_t i = 0; i < 3; ++i)
        map[i] = int32_t(i + 1);
    return human;
}

bool SamePose(const gaitrix::SkeletonPose& a, const gaitrix::SkeletonPose& b)
{
    // Compared first so that the loop cannot run past the end of `b`.
    if (a.m_Count != b.m_Count)
        return false;
    // Equality is exact, with no tolerance, since a pose that was only stored and loaded or copied
    // should keep every value.
    for (uint32_t i = 0; i < a.m_Count; ++i)
        if (!(a.m_X[i] == b.m_X[i]))
            return false;
    return true;
}

/// Replaces the first stored hand (count 15, then fifteen -1) with a count of 20 and five more entries.
std::vector<uint8_t> WithTwentyFingerEntries(std::vector<uint8_t> bytes)
{
    // A stored -1 is four 0xFF bytes, so filling the pattern with 0xFF writes all fifteen entries
    // and only the count in front needs setting. The pattern is 64 bytes long.
    std::vector<uint8_t> hand(4 + 15 * 4, 0xFF);
    const uint32_t fifteen = 15;
    std::memcpy(hand.data(), &fifteen, 4);
    auto at = std::search(bytes.begin(), bytes.end(), hand.begin(), hand.end());
    EXPECT_NE(at, bytes.end());
    const uint32_t twenty = 20;
    // Patched before the insertion below, which may move the vector's memory and leave `at`
    // invalid.
    std::memcpy(&*at, &twenty, 4);
    std::vector<uint8_t> extra(5 * 4);
    // Sets the low byte of each entry, giving 7, 11, 15, 19 and 23. None is -1, so an extra entry
    // mistaken for a later field would show.
    for (size_t i = 0; i < extra.size(); i += 4)
        extra[i] = uint8_t(7 + i);
    // Goes straight after the fifteenth entry, 64 bytes from the count. The 20 added bytes keep
    // the following fields on a 4-byte boundary.
    bytes.insert(at + 4 + 15 * 4, extra.begin(), extra.end());
    return bytes;
}
} // namespace

TEST(AvatarConstant, LoadingCases)
{
    // Has to run before the case with former field names further down, which depends on the
    // renames being known to the tolerant reader.
    gaitrix::RegisterAvatarRenamedFields();
    gaitrix::memory::ChainedAllocator source(1 << 16);
    gaitrix::AvatarConstant* rig = BuildGenericRig(source);
    const std::vector<uint8_t> little = WriteRecord(*rig, &source);
    // The same rig in the opposite byte order. Equal sizes show that swapping changes bytes within
    // values and not the layout.
    TransferTests::RawLayoutWriter<true> swappedWriter;
    swappedWriter.Transfer(*rig, "Base");
    ASSERT_EQ(swappedWriter.bytes.size(), little.size());
    EXPECT_EQ(little.size() % 4, 0u);
    TypeTree tree;
    // Describes the current layout and serves both byte orders; the order is passed to the
    // tolerant reader separately.
    BuildRecordTree<gaitrix::AvatarConstant>(tree);

    // A generic rig through every reader: a default humanoid of no nodes, so not humanoid.
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        gaitrix::memory::ChainedAllocator chain(1 << 16);
        auto* read = NewRecord<gaitrix::AvatarConstant>(chain);
        // Starts as true so that a kind which reached no reader would fail. Kinds 0 and 1 are the
        // direct readers on native and swapped bytes, 2 and 3 the tolerant reader on the same two
        // inputs.
        bool failed = true;
        if (kind == 0)
            failed = ReadRecord<StreamBinaryReader>(little, *read, chain);
        else if (kind == 1)
            failed = ReadRecord<SwappedStreamBinaryReader>(swappedWriter.bytes, *read, chain);
        else
            failed = ReadRecordTolerant(tree, kind == 2 ? little : swappedWriter.bytes, kind == 3, *read, chain);
        EXPECT_FALSE(failed);
        // An assertion and not an expectation, because the next lines dereference the pointer.
        ASSERT_NE(read->m_Human.Get(), nullptr);
        EXPECT_EQ(gaitrix::NodeCountOf(read->m_Human->m_Skeleton), 0u);
        EXPECT_FALSE(gaitrix::IsHumanoid(*read));
        ASSERT_EQ(gaitrix::NodeCountOf(read->m_AvatarSkeleton), kRigNodeCount);
        // Index 29 is the rig's last node, so a match there means the whole ID array was read in
        // step.
        EXPECT_EQ(read->m_AvatarSkeleton->m_ID[29], rig->m_AvatarSkeleton->m_ID[29]);
        EXPECT_EQ(read->m_AvatarSkeleton->m_Node[17].m_ParentId, 16);
        EXPECT_EQ(read->m_AvatarSkeleton->m_AxesCount, 2u);
        EXPECT_TRUE(SamePose(*read->m_AvatarSkeletonPose, *rig->m_AvatarSkeletonPose));
        EXPECT_TRUE(SamePose(*read->m_DefaultPose, *rig->m_DefaultPose));
        EXPECT_EQ(read->m_SkeletonNameIDArray[3], rig->m_SkeletonNameIDArray[3]);
        EXPECT_EQ(read->m_RootMotionBoneIndex, -1);
        // Beyond the fields compared above, the loaded constant must also satisfy the consistency
        // check, as a usable avatar would.
        EXPECT_TRUE(gaitrix::CheckAvatarConstant(*read, "rig"));
    }

    // Version 1 with a root-motion bone: the root-motion data is rebuilt from the full skeleton.
    {
        gaitrix::memory::ChainedAllocator chain(1 << 16);
        StoredAvatar<1, false> stored;
        stored.c = *BuildGenericRig(chain);
        // The bone index is what calls for root-motion data here; the fixture's rig otherwise has
        // -1, meaning none.
        stored.c.m_RootMotionBoneIndex = 5;
        gaitrix::AvatarConstant* read = ReadStoredTolerant(stored, chain);
        ASSERT_EQ(gaitrix::NodeCountOf(read->m_RootMotionSkeleton), kRigNodeCount);
        for (uint32_t i = 0; i < kRigNodeCount; ++i)
        {
            // The rebuilt skeleton has to match the full one node for node, in both IDs and
            // parents.
            EXPECT_EQ(read->m_RootMotionSkeleton->m_ID[i], read->m_AvatarSkeleton->m_ID[i]);
            EXPECT_EQ(read->m_RootMotionSkeleton->m_Node[i].m_ParentId, kRigParents[i]);
        }
        ASSERT_EQ(read->m_RootMotionSkeletonIndexCount, kRigNodeCount);
        // Both skeletons have the same nodes in the same order, so the map is the identity: 0 to 0
        // and 29 to 29.
        EXPECT_EQ(read->m_RootMotionSkeletonIndexArray[0], 0);
        EXPECT_EQ(read->m_RootMotionSkeletonIndexArray[29], 29);
        EXPECT_TRUE(SamePose(*read->m_RootMotionSkeletonPose, *read->m_AvatarSkeletonPose));
        EXPECT_TRUE(gaitrix::CheckAvatarConstant(*read, "version 1"));
    }
    // Version 2 of a humanoid: the reverse map gets one entry per full-skeleton node.
    {
        gaitrix::memory::ChainedAllocator chain(1 << 16);
        StoredAvatar<2, false> stored;
        stored.c = *BuildGenericRig(chain);
        // Supplies only the forward map 0 to 1, 1 to 2, 2 to 3, so the reverse entries expected
        // below have to come from the loading step.
        AddSmallHumanoid(stored.c, chain);
        gaitrix::AvatarConstant* read = ReadStoredTolerant(stored, chain);
        EXPECT_TRUE(gaitrix::IsHumanoid(*read));
        ASSERT_EQ(read->m_HumanSkeletonReverseIndexCount, kRigNodeCount);
        // Inverts the forward map: rig nodes 1, 2 and 3 give humanoid nodes 0, 1 and 2, and every
        // other rig node gives -1.
        for (uint32_t j = 0; j < kRigNodeCount; ++j)
            EXPECT_EQ(read->m_HumanSkeletonReverseIndexArray[j], j >= 1 && j <= 3 ? int32_t(j - 1) : -1) << j;
    }
    // An older writer's names for the full skeleton and its pose.
    {
        gaitrix::memory::ChainedAllocator chain(1 << 16);
        // Version 3 with the former names leaves the renaming as the only difference under test.
        StoredAvatar<3, true> stored;
        stored.c = *BuildGenericRig(chain);
        gaitrix::AvatarConstant* read = ReadStoredTolerant(stored, chain);
        ASSERT_EQ(gaitrix::NodeCountOf(read->m_AvatarSkeleton), kRigNodeCount);
        ASSERT_NE(read->m_AvatarSkeletonPose.Get(), nullptr);
        // Compared with the rig in `source`, which was built separately and never went through
        // this read.
        EXPECT_TRUE(SamePose(*read->m_AvatarSkeletonPose, *rig->m_AvatarSkeletonPose));
    }
    // A hand stored with 20 entries keeps 15 and the fields after it still read.
    {
        // Only native-order bytes are altered, so both readers below take them without swapping.
        const std::vector<uint8_t> twenty = WithTwentyFingerEntries(little);
        for (int kind = 0; kind < 2; ++kind)
        {
            SCOPED_TRACE(kind);
            gaitrix::memory::ChainedAllocator chain(1 << 16);
            auto* read = NewRecord<gaitrix::AvatarConstant>(chain);
            EXPECT_FALSE(kind == 0 ? ReadRecord<StreamBinaryReader>(twenty, *read, chain)
                                   : ReadRecordTolerant(tree, twenty, false, *read, chain));
            ASSERT_NE(read->m_Human->m_LeftHand.Get(), nullptr);
            // Entry 14 is the last one kept. The right hand, the scale and the root-motion pose
            // are checked after it because each would be shifted or wrong if the five surplus
            // entries were left unread in the stream.
            EXPECT_EQ(read->m_Human->m_LeftHand->m_HandBoneIndex[14], -1);
            EXPECT_EQ(read->m_Human->m_RightHand->m_HandBoneIndex[0], -1);
            EXPECT_FLOAT_EQ(read->m_Human->m_Scale, 1.0f);
            EXPECT_EQ(read->m_RootMotionBoneIndex, -1);
            EXPECT_TRUE(SamePose(*read->m_RootMotionSkeletonPose, *rig->m_RootMotionSkeletonPose));
        }
    }
}

TEST(AvatarConstant, AnEmptyConstantWritesDefaultRecordsAndReadsBack)
{
    // Tracks live blocks and their alignment, so the test can show both that the constant sits on
    // 16 bytes and that nothing remains at the end.
    CountingAllocator heap;
    gaitrix::AvatarConstant* empty =
        gaitrix::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, gaitrix::math::xform{}, heap);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(heap.AlignmentOf(empty), 16u);
    EXPECT_TRUE(empty->m_Human.IsNull());
    // The counts are unsigned, so one sum of 0 stands for both being empty.
    EXPECT_EQ(empty->m_HumanSkeletonIndexCount + empty->m_RootMotionSkeletonIndexCount, 0u);

    gaitrix::memory::ChainedAllocator defaults(1 << 14);
    // The constant has no human, yet one is read back below: the allocator passed here gives the
    // writer room for default records in place of null parts. It is kept apart from `heap` so that
    // those records do not disturb the live count.
    const std::vector<uint8_t> bytes = WriteRecord(*empty, &defaults);
    gaitrix::memory::ChainedAllocator chain(1 << 14);
    auto* read = NewRecord<gaitrix::AvatarConstant>(chain);
    EXPECT_FALSE(ReadRecord<StreamBinaryReader>(bytes, *read, chain));
    ASSERT_NE(read->m_AvatarSkeleton.Get(), nullptr);
    EXPECT_EQ(read->m_AvatarSkeleton->m_NodeCount, 0u);
    EXPECT_EQ(read->m_AvatarSkeletonPose->m_Count, 0u);
    const gaitrix::Human& human = *read->m_Human;
    // The default masses are fractions of the whole body, so they add up to 1. The chest's share
    // is 24 / 82.5, about 0.291.
    float massSum = 0;
    for (uint32_t i = 0; i < gaitrix::kBodyBoneCount; ++i)
    {
        EXPECT_EQ(human.m_HumanBoneIndex[i], -1);
        EXPECT_EQ(human.m_ColliderIndex[i], -1);
        massSum += human.m_HumanBoneMass[i];
    }
    EXPECT_NEAR(massSum, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(human.m_HumanBoneMass[gaitrix::kChest], 24.0f / 82.5f);
    for (uint32_t i = 0; i < gaitrix::kHandBoneCount; ++i)
        EXPECT_EQ(human.m_RightHand->m_HandBoneIndex[i], -1);
    EXPECT_EQ(read->m_RootMotionBoneIndex, -1);
    EXPECT_EQ(read->m_RootMotionBoneX, gaitrix::math::xform{});
    EXPECT_FALSE(gaitrix::IsHumanoid(*read));
    EXPECT_TRUE(gaitrix::CheckAvatarConstant(*read, "empty"));

    gaitrix::DestroyAvatarConstant(empty, heap);
    // Destroying null must be accepted and change nothing, as the live count after it confirms.
    gaitrix::DestroyAvatarConstant(nullptr, heap);
    EXPECT_EQ(heap.Live(), 0u);
}

TEST(AvatarConstant, CreationFromPartsMapsTheHumanoidAndRefusesABoneWithoutItsSkeleton)
{
    gaitrix::memory::ChainedAllocator chain(1 << 16);
    gaitrix::AvatarConstant* rig = BuildGenericRig(chain);
    gaitrix::Human* human = AddSmallHumanoid(*rig, chain);
    // Breaks the match for the last humanoid node only, so one creation covers both mapped and
    // unmapped bones.
    human->m_Skeleton->m_ID[2] = 12345; // no full-skeleton node has it

    CountingAllocator heap;
    // The maps are worked out from the two skeletons' IDs. Humanoid nodes 0 and 1 find rig nodes 1
    // and 2, and node 2 finds none, so the forward map is 1, 2, -1.
    gaitrix::AvatarConstant* made = gaitrix::CreateAvatarConstant(rig->m_AvatarSkeleton.Get(), nullptr, nullptr, human,
                                                                  nullptr, -1, gaitrix::math::xform{}, heap);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->m_HumanSkeletonIndexCount, 3u);
    EXPECT_EQ(made->m_HumanSkeletonIndexArray[0], 1);
    EXPECT_EQ(made->m_HumanSkeletonIndexArray[1], 2);
    EXPECT_EQ(made->m_HumanSkeletonIndexArray[2], -1);
    ASSERT_EQ(made->m_HumanSkeletonReverseIndexCount, kRigNodeCount);
    // The reverse map agrees: rig node 2 leads back to humanoid node 1, while rig node 3, whose ID
    // no humanoid node now has, gets -1.
    EXPECT_EQ(made->m_HumanSkeletonReverseIndexArray[2], 1);
    EXPECT_EQ(made->m_HumanSkeletonReverseIndexArray[3], -1);
    EXPECT_EQ(heap.AlignmentOf(made->m_HumanSkeletonIndexArray.Get()), 4u);
    gaitrix::DestroyAvatarConstant(made, heap);

    // The full skeleton doubles as the root-motion skeleton, so every node finds itself and the
    // map is the identity.
    gaitrix::AvatarConstant* rootMotion = gaitrix::CreateAvatarConstant(
        rig->m_AvatarSkeleton.Get(), nullptr, nullptr, nullptr, rig->m_AvatarSkeleton.Get(), 4, gaitrix::math::xform{}, heap);
    ASSERT_NE(rootMotion, nullptr);
    ASSERT_EQ(rootMotion->m_RootMotionSkeletonIndexCount, kRigNodeCount);
    EXPECT_EQ(rootMotion->m_RootMotionSkeletonIndexArray[29], 29);
    gaitrix::DestroyAvatarConstant(rootMotion, heap);

    // Capturing starts just before the refused call, so the single message counted is its own. The
    // bone index is again 4, but no root-motion skeleton is given.
    LogCapture log;
    EXPECT_EQ(gaitrix::CreateAvatarConstant(rig->m_AvatarSkeleton.Get(), nullptr, nullptr, nullptr, nullptr, 4,
                                            gaitrix::math::xform{}, heap),
              nullptr);
    EXPECT_EQ(log.Take().size(), 1u);
    // The two constants made earlier are already destroyed, so zero also shows that the refused
    // creation left nothing allocated.
    EXPECT_EQ(heap.Live(), 0u);
}

TEST(AvatarConstant, ACheckAfterLoadingRefusesIndicesOutsideTheirSkeleton)
{
    // Each row makes one change to a valid rig, mostly by the smallest step out of range: the
    // skeleton has nodes 0 to 29, so 30 is too far; it has two axes, so 2 is; the humanoid has
    // three nodes, so 3 is.
    const struct
    {
        const char* fault;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*spoil)(gaitrix::AvatarConstant&);
    } cases[] = {
        {"a loop of parents", [](gaitrix::AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[5].m_ParentId = 7; }},
        {"a node its own parent", [](gaitrix::AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[5].m_ParentId = 5; }},
        {"a parent below -1", [](gaitrix::AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[5].m_ParentId = -2; }},
        {"axes past the array", [](gaitrix::AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[10].m_AxesId = 2; }},
        {"identifiers and nodes disagree", [](gaitrix::AvatarConstant& c) { c.m_AvatarSkeleton->m_IDCount = 29; }},
        {"a pose shorter than its skeleton", [](gaitrix::AvatarConstant& c) { c.m_DefaultPose->m_Count = 29; }},
        {"a root-motion bone past the skeleton", [](gaitrix::AvatarConstant& c) { c.m_RootMotionBoneIndex = 30; }},
        {"a root-motion bone without its map", [](gaitrix::AvatarConstant& c) { c.m_RootMotionSkeletonIndexCount = 0; }},
        {"a root-motion map entry past the skeleton",
         [](gaitrix::AvatarConstant& c) { c.m_RootMotionSkeletonIndexArray[4] = 30; }},
        {"a humanoid map entry past the skeleton",
         [](gaitrix::AvatarConstant& c) { c.m_HumanSkeletonIndexArray[1] = 31; }},
        {"a body bone past the humanoid", [](gaitrix::AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[gaitrix::kHead] = 3; }},
        {"a finger past the humanoid", [](gaitrix::AvatarConstant& c) { c.m_Human->m_LeftHand->m_HandBoneIndex[2] = 9; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        // A fresh rig for every row, so that one fault cannot carry over and hide or cause the
        // next.
        gaitrix::memory::ChainedAllocator chain(1 << 16);
        gaitrix::AvatarConstant* rig = BuildGenericRig(chain, 2);
        AddSmallHumanoid(*rig, chain);
        // The rig has to pass before it is spoiled, otherwise the refusal below would prove
        // nothing about the fault.
        ASSERT_TRUE(gaitrix::CheckAvatarConstant(*rig, "Runner"));
        c.spoil(*rig);
        // Created after the passing check, so only the refusal's output is counted.
        LogCapture log;
        EXPECT_FALSE(gaitrix::CheckAvatarConstant(*rig, "Runner"));
        const std::vector<LoggedMessage> messages = log.Take();
        // Exactly one message per fault, even where a single bad value might upset several rules.
        // The size is asserted because the next line reads the first element.
        ASSERT_EQ(messages.size(), 1u);
        // The message must carry the name given to the check, in quotes, so that a user can tell
        // which avatar was refused.
        EXPECT_NE(messages[0].text.find("\"Runner\""), std::string::npos) << messages[0].text;
    }
}
