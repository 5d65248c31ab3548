// The stored form of VertexData: channel mask, vertex count, the channel records and the data bytes; reading
// rebuilds the layout from the records and refuses records or sizes that do not describe a usable layout.
#pragma once

#include <vector>

#include "Runtime/Meshes/VertexData/VertexData.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

template <> struct SerializeTraits<ChannelInfo>
{
    static const char* GetTypeString() { return "ChannelInfo"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMayContainReferences = false;
    static constexpr uint64_t kMinStoredSize = 4;
    template <class TransferFunction> static void Transfer(ChannelInfo& data, TransferFunction& transfer, TransferMetaFlags)
    {
        transfer.Transfer(data.stream, "stream", kHideInEditorMask);
        transfer.Transfer(data.offset, "offset", kHideInEditorMask);
        transfer.Transfer(data.format, "format", kHideInEditorMask);
        transfer.Transfer(data.dimension, "dimension", kHideInEditorMask);
    }
};

template <class TransferFunction> void VertexData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kHideInEditorMask);
    transfer.Transfer(m_VertexCount, "m_VertexCount", kHideInEditorMask);
    std::vector<ChannelInfo> records;
    if constexpr (!TransferFunction::kIsReading)
        records.assign(m_Channels, m_Channels + kShaderChannelCount);
    transfer.Transfer(records, "m_Channels", kHideInEditorMask);
    if constexpr (TransferFunction::kIsReading)
    {
        uint32_t size = 0;
        transfer.TransferTypeless(size, "m_DataSize", kHideInEditorMask);
        const bool valid = RebuildLayoutAfterRead(records, size);
        uint8_t* buffer = valid && size != 0 ? AllocateForRead(size) : nullptr;
        if (buffer == nullptr)
            Deallocate();
        // A refused layout still consumes the stored bytes, so the fields after it read from the right place.
        transfer.TransferTypelessData(size, buffer);
    }
    else
    {
        uint32_t size = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypeless(size, "m_DataSize", kHideInEditorMask);
        transfer.TransferTypelessData(size, m_Data);
    }
}
