// The base device's lists of live buffers, the default vertex buffers for channels a mesh lacks, and the
// resource reload it asks of the texture subsystem.
#include "Runtime/Gfx/Core/Device/GfxDevice.h"

#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/GfxBuffer.h"

namespace
{
GfxDeviceReloadHooks gReloadHooks;
} // namespace

void SetGfxDeviceReloadHooks(const GfxDeviceReloadHooks* hooks)
{
    gReloadHooks = hooks != nullptr ? *hooks : GfxDeviceReloadHooks{};
}

void GfxDevice::LinkBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr || uint32_t(buffer->target) > 1u)
        return;
    GfxBuffer*& head = m_BufferLists[buffer->target];
    buffer->previous = nullptr;
    buffer->next = head;
    if (head != nullptr)
        head->previous = buffer;
    head = buffer;
}

void GfxDevice::UnlinkBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr || uint32_t(buffer->target) > 1u)
        return;
    GfxBuffer*& head = m_BufferLists[buffer->target];
    if (buffer->previous != nullptr)
        buffer->previous->next = buffer->next;
    else if (head == buffer)
        head = buffer->next;
    else
        return; // not in the list
    if (buffer->next != nullptr)
        buffer->next->previous = buffer->previous;
    buffer->previous = buffer->next = nullptr;
}

GfxBuffer* GfxDevice::GetFirstBuffer(int target) const
{
    return uint32_t(target) <= 1u ? m_BufferLists[target] : nullptr;
}

VertexBuffer* GfxDevice::GetDefaultVertexBuffer(int kind, int vertexCount)
{
    if (uint32_t(kind) > 1u)
        return nullptr;
    VertexBuffer*& buffer = m_DefaultVertexBuffers[kind];
    if (buffer == nullptr)
    {
        buffer = CreateVertexBuffer();
        if (buffer == nullptr)
            return nullptr;
        m_DefaultVertexCounts[kind] = 0;
    }
    const int wanted = vertexCount > 1 ? vertexCount : 1;
    if (m_DefaultVertexCounts[kind] >= wanted)
        return buffer;
    if (wanted > (1 << 24))
    {
        ErrorString("Default vertex buffer: more vertices asked for than a draw can have.");
        return m_DefaultVertexCounts[kind] > 0 ? buffer : nullptr;
    }
    int count = 1;
    while (count < wanted)
        count <<= 1;
    const uint32_t element[2][2] = {{0xFFFFFFFFu, 0u}, {0x00FF0000u, 0x000000FFu}};
    std::vector<uint32_t> data(size_t(count) * 2);
    for (int i = 0; i < count; ++i)
    {
        data[size_t(i) * 2] = element[kind][0];
        data[size_t(i) * 2 + 1] = element[kind][1];
    }
    UpdateBuffer(buffer, 0, 1, data.size() * sizeof(uint32_t), data.data(), 0);
    m_DefaultVertexCounts[kind] = count;
    return buffer;
}

void GfxDevice::ReleaseDefaultVertexBuffers()
{
    for (int kind = 0; kind < 2; ++kind)
    {
        if (m_DefaultVertexBuffers[kind] != nullptr)
            DeleteBuffer(m_DefaultVertexBuffers[kind]);
        m_DefaultVertexBuffers[kind] = nullptr;
        m_DefaultVertexCounts[kind] = 0;
    }
}

void GfxDevice::ReloadTexturesAndRenderTextures()
{
    // Render textures go first: the new context hands out the lost one's names again, and a render texture
    // released after the textures reloaded would delete the names they were just given.
    if (gReloadHooks.reloadRenderTextures != nullptr)
        gReloadHooks.reloadRenderTextures();
    if (gReloadHooks.reloadTextures != nullptr)
        gReloadHooks.reloadTextures();
    LogMessageAt("Cannot reload shaders on this platform", __LINE__, kLogModeLog);
}
