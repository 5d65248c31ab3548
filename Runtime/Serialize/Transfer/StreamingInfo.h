// StreamingInfo: where a payload kept beside the object lives (offset and size in a side file).
#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"

struct StreamingInfo
{
    static const char* GetTypeString() { return "StreamingInfo"; }

    uint32_t offset = 0;
    uint32_t size = 0;
    LabelledString path;

    /// Field list shared by every kind; visitors wrap it with TransferStreamingInfo, which aligns after it.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        transfer.Transfer(path, "path");
    }

    bool operator==(const StreamingInfo& other) const
    {
        return offset == other.offset && size == other.size && path == other.path;
    }
};
