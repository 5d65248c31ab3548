// Fuzz target of the serialized-file reader: arbitrary bytes are loaded as a serialized file through the
// persistent manager, so that references between its objects resolve and the loaded objects awake, and also
// opened on their own from memory, with every object of the table produced by its ClassID and read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "fuzz/SerializedFileHarness.h"

namespace
{
/// Small blocks, so reads cross block boundaries often.
constexpr uint64_t kBlockSize = 256;
/// Inputs above this size add nothing but time.
constexpr size_t kMaxInput = 1 << 20;

/// The file opened from memory without a persistent manager: references stay unresolved.
void ReadEveryObjectOnItsOwn(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    std::vector<uint8_t*> blocks;
    for (size_t start = 0; start < size; start += kBlockSize)
        blocks.push_back(bytes.data() + start);

    // The cacher lives on this frame; the file does not own it.
    MemoryCacherReadBlocks cacher(blocks.empty() ? nullptr : blocks.data(), int32_t(size), kBlockSize);
    // Both byte-order guesses of the opener; the header decides in the end.
    const uint32_t options = size != 0 && (data[0] & 1) != 0 ? kSerializedFileSwapEndianess : 0;
    auto* file = QUARN_NEW(SerializedFile, kMemSerialization)(cacher, false, 0, size, options);
    if (file->ReadHeader() == 0)
    {
        for (const SerializedObjectEntry& entry : file->GetObjects())
        {
            ClassIDType classID = -1;
            LocalSerializedObjectIdentifier scriptType;
            MemoryLabel label = kMemBaseObject;
            if (!file->GetObjectInfo(entry.pathID, classID, scriptType, label))
                continue;
            Object* object = Object::Produce(classID, 0, label, kCreateObjectDefault);
            if (object == nullptr)
                continue;
            const TypeTree* stored = nullptr;
            bool tolerant = false;
            file->ReadObject(entry.pathID, 1, false, stored, tolerant, *object);
            Object::DeleteObject(object);
        }
    }
    file->Release();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartSerializedFileHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    LoadSerializedFileThroughManager(data, size);
    ReadEveryObjectOnItsOwn(data, size);
    return 0;
}
