// SerializedFileSlot: the destroyed list and the release of the slot's file.
#include "Runtime/Serialize/SerializedFile/SerializedFileSlot.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

// Tracks which objects of one file were destroyed and holds the slot's reference to that file. A
// null list counts as empty and is created by the first record. Freeing and closing reset their
// pointers, so repeating either does nothing.
bool SerializedFileSlot::IsDestroyed(int64_t localID) const
{
    if (destroyed == nullptr)
        return false;
    for (int64_t id : *destroyed)
        if (id == localID)
            return true;
    return false;
}

// Duplicates are not filtered; IsDestroyed stops at the first match anyway.
void SerializedFileSlot::RecordDestroyed(int64_t localID)
{
    if (destroyed == nullptr)
        destroyed = QUARN_NEW(dynamic_array<int64_t>, kMemSerialization)(kMemSerialization);
    if (destroyed != nullptr)
        destroyed->push_back(localID);
}

void SerializedFileSlot::FreeDestroyed()
{
    if (destroyed != nullptr)
        QuarnDelete(destroyed, kMemSerialization);
    destroyed = nullptr;
}

void SerializedFileSlot::CloseFile()
{
    if (file != nullptr)
        file->Release();
    file = nullptr;
}
