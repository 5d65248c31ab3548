// The GL device's index and vertex buffers, vertex declarations and draws from buffers.
#include "Runtime/Gfx/Backends/GLES/Device/GfxDeviceGLES.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DataBufferGLES.h"
#include "Runtime/Gfx/Backends/GLES/Buffers/DrawBufferGLES.h"
#include "Runtime/Gfx/Backends/GLES/Programs/GlslGpuProgramGLES.h"
#include "Runtime/Gfx/Backends/GLES/Vertex/VertexDeclarationGLES.h"
#include "Runtime/Meshes/Dynamic/GenericDynamicVBO.h"

namespace
{
// Buffers are handled through the base type GfxBuffer, and the target field decides which concrete
// GLES class each operation works on. Creation links a buffer into the device and deletion unlinks
// it, while updates and writes are forwarded to the buffer itself. A buffered draw binds the
// vertex attributes once, issues one GL draw per range, adds to the frame statistics, and finally
// marks the index and stream data as used by the GPU. Bufferless draws skip the attribute binding
// and go straight to the dispatch layer.
int PrimitiveCount(uint32_t topology, uint32_t count)
{
    // Incomplete primitives are dropped by the integer division: 7 indices of topology 0 give 2,
    // and 10 of topology 2 give 10 / 4 * 2 = 4. Cases 1 and 4 test the count first because the
    // unsigned subtraction would wrap for shorter input.
    switch (topology)
    {
    case 0:
        return int(count / 3);
    case 1:
        return count >= 2 ? int(count - 2) : 0;
    case 2:
        return int(count / 4) * 2;
    case 3:
        return int(count / 2);
    case 4:
        return count >= 1 ? int(count - 1) : 0;
    case 5:
        return int(count);
    default:
        return 0;
    }
}
} // namespace

IndexBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    IndexBuffer* buffer = QUARN_NEW(IndexBufferGLES, kMemGfxDevice)();
    LinkBuffer(buffer);
    return buffer;
}

VertexBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    VertexBuffer* buffer = QUARN_NEW(VertexBufferGLES, kMemGfxDevice)();
    LinkBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size,
                                 const void* data, uint32_t)
{
    if (buffer == nullptr)
        return;
    // Whatever is not an index target is cast to the vertex class, so target must agree with the
    // type the buffer was created as.
    if (buffer->target == kGfxBufferTargetIndex)
        static_cast<IndexBufferGLES*>(buffer)->Update(mode, label, size, data);
    else
        static_cast<VertexBufferGLES*>(buffer)->Update(mode, label, size, data);
}

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size)
{
    // A null buffer yields a null pointer, so callers have to test the result before writing
    // through it.
    if (buffer == nullptr)
        return nullptr;
    if (buffer->target == kGfxBufferTargetIndex)
        return static_cast<IndexBufferGLES*>(buffer)->BeginWrite(offset, size);
    return static_cast<VertexBufferGLES*>(buffer)->BeginWrite(offset, size);
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    if (buffer->target == kGfxBufferTargetIndex)
        static_cast<IndexBufferGLES*>(buffer)->EndWrite(bytesWritten);
    else
        static_cast<VertexBufferGLES*>(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Unlinking comes first, while the object is still alive.
    UnlinkBuffer(buffer);
    // The delete goes through the concrete type and uses the same memory label as the creation.
    if (buffer->target == kGfxBufferTargetIndex)
        QuarnDelete(static_cast<IndexBufferGLES*>(buffer), kMemGfxDevice);
    else
        QuarnDelete(static_cast<VertexBufferGLES*>(buffer), kMemGfxDevice);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    return m_VertexDeclarations->GetVertexDeclaration(channels);
}

void GfxDeviceGLES::DrawFromBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                                    const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                                    const VertexChannelMap& channelMap)
{
    if (declaration == nullptr || ranges == nullptr || rangeCount <= 0 || streamCount < 0)
        return;
    // The attributes are bound once for all ranges, so the binding is given the largest vertex
    // count among them.
    uint32_t maxVertexCount = 0;
    for (int i = 0; i < rangeCount; ++i)
        maxVertexCount = std::max(maxVertexCount, ranges[i].vertexCount);
    const bool baseVertexDraws = m_Dispatch.GetCaps().gles.hasBaseVertex;
    // The base vertex is applied in exactly one place. With 100 in the first range, a device with
    // base vertex draws gets attribute offset 0 and base 100; one without gets offset 100 and base
    // 0. Only the first range's value is read, so ranges passed together must share it.
    const uint32_t attributeOffset = baseVertexDraws ? 0 : ranges[0].baseVertex;
    const GLint baseVertex = baseVertexDraws ? GLint(ranges[0].baseVertex) : 0;
    BindVertexAttributes(m_Dispatch, channelMap, *static_cast<const VertexDeclarationGLES*>(declaration), streams,
                         attributeOffset, uint32_t(streamCount), maxVertexCount);
    BeforeDrawCall();
    const GLuint indexName = GetDrawBufferNameGLES(indexBuffer);
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // Logged once for the device: the logged-once set of the log belongs to the main thread, and the
        // device may run on the render thread.
        if (!m_TopologyMismatchLogged && m_ActiveGlslProgram != nullptr && m_ActiveGlslProgram->HasStage(3) &&
            m_ActiveGlslProgram->GetGeometryInputTopology() != int(range.topology))
        {
            // One flag covers every program, so later mismatches stay silent too. The draw still
            // goes ahead.
            m_TopologyMismatchLogged = true;
            LogMessageAt("The given primitive topology does not match with the topology expected by the geometry "
                         "shader",
                         __LINE__, kLogModeScriptingError);
        }
        // An instance count of 0 stands for a plain draw and becomes 1.
        const GLsizei instances = GLsizei(std::max<uint32_t>(range.instanceCount, 1));
        if (indexBuffer != nullptr && indexName != 0)
        {
            m_Dispatch.BindElementArrayBuffer(indexName);
            m_Dispatch.DrawElements(int(range.topology), range.firstIndexByte, GLsizei(range.indexCount), baseVertex,
                                    instances);
        }
        else
            m_Dispatch.DrawArrays(int(range.topology), GLint(range.firstVertex), GLsizei(range.vertexCount),
                                  instances);
        const uint32_t count = indexBuffer != nullptr ? range.indexCount : range.vertexCount;
        const int primitives = PrimitiveCount(range.topology, count);
        GfxStatsBucket& draws = m_Stats.Counters().draws;
        draws.calls += 1;
        // Instances are not multiplied in: 30 indices of topology 0 drawn 4 times add 10
        // primitives.
        draws.primitives += primitives;
        draws.vertices += int(range.vertexCount);
    }
    // A batch is one call of this method, whereas draw calls are counted per range: 3 ranges add 3
    // calls and 1 batch.
    m_Stats.Counters().batches += 1;
    if (DataBufferGLES* data = GetDrawBufferDataGLES(indexBuffer))
        data->MarkUsedByGPU();
    for (int i = 0; i < streamCount && streams != nullptr; ++i)
        if (DataBufferGLES* data = GetDrawBufferDataGLES(streams[i].buffer))
            data->MarkUsedByGPU();
}

void GfxDeviceGLES::DrawWithoutBuffers(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    // Unlike a range in DrawFromBuffers, an instance count of 0 draws nothing here.
    if (vertexCount <= 0 || instanceCount <= 0)
        return;
    BeforeDrawCall();
    m_Dispatch.DrawArrays(int(topology), 0, GLsizei(vertexCount), GLsizei(instanceCount));
}

void GfxDeviceGLES::AdvanceDynamicVBOFrame(int frameIndex)
{
    if (DynamicVBO* vbo = GetDynamicVBO())
        vbo->AdvanceFrame(frameIndex);
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    // The asynchronous buffer-write jobs share chunks of it.
    InstallDynamicVBOAsyncHooks();
    if (m_Dispatch.GetCaps().gles.hasMapBufferRange)
        return new GenericDynamicVBO(*this, 2, 1048576, 65536);
    return new GenericDynamicVBO(*this, 1, 0, 0);
}

void GfxDeviceGLES::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (name == nullptr)
        return;
    // The label is not kept for later, so naming a buffer that has no GL object yet has no effect.
    if (const DataBufferGLES* data = GetDrawBufferDataGLES(buffer); data != nullptr && data->GetBuffer() != 0)
        m_Dispatch.SetObjectLabel(kGLLabelBuffer, data->GetBuffer(), 0, name);
}
