// The stored mesh: arbitrary bytes read as a Mesh with the plain, the byte-swapped and the tolerant reader
// (against the mesh's own type tree), so compressed blocks run through the decoder; then the stored bytes read
// as a lone compressed block decoded into a mesh. Every read mesh is walked the way bounds, triangle lists and
// draws walk it, so indices, ranges or a skin that do not fit the vertices show as out-of-bounds reads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Meshes/Mesh/MeshTransfer.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "fuzz/FuzzCoreRuntime.h"

namespace
{
void WalkMesh(Mesh& mesh)
{
    std::vector<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    const uint32_t vertexCount = mesh.GetVertexCount();
    for (uint32_t index : triangles)
        if (index >= vertexCount)
            __builtin_trap();
    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        mesh.RecalculateSubMeshBounds(s);
        std::vector<uint32_t> indices;
        mesh.GetIndices(indices, s);
        const SubMesh& sub = mesh.GetSubMeshes()[s];
        if (sub.indexCount != 0 && uint64_t(sub.firstVertex) + sub.vertexCount > vertexCount)
            __builtin_trap();
    }
    std::vector<uint16_t> copy = mesh.GetIndices();
    std::vector<SubMesh> subs = mesh.GetSubMeshes();
    BuildTriangleListRanges(subs, copy);
    for (int bones : {4, 2, 1})
        if (mesh.GetSkinInfluences(bones) != nullptr && mesh.GetSharedMeshData().m_Skin.size() != vertexCount)
            __builtin_trap();
    for (const BlendShapeVertex& v : mesh.GetBlendShapes().vertices)
        if (v.index >= vertexCount)
            __builtin_trap();
    mesh.RecalculateBounds();
}

template <class Reader> void ReadStreamed(std::vector<uint8_t>& bytes)
{
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks source(&block, int32_t(bytes.size()), bytes.size());
    Reader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    Mesh mesh;
    reader.Transfer(mesh, "Base");
    reader.End();
    WalkMesh(mesh);
}

void ReadTolerant(std::vector<uint8_t>& bytes, bool swapped)
{
    static TypeTree* tree = nullptr;
    if (tree == nullptr)
    {
        tree = new TypeTree();
        Mesh layout;
        layout.SetMeshCompression(2);
        TypeTreeBuilder builder(*tree, 0);
        builder.Transfer(layout, "Base");
    }
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks source(&block, int32_t(bytes.size()), bytes.size());
    const TransferInstructionFlags flags = swapped ? kSwapEndianess : 0;
    TolerantBinaryReader reader(flags, kMemTempAlloc);
    reader.Init(tree->Root(), 0, bytes.size(), flags, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    Mesh mesh;
    mesh.TransferTolerantRead(reader);
    reader.End();
    WalkMesh(mesh);
}

void DecodeLoneBlock(std::vector<uint8_t>& bytes)
{
    uint8_t* block = bytes.data();
    MemoryCacherReadBlocks source(&block, int32_t(bytes.size()), bytes.size());
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, bytes.size());
    CompressedMesh compressed;
    reader.Transfer(compressed, "Base");
    reader.End();
    Mesh mesh;
    if (compressed.Decompress(mesh))
        WalkMesh(mesh);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzCoreRuntime(true);
    if (size == 0)
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    ReadStreamed<StreamBinaryReader>(bytes);
    ReadStreamed<SwappedStreamBinaryReader>(bytes);
    ReadTolerant(bytes, false);
    ReadTolerant(bytes, true);
    DecodeLoneBlock(bytes);
    return 0;
}
