// A 65535-vertex mesh (positions, normals, two-component texture coordinates, colours, a triangle grid) read
// back from its stored bytes: stored compressed at the default level, so that the read decodes every packed
// vector into the mesh, beside the same mesh stored raw, whose read copies its vertex bytes; and the decode
// alone beside a copy of the raw vertex bytes. The bytes lie in memory in the 256-byte blocks the writer made.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Meshes/Mesh/Compression/CompressedMesh.h"
#include "Runtime/Meshes/Mesh/MeshTransfer.h"
#include "Runtime/Objects/Registry/NamedObjectTransfer.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Serialize/PersistentManager/PersistentManager.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"

namespace
{
// Compares the cost of reading a mesh stored in compressed form with reading it stored raw.
// GetFixture prepares both stored forms once, along with the packed mesh and the raw vertex bytes.
// Two benchmarks run the whole read through the serializer and two isolate its core, the decode
// and the plain copy. The fixture reads both forms back before timing, so a broken round trip
// stops the program instead of giving a meaningless number.
constexpr int kColumns = 255, kRows = 257; // 65535 vertices
// The fixture uses this one level both for the packed mesh and for the stored one, so the
// decode-only row and the full read work at the same precision.
constexpr int kCompression = 2;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "MeshDecompressBench: %s\n", what);
    std::exit(1);
}

void MakeGrid(Mesh& mesh)
{
    const size_t n = size_t(kColumns) * kRows;
    // There are 255 * 257 = 65535 vertices, so the highest index is 65534 and 16-bit indices
    // suffice.
    std::vector<Vector3f> positions(n), normals(n);
    std::vector<float> uvs(n * 2);
    std::vector<ColorRGBA32> colors(n);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
        {
            const size_t i = size_t(y * kColumns + x);
            const float h = 0.25f * std::sin(0.1f * float(x)) * std::cos(0.07f * float(y));
            positions[i] = {float(x) * 0.1f, h, float(y) * 0.1f};
            const Vector3f up{-0.025f * std::cos(0.1f * float(x)), 1.0f, 0.0175f * std::sin(0.07f * float(y))};
            normals[i] = up / std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
            // Dividing by the count less one makes the last column and row land exactly on 1.
            uvs[2 * i] = float(x) / float(kColumns - 1);
            uvs[2 * i + 1] = float(y) / float(kRows - 1);
            colors[i] = ColorRGBA32{uint8_t(x), uint8_t(y), uint8_t(x ^ y), 255};
        }
    std::vector<uint16_t> triangles;
    // Both loops stop one short of the edge because a cell needs a neighbour on each side. The 254
    // * 256 cells give 130048 triangles, or 390144 indices.
    for (int y = 0; y + 1 < kRows; ++y)
        for (int x = 0; x + 1 < kColumns; ++x)
        {
            const uint16_t a = uint16_t(y * kColumns + x), b = uint16_t(a + 1), c = uint16_t(a + kColumns),
                           d = uint16_t(c + 1);
            // Both triangles share the edge b-c and wind the same way. For the first cell a, b, c,
            // d are 0, 1, 255 and 256, which gives (0, 255, 1) and (1, 255, 256).
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    if (!mesh.SetVertices(positions.data(), uint32_t(n)) || !mesh.SetNormals(normals.data(), uint32_t(n)) ||
        !mesh.SetUVs(0, uvs.data(), 2, uint32_t(n)) || !mesh.SetColors32(colors.data(), uint32_t(n)) ||
        !mesh.SetIndices(triangles.data(), uint32_t(triangles.size()), 0, kPrimitiveTriangles, Mesh::kIndices16Bit))
        Fail("the grid mesh cannot be made");
    mesh.RecalculateBounds();
}

/// A mesh's stored bytes in the writer's blocks.
struct StoredMesh
{
    BlockMemoryCacheWriter sink{kMemTempAlloc};
    uint64_t size = 0;
};

void Store(Mesh& mesh, StoredMesh& stored)
{
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(stored.sink);
    writer.Transfer(mesh, "Base");
    // The size is taken after FinishWriting, once the writer is done with the sink.
    if (!writer.FinishWriting())
        Fail("the mesh cannot be written");
    stored.size = stored.sink.GetSize();
}

void Read(StoredMesh& stored, Mesh& mesh)
{
    // The block size must be the one the writer used, or the reader would step to the next block
    // at the wrong byte. The blocks belong to the stored mesh, which has to outlive the read.
    MemoryCacherReadBlocks source(stored.sink.GetBlocks(), int32_t(stored.size), BlockMemoryCacheWriter::kBlockSize);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, stored.size);
    reader.Transfer(mesh, "Base");
}

struct Fixture
{
    StoredMesh raw, compressed;
    CompressedMesh packed;
    std::vector<uint8_t> rawVertices;
};

Fixture& GetFixture()
{
    // The engine is brought up before the first Mesh is made. The fixture is built on the first
    // call and kept for the rest of the process.
    static Fixture* s_Fixture = [] {
        InstallPlayerDrivers();
        PlayerInitRuntime();
        CreatePersistentManager();
        auto* f = new Fixture;
        Mesh mesh;
        MakeGrid(mesh);
        // The same mesh is stored twice, so the raw form has to be written before
        // SetMeshCompression changes how it is stored.
        Store(mesh, f->raw);
        const VertexData& vertices = mesh.GetVertexDataObject();
        // The bytes are copied because the mesh is local to this initialiser and is gone when it
        // returns.
        f->rawVertices.assign(vertices.GetDataPtr(), vertices.GetDataPtr() + vertices.GetDataSize());
        f->packed.Compress(mesh, GetMeshCompressionBits(kCompression));
        mesh.SetMeshCompression(kCompression);
        Store(mesh, f->compressed);
        // Both reads must give the mesh back, or their times say nothing.
        Mesh fromRaw, fromCompressed;
        Read(f->raw, fromRaw);
        Read(f->compressed, fromCompressed);
        if (fromRaw.GetVertexCount() != 65535u || fromCompressed.GetVertexCount() != 65535u ||
            fromCompressed.GetSharedMeshData().m_IndexBuffer.size() != mesh.GetSharedMeshData().m_IndexBuffer.size())
            Fail("a read does not give the mesh back");
        return f;
    }();
    return *s_Fixture;
}

void BM_Mesh_ReadCompressed65535Vertices(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        // A fresh mesh per pass keeps one read from reusing what an earlier one left behind.
        // Creating and destroying it is therefore part of the measured time, here and in the raw
        // read.
        Mesh mesh;
        Read(f.compressed, mesh);
        benchmark::DoNotOptimize(mesh.GetVertexCount());
    }
    state.counters["stored_bytes"] = double(f.compressed.size);
}

void BM_Mesh_ReadRaw65535Vertices(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        Mesh mesh;
        Read(f.raw, mesh);
        benchmark::DoNotOptimize(mesh.GetVertexCount());
    }
    state.counters["stored_bytes"] = double(f.raw.size);
}

void BM_Mesh_Decompress65535Vertices(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        Mesh mesh;
        // This goes straight from the packed vectors to a mesh, without the stream reader, so the
        // gap to the compressed read is the serializer's share.
        if (!f.packed.Decompress(mesh))
            Fail("the packed mesh does not decode");
        benchmark::DoNotOptimize(mesh.GetVertexCount());
    }
}

void BM_Mesh_CopyRawVertexBytes65535Vertices(benchmark::State& state)
{
    Fixture& f = GetFixture();
    // The destination is allocated once before the loop, so the row shows the copy without the
    // cost of allocation.
    std::vector<uint8_t> copy(f.rawVertices.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), f.rawVertices.data(), copy.size());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Mesh_ReadCompressed65535Vertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_ReadRaw65535Vertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_Decompress65535Vertices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mesh_CopyRawVertexBytes65535Vertices)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
