// SwappedStreamBinaryReader: reads big-endian data, reversing every multi-byte value as a whole.
#pragma once

#include "Runtime/Serialize/Transfer/Streams/BasicStreamReader.h"

class SwappedStreamBinaryReader : public BasicStreamReader<SwappedStreamBinaryReader, true>
{
public:
    SwappedStreamBinaryReader(TransferInstructionFlags flags, MemoryLabel label) : BasicStreamReader(flags, label) {}
};
