// SerializedFile: reading one stored reference of an object ahead of the object's read, located by layout.
#include <cstring>

#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/Transfer/Cache/CacheReaderBase.h"
#include "Runtime/Serialize/Transfer/Streams/ByteSwap.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"

namespace
{
/// Byte offset of the top-level field `name` in data laid out as `layout`; false when a field before it has
/// no fixed size (or aligns inside itself) or the field is absent.
bool FindFixedOffset(const TypeTree& layout, const char* name, uint64_t& offset)
{
    offset = 0;
    for (TypeTreeCursor child = layout.Root().FirstChild(); child.IsValid(); child = child.NextSibling())
    {
        if (std::strcmp(child.Name(), name) == 0)
            return true;
        if (child.ByteSize() < 0 || (child.MetaFlags() & kTypeTreeAnyChildAlignsFlag) != 0)
            return false;
        offset += uint64_t(child.ByteSize());
        if ((child.MetaFlags() & kTypeTreeAlignBytesFlag) != 0)
            offset = (offset + 3) & ~uint64_t(3);
    }
    return false;
}
} // namespace

bool SerializedFile::ReadStoredReference(int64_t pathID, const char* fieldName, const TypeTree* currentLayout,
                                         int32_t& fileID, int64_t& referencePathID) const
{
    const SerializedObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr || fieldName == nullptr)
        return false;
    const SerializedType* type = GetType(entry->typeID);
    const TypeTree* layout = m_HasTypeTrees && type != nullptr ? type->typeTree : currentLayout;
    uint64_t offset = 0;
    if (layout == nullptr || !FindFixedOffset(*layout, fieldName, offset))
        return false;
    constexpr uint64_t kReferenceSize = 12;
    if (offset > entry->byteSize || entry->byteSize - offset < kReferenceSize)
        return false;
    uint8_t bytes[kReferenceSize];
    m_Cacher->ReadRange(bytes, m_StartOffset + entry->byteStart + offset, kReferenceSize);
    std::memcpy(&fileID, bytes, 4);
    std::memcpy(&referencePathID, bytes + 4, 8);
    if (m_BigEndian)
    {
        SwapEndianBytes(fileID);
        SwapEndianBytes(referencePathID);
    }
    return true;
}
