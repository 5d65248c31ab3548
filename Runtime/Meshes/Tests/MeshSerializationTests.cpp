// The stored mesh: write and read back through every reader kind (raw, compressed, cloned raw, big-endian,
// the older layouts of version 5 and of version-1 sub-meshes), baked collision bytes handed to physics and
// never written, and read data whose indices or skin do not fit the vertices repaired.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Meshes/Mesh/MeshTransfer.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Meshes/Tests/MeshesLogCapture.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Physics/Interface/IPhysics.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace MeshSerializationTestsDetail
{
/// A quad of two sub-meshes (triangles, then lines) with colours, a skin and bounds.
void MakeStoredMesh(Mesh& mesh)
{
    const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const ColorRGBA32 colors[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {9, 8, 7, 6}};
    ASSERT_TRUE(mesh.SetVertices(positions, 4));
    ASSERT_TRUE(mesh.SetColors32(colors, 4));
    mesh.SetSubMeshCount(2, false);
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    const uint16_t lines[2] = {1, 3};
    // The line uses vertices 1 and 3, so its vertex range does not start at 0. The repair test at
    // the end relies on that.
    ASSERT_TRUE(mesh.SetIndices(triangles, 6, 0, kPrimitiveTriangles, Mesh::kIndices16Bit));
    ASSERT_TRUE(mesh.SetIndices(lines, 2, 1, kPrimitiveLines, Mesh::kIndices16Bit));
    // Each of the four vertices hangs on bone 2 with weight 1. The number of entries must equal
    // the vertex count, otherwise the skin is dropped on reading.
    mesh.GetSkinForEdit().assign(4, BoneInfluence{{1, 0, 0, 0}, {2, 0, 0, 0}});
    // The bounds are stored with the mesh and compared after reading, so they must be set here.
    mesh.RecalculateBounds();
}

// The stream writer goes through the shared helper, with blocks of 256 bytes. Other writers are
// run directly and collect their output in `bytes`.
template <class Writer> std::vector<uint8_t> WriteWith(Mesh& mesh, TransferInstructionFlags flags)
{
    if constexpr (std::is_same_v<Writer, StreamBinaryWriter>)
        return TransferTests::WriteStream(mesh, 256, flags);
    else
    {
        Writer writer(flags);
        writer.Transfer(mesh, "Base");
        return writer.bytes;
    }
}

/// Reads `bytes` into `mesh` with the tolerant reader against the type tree of `layout`.
template <class Layout> void ReadTolerant(const std::vector<uint8_t>& bytes, Layout& layout, Mesh& mesh,
                                          TransferInstructionFlags flags = 0)
{
    // The reader draws its data from this source in blocks of 256 bytes, so the source has to
    // outlive it.
    TransferTests::VectorSource blocks(bytes, 256);
    TypeTree tree;
    // The tree describes the type that wrote the bytes, which need not be Mesh. This is how the
    // old layout below is read into a current mesh.
    TypeTreeBuilder builder(tree, 0);
    builder.Transfer(layout, "Base");
    TolerantBinaryReader reader(flags, kMemTempAlloc);
    // The tree has to be in place first, then the byte source, and only then can the mesh be
    // transferred. End closes the read.
    reader.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc);
    reader.GetCachedReader().InitRead(blocks, 0, bytes.size());
    mesh.TransferTolerantRead(reader);
    reader.End();
}

/// Same indices, sub-meshes, bounds and skin; colours within `colorTolerance` (lossy compression).
void ExpectSameGeometry(const Mesh& a, const Mesh& b, int colorTolerance = 0)
{
    EXPECT_EQ(a.GetVertexCount(), b.GetVertexCount());
    EXPECT_EQ(a.GetIndices(), b.GetIndices());
    // The loop indexes both lists by the same number, so a difference in count has to stop here.
    ASSERT_EQ(a.GetSubMeshCount(), b.GetSubMeshCount());
    for (uint32_t s = 0; s < a.GetSubMeshCount(); ++s)
    {
        EXPECT_EQ(a.GetSubMeshes()[s].topology, b.GetSubMeshes()[s].topology) << s;
        EXPECT_EQ(a.GetSubMeshes()[s].firstIndex, b.GetSubMeshes()[s].firstIndex) << s;
        EXPECT_EQ(a.GetSubMeshes()[s].indexCount, b.GetSubMeshes()[s].indexCount) << s;
        EXPECT_EQ(a.GetSubMeshes()[s].firstVertex, b.GetSubMeshes()[s].firstVertex) << s;
    }
    EXPECT_EQ(a.GetLocalAABB(), b.GetLocalAABB());
    std::vector<ColorRGBA32> ca(a.GetVertexCount()), cb(b.GetVertexCount());
    a.GetColors32(ca.data());
    b.GetColors32(cb.data());
    // The vertex counts were only expected to be equal, so the loop stops at the shorter array.
    for (size_t v = 0; v < ca.size() && v < cb.size(); ++v)
    {
        EXPECT_NEAR(ca[v].r, cb[v].r, colorTolerance) << v;
        EXPECT_NEAR(ca[v].g, cb[v].g, colorTolerance) << v;
        EXPECT_NEAR(ca[v].b, cb[v].b, colorTolerance) << v;
        EXPECT_NEAR(ca[v].a, cb[v].a, colorTolerance) << v;
    }
    // Only the number of influences is compared, not their weights or bones.
    EXPECT_EQ(a.GetSharedMeshData().m_Skin.size(), b.GetSharedMeshData().m_Skin.size());
}

/// Counts the cooked meshes physics is asked to build.
class RecordingPhysics : public IPhysics
{
public:
    std::vector<std::pair<int, size_t>> made;
    // Every cooked mesh is the address of this one int. That is enough, as the test asks only for
    // a handle that is not null, and the release overrides do nothing.
    int dummy = 0;
    ScriptingObjectPtr ConvertCollisionToScripting(void*) override { return nullptr; }
    void* CreateMeshFromCookedData(int kind, const uint8_t*, size_t size) override
    {
        made.emplace_back(kind, size);
        return &dummy;
    }
    void ReleaseConvexMesh(void*) override {}
    void ReleaseTriangleMesh(void*) override {}
};

/// A stored mesh of version 5: separate vertex arrays and version-1 sub-meshes.
struct OldSubMesh
{
    static const char* GetTypeString() { return "SubMesh"; }
    // firstByte is an offset in bytes, not in indices: with 16-bit indices byte 6 is index 3.
    // isTriStrip stands where the current sub-mesh has a topology.
    uint32_t firstByte = 0, indexCount = 0, isTriStrip = 0;
    template <class T> void Transfer(T& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(isTriStrip, "isTriStrip");
    }
};
struct OldMesh
{
    static const char* GetTypeString() { return "Mesh"; }
    std::string m_Name = "old";
    std::vector<OldSubMesh> m_SubMeshes;
    std::vector<uint8_t> m_IndexBuffer;
    std::vector<Vector3f> m_Vertices;
    std::vector<Vector2f> m_UV1;
    template <class T> void Transfer(T& transfer)
    {
        // The version and the field names are what the tolerant reader matches on, so they must
        // stay as they are.
        transfer.SetVersion(5);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_SubMeshes, "m_SubMeshes");
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer");
        // The byte array can end at any offset, so padding follows it before the vertex floats.
        transfer.Align();
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV1, "m_UV1");
    }
};
} // namespace MeshSerializationTestsDetail

using namespace MeshSerializationTestsDetail;

class MeshSerialization : public ObjectTests::ObjectFixture
{
};

TEST_F(MeshSerialization, EveryStoredFormReadsBackTheMesh)
{
    struct Case
    {
        const char* what;
        uint8_t compression;
        TransferInstructionFlags flags;
        bool bigEndian;
        bool tolerant;
    };
    // The cloning case sets compression 2 yet must come back without loss, since a clone is
    // written raw while the setting itself is kept.
    const Case cases[] = {
        {"raw", 0, 0, false, false},
        {"raw, tolerant", 0, 0, false, true},
        {"compressed", 2, 0, false, false},
        {"compressed, tolerant", 2, 0, false, true},
        {"compressed but cloning: raw", 2, kIsCloningObject, false, false},
        {"big-endian raw", 0, 0, true, false},
        {"big-endian compressed", 3, 0, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Mesh written;
        MakeStoredMesh(written);
        written.SetMeshCompression(c.compression);
        std::vector<uint8_t> bytes;
        if (c.bigEndian)
        {
            // Big-endian vertex bytes are swapped component by component, indices as 16-bit values.
            auto swapIndices = [&] {
                for (uint16_t& index : written.GetIndexBufferForEdit())
                    index = uint16_t((index >> 8) | (index << 8));
            };
            auto swapRaw = [&] {
                if (c.compression != 0)
                    return; // the compressed block holds no raw bytes
                // The mesh offers its vertex data read-only, and the swap is done in place.
                const_cast<VertexData&>(written.GetVertexDataObject()).SwapEndianness();
                swapIndices();
            };
            // Vertex and index data are written as plain bytes, so they must already be big-endian
            // in memory. The writer swaps only the single values.
            swapRaw();
            bytes = WriteWith<TransferTests::RawLayoutWriter<true>>(written, c.flags);
            // Swapping twice restores the mesh, which is needed because it is compared with the
            // one read back.
            swapRaw();
        }
        else
            bytes = WriteWith<StreamBinaryWriter>(written, c.flags);
        Mesh read;
        if (c.tolerant)
            ReadTolerant(bytes, written, read, c.flags);
        else if (c.bigEndian)
            TransferTests::ReadStream<SwappedStreamBinaryReader>(bytes, read, 256, c.flags);
        else
            TransferTests::ReadStream<StreamBinaryReader>(bytes, read, 256, c.flags);
        // Colours are only rounded when the compressed block was really written, so the cloned
        // mesh must match exactly.
        const bool lossy = c.compression != 0 && (c.flags & kIsCloningObject) == 0;
        const int colorBits = GetMeshCompressionBits(c.compression).colors;
        // Half a quantisation step plus one for rounding. Colours of 4 bits, for example, would
        // have steps of 255 / 15 = 17 and a tolerance of 17 / 2 + 1 = 9.
        ExpectSameGeometry(written, read, lossy ? 255 / ((1 << colorBits) - 1) / 2 + 1 : 0);
        EXPECT_EQ(read.GetMeshCompression(), c.compression);
    }
}

TEST_F(MeshSerialization, CompressionStoresOnlyTheCompressedBlockAndNoCollisionBytes)
{
    Mesh mesh;
    MakeStoredMesh(mesh);
    const std::vector<uint8_t> raw = WriteWith<StreamBinaryWriter>(mesh, 0);
    mesh.SetMeshCompression(2);
    const std::vector<uint8_t> compressed = WriteWith<StreamBinaryWriter>(mesh, 0);
    EXPECT_LT(compressed.size(), raw.size());
    // The last fields: the usage flags and two empty collision arrays.
    ASSERT_GE(raw.size(), 12u);
    // Eight zero bytes are the two array counts, so nothing was written for collision.
    EXPECT_EQ(std::vector<uint8_t>(raw.end() - 8, raw.end()), std::vector<uint8_t>(8, 0));

    // A stored file with baked bytes makes the physics meshes (convex kind 1, triangle kind 0).
    std::vector<uint8_t> baked = raw;
    // Cuts off the two empty counts so that filled arrays can take their place at the end of the
    // stream.
    baked.resize(baked.size() - 8);
    // A little-endian count of 3, the three bytes, and one byte of padding up to a multiple of
    // four.
    const uint8_t convex[] = {3, 0, 0, 0, 1, 2, 3, 0};
    // A count of 2, the two bytes, and two bytes of padding.
    const uint8_t triangle[] = {2, 0, 0, 0, 7, 7, 0, 0};
    baked.insert(baked.end(), convex, convex + 8);
    baked.insert(baked.end(), triangle, triangle + 8);
    RecordingPhysics physics;
    SetIPhysics(&physics);
    Mesh read;
    TransferTests::ReadStream<StreamBinaryReader>(baked, read);
    // The stub is needed only during the read, and it is a local, so the global pointer must not
    // keep its address.
    SetIPhysics(nullptr);
    // The convex mesh is stored first and so made first. The sizes are those of the data without
    // padding.
    EXPECT_EQ(physics.made, (std::vector<std::pair<int, size_t>>{{1, 3}, {0, 2}}));
    EXPECT_NE(read.GetCollisionData().convexMesh, nullptr);
    // Both handles point into the stub and not to real physics meshes, so they are cleared before
    // the mesh is destroyed.
    read.GetCollisionData() = MeshCollisionData{};
}

TEST_F(MeshSerialization, OlderLayoutsReadTheirVertexArraysAndStripFlags)
{
    OldMesh old;
    old.m_Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    old.m_UV1 = {{0.5f, 0.5f}, {1, 0}, {0, 1}};
    // Six little-endian 16-bit indices: 0, 1, 2, 2, 1, 0.
    old.m_IndexBuffer = {0, 0, 1, 0, 2, 0, 2, 0, 1, 0, 0, 0};
    // The first sub-mesh is a strip of three indices from byte 0, the second a plain triangle from
    // byte 6.
    old.m_SubMeshes = {OldSubMesh{0, 3, 1}, OldSubMesh{6, 3, 0}};
    const std::vector<uint8_t> bytes = TransferTests::WriteStream(old);
    Mesh read;
    ReadTolerant(bytes, old, read);
    ASSERT_EQ(read.GetVertexCount(), 3u);
    // The separate arrays must end up in the matching channels, and no channel may appear that the
    // file did not have.
    EXPECT_EQ(read.GetAvailableChannels(), (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord1));
    float uv[6];
    // Two floats for each of the three vertices, read from texture coordinate set 1.
    read.GetUVs(1, uv, 2);
    EXPECT_EQ(uv[0], 0.5f);
    ASSERT_EQ(read.GetSubMeshCount(), 2u);
    EXPECT_EQ(read.GetSubMeshes()[0].topology, uint32_t(kPrimitiveTriangleStrip));
    EXPECT_EQ(read.GetSubMeshes()[1].topology, uint32_t(kPrimitiveTriangles));
    // Byte offset 6 divided by two bytes per index.
    EXPECT_EQ(read.GetSubMeshes()[1].firstIndex, 3u);
    EXPECT_EQ(read.GetIndices(), (std::vector<uint16_t>{0, 1, 2, 2, 1, 0}));
}

// Indices the stored sub-meshes or vertices cannot hold drop the geometry; a skin of another length is dropped;
// vertex ranges come from the indices, not from the file.
TEST_F(MeshSerialization, ReadIndicesAndSkinThatDoNotFitAreRepaired)
{
    struct Case
    {
        const char* what;
        // The offset passed in is that of the 4-byte count, so the first index starts at offset +
        // 4.
        void (*edit)(std::vector<uint8_t>& bytes, size_t indexCountAt);
        bool geometryKept;
    };
    Mesh mesh;
    MakeStoredMesh(mesh);
    const std::vector<uint8_t> good = WriteWith<StreamBinaryWriter>(mesh, 0);
    // Find the index buffer: its count (16 bytes: 8 indices) followed by 0, 0, 1, 0.
    size_t at = 0;
    for (size_t i = 0; i + 8 < good.size(); ++i)
        if (good[i] == 16 && good[i + 1] == 0 && good[i + 2] == 0 && good[i + 3] == 0 && good[i + 4] == 0 &&
            good[i + 5] == 0 && good[i + 6] == 1 && good[i + 7] == 0)
        {
            at = i;
            break;
        }
    // Zero means that the pattern was not found, as other fields come before the index buffer.
    ASSERT_NE(at, 0u);
    // The edits hit the second index, whose value 1 lies in the bytes at offsets 2 and 3 of the
    // data. A low byte of 4 makes it 4, the first value past vertices 0 to 3. A high byte of 0x80
    // makes it 0x8001, far out of range.
    const Case cases[] = {
        {"intact", [](std::vector<uint8_t>&, size_t) {}, true},
        {"index equal to the vertex count", [](std::vector<uint8_t>& b, size_t i) { b[i + 4 + 2] = 4; }, false},
        {"index past the vertices", [](std::vector<uint8_t>& b, size_t i) { b[i + 4 + 3] = 0x80; }, false},
        // 15 bytes: the sixteenth becomes the padding, so the fields after stay in place.
        {"odd byte count", [](std::vector<uint8_t>& b, size_t i) { b[i] = 15; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.edit(bytes, at);
        Mesh read;
        MeshesTests::LogCapture log;
        TransferTests::ReadStream<StreamBinaryReader>(bytes, read);
        EXPECT_EQ(read.GetIndices().empty(), !c.geometryKept);
        // A repair is reported exactly once and names the mesh that was read, while an intact file
        // must log nothing.
        EXPECT_EQ(log.Logged().empty(), c.geometryKept);
        if (!c.geometryKept)
        {
            ASSERT_EQ(log.Logged().size(), 1u);
            EXPECT_EQ(log.Logged()[0].second, read.GetInstanceID());
        }
        std::vector<uint32_t> triangles;
        // Asking a repaired mesh for its triangles must still work and simply give none; the
        // intact one gives the six indices of the quad.
        read.GetTriangles(triangles, 0);
        EXPECT_EQ(triangles.size(), c.geometryKept ? 6u : 0u);
    }

    // A skin shorter than the vertices.
    Mesh shortSkin;
    MakeStoredMesh(shortSkin);
    // Two influences for four vertices.
    shortSkin.GetSkinForEdit().resize(2);
    std::vector<uint8_t> bytes = WriteWith<StreamBinaryWriter>(shortSkin, 0);
    Mesh read;
    {
        MeshesTests::LogCapture log;
        TransferTests::ReadStream<StreamBinaryReader>(bytes, read);
        // A skin that does not fit is dropped whole, neither padded nor cut, and the rest of the
        // mesh is kept.
        EXPECT_TRUE(read.GetSharedMeshData().m_Skin.empty());
        ASSERT_EQ(log.Logged().size(), 1u);
    }
    // The line's indices 1 and 3 give a range from vertex 1 of 3 - 1 + 1 = 3 vertices, which
    // includes the unused vertex 2.
    EXPECT_EQ(read.GetSubMeshes()[1].firstVertex, 1u);
    EXPECT_EQ(read.GetSubMeshes()[1].vertexCount, 3u);
}
