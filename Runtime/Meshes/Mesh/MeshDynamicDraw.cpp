#include "Runtime/Meshes/Mesh/MeshDynamicDraw.h"

#include <cstring>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

void DrawMeshThroughDynamicVBO(Mesh& mesh, const VertexChannelMap& channels, int topology)
{
    const std::vector<uint8_t>& vertices = mesh.GetVertexData();
    const std::vector<uint16_t>& indices = mesh.GetIndices();
    if (vertices.empty() || indices.empty())
        return;
    MeshVertexStreams streams;
    if (!CollectMeshVertexStreams(mesh, streams, channels.sourceMask, nullptr, 0))
        return;
    DynamicVBO* vbo = GetGfxDevice().GetDynamicVBO();
    if (vbo == nullptr)
        return;
    DynamicVBOChunkHandle handle;
    const uint32_t indexCount = uint32_t(indices.size());
    if (!vbo->AcquireChunk(mesh.GetStride(), mesh.GetDeviceVertexCount(), indexCount, topology, handle))
        return;
    std::memcpy(handle.vertices, vertices.data(), vertices.size());
    std::memcpy(handle.indices, indices.data(), indices.size() * sizeof(uint16_t));
    vbo->CommitChunk(handle, mesh.GetDeviceVertexCount(), indexCount);
    vbo->SubmitChunk(handle, channels, channels.sourceMask, streams.declaration, nullptr);
}
