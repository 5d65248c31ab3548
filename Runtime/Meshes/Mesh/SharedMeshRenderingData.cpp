/*
 * Manages the lifetime of a mesh's device buffers and gives raw access to one channel of its CPU
 * vertices.
 */
#include "Runtime/Meshes/Mesh/SharedMeshRenderingData.h"

#include <utility>

#include "Runtime/Gfx/Core/Device/GfxBuffer.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Meshes/VertexData/VertexData.h"

SharedMeshRenderingData::~SharedMeshRenderingData()
{
    ReleaseBuffers();
}

void SharedMeshRenderingData::CreateIndexBuffer()
{
    // An existing buffer is kept, so repeated calls are harmless.
    if (indexBuffer == nullptr && IsGfxDeviceCreated())
        indexBuffer = GetGfxDevice().CreateIndexBuffer();
}

// Clears each pointer even when the device is gone, so a second call, such as the destructor's,
// deletes nothing twice.
void SharedMeshRenderingData::ReleaseBuffers()
{
    const bool device = IsGfxDeviceCreated();
    if (indexBuffer != nullptr && device)
        GetGfxDevice().DeleteBuffer(indexBuffer);
    indexBuffer = nullptr;
    for (Stream& stream : streams)
    {
        if (stream.buffer != nullptr && device)
            GetGfxDevice().DeleteBuffer(stream.buffer);
        stream = Stream{};
    }
    // Only the pointer is dropped.
    vertexFormat = nullptr;
}

std::pair<uint8_t*, size_t> GetVertexChannelPointer(VertexData& data, int channel, uint32_t vertex)
{
    const StrideIterator<uint8_t> it = data.GetChannelIterator<uint8_t>(channel, vertex);
    // A null pointer comes with stride 1 instead of the iterator's.
    return {it.pointer, it.pointer != nullptr ? it.stride : 1};
}
