// StreamedResource: the serialized reference to a region of a file that is read on demand.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

/// A file path with the offset and size of the region; serialized in this field order.
struct StreamedResource
{
    static const char* GetTypeString() { return "StreamedResource"; }

    LabelledString m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    /// The path (aligned after it), then the offset and the size; it holds no object references.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Source, "m_Source");
        transfer.Align();
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }

    bool operator==(const StreamedResource& other) const
    {
        return m_Source == other.m_Source && m_Offset == other.m_Offset && m_Size == other.m_Size;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }
};
