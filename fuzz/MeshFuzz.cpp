// The stored mesh: arbitrary bytes read as a Mesh with the plain, the byte-swapped and the tolerant reader
// (against the mesh's own type tree), so compressed blocks run through the decoder; then the stored bytes read
// as a lone compressed block decoded into a mesh. Every read mesh is walked the way bounds, triangle lists and
// draws walk it, so indices, ranges or a skin that do not fit the vertices show as out-of-bounds reads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Meshes/Mesh/MeshTransfer.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "fuzz/RecordReaderFuzz.h"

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
    Mesh mesh;
    ReadStreamedFuzzRecord<Reader>(bytes, [&](Reader& reader) { reader.Transfer(mesh, "Base"); });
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
    Mesh mesh;
    ReadTolerantFuzzRecord(bytes, *tree, swapped,
                           [&](TolerantBinaryReader& reader) { mesh.TransferTolerantRead(reader); });
    WalkMesh(mesh);
}

void DecodeLoneBlock(std::vector<uint8_t>& bytes)
{
    CompressedMesh compressed;
    ReadStreamedFuzzRecord<StreamBinaryReader>(bytes,
                                               [&](StreamBinaryReader& reader) { reader.Transfer(compressed, "Base"); });
    Mesh mesh;
    if (compressed.Decompress(mesh))
        WalkMesh(mesh);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes;
    if (!TakeRecordFuzzInput(data, size, bytes))
        return 0;
    ReadStreamed<StreamBinaryReader>(bytes);
    ReadStreamed<SwappedStreamBinaryReader>(bytes);
    ReadTolerant(bytes, false);
    ReadTolerant(bytes, true);
    DecodeLoneBlock(bytes);
    return 0;
}
