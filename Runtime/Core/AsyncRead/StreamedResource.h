// StreamedResource: the serialized reference to a region of a file that is read on demand.
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

/// A file path with the offset and size of the region; serialized in this field order.
struct StreamedResource
{
    LabelledString m_Source;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    bool operator==(const StreamedResource& other) const
    {
        return m_Source == other.m_Source && m_Offset == other.m_Offset && m_Size == other.m_Size;
    }
    bool operator!=(const StreamedResource& other) const { return !(*this == other); }
};
