/*
 * Draws a mesh by copying its geometry into one chunk of the device's dynamic VBO. The vertex
 * streams are collected first because both ways of drawing need them: a mesh with vertex bytes
 * goes through acquire, copy, commit and submit, while one without them is drawn sub-mesh by
 * sub-mesh from the streams. A missing index buffer, VBO or chunk ends the call without a draw.
 */
#include "Runtime/Meshes/Mesh/MeshDynamicDraw.h"

#include <cstring>
#include <vector>

#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Draw/DrawHelpers.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

void DrawMeshThroughDynamicVBO(Mesh& mesh, const VertexChannelMap& channels, int topology)
{
    const std::vector<uint8_t>& vertices = mesh.GetVertexData();
    const std::vector<uint16_t>& indices = mesh.GetIndices();
    if (indices.empty())
        return;
    MeshVertexStreams streams;
    if (!CollectMeshVertexStreams(mesh, streams, channels.sourceMask, nullptr, 0))
        return;
    if (vertices.empty())
    {
        // Built through its channel setters (a generated text, say), the mesh holds no device-order copy of
        // its vertices: each of its sub-meshes draws from its own upload.
        const int subMeshes = int(mesh.GetSubMeshes().size());
        for (int subMesh = 0; subMesh < subMeshes; ++subMesh)
            DrawMeshSubsetWithStreams(streams, mesh, channels, subMesh);
        return;
    }
    DynamicVBO* vbo = GetGfxDevice().GetDynamicVBO();
    if (vbo == nullptr)
        return;
    DynamicVBOChunkHandle handle;
    const uint32_t indexCount = uint32_t(indices.size());
    if (!vbo->AcquireChunk(mesh.GetStride(), mesh.GetDeviceVertexCount(), indexCount, topology, handle))
        return;
    // All vertices are copied in their stored order, so the indices stay valid unchanged.
    std::memcpy(handle.vertices, vertices.data(), vertices.size());
    std::memcpy(handle.indices, indices.data(), indices.size() * sizeof(uint16_t));
    // The counts committed are the ones the chunk was acquired with.
    vbo->CommitChunk(handle, mesh.GetDeviceVertexCount(), indexCount);
    vbo->SubmitChunk(handle, channels, channels.sourceMask, streams.declaration, nullptr);
}
