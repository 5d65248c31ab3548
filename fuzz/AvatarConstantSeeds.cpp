// Seed-corpus generator of the avatar fuzz target: a generic rig of 30 nodes with a root-motion bone and the
// empty constant, each written by the engine's writer behind its stored size, with copies cut short every 64
// bytes and with one bit flipped every 16 bytes.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/Animation/Gaitrix/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Gaitrix/Skeleton/SkeletonPoseOps.h"
#include "Runtime/Core/Utilities/Crc32.h"
#include "fuzz/AvatarFuzzInput.h"
#include "fuzz/FuzzCoreRuntime.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"

namespace
{
/// A rig of 30 nodes, each the child of the one half its index, whose root-motion skeleton is the full one.
gaitrix::AvatarConstant* BuildSeedRig(gaitrix::memory::Allocator& allocator)
{
    const uint32_t nodes = 30;
    gaitrix::Skeleton* skeleton = gaitrix::CreateSkeleton(nodes, 1, allocator);
    gaitrix::Skeleton* rootMotion = gaitrix::CreateSkeleton(nodes, 1, allocator);
    gaitrix::SkeletonPose* pose = gaitrix::CreateSkeletonPose(*skeleton, allocator);
    gaitrix::SkeletonPose* defaults = gaitrix::CreateSkeletonPose(*skeleton, allocator);
    for (uint32_t i = 0; i < nodes; ++i)
    {
        // Node 1 hangs from node 0, nodes 2 and 3 from node 1, node 29 from node 14. A parent's
        // index is below its child's, so the chain always ends at the root's -1.
        skeleton->m_Node[i].m_ParentId = i == 0 ? -1 : int32_t(i / 2);
        skeleton->m_Node[i].m_AxesId = i == 0 ? 0 : -1;
        const std::string name = "Bone" + std::to_string(i);
        skeleton->m_ID[i] = CRC32Finish(CRC32Update(CRC32Begin(), name.data(), name.size()));
        // The reference pose differs by node in its translation (x is 1.0 for node 10). The
        // default pose has one rotation for all, a quaternion of nearly unit length: 0.01 +
        // 0.990025.
        pose->m_X[i].t = {0.1f * float(i), 0.2f, 0, 0};
        defaults->m_X[i].q = {0, 0.1f, 0, 0.995f};
    }
    // Comes after the loop so that the copy has the parents and IDs filled in. Both skeletons were
    // created with the same counts.
    gaitrix::CopySkeleton(*skeleton, *rootMotion);
    gaitrix::AvatarConstant* constant =
        gaitrix::CreateAvatarConstant(skeleton, pose, defaults, nullptr, rootMotion, 3, {}, allocator);
    if (constant != nullptr)
        constant->m_RootMotionSkeletonPose.Set(gaitrix::CreateSkeletonPose(*rootMotion, allocator));
    return constant;
}

// Writes the intact seed under name, then its damaged copies. Returns false for a null constant, a
// failed transfer or a file that could not be written.
bool WriteSeeds(const std::string& folder, const std::string& name, gaitrix::AvatarConstant* constant,
                gaitrix::memory::Allocator& allocator)
{
    if (constant == nullptr)
        return false;
    FuzzAvatarImage image;
    // A fixed figure, not one measured from the constant.
    image.m_AvatarSize = 16384;
    image.m_Avatar.Set(constant);
    // Writing gives null records their defaults from the allocator.
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    gaitrix::BlobAllocatorScope scope(&writer, &allocator);
    writer.InitWrite(sink);
    writer.Transfer(image, "Base");
    if (!writer.FinishWriting())
        return false;
    std::vector<char> bytes;
    uint64_t left = sink.GetSize();
    // The sink keeps its bytes in blocks of kBlockSize, the last one perhaps partly filled. With
    // kBlockSize + 10 bytes, the first round copies a full block and the second copies 10.
    for (int b = 0; left > 0; ++b)
    {
        const size_t count = size_t(std::min<uint64_t>(left, BlockMemoryCacheWriter::kBlockSize));
        const char* from = reinterpret_cast<const char*>(sink.GetBlocks()[b]);
        bytes.insert(bytes.end(), from, from + count);
        left -= count;
    }
    bool written = true;
    // After a failure the later files are still tried, but written stays false.
    auto write = [&](const std::string& file, const std::vector<char>& data) {
        std::ofstream out(folder + "/" + file, std::ios::binary);
        out.write(data.data(), std::streamsize(data.size()));
        written = written && bool(out);
    };
    write(name, bytes);
    // 200 bytes give cuts at 64, 128 and 192. The strict comparison keeps the full length out,
    // which is already written above.
    for (size_t cut = 64; cut < bytes.size(); cut += 64)
        write(name + "-cut-" + std::to_string(cut), std::vector<char>(bytes.begin(), bytes.begin() + long(cut)));
    for (size_t at = 0; at < bytes.size(); at += 16)
    {
        std::vector<char> flipped = bytes;
        // The flipped bit moves up with each step: bit 0 at byte 0, bit 1 at byte 16, bit 7 at
        // byte 112, then bit 0 again at byte 128.
        flipped[at] = char(flipped[at] ^ (1 << (at / 16 % 8)));
        write(name + "-flip-" + std::to_string(at), flipped);
    }
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    StartFuzzCoreRuntime(true);
    gaitrix::memory::ChainedAllocator chain(1 << 16);
    // If the rig fails, the empty constant is neither built nor written. The allocator outlives
    // both calls, so the records stay valid while they are written.
    const bool written =
        WriteSeeds(argv[1], "rig", BuildSeedRig(chain), chain) &&
        WriteSeeds(argv[1], "empty",
                   gaitrix::CreateAvatarConstant(nullptr, nullptr, nullptr, nullptr, nullptr, -1, {}, chain), chain);
    if (!written)
        std::fprintf(stderr, "AvatarConstantSeeds: a seed was not written\n");
    return written ? 0 : 1;
}
