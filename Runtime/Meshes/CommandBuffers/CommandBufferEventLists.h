// CommandBufferEventLists: the command buffers attached to each event of a camera or a light, one list per
// event number. Each list holds a reference of every buffer in it; a copy of the lists holds copies of the
// buffers, so that changing one holder's buffers leaves the other's as they were.
#pragma once

#include <cstddef>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Meshes/CommandBuffers/RenderingCommandBuffer.h"

template <int EventCount> class CommandBufferEventLists
{
public:
    CommandBufferEventLists() = default;
    /// Each buffer of `other` copied into a new buffer.
    CommandBufferEventLists(const CommandBufferEventLists& other) { CopyFrom(other); }
    CommandBufferEventLists& operator=(const CommandBufferEventLists& other)
    {
        if (this != &other)
        {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    ~CommandBufferEventLists() { Clear(); }

    static constexpr int kEventCount = EventCount;

    /// Appends `buffer` to the list of `event` with one more reference; nothing for an event out of range or
    /// a null buffer.
    void Add(int event, RenderingCommandBuffer* buffer)
    {
        if (!IsEvent(event) || buffer == nullptr)
            return;
        buffer->AddRef();
        m_Lists[event].push_back(buffer);
    }
    /// Removes every entry of `buffer` from the list of `event`, dropping their references.
    void Remove(int event, const RenderingCommandBuffer* buffer)
    {
        if (!IsEvent(event))
            return;
        dynamic_array<RenderingCommandBuffer*>& list = m_Lists[event];
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (list[i] == buffer)
                list[i]->ReleaseAndDelete();
            else
                list[kept++] = list[i];
        }
        list.resize_uninitialized(kept);
    }
    /// Empties the list of `event`.
    void RemoveAll(int event)
    {
        if (!IsEvent(event))
            return;
        for (RenderingCommandBuffer* buffer : m_Lists[event])
            buffer->ReleaseAndDelete();
        m_Lists[event].clear();
    }
    /// Empties every list.
    void Clear()
    {
        for (int event = 0; event < EventCount; ++event)
            RemoveAll(event);
    }
    size_t GetCount(int event) const { return IsEvent(event) ? m_Lists[event].size() : 0; }
    const RenderingCommandBuffer* Get(int event, size_t index) const
    {
        return index < GetCount(event) ? m_Lists[event][index] : nullptr;
    }

private:
    static bool IsEvent(int event) { return event >= 0 && event < EventCount; }
    void CopyFrom(const CommandBufferEventLists& other)
    {
        for (int event = 0; event < EventCount; ++event)
            for (const RenderingCommandBuffer* buffer : other.m_Lists[event])
                m_Lists[event].push_back(new RenderingCommandBuffer(*buffer));
    }

    dynamic_array<RenderingCommandBuffer*> m_Lists[EventCount];
};
