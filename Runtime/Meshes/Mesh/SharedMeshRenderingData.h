// SharedMeshRenderingData: a mesh's device buffers and vertex format, shared with the render nodes that draw
// them through its reference count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Meshes/VertexData/VertexLayout.h"

class GfxBuffer;
class MeshVertexFormat;
class VertexData;

class SharedMeshRenderingData : public ThreadSharedObject
{
public:
    struct Stream
    {
        GfxBuffer* buffer = nullptr;
        int32_t stride = 0;
    };

    SharedMeshRenderingData() = default;
    ~SharedMeshRenderingData() override;

    /// Asks the device for a new index buffer and keeps it.
    void CreateIndexBuffer();
    /// Deletes the index buffer and every stream's buffer, clears the strides and forgets the format.
    void ReleaseBuffers();

    GfxBuffer* indexBuffer = nullptr;
    Stream streams[kMaxVertexStreams];
    MeshVertexFormat* vertexFormat = nullptr;
};

/// Pointer to `channel`'s element of vertex `vertex` and its stream's stride; (null, 1) for channel -1, no
/// buffer or an absent channel.
std::pair<uint8_t*, size_t> GetVertexChannelPointer(VertexData& data, int channel, uint32_t vertex);
