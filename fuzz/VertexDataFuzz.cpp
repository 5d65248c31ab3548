// The stored vertex data: arbitrary bytes read as a VertexData with the plain and the byte-swapped reader, each
// followed by the layout rebuild; every channel of every vertex the rebuilt layout describes is then read, so
// a layout larger than the buffer it was given shows as an out-of-bounds read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Meshes/VertexData/VertexDataTransfer.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "fuzz/RecordReaderFuzz.h"

namespace
{
template <class Reader> void ReadAndWalk(std::vector<uint8_t>& bytes)
{
    VertexData data;
    ReadStreamedFuzzRecord<Reader>(bytes, [&](Reader& reader) { reader.Transfer(data, "Base"); });
    uint32_t sum = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const StrideIterator<uint8_t> it = data.GetChannelIterator<uint8_t>(c);
        if (it.pointer == nullptr)
            continue;
        const size_t bytesPerElement = GetChannelByteSize(data.GetChannel(c));
        for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
            for (size_t b = 0; b < bytesPerElement; ++b)
                sum += (&it[v])[b];
    }
    if (data.GetChannelMask() != 0 && data.GetDataPtr() == nullptr && data.GetVertexCount() != 0)
        __builtin_trap();
    (void)sum;
    data.SwapEndianness();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes;
    if (!TakeRecordFuzzInput(data, size, bytes))
        return 0;
    ReadAndWalk<StreamBinaryReader>(bytes);
    ReadAndWalk<SwappedStreamBinaryReader>(bytes);
    return 0;
}
