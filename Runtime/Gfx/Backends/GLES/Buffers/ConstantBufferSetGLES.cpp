// Uniform-buffer shadows: ids and sizes are kept as two full integers, so blocks of any size the context
// allows stay apart and commit all their bytes.
#include "Runtime/Gfx/Backends/GLES/Buffers/ConstantBufferSetGLES.h"

#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Backends/GLES/Dispatch/GLDispatchGLES.h"

// Keeps CPU shadows of uniform blocks and sends them to GL in one pass. Add creates a zeroed
// shadow and its buffer, Find turns id and size into an index and may set the binding, Write
// changes the shadow, and Commit uploads and binds. New entries start dirty, so the first Commit
// fills the GL buffer even if nothing was written. Entries are only appended, so an index stays
// valid until Clear.
void ConstantBufferSetGLES::Add(int id, int size)
{
    for (const Entry& entry : m_Entries)
        if (entry.id == id && entry.size == size)
            return;
    const int largest = m_Dispatch.GetCaps().gles.maxUniformBlockSize;
    // A reported limit of 0 or less switches off the upper check; the size must still be positive.
    if (size <= 0 || (largest > 0 && size > largest))
    {
        ErrorString(FormatString("ConstantBufferSetGLES::Add: block size %d is outside 1..%d", size, largest));
        return;
    }
    uint8_t* shadow =
        static_cast<uint8_t*>(AllocateLabelled(size_t(size), 16, kMemGfxDevice, kAllocateOptionNone, "", __LINE__));
    std::memset(shadow, 0, size_t(size));
    const GLuint buffer = m_Dispatch.CreateBuffer(kGLCopyWriteBuffer, size, nullptr, GL_DYNAMIC_DRAW);
    m_Entries.push_back(Entry{id, size, shadow, buffer, -1, true});
}

int ConstantBufferSetGLES::Find(int id, int binding, int size)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        Entry& entry = m_Entries[i];
        // Size is part of the key: one id with 64 and with 128 bytes names two separate blocks.
        if (entry.id != id || entry.size != size)
            continue;
        if (binding >= kGLMaxUniformBufferBindings)
            ErrorString(FormatString("ConstantBufferSetGLES::Find: binding %d is past the %d uniform bindings", binding,
                                     kGLMaxUniformBufferBindings));
        else if (binding >= 0)
            entry.binding = int16_t(binding);
        return int(i);
    }
    return -1;
}

bool ConstantBufferSetGLES::Write(int index, int offset, const void* data, int size)
{
    if (index < 0 || size_t(index) >= m_Entries.size())
    {
        ErrorString(FormatString("ConstantBufferSetGLES::Write: no block %d", index));
        return false;
    }
    Entry& entry = m_Entries[size_t(index)];
    // Subtracting avoids the overflow that offset + size could cause. In a 64-byte block, offset
    // 48 accepts 16 bytes and refuses 17.
    if (offset < 0 || size < 0 || offset > entry.size || size > entry.size - offset)
    {
        ErrorString(FormatString("ConstantBufferSetGLES::Write: range %d+%d is past the block's %d bytes", offset, size,
                                 entry.size));
        return false;
    }
    uint8_t* target = entry.shadow + offset;
    if (std::memcmp(target, data, size_t(size)) != 0)
    {
        std::memcpy(target, data, size_t(size));
        entry.dirty = true;
    }
    return true;
}

void ConstantBufferSetGLES::Commit()
{
    for (Entry& entry : m_Entries)
    {
        // The whole block is uploaded even if one byte changed. A block without a binding is
        // uploaded too, but not bound.
        if (entry.dirty)
            m_Dispatch.BufferSubData(entry.buffer, kGLCopyWriteBuffer, 0, entry.size, entry.shadow);
        if (entry.binding >= 0 && m_Dispatch.GetUniformBufferBinding(entry.binding) != entry.buffer)
            m_Dispatch.BindUniformBuffer(entry.binding, entry.buffer);
        entry.dirty = false;
    }
}

// The destructor runs this as well, so the dispatch object must outlive the set.
void ConstantBufferSetGLES::Clear()
{
    for (Entry& entry : m_Entries)
    {
        FreeLabelled(entry.shadow, kMemGfxDevice);
        m_Dispatch.DeleteBuffer(entry.buffer);
    }
    m_Entries.clear();
}
