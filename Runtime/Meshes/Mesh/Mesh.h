// Mesh: the device buffers of a mesh's vertices and 16-bit indices, its channel layout and its sub-meshes, as
// the draw helpers and batching read them.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Gfx/Device/VertexDeclaration.h"
#include "Runtime/Gfx/Draw/MeshDrawServices.h"

class GfxDevice;

/// One sub-mesh: its draw range and the second index range used when its topology is drawn as triangles.
struct SubMesh
{
    uint32_t topology = 0;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleFirstIndex = 0;
    uint32_t triangleIndexCount = 0;
};

class Mesh
{
public:
    Mesh() = default;
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    /// Keeps a copy of `count` vertices of `stride` bytes laid out as `layout` and uploads them.
    void SetVertices(GfxDevice& device, const void* data, uint32_t stride, uint32_t count,
                     const VertexChannelsInfo& layout);
    /// Keeps a copy of the indices and uploads them.
    void SetIndices(GfxDevice& device, const uint16_t* indices, uint32_t count);
    void AddSubMesh(const SubMesh& subMesh) { m_SubMeshes.push_back(subMesh); }

    GfxBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    GfxBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    const VertexChannelsInfo& GetLayout() const { return m_Layout; }
    uint32_t GetStride() const { return m_Stride; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    const std::vector<uint8_t>& GetVertexData() const { return m_VertexData; }
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }
    const std::vector<SubMesh>& GetSubMeshes() const { return m_SubMeshes; }

private:
    GfxDevice* m_Device = nullptr;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    VertexChannelsInfo m_Layout{};
    uint32_t m_Stride = 0;
    uint32_t m_VertexCount = 0;
    std::vector<uint8_t> m_VertexData;
    std::vector<uint16_t> m_Indices;
    std::vector<SubMesh> m_SubMeshes;
};

/// The mesh's one vertex stream (the second mesh's as a second stream) and the device declaration of the
/// layout's channels in `channelMask`; false without vertices.
bool CollectMeshVertexStreams(Mesh& mesh, MeshVertexStreams& streams, uint32_t channelMask, Mesh* secondMesh,
                              int flags);
/// The 28-byte draw range of sub-mesh `subMesh` (which must exist); index offsets in bytes. A strip drawn as
/// patches (`usePatches`), or quads drawn without, is the sub-mesh's triangle list instead.
DrawBuffersRange GetSubMeshDrawRange(Mesh& mesh, int subMesh, bool usePatches);
int GetSubMeshCount(Mesh& mesh);

/// Installs these as the draw helpers' mesh services.
void InstallMeshDrawServices();
