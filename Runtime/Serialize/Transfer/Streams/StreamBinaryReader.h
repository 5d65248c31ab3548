// StreamBinaryReader: reads a serialized object's fields in native byte order, with the serialized file's
// resource-image table for payloads kept beside the file.
#pragma once

#include "Runtime/Serialize/Transfer/Streams/BasicStreamReader.h"
#include "Runtime/Serialize/Transfer/Streams/ResourceImageSlot.h"

class SideFileImage;

class StreamBinaryReader : public BasicStreamReader<StreamBinaryReader, false>
{
public:
    StreamBinaryReader(TransferInstructionFlags flags, MemoryLabel label) : BasicStreamReader(flags, label) {}

    /// Side-file image of a slot ("resG", "res", "resS"), or null when the file has none.
    SideFileImage* GetResourceImage(ResourceImageSlot slot) const
    {
        return slot >= 0 && slot < kResourceImageCount ? m_ResourceImages[slot] : nullptr;
    }
    void SetResourceImage(ResourceImageSlot slot, SideFileImage* image)
    {
        if (slot >= 0 && slot < kResourceImageCount)
            m_ResourceImages[slot] = image;
    }

private:
    SideFileImage* m_ResourceImages[kResourceImageCount] = {};
};
