// Drawing a mesh, one sub-mesh of it, or procedural geometry without vertex buffers on the current device,
// with the device statistics those draws add.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Core/Draw/MeshDrawServices.h"

class VertexChannelMap;

/// Collects the streams of `mesh` (and `secondMesh`) for the channels `channels` reads and, when there is
/// geometry, draws sub-mesh `subMesh`.
void DrawMeshSubset(const VertexChannelMap& channels, Mesh& mesh, int subMesh, Mesh* secondMesh = nullptr);
/// Draws sub-mesh `subMesh` (clamped to the last one; 0 without sub-meshes) from collected streams, when it has
/// indices.
void DrawMeshSubsetWithStreams(const MeshVertexStreams& streams, Mesh& mesh, const VertexChannelMap& channels,
                               int subMesh);
/// Draws every sub-mesh (`subMesh` -1) or one with `matrix` as world matrix and `transformType`; the device's
/// view and world matrices are as before afterwards.
void DrawMesh(const VertexChannelMap& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh, int transformType);
/// Whether a device of `renderer` draws meshes through its dynamic VBO in DrawMeshViaDynamicVBO.
bool DrawsMeshesViaDynamicVBO(GfxDeviceRenderer renderer);
/// On devices that draw meshes through their dynamic VBO, the mesh's vertices and indices copied into one chunk
/// and drawn as `topology`; on every other device sub-mesh 0 through DrawMeshSubset.
void DrawMeshViaDynamicVBO(const VertexChannelMap& channels, Mesh& mesh, int topology);
/// DrawMesh with transform type 1.
void DrawMeshDefaultType(const VertexChannelMap& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh = -1);

/// `vertexCount` vertices of `topology`, `instanceCount` times, without buffers; more than one instance needs
/// instancing ("Can't do instanced Graphics.DrawProcedural" otherwise, nothing drawn).
void DrawProcedural(GfxPrimitiveType topology, int vertexCount, int instanceCount);
/// A procedural draw whose counts the GPU reads from `argsBuffer` at `argsOffset`.
void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, uint32_t argsOffset);
