#include "Runtime/Meshes/Mesh/Mesh.h"

#include "Runtime/Gfx/Device/GfxBuffer.h"
#include "Runtime/Gfx/Device/GfxDevice.h"
#include "Runtime/Gfx/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/Mesh/MeshDynamicDraw.h"

Mesh::~Mesh()
{
    if (m_Device != nullptr)
    {
        m_Device->DeleteBuffer(m_VertexBuffer);
        m_Device->DeleteBuffer(m_IndexBuffer);
    }
}

void Mesh::SetVertices(GfxDevice& device, const void* data, uint32_t stride, uint32_t count,
                       const VertexChannelsInfo& layout)
{
    m_Device = &device;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    m_VertexData.assign(bytes, bytes + size_t(stride) * count);
    m_Stride = stride;
    m_VertexCount = count;
    m_Layout = layout;
    if (m_VertexBuffer == nullptr)
        m_VertexBuffer = device.CreateVertexBuffer();
    device.UpdateBuffer(m_VertexBuffer, 0, 0, m_VertexData.size(), m_VertexData.data(), 0);
}

void Mesh::SetIndices(GfxDevice& device, const uint16_t* indices, uint32_t count)
{
    m_Device = &device;
    m_Indices.assign(indices, indices + count);
    if (m_IndexBuffer == nullptr)
        m_IndexBuffer = device.CreateIndexBuffer();
    device.UpdateBuffer(m_IndexBuffer, 0, 0, m_Indices.size() * sizeof(uint16_t), m_Indices.data(), 0);
}

bool CollectMeshVertexStreams(Mesh& mesh, MeshVertexStreams& streams, uint32_t channelMask, Mesh* secondMesh, int)
{
    if (mesh.GetVertexBuffer() == nullptr || mesh.GetVertexCount() == 0)
        return false;
    VertexChannelsInfo layout{};
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((channelMask & (1u << c)) != 0)
            layout.channels[c] = mesh.GetLayout().channels[c];
    streams.streams[0] = VertexStreamSource{mesh.GetVertexBuffer(), mesh.GetStride()};
    streams.streamCount = 1;
    if (secondMesh != nullptr && secondMesh->GetVertexBuffer() != nullptr)
    {
        // The second mesh's channels come from stream 1, over the first mesh's where both have them.
        for (int c = 0; c < kShaderChannelCount; ++c)
            if ((channelMask & (1u << c)) != 0 && secondMesh->GetLayout().channels[c].dimension != 0)
            {
                layout.channels[c] = secondMesh->GetLayout().channels[c];
                layout.channels[c].stream = 1;
            }
        streams.streams[1] = VertexStreamSource{secondMesh->GetVertexBuffer(), secondMesh->GetStride()};
        streams.streamCount = 2;
    }
    streams.declaration = GetGfxDevice().GetVertexDeclaration(layout);
    return streams.declaration != nullptr;
}

DrawBuffersRange GetSubMeshDrawRange(Mesh& mesh, int subMesh, bool usePatches)
{
    const SubMesh& sub = mesh.GetSubMeshes()[size_t(subMesh)];
    DrawBuffersRange range;
    range.topology = sub.topology;
    range.firstIndexByte = sub.firstIndex * uint32_t(sizeof(uint16_t));
    range.indexCount = sub.indexCount;
    // Patches cannot be strips, and without patches the device has no quads: both draw the triangle list.
    if ((usePatches && sub.topology == kPrimitiveTriangleStrip) || (!usePatches && sub.topology == kPrimitiveQuads))
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = sub.triangleFirstIndex * uint32_t(sizeof(uint16_t));
        range.indexCount = sub.triangleIndexCount;
    }
    range.baseVertex = sub.baseVertex;
    range.firstVertex = sub.firstVertex;
    range.vertexCount = sub.vertexCount;
    return range;
}

int GetSubMeshCount(Mesh& mesh)
{
    return int(mesh.GetSubMeshes().size());
}

namespace
{
GfxBuffer* GetMeshIndexBuffer(Mesh& mesh)
{
    return mesh.GetIndexBuffer();
}

const MeshDrawServices kServices{&CollectMeshVertexStreams, &GetSubMeshDrawRange, &GetSubMeshCount,
                                 &GetMeshIndexBuffer, &DrawMeshThroughDynamicVBO};
} // namespace

void InstallMeshDrawServices()
{
    SetMeshDrawServices(&kServices);
}
