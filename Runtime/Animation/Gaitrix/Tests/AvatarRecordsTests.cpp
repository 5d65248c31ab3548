/*
 * Checks that the records made for an avatar, an animation set and a playable output come with the
 * parts their arguments call for, and that they go back to the heap in full. Rigs and clips are
 * built in a ChainedAllocator, while the records under test come from a CountingAllocator, so a
 * live count of 0 at the end means that each destroyer released what its creator took. LastFreed
 * shows that a record went after its parts. The last test compares the blob of an AvatarMemory
 * byte by byte with the record itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"
#include "Runtime/Animation/Gaitrix/Records/AnimationSet.h"
#include "Runtime/Animation/Gaitrix/Records/AvatarRecords.h"
#include "Runtime/Animation/Gaitrix/Tests/AvatarFixture.h"
#include "Runtime/Animation/Gaitrix/Tests/ClipFixture.h"
#include "Runtime/Serialize/Transfer/Blobs/BlobWriter.h"

using namespace GaitrixAvatarTests;

namespace
{
/// A humanoid of three nodes over the rig's nodes 1 to 3 (records of the chain allocator).
void MakeHumanoid(gaitrix::AvatarConstant& constant, gaitrix::memory::Allocator& chain)
{
    // Only the human's skeleton is replaced. Its pose keeps the zero nodes from BuildGenericRig,
    // so the human's node count is what tells this rig from a generic one. The old skeleton needs
    // no release here because the chain holds it.
    gaitrix::Skeleton* skeleton = gaitrix::CreateSkeleton(3, 0, chain);
    // The three nodes form one line, 0 to 1 to 2; node 0 keeps the parent CreateSkeleton gave it.
    skeleton->m_Node[1].m_ParentId = 0;
    skeleton->m_Node[2].m_ParentId = 1;
    constant.m_Human->m_Skeleton.Set(skeleton);
}

} // namespace

// Runs each rig through create, check and destroy with a heap of its own, so a leak is reported
// under the case that caused it.
TEST(AvatarRecords, CreatorsFollowTheConstantAndPairWithTheirDestroyers)
{
    enum Rig
    {
        kNoAvatar,
        kGeneric,
        kGenericRootMotionBone,
        kHumanoid
    };
    // After the rig come the two flags passed to CreateAvatarWorkspace, then the parts expected.
    // Without an avatar there is no skeleton to pose, and a motion result appears only when root
    // motion is asked for. A loaded generic rig gets a motion result and human poses even with
    // rootMotion false and a human of no nodes; the humanoid poses of the output need a human with
    // nodes.
    const struct
    {
        const char* name;
        Rig rig;
        bool transformPoses, rootMotion;
        bool skeletonPose, matrixPose, motionResult, humanPoses, outputPoses;
    } cases[] = {
        {"no avatar", kNoAvatar, true, false, false, false, false, false, false},
        {"no avatar, root motion asked", kNoAvatar, false, true, false, false, true, false, false},
        {"loaded generic rig, transform poses", kGeneric, true, false, true, false, true, true, false},
        {"loaded generic rig, matrices", kGeneric, false, false, false, true, true, true, false},
        {"root-motion bone", kGenericRootMotionBone, false, false, false, true, true, true, false},
        {"humanoid", kHumanoid, true, true, true, false, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Holds the blocks of a loaded rig, which keeps them out of the heap's live count.
        gaitrix::memory::ChainedAllocator chain(1 << 16);
        CountingAllocator heap;
        // Without an avatar the constant comes from the counted heap and has to be destroyed
        // below; a loaded rig belongs to the chain and must not be.
        gaitrix::AvatarConstant* constant = nullptr;
        if (c.rig == kNoAvatar)
            constant = gaitrix::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, {}, heap);
        else
            constant = BuildGenericRig(chain, c.rig == kGenericRootMotionBone ? 3 : -1);
        // Has to come before the creators, because the humanoid poses get their node count from
        // the human's skeleton.
        if (c.rig == kHumanoid)
            MakeHumanoid(*constant, chain);

        gaitrix::AvatarMemory* memory = gaitrix::CreateAvatarMemory(constant, heap);
        gaitrix::AvatarInput* input = gaitrix::CreateAvatarInput(constant, heap);
        gaitrix::AvatarOutput* output = gaitrix::CreateAvatarOutput(*constant, heap);
        gaitrix::AvatarWorkspace* workspace = gaitrix::CreateAvatarWorkspace(*constant, c.transformPoses, c.rootMotion, heap);
        ASSERT_TRUE(memory && input && output && workspace);
        // AlignmentOf gives the alignment that was asked for, not the one the address happens to
        // have: a record requested at 8 fails here even if it landed on a multiple of 16.
        EXPECT_EQ(heap.AlignmentOf(memory), 16u);
        EXPECT_EQ(heap.AlignmentOf(output), 16u);
        EXPECT_EQ(heap.AlignmentOf(workspace), 8u);
        EXPECT_EQ(memory->m_PivotWeight, 0.5f);
        EXPECT_TRUE(memory->m_FirstEval);
        EXPECT_EQ(memory->m_AvatarX, gaitrix::math::xform{});
        EXPECT_EQ(input->targetIndex, -1);
        EXPECT_EQ(input->pivotFactor, 1.0f);
        // Comparing with the expected flag also catches a part that is there but should not be. At
        // most one of the two poses is set, and transformPoses picks which.
        EXPECT_EQ(workspace->skeletonPose != nullptr, c.skeletonPose);
        EXPECT_EQ(workspace->matrixPose != nullptr, c.matrixPose);
        if (workspace->skeletonPose != nullptr)
        {
            EXPECT_EQ(workspace->skeletonPose->m_Count, kRigNodeCount);
        }
        EXPECT_EQ(workspace->motionResult != nullptr, c.motionResult);
        if (workspace->motionResult != nullptr)
        {
            EXPECT_EQ(heap.AlignmentOf(workspace->motionResult), 16u);
            EXPECT_EQ(workspace->motionResult->footPivotFactor, 0.0f);
            EXPECT_EQ(workspace->motionResult->targetX, gaitrix::math::xform{});
        }
        EXPECT_EQ(workspace->pose != nullptr && workspace->secondPose != nullptr, c.humanPoses);
        EXPECT_EQ(output->humanoidLocalPose != nullptr && output->humanoidGlobalPose != nullptr &&
                      output->humanoidWorkPose != nullptr,
                  c.outputPoses);
        if (c.outputPoses)
        {
            // Three is the node count MakeHumanoid gave the human, not the rig's 30.
            EXPECT_EQ(output->humanoidWorkPose->m_Count, 3u);
        }

        // What the animator adds for its controller.
        gaitrix::ValueArrayConstant* values = MakeValueConstant(chain, {gaitrix::kFloatType, gaitrix::kPositionType});
        // Nothing in this test frees these two, so the workspace's destroyer has to, or the live
        // count stays above 0. The description they are made from belongs to the chain.
        workspace->values = gaitrix::CreateValueArray(values, heap);
        workspace->valueMask = gaitrix::CreateValueArrayMask(values, heap);

        // The animator's order of release; each record goes after what it holds.
        if (c.rig == kNoAvatar)
        {
            // The constant goes first, so the destroyers that follow must manage without reading
            // it.
            gaitrix::DestroyAvatarConstant(constant, heap);
            EXPECT_EQ(heap.LastFreed(), constant);
        }
        gaitrix::DestroyAvatarInput(input, heap);
        gaitrix::DestroyAvatarWorkspace(workspace, heap);
        EXPECT_EQ(heap.LastFreed(), workspace);
        gaitrix::DestroyAvatarMemory(memory, heap);
        gaitrix::DestroyAvatarOutput(output, heap);
        EXPECT_EQ(heap.LastFreed(), output);
        EXPECT_EQ(heap.Live(), 0u);
    }
    // Each destroyer has to accept null and return without reading through it.
    CountingAllocator heap;
    gaitrix::DestroyAvatarInput(nullptr, heap);
    gaitrix::DestroyAvatarMemory(nullptr, heap);
    gaitrix::DestroyAvatarWorkspace(nullptr, heap);
    gaitrix::DestroyAvatarOutput(nullptr, heap);
    gaitrix::DestroyAnimationSet(nullptr, heap);
    gaitrix::DestroyAnimationSetMemory(nullptr, heap);
    gaitrix::DestroyAnimationPlayableOutput(nullptr, heap);
}

TEST(AvatarRecords, AnimationSetsAndTheirMemoryFreeEverythingTheyHold)
{
    CountingAllocator heap;
    // The arguments are the counts of clips, layers and value map entries. Counts of 0 leave the
    // arrays null, and the destroyer has to cope with that.
    gaitrix::AnimationSet* empty = gaitrix::CreateAnimationSet(0, 0, 0, heap);
    EXPECT_TRUE(empty->clips == nullptr && empty->valueMap == nullptr && empty->layerMasks == nullptr);
    EXPECT_EQ(empty->gravityWeightIndex, -1);
    gaitrix::DestroyAnimationSet(empty, heap);

    // The muscle clip stays with the chain, and the set only points to it. If a destroyer handed
    // it to the heap, the heap would report a block that is not live.
    gaitrix::memory::ChainedAllocator chain(1 << 14);
    gaitrix::ClipMuscleConstant* muscle = GaitrixClipTests::NewRecord<gaitrix::ClipMuscleConstant>(chain);
    muscle->m_Clip.Set(GaitrixClipTests::BuildClip(chain));

    gaitrix::AnimationSet* set = gaitrix::CreateAnimationSet(3, 2, 4, heap);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(heap.AlignmentOf(set->clips), 8u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(set->valueMap[i], -1);
    EXPECT_EQ(set->clips[2].muscleClip, nullptr);
    EXPECT_EQ(set->clips[2].indexTable.floatIndices, nullptr);
    // What the builder adds: the value constant, a mask per layer and every clip's index arrays.
    set->valueConstant = MakeValueConstant(heap, {gaitrix::kFloatType, gaitrix::kPositionType});
    for (uint32_t layer = 0; layer < 2; ++layer)
        set->layerMasks[layer] = gaitrix::CreateValueArrayMask(set->valueConstant, heap);
    // Seven arrays for each of three clips make 21 blocks of four int16_t. All seven pointers are
    // filled so that a destroyer which skipped one of them would leave 3 live blocks at the end.
    for (uint32_t clip = 0; clip < 3; ++clip)
    {
        gaitrix::ClipValueIndexTable& table = set->clips[clip].indexTable;
        for (int16_t** indices : {&table.positionIndices, &table.quaternionIndices, &table.eulerIndices,
                                  &table.rotationOrders, &table.scaleIndices, &table.floatIndices, &table.intIndices})
            *indices = static_cast<int16_t*>(heap.Allocate(8, 4));
    }

    // Clips without compiled data: null caches and a buffer of no values.
    gaitrix::AnimationSetMemory* none = gaitrix::CreateAnimationSetMemory(*set, false, heap);
    ASSERT_NE(none, nullptr);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(none->caches[i], nullptr);
    EXPECT_EQ(none->sampleBuffer->valueCount, 0u);
    EXPECT_EQ(none->sampleBuffer->values, nullptr);
    gaitrix::DestroyAnimationSetMemory(none, heap);

    // Only clip 1 has both a record and a size, so it alone gets a cache. Clip 0 has neither, and
    // clip 2 has the same record without a size.
    set->clips[1].muscleClip = muscle;
    set->clips[1].muscleClipSize = 512;
    set->clips[1].usedCurveCount = 4;
    set->clips[2].muscleClip = muscle; // no size: treated as without data
    // With the flag set the buffer holds 4 values, the usedCurveCount of clip 1. With it clear it
    // holds 6, so usedCurveCount does not decide the size then.
    for (bool stored : {false, true})
    {
        gaitrix::AnimationSetMemory* memory = gaitrix::CreateAnimationSetMemory(*set, stored, heap);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory->caches[0], nullptr);
        EXPECT_NE(memory->caches[1], nullptr);
        EXPECT_EQ(memory->caches[2], nullptr);
        EXPECT_EQ(memory->sampleBuffer->valueCount, stored ? 4u : 6u);
        gaitrix::DestroyAnimationSetMemory(memory, heap);
        EXPECT_EQ(heap.LastFreed(), memory);
    }
    // Takes with it the value constant and its entries, the two layer masks and the 21 index
    // arrays, all allocated from this heap above.
    gaitrix::DestroyAnimationSet(set, heap);
    EXPECT_EQ(heap.LastFreed(), set);
    EXPECT_EQ(heap.Live(), 0u);
}

TEST(AvatarRecords, PlayableOutputsHoldWhatTheirFlagsAskAndCopyOverTheSmallerCounts)
{
    CountingAllocator heap;
    gaitrix::ValueArrayConstant* three = MakeValueConstant(heap, {gaitrix::kFloatType, gaitrix::kFloatType, gaitrix::kFloatType});
    gaitrix::ValueArrayConstant* two = MakeValueConstant(heap, {gaitrix::kFloatType, gaitrix::kFloatType});
    // A motion result comes from a motion flag or from being humanoid alone. The poses come only
    // with a humanoid, and pose flag 1 drops the second one, as the last case shows.
    const struct
    {
        uint32_t motionFlags;
        bool humanoid;
        uint32_t poseFlags;
        bool motion, pose, secondPose;
    } cases[] = {{0, false, 0, false, false, false}, {1, false, 0, true, false, false}, {0, true, 0, true, true, true},
                 {0, true, 1, true, true, false}};
    for (const auto& c : cases)
    {
        gaitrix::AnimationPlayableOutput* output =
            gaitrix::CreateAnimationPlayableOutput(three, c.motionFlags, c.humanoid, c.poseFlags, heap);
        ASSERT_NE(output, nullptr);
        EXPECT_EQ(output->values->m_FloatCount, 3u);
        EXPECT_NE(output->valueMask, nullptr);
        EXPECT_EQ(output->motionResult != nullptr, c.motion);
        EXPECT_EQ(output->pose != nullptr, c.pose);
        EXPECT_EQ(output->secondPose != nullptr, c.secondPose);
        gaitrix::DestroyAnimationPlayableOutput(output, heap);
        EXPECT_EQ(heap.LastFreed(), output);
    }

    // Both outputs are made with motion flag 1, so each has a motion result to copy from or to.
    // The target's arrays have two slots, and a copy driven by the source's count of 3 would write
    // past their end.
    gaitrix::AnimationPlayableOutput* source = gaitrix::CreateAnimationPlayableOutput(three, 1, false, 0, heap);
    gaitrix::AnimationPlayableOutput* target = gaitrix::CreateAnimationPlayableOutput(two, 1, false, 0, heap);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // Gives 1, 2 and 3, so a copied slot shows which source value it received.
        source->values->m_FloatValues[i] = float(i + 1);
        source->valueMask->m_FloatValues[i] = 1;
    }
    source->motionResult->velocity = {1, 2, 3, 0};
    // The 1 and the false repeat what both outputs were created with.
    gaitrix::CopyAnimationPlayableOutput(*source, *target, 1, false, gaitrix::HumanPoseMask{});
    // Index 1 is the last slot of the target. It takes the source's 2, and the source's 3 has
    // nowhere to go.
    EXPECT_EQ(target->values->m_FloatValues[1], 2.0f);
    EXPECT_EQ(target->valueMask->m_FloatValues[1], 1);
    EXPECT_EQ(target->motionResult->velocity.z, 3.0f);
    gaitrix::DestroyAnimationPlayableOutput(source, heap);
    gaitrix::DestroyAnimationPlayableOutput(target, heap);
    // An output does not own its description, so both constants are freed here, after the outputs.
    // The entries go before the record, since the record holds the pointer to them.
    for (gaitrix::ValueArrayConstant* constant : {three, two})
    {
        heap.Deallocate(constant->m_ValueArray.Get());
        heap.Deallocate(constant);
    }
    EXPECT_EQ(heap.Live(), 0u);
}

TEST(AvatarRecords, AnAvatarMemoryBlobIsTheRecordItsBytesSwappedOnRequest)
{
    // The weight of 0.25 and the cleared m_FirstEval differ from the 0.5 and true of a new memory,
    // so a field the transfer skipped would not match by luck.
    gaitrix::AvatarMemory memory;
    memory.m_AvatarX.t = {1, 2, 3, 0};
    memory.m_RightFootX.q = {0, 0.6f, 0, 0.8f};
    memory.m_Pivot = {0.5f, 0, -0.5f, 0};
    memory.m_PivotWeight = 0.25f;
    memory.m_FirstEval = false;
    memory.m_SkeletonPoseOutputReady = true;
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        {
            BlobWriter writer(bytes, swap ? TransferInstructionFlags(kSwapEndianess) : 0u, kBlobRunningPlatform);
            gaitrix::AvatarMemory::TransferBlobWrite(memory, writer);
            ASSERT_FALSE(writer.HasFailed());
        }
        // Has to stop the test on a wrong size, because std::equal below reads as many bytes as
        // `expected` has.
        ASSERT_EQ(bytes.size(), sizeof(gaitrix::AvatarMemory));
        // Starts as zeros and takes the record only up to its two flags, which sit side by side
        // from m_FirstEval on. Bytes after them are padding with no defined content in the record,
        // and the blob must have zeros there.
        std::vector<uint8_t> expected(sizeof(gaitrix::AvatarMemory), 0);
        std::memcpy(expected.data(), &memory, offsetof(gaitrix::AvatarMemory, m_FirstEval) + 2);
        // What comes before m_FirstEval is treated as 4-byte words and reversed word by word,
        // while the one-byte flags stay as they are. On a little-endian machine the weight 0.25
        // lies in memory as 00 00 80 3E and becomes 3E 80 00 00.
        if (swap)
            for (size_t word = 0; word < offsetof(gaitrix::AvatarMemory, m_FirstEval); word += 4)
                std::reverse(expected.begin() + long(word), expected.begin() + long(word) + 4);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
        // Unswapped bytes have the record's own layout, so a plain copy must give a usable record
        // back.
        if (!swap)
        {
            gaitrix::AvatarMemory restored;
            std::memcpy(&restored, bytes.data(), bytes.size());
            EXPECT_EQ(restored.m_RightFootX, memory.m_RightFootX);
            EXPECT_EQ(restored.m_PivotWeight, 0.25f);
            EXPECT_FALSE(restored.m_FirstEval);
            EXPECT_TRUE(restored.m_SkeletonPoseOutputReady);
        }
    }
}
