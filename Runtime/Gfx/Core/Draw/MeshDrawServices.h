// What the draw helpers ask of a mesh (its vertex streams, sub-mesh count and ranges): the mesh module above
// this layer installs the table.
#pragma once

#include <cstdint>

#include "Runtime/Gfx/Core/Device/VertexDeclaration.h"

class Mesh;
class VertexChannelMap;
class VertexDeclaration;

/// The vertex streams of a mesh (and its additional-streams mesh) for a draw, with their declaration.
struct MeshVertexStreams
{
    static constexpr int kMaxStreams = 6;
    VertexStreamSource streams[kMaxStreams];
    int streamCount = 0;
    VertexDeclaration* declaration = nullptr;
};

struct MeshDrawServices
{
    /// Gathers the streams of `mesh` (and `secondMesh`, may be null) for the channels of `channelMask`; false
    /// when there is no geometry to draw.
    bool (*collectVertexStreams)(Mesh& mesh, MeshVertexStreams& streams, uint32_t channelMask, Mesh* secondMesh,
                                 int flags);
    /// The draw range of sub-mesh `subMesh` (already clamped).
    DrawBuffersRange (*getSubMeshDrawRange)(Mesh& mesh, int subMesh, bool usePatches);
    int (*getSubMeshCount)(Mesh& mesh);
    /// The index buffer; null when the mesh has no indices.
    GfxBuffer* (*getIndexBuffer)(Mesh& mesh);
    /// Copies every vertex and 16-bit index of `mesh` into one chunk of the device's dynamic VBO and draws it
    /// as `topology`; nothing when the chunk cannot be had.
    void (*drawViaDynamicVBO)(Mesh& mesh, const VertexChannelMap& channels, int topology);
};

/// Installs the table (null removes it).
void SetMeshDrawServices(const MeshDrawServices* services);
/// The installed table, or null.
const MeshDrawServices* GetMeshDrawServices();
