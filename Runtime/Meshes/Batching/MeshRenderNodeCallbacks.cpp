/*
 * Supplies the draw and release functions for render nodes that carry a mesh. A node drawn alone
 * has its mesh fields read and its vertex streams collected before the device gets the node's
 * matrix and properties, and the sub-mesh draw comes last. A run of nodes goes straight to the
 * batcher, and release drops the references held in the node's shared data slots.
 */
#include "Runtime/Meshes/Batching/MeshRenderNodeCallbacks.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Draw/DrawHelpers.h"
#include "Runtime/Meshes/Batching/BatchRenderNodes.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

void DrawMeshRenderNode(const RenderNodeQueue& queue, uint32_t index, const VertexChannelMap& channels)
{
    Mesh* mesh = nullptr;
    Mesh* secondMesh = nullptr;
    uint32_t staticBatchIndex = 0;
    uint32_t subMesh = 0;
    if (!GetRenderNodeMeshData(queue, index, mesh, secondMesh, staticBatchIndex, subMesh))
        return;
    MeshVertexStreams streams;
    // Streams are collected before any device call, so a node that fails here leaves the device's
    // matrix and properties as they were.
    if (!CollectMeshVertexStreams(*mesh, streams, channels.sourceMask, secondMesh, 0))
        return;
    // Relies on the bounds check already made by `GetRenderNodeMeshData`.
    const MeshRenderNode& node = queue.nodes[index];
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrixAndType(node.worldMatrix, node.transformType);
    if (node.properties != nullptr)
        device.SetShaderPropertiesCopied(*node.properties);
    // A stored index too large for an int still means "past the last".
    DrawMeshSubsetWithStreams(streams, *mesh, channels, int(std::min<uint32_t>(subMesh, INT32_MAX)));
}

void ReleaseMeshRenderNodeData(MeshRenderNode& node)
{
    // The loop variable is a reference to the slot itself, so nulling it changes the node and a
    // second release finds nothing to drop.
    for (ThreadSharedObject*& data : node.sharedData)
    {
        if (data != nullptr)
            data->Release(kMemVertexData);
        data = nullptr;
    }
}

namespace
{
void DrawMeshRenderNodeRun(const RenderNodeQueue& queue, const uint32_t* nodes, int count,
                           const VertexChannelMap& channels)
{
    BatchRenderNodes(queue, nodes, count, channels);
}

const RenderNodeCallbacks kMeshRenderNodeCallbacks{&DrawMeshRenderNode, &DrawMeshRenderNodeRun,
                                                   &ReleaseMeshRenderNodeData};
} // namespace

const RenderNodeCallbacks& GetMeshRenderNodeCallbacks()
{
    return kMeshRenderNodeCallbacks;
}
