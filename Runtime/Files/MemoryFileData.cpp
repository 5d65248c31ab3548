// MemoryFileData: the size limit shared by every kind of in-memory file bytes.
#include "Runtime/Files/MemoryFileData.h"

#include "Runtime/Core/Logging/Log.h"

bool MemoryFileData::IsWriteInRange(uint64_t position, uint64_t size)
{
    if (position <= kMaxMemoryFileSize && size <= kMaxMemoryFileSize - position)
        return true;
    ErrorString("Memory file: a write past 256 GiB is refused");
    return false;
}
