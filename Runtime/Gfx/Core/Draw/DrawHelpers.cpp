/*
 * Turns mesh and procedural draw requests into draws on the current device. DrawMesh sets the
 * matrices and calls DrawMeshSubset for the chosen sub-meshes; that gathers the vertex streams
 * through the installed MeshDrawServices table and hands them to DrawMeshSubsetWithStreams, which
 * issues the buffer draw. With no table installed, the mesh functions draw nothing. The procedural
 * functions need no mesh and add to the device's frame statistics themselves.
 */
#include "Runtime/Gfx/Core/Draw/DrawHelpers.h"

#include <algorithm>
#include <iterator>

#include "Runtime/Camera/Interface/CurrentCamera.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Builtins/VertexChannelMap.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"

namespace
{
constexpr ShaderType kHullStage = 4;
constexpr ShaderType kDomainStage = 5;
// Renderers of back ends this system does not build; their devices drew meshes through the dynamic VBO.
constexpr int32_t kDynamicMeshRenderers[] = {0, 18};
} // namespace

void DrawMeshSubset(const VertexChannelMap& channels, Mesh& mesh, int subMesh, Mesh* secondMesh)
{
    const MeshDrawServices* services = GetMeshDrawServices();
    if (services == nullptr)
        return;
    MeshVertexStreams streams;
    // sourceMask limits the gathering to the channels that the map reads; false means there is no
    // geometry, so nothing is drawn.
    if (!services->collectVertexStreams(mesh, streams, channels.sourceMask, secondMesh, 0))
        return;
    DrawMeshSubsetWithStreams(streams, mesh, channels, subMesh);
}

void DrawMeshSubsetWithStreams(const MeshVertexStreams& streams, Mesh& mesh, const VertexChannelMap& channels,
                               int subMesh)
{
    const MeshDrawServices* services = GetMeshDrawServices();
    if (services == nullptr)
        return;
    const int count = services->getSubMeshCount(mesh);
    // A mesh without sub-meshes has nothing to clamp to.
    if (count <= 0)
        return;
    // An index out of range draws the nearest sub-mesh: with 3 sub-meshes, 7 becomes 2 and -1
    // becomes 0. So -1 means all sub-meshes in DrawMesh only. The count must be positive here,
    // since std::clamp is undefined when its upper bound is below the lower one.
    subMesh = std::clamp(subMesh, 0, count - 1);
    GfxDevice& device = GetGfxDevice();
    // Tessellation stages take patches as input, so one active stage is enough to ask the mesh for
    // a patch range.
    const bool patches = device.IsShaderActive(kHullStage) || device.IsShaderActive(kDomainStage);
    const DrawBuffersRange range = services->getSubMeshDrawRange(mesh, subMesh, patches);
    GfxBuffer* indices = services->getIndexBuffer(mesh);
    if (indices == nullptr || range.indexCount == 0)
        return;
    device.DrawFromBuffers(indices, streams.streams, streams.streamCount, &range, 1, streams.declaration, channels);
}

void DrawMesh(const VertexChannelMap& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh, int transformType)
{
    GfxDevice& device = GetGfxDevice();
    // Both matrices are copied by value, because the setters below replace what the device holds.
    const Matrix4x4f view = device.GetViewMatrix();
    const Matrix4x4f world = device.GetWorldMatrix();
    // Drawn as the current camera sees it; the caller's view comes back afterwards.
    Matrix4x4f cameraView;
    if (GetCurrentCameraWorldToCameraMatrix(cameraView))
        device.SetViewMatrix(cameraView);
    device.SetWorldMatrixAndType(matrix, uint32_t(transformType));
    if (subMesh == -1)
    {
        const MeshDrawServices* services = GetMeshDrawServices();
        // Without a services table the count is 0, so the loop does not run but the matrices are
        // still restored below.
        const int count = services != nullptr ? services->getSubMeshCount(mesh) : 0;
        for (int i = 0; i < count; ++i)
            DrawMeshSubset(channels, mesh, i);
    }
    else
        DrawMeshSubset(channels, mesh, subMesh);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

bool DrawsMeshesViaDynamicVBO(GfxDeviceRenderer renderer)
{
    return std::find(std::begin(kDynamicMeshRenderers), std::end(kDynamicMeshRenderers), int32_t(renderer)) !=
           std::end(kDynamicMeshRenderers);
}

void DrawMeshViaDynamicVBO(const VertexChannelMap& channels, Mesh& mesh, int topology)
{
    if (!DrawsMeshesViaDynamicVBO(GetGfxDevice().GetRenderer()))
    {
        // The topology argument applies to the dynamic route only; here the range of sub-mesh 0
        // decides what is drawn.
        DrawMeshSubset(channels, mesh, 0);
        return;
    }
    const MeshDrawServices* services = GetMeshDrawServices();
    if (services != nullptr && services->drawViaDynamicVBO != nullptr)
        services->drawViaDynamicVBO(mesh, channels, topology);
}

void DrawMeshDefaultType(const VertexChannelMap& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh)
{
    DrawMesh(channels, mesh, matrix, subMesh, 1);
}

void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    // Only a count above 1 needs the capability, so a single instance also draws on devices
    // without instancing.
    if (instanceCount > 1 && !GetGraphicsCaps().hasInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawWithoutBuffers(topology, vertexCount, instanceCount);
    GfxStatsBucket& draws = device.GetFrameStats().Counters().draws;
    // The work is counted over all instances: 6 vertices drawn 10 times add 60.
    const int amount = instanceCount * vertexCount;
    draws.calls += 1;
    draws.objects += 1; // one batch
    draws.primitives += amount;
    draws.vertices += amount;
}

void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Both capabilities are required: the draw is instanced, and its arguments come from a compute
    // buffer.
    if (!caps.hasInstancing || !caps.hasComputeShaders)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    // Buffer ID 0 is treated as no buffer and is refused before it reaches the device.
    if (argsBuffer == 0)
    {
        ErrorString("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.DrawWithoutBuffersIndirect(topology, argsBuffer, argsOffset);
    // The vertex and instance counts are in a GPU buffer that is not read back here, so only the
    // call itself can be counted.
    device.GetFrameStats().Counters().draws.calls += 1;
}
