// The stored avatar: arbitrary bytes read as an avatar's stored blob size and constant with the plain, the
// byte-swapped and the tolerant reader (against the avatar's own layout, in both byte orders), checked as a
// load does (a refused constant is replaced by the empty one), then its runtime records created, the avatar
// steps run over a few frames of motion, its global poses computed as transforms and as matrices and its
// root-motion chain read from values, and everything destroyed. A read outside the constant shows as an
// out-of-bounds access, a loop of parents as a stack overflow or timeout, an unchecked count as a memory limit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Animation/Gaitrix/Avatar/AvatarSteps.h"
#include "Runtime/Animation/Gaitrix/Blobs/BlobReserve.h"
#include "Runtime/Animation/Gaitrix/Records/AvatarRecords.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Animation/Gaitrix/Values/ClipValues.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "fuzz/AvatarFuzzInput.h"
#include "fuzz/FuzzCoreRuntime.h"

namespace
{
// Exercise calls this only with a constant that passed CheckAvatarConstant or with the empty one.
// The results go to poses allocated from heap, which are destroyed before returning.
void EvaluatePoses(const gaitrix::AvatarConstant& constant, gaitrix::memory::Allocator& heap)
{
    const gaitrix::Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    const gaitrix::SkeletonPose* reference = constant.m_AvatarSkeletonPose.Get();
    if (skeleton == nullptr || reference == nullptr)
        return;
    gaitrix::SkeletonPose* global = gaitrix::CreateSkeletonPose(*skeleton, heap);
    gaitrix::SkeletonMatrixPose* local = gaitrix::CreateSkeletonMatrixPose(*skeleton, heap);
    gaitrix::SkeletonMatrixPose* globalMatrices = gaitrix::CreateSkeletonMatrixPose(*skeleton, heap);
    if (global != nullptr && local != nullptr && globalMatrices != nullptr)
    {
        gaitrix::SkeletonPoseComputeGlobal(*skeleton, *reference, *global);
        // The second route to the global pose: the reference transforms become matrices in local,
        // which the next call reads, so these two lines can't trade places.
        gaitrix::SkeletonPoseToMatrices(*reference, *local);
        gaitrix::SkeletonMatrixPoseComputeGlobal(*skeleton, *local, *globalMatrices);
        // Index of the last node: 29 for 30 nodes, -1 for a skeleton without nodes.
        const int32_t last = int32_t(skeleton->m_NodeCount) - 1;
        gaitrix::SkeletonPoseComputeGlobalChain(*skeleton, *reference, *global, last, 0);
        // Source and destination are the same pose, so the global transforms are overwritten in
        // place. This has to follow the calls that fill global.
        gaitrix::SkeletonPoseComputeLocalChain(*skeleton, *global, *global, last, 0);
    }
    // The generic root-motion chain, every node's components unanimated (read from the reference pose).
    const gaitrix::Skeleton* rootMotion = constant.m_RootMotionSkeleton.Get();
    // A bone index of -1 stands for no root-motion bone. A root-motion skeleton without nodes is
    // skipped too, as its last index would be -1.
    if (constant.m_RootMotionBoneIndex != -1 && rootMotion != nullptr && rootMotion->m_NodeCount != 0)
    {
        std::vector<gaitrix::NodeValueIndices> indices(skeleton->m_NodeCount);
        gaitrix::SkeletonPose* chain = gaitrix::CreateSkeletonPose(*rootMotion, heap);
        gaitrix::ValueArray values;
        if (chain != nullptr)
            gaitrix::ReadChainFromValues(*rootMotion, *reference, values, indices.data(),
                                         constant.m_RootMotionSkeletonIndexArray.Get(), *chain,
                                         int32_t(rootMotion->m_NodeCount) - 1, 0);
        gaitrix::DestroySkeletonPose(chain, heap);
    }
    gaitrix::DestroySkeletonMatrixPose(globalMatrices, heap);
    gaitrix::DestroySkeletonMatrixPose(local, heap);
    gaitrix::DestroySkeletonPose(global, heap);
}

void Exercise(const FuzzAvatarImage& image)
{
    gaitrix::memory::GaitrixAllocator heap(kMemAnimation);
    // Stays null while the stored constant is in use, and so marks the one constant this function
    // owns.
    gaitrix::AvatarConstant* empty = nullptr;
    const gaitrix::AvatarConstant* constant = image.m_Avatar.Get();
    if (constant == nullptr || !gaitrix::CheckAvatarConstant(*constant, "fuzzed"))
    {
        empty = gaitrix::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, {}, heap);
        constant = empty;
    }
    if (constant == nullptr)
        return;
    // Each setting of transformPoses gets fresh records, so no runtime state carries over from the
    // first round to the second.
    for (bool transformPoses : {true, false})
    {
        gaitrix::AvatarInput* input = gaitrix::CreateAvatarInput(constant, heap);
        gaitrix::AvatarMemory* memory = gaitrix::CreateAvatarMemory(constant, heap);
        gaitrix::AvatarOutput* output = gaitrix::CreateAvatarOutput(*constant, heap);
        gaitrix::AvatarWorkspace* workspace = gaitrix::CreateAvatarWorkspace(*constant, transformPoses, true, heap);
        // If one of the four records could not be created the frames are skipped, but the destroy
        // calls below still run.
        if (input != nullptr && memory != nullptr && output != nullptr && workspace != nullptr)
            for (int frame = 0; frame < 3; ++frame)
            {
                workspace->motionResult->deltaTime = 1.0f / 30;
                // The third component goes 0, 1, 2 over the three frames, so the motion changes
                // between them.
                workspace->motionResult->velocity = {1, 0, float(frame), 0};
                // The records are created outside the frame loop, so what the steps leave in them
                // is there when the next frame begins.
                gaitrix::UpdateAvatarPivot(*constant, *input, *memory, *output, *workspace);
                gaitrix::AccumulateAvatarMotion(*constant, *input, *workspace, *memory, *output);
                gaitrix::RetargetAvatarPose(*constant, *input, *workspace, *memory, *output, false);
                gaitrix::SolveAvatarIK(*constant, *input, *workspace, *memory, *output, true);
                gaitrix::WriteAvatarSkeleton(*constant, *input, *workspace, *memory, *output);
            }
        gaitrix::DestroyAvatarInput(input, heap);
        gaitrix::DestroyAvatarWorkspace(workspace, heap);
        gaitrix::DestroyAvatarMemory(memory, heap);
        gaitrix::DestroyAvatarOutput(output, heap);
    }
    EvaluatePoses(*constant, heap);
    // Only a replacement made here is destroyed. The stored constant is left to the chained
    // allocator of the function that read it.
    gaitrix::DestroyAvatarConstant(empty, heap);
}

// Transfers the size and the constant one by one, in the order of FuzzAvatarImage::Transfer,
// instead of calling it, because the block has to be reserved between the two.
template <class Reader> void ReadStreamed(std::vector<uint8_t>& bytes)
{
    // The source takes a table of block pointers. Here it has one entry, and the block size is the
    // entire input.
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks source(&block, int32_t(bytes.size()), bytes.size());
    Reader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    // Has to outlive the call of Exercise, since the scope below makes it the allocator for the
    // blob records that the image points to.
    gaitrix::memory::ChainedAllocator chain(4096);
    gaitrix::BlobAllocatorScope scope(&reader, &chain);
    FuzzAvatarImage image;
    reader.Transfer(image.m_AvatarSize, "m_AvatarSize");
    // The stored size is whatever the input says, so the count of bytes still unread is passed
    // along with it.
    gaitrix::ReserveBlobBlock(chain, image.m_AvatarSize, reader.GetRemainingBytes());
    reader.Transfer(image.m_Avatar, "m_Avatar");
    reader.End();
    Exercise(image);
}

// Reads the same bytes by a type tree that describes the stored layout. The image goes through its
// own Transfer here, and no block is reserved in advance.
void ReadTolerant(std::vector<uint8_t>& bytes, const TypeTree& tree, bool swap)
{
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks source(&block, int32_t(bytes.size()), bytes.size());
    const TransferInstructionFlags flags = swap ? TransferInstructionFlags(kSwapEndianess) : 0u;
    TolerantBinaryReader reader(flags, kMemTempAlloc);
    reader.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    gaitrix::memory::ChainedAllocator chain(4096);
    gaitrix::BlobAllocatorScope scope(&reader, &chain);
    FuzzAvatarImage image;
    reader.Transfer(image, "Base");
    reader.End();
    Exercise(image);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzCoreRuntime(true);
    if (size == 0)
        return 0;
    // Built on the first input and kept for the whole process, as the layout does not depend on
    // the input. The renamed fields are registered before the build and so before the first
    // tolerant read.
    static TypeTree* tree = [] {
        gaitrix::RegisterAvatarRenamedFields();
        TypeTree* built = new TypeTree();
        FuzzAvatarImage temporary;
        TypeTreeBuilder builder(*built, 0);
        builder.Transfer(temporary, "Base");
        return built;
    }();
    // A copy, because the block table points to mutable bytes while data is const. All four reads
    // share it.
    std::vector<uint8_t> bytes(data, data + size);
    ReadStreamed<StreamBinaryReader>(bytes);
    ReadStreamed<SwappedStreamBinaryReader>(bytes);
    ReadTolerant(bytes, *tree, false);
    ReadTolerant(bytes, *tree, true);
    return 0;
}
