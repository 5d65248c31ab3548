// SerializedFile: lifetime, header, object table queries and the read of one object.
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"

#include <cinttypes>
#include <cstring>
#include <new>
#include <string>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Registry/ClassRegistry.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Services/ScriptingServices.h"
#include "Runtime/Serialize/SerializedFile/SideFileImage.h"
#include "Runtime/Serialize/Transfer/Cache/CacheReaderBase.h"
#include "Runtime/Serialize/Transfer/Cache/FileCacherRead.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Streams/SwappedStreamBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"

namespace
{
// Four 32-bit words, the endianness byte at offset 16 and three more bytes that ReadHeader does
// not look at.
constexpr uint32_t kHeaderSize = 20;

/// Bytes between the read's start and the position it reached.
uint64_t Consumed(uint64_t reached, uint64_t start)
{
    // The subtraction is unsigned, so a position before the start would wrap to a huge count; it
    // gives 0 instead.
    return reached > start ? reached - start : 0;
}

uint32_t BigEndianWord(const uint8_t* bytes)
{
    // Each byte is widened before its shift, so the top one cannot land in a sign bit. The bytes
    // 0, 0, 1, 2 give 258 on a host of either byte order.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}
} // namespace

SerializedFile::SerializedFile(CacheReaderBase& cacher, bool ownsCacher, uint64_t start, uint64_t available,
                               uint32_t options)
    : m_Types(), m_Objects(kMemSerialization), m_ScriptTypes(kMemSerialization), m_ExternalPages(kMemSerialization),
      m_StartOffset(start), m_AvailableSize(available), m_BigEndian((options & kSerializedFileSwapEndianess) != 0),
      m_Options(options | kSerializedFileLoadFlag), m_Cacher(&cacher), m_OwnsCacher(ownsCacher)
{
    // The opener's range never reaches past the source itself.
    const uint64_t sourceSize = cacher.GetSize();
    // For a source of 1000 bytes and a start of 200, a claim of 900 bytes is cut to 800. A start
    // at or past the end leaves 0, which ReadHeader refuses as too short.
    const uint64_t inSource = start < sourceSize ? sourceSize - start : 0;
    if (m_AvailableSize > inSource)
        m_AvailableSize = inSource;
}

SerializedFile::~SerializedFile()
{
    // The type table owns the stored trees, so pointers handed out by GetStoredTypeTree and
    // ReadObject must not be used after the file is gone.
    for (auto& entry : m_Types)
        if (entry.second.typeTree != nullptr)
            QuarnDelete(entry.second.typeTree, kMemTypeTree);
    // The identifiers were built in place in raw pages, so each is destroyed by hand before its
    // page is freed. The last page may be partly filled, hence the walk by entry count and not by
    // page.
    for (size_t i = 0; i < m_ExternalCount; ++i)
        ExternalSlot(i).~FileIdentifier();
    for (ExternalPage page : m_ExternalPages)
        FreeLabelled(page, kMemSerialization);
    if (m_OwnsCacher)
        QuarnDelete(m_Cacher, m_CacherLabel);
    if (m_OwnsResourceImages)
        for (SideFileImage* image : m_ResourceImages)
            if (image != nullptr)
                QuarnDelete(image, kMemFile);
}

SerializedFile* SerializedFile::CreateForReading(const char* path, SideFileImage* const sideFiles[kResourceImageCount],
                                                 uint64_t blockSize, uint32_t readFlags, uint64_t start, int64_t size,
                                                 int& result)
{
    CacheReaderBase* cacher = QUARN_NEW(FileCacherRead, kMemFile)(path, blockSize);
    // A size of -1 takes the size of the whole source without subtracting the start, because the
    // constructor trims the range. Other negative sizes become 0.
    const uint64_t available = size == -1 ? cacher->GetSize() : uint64_t(size < 0 ? 0 : size);
    SerializedFile* file = QUARN_NEW(SerializedFile, kMemSerialization)(*cacher, true, start, available, readFlags);
    // The cacher was allocated under kMemFile while the member defaults to kMemSerialization; the
    // destructor frees it with the label noted here.
    file->m_CacherLabel = kMemFile;
    file->m_OwnsResourceImages = true;
    for (int slot = 0; slot < kResourceImageCount; ++slot)
        file->m_ResourceImages[slot] = sideFiles != nullptr ? sideFiles[slot] : nullptr;
    result = file->ReadHeader();
    return file;
}

void SerializedFile::Release()
{
    // fetch_sub answers the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes the other threads' earlier writes visible before the
    // destructor runs.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        // Made with QUARN_NEW under kMemSerialization; the destructor is private so only this frees it.
        this->~SerializedFile();
        FreeLabelled(this, kMemSerialization);
    }
}

int SerializedFile::ReadHeader()
{
    const char* path = m_Cacher->GetPathName();
    auto invalid = [path](const char* why) {
        ErrorString(FormatString("Invalid serialized file header of '%s': %s.", path, why));
        return -1;
    };

    if (m_AvailableSize < kHeaderSize)
        return invalid("the file is shorter than its header");
    uint8_t header[kHeaderSize];
    m_Cacher->ReadRange(header, m_StartOffset, kHeaderSize);
    // The header words are big-endian in every file; the endianness byte read further down applies
    // only to what follows the header.
    uint32_t metadataSize = BigEndianWord(header);
    const uint32_t fileSize = BigEndianWord(header + 4);
    const uint32_t version = BigEndianWord(header + 8);
    uint32_t dataOffset = BigEndianWord(header + 12);

    if (metadataSize == 0xFFFFFFFFu)
        return invalid("the metadata size is not valid");
    if (version == 1)
        return invalid("file version 1 is not supported");
    // A newer file gives 1 and logs nothing, so the caller can tell it from a broken one, which
    // logs an error and gives -1.
    if (version > uint32_t(kCurrentSerializedFileVersion))
        return 1;
    if (version == 0)
        return invalid("file version 0 is not valid");

    uint64_t metadataStart;
    uint32_t dataEnd;
    uint8_t endianness;
    // From version 9 on the metadata directly follows the header. Older files keep it at their
    // end, and its first byte is the endianness byte.
    if (version >= 9)
    {
        if (dataOffset > fileSize)
            return invalid("the data offset lies past the end of the file");
        if (uint64_t(fileSize) > m_AvailableSize)
            return invalid("the file size exceeds the bytes available");
        // Summed in 64 bits, since a metadata size close to the 32-bit limit would otherwise wrap
        // and pass the check.
        if (uint64_t(kHeaderSize) + metadataSize > fileSize)
            return invalid("the metadata runs past the end of the file");
        endianness = header[16];
        metadataStart = kHeaderSize;
        dataEnd = fileSize;
    }
    else
    {
        // At least one byte is needed, as the endianness byte is taken out of the metadata and the
        // size is then lowered by one.
        if (metadataSize == 0)
            return invalid("the metadata is empty");
        if (fileSize < metadataSize)
            return invalid("the metadata is larger than the file");
        if (uint64_t(fileSize) > m_AvailableSize)
            return invalid("the file size exceeds the bytes available");
        // The older layout uses just the first four words as its header, so 16 bytes must remain
        // in front of the metadata.
        if (fileSize - metadataSize < 16)
            return invalid("the metadata overlaps the header");
        // With a file size of 1000 and a metadata size of 200, the endianness byte lies at 800,
        // the metadata is the 199 bytes from 801 on, and the data ends at 800.
        m_Cacher->ReadRange(&endianness, m_StartOffset + (fileSize - metadataSize), 1);
        metadataStart = uint64_t(fileSize - metadataSize) + 1;
        metadataSize -= 1;
        dataOffset = 0;
        dataEnd = fileSize - (metadataSize + 1);
    }
    if (endianness > 1)
        return invalid("the endianness byte is neither 0 nor 1");
    m_BigEndian = endianness == 1;
    m_FileVersion = int32_t(version);

    // The metadata size was checked against the file size, which fits in the bytes available.
    dynamic_array<uint8_t> metadata(kMemSerialization);
    if (!metadata.resize_uninitialized(metadataSize))
        return invalid("the metadata buffer could not be allocated");
    if (metadataSize != 0)
        m_Cacher->ReadRange(metadata.data(), m_StartOffset + metadataStart, metadataSize);
    if (!ReadMetadata(m_BigEndian, int32_t(version), dataOffset, metadata.data(), metadataSize, dataEnd))
        return invalid("the metadata could not be read");
    if (version <= 10 && !ExtractScriptTypes())
        return invalid("the script types could not be extracted");
    PatchClassIDs();
    return 0;
}

const SerializedObjectEntry* SerializedFile::FindObject(int64_t pathID) const
{
    // Objects are mostly asked for in table order, or a step of two apart (a game object's component, a
    // transform's children): the entry found last and the two after it are tried first.
    const size_t hint = m_LastFoundObject.load(std::memory_order_relaxed);
    // The hint is only a guess shared between threads, so relaxed order is enough: the path ID is
    // compared before an entry is answered, and a stale hint costs no more than the binary search
    // below.
    for (size_t at = hint; at < hint + 3 && at < m_Objects.size(); ++at)
        if (m_Objects[at].pathID == pathID)
        {
            m_LastFoundObject.store(at, std::memory_order_relaxed);
            return &m_Objects[at];
        }
    // Finds the first entry whose path ID is not below the one asked for, which needs the table in
    // ascending path-ID order. With IDs 2, 5 and 9, a search for 6 stops at 9, and the comparison
    // after the loop turns that into null.
    size_t low = 0;
    size_t high = m_Objects.size();
    while (low < high)
    {
        const size_t middle = low + (high - low) / 2;
        if (m_Objects[middle].pathID < pathID)
            low = middle + 1;
        else
            high = middle;
    }
    if (low >= m_Objects.size() || m_Objects[low].pathID != pathID)
        return nullptr;
    m_LastFoundObject.store(low, std::memory_order_relaxed);
    return &m_Objects[low];
}

const SerializedType* SerializedFile::GetType(int32_t typeID) const
{
    auto it = m_Types.find(typeID);
    return it != m_Types.end() ? &it->second : nullptr;
}

ClassIDType SerializedFile::GetClassID(int64_t pathID) const
{
    const SerializedObjectEntry* entry = FindObject(pathID);
    return entry != nullptr ? entry->classID : -1;
}

bool SerializedFile::GetObjectInfo(int64_t pathID, ClassIDType& classID, LocalSerializedObjectIdentifier& scriptType,
                                   MemoryLabel& label) const
{
    const SerializedObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return false;
    classID = entry->classID;
    // The label belongs to the file and is the same for all its objects.
    label = m_ObjectLabel;
    if (entry->scriptTypeIndex >= 0 && size_t(entry->scriptTypeIndex) < m_ScriptTypes.size())
        scriptType = m_ScriptTypes[size_t(entry->scriptTypeIndex)];
    else
        scriptType = {-1, 0};
    return true;
}

void SerializedFile::GetCreatableObjectIDs(dynamic_array<int64_t>& result) const
{
    for (const SerializedObjectEntry& entry : m_Objects)
    {
        const ClassInfo* info = Object::FindClassInfo(entry.classID);
        // Classes unknown to the registry are left out along with those that have no factory.
        if (info != nullptr && info->factory != nullptr)
            result.push_back(entry.pathID);
    }
}

int64_t SerializedFile::GetHighestPathID() const
{
    // Relies on the same ascending order as the binary search in FindObject.
    return m_Objects.empty() ? 0 : m_Objects[m_Objects.size() - 1].pathID;
}

// Null can mean that the object is absent, that its type has no entry or that the type has no
// stored layout.
const TypeTree* SerializedFile::GetStoredTypeTree(int64_t pathID) const
{
    const SerializedObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return nullptr;
    const SerializedType* type = GetType(entry->typeID);
    return type != nullptr ? type->typeTree : nullptr;
}

FileIdentifier& SerializedFile::ExternalSlot(size_t index)
{
    // Index 2500 lies in page 2 at position 452. Pages are not moved when more are added, so
    // references to identifiers stay valid. The index is not checked here.
    return m_ExternalPages[index / kExternalPageSize][index % kExternalPageSize];
}

const FileIdentifier& SerializedFile::GetExternal(size_t index) const
{
    return m_ExternalPages[index / kExternalPageSize][index % kExternalPageSize];
}

void SerializedFile::AddExternal(const char* path, const uint32_t guid[4], int32_t type)
{
    // True only when all pages are full: at 0 entries with no page, at 1024 with one, at 2048 with
    // two.
    if (m_ExternalCount == m_ExternalPages.size() * kExternalPageSize)
    {
        void* page = AllocateLabelled(sizeof(FileIdentifier) * kExternalPageSize, 16, kMemSerialization, 0, "",
                                      __LINE__);
        // On failure the error is logged and the count stays as it was, so the reference is simply
        // not added.
        if (page == nullptr)
        {
            ErrorString("Could not allocate the external references of a serialized file.");
            return;
        }
        m_ExternalPages.push_back(static_cast<ExternalPage>(page));
    }
    FileIdentifier* slot = new (&ExternalSlot(m_ExternalCount)) FileIdentifier();
    slot->pathName = path;
    std::memcpy(slot->guid, guid, sizeof(slot->guid));
    slot->type = type;
    // Raised once the identifier is built, because the destructor destroys exactly this many.
    ++m_ExternalCount;
}

void SerializedFile::SetResourceImage(ResourceImageSlot slot, SideFileImage* image)
{
    if (slot >= 0 && slot < kResourceImageCount)
        m_ResourceImages[slot] = image;
}

// Only logs; the object keeps whatever the transfer put into it.
void SerializedFile::ReportMismatch(Object& object, const SerializedObjectEntry& entry, uint64_t bytesRead) const
{
    if (entry.classID == ClassIDOf("MonoBehaviour"))
    {
        // The script is named when its asset is loaded already; nothing is loaded for the message.
        std::string scriptName;
        ScriptingServices& scripting = GetScriptingServices();
        const InstanceID scriptID = scripting.GetBehaviourScriptInstanceID(object);
        if (Object* script = scriptID != kInstanceIDNone ? Object::IDToPointerThreadSafe(scriptID, 1) : nullptr)
            scriptName = scripting.GetScriptFullClassName(*script);
        const std::string described =
            scriptName.empty() ? std::string("script unknown or not yet loaded") : FormatString("probably %s?", scriptName.c_str());
        ErrorString(FormatString("A script behaviour (%s) has a different serialization layout when loading. (Read %d "
                                 "bytes but expected %d bytes)\nDid you #ifdef QUARN_EDITOR a section of your "
                                 "serialized properties in any of your scripts?",
                                 described.c_str(), int(bytesRead), int(entry.byteSize)));
        return;
    }
    ErrorString(FormatString("Mismatched serialization in the builtin class '%s'. (Read %d bytes but expected %d bytes)",
                             Object::ClassIDToClassName(entry.classID), int(bytesRead), int(entry.byteSize)));
}

// Picks one of three readers. A stored layout that differs from the current one, or has not been
// compared, goes through the tolerant reader; otherwise the data is streamed straight into the
// object, with or without byte swapping. Sizes are checked after the transfer, and a mismatch is
// reported without failing the read.
void SerializedFile::ReadObject(int64_t pathID, int32_t loadMode, bool persistent, const TypeTree*& outStoredTree,
                                bool& outReadTolerantly, Object& object)
{
    const SerializedObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return;
    outReadTolerantly = false;

    // Looked up directly and not through GetType, which answers a const entry, because the layout
    // state is written below.
    auto typeIt = m_Types.find(entry->typeID);
    SerializedType* type = typeIt != m_Types.end() ? &typeIt->second : nullptr;
    const TypeTree* stored = type != nullptr ? type->typeTree : nullptr;
    int32_t layoutState = type != nullptr ? type->layoutState : -1;
    // The layouts are compared once per type, with the first object whose ClassID equals the type
    // ID, and the result is kept for later objects. Types with another kind of ID stay at -1, so
    // their objects are read tolerantly whenever a layout is stored.
    if (m_HasTypeTrees && type != nullptr && object.GetClassID() == entry->typeID && type->layoutState == -1)
    {
        // Recorded only so that the question is not asked again: without a stored tree the
        // tolerant branch cannot be taken, whatever the state.
        if (stored == nullptr)
            type->layoutState = 1;
        else
        {
            TypeTree* current = QUARN_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
            GenerateTypeTree(object, *current, m_Options | kBuildCurrentTypeTree);
            type->layoutState = TypeTree::Equals(stored->Root(), current->Root()) ? 0 : 1;
            QuarnDelete(current, kMemTypeTree);
        }
        // The local copy was taken before the comparison and would still say -1, sending this
        // first object through the tolerant reader even when the layouts match.
        layoutState = type->layoutState;
    }

    // The byte order comes from the header, not from the opener's initial guess in the options.
    TransferInstructionFlags flags = (m_Options & ~TransferInstructionFlags(kSwapEndianess)) | kReadWriteFromSerializedFile;
    // The bit was cleared above, so it is set only when the header called for it.
    if (m_BigEndian)
        flags |= kSwapEndianess;
    if (loadMode == 1)
        flags |= kThreadedLoad;
    Object::SetIsPersistent(&object, persistent);

    // byteStart counts from the start of the serialized file, which may itself lie inside a larger
    // source.
    const uint64_t position = m_StartOffset + entry->byteStart;
    const uint64_t size = entry->byteSize;
    const MemoryLabel label = Object::GetMemoryLabel(&object);
    // State 0 means the stored layout equals the current one, so the faster readers can be used; 1
    // and -1 both end up here when there is a tree.
    if (stored != nullptr && layoutState != 0)
    {
        // A differing layout may lack fields of the current class, and the file then has no values
        // for them. The other two branches do not reset the object.
        object.Reset();
        TolerantBinaryReader reader(flags, label);
        reader.Init(stored->Root(), position, size, flags, label);
        reader.GetCachedReader().InitRead(*m_Cacher, position, size);
        object.TransferTolerantRead(reader);
        const uint64_t consumed = Consumed(reader.End(), position);
        outReadTolerantly = true;
        // Using fewer bytes than stored is accepted here, since the layouts may differ. If 96 of
        // 100 bytes are consumed, this branch stays silent while the two below report it; 104 is
        // reported by all three.
        if (consumed > size)
            ReportMismatch(object, *entry, consumed);
    }
    else if (m_BigEndian)
    {
        SwappedStreamBinaryReader reader(flags, label);
        reader.InitRead(*m_Cacher, position, size);
        object.TransferSwappedRead(reader);
        const uint64_t consumed = Consumed(reader.End(), position);
        if (consumed != size)
            ReportMismatch(object, *entry, consumed);
    }
    else
    {
        StreamBinaryReader reader(flags, label);
        // Only this reader is given the side-file images; slots without an image pass null.
        for (int slot = 0; slot < kResourceImageCount; ++slot)
            reader.SetResourceImage(ResourceImageSlot(slot), m_ResourceImages[slot]);
        reader.InitRead(*m_Cacher, position, size);
        object.TransferRead(reader);
        const uint64_t consumed = Consumed(reader.End(), position);
        if (consumed != size)
            ReportMismatch(object, *entry, consumed);
    }
    // Handed out whichever reader ran, so a tree here does not mean a tolerant read;
    // outReadTolerantly tells that. The tree stays owned by the file.
    outStoredTree = stored;

    // Done after the transfer, so hide flags read from the file cannot replace these.
    if ((m_Options & kSerializedFileIsBuiltinResources) != 0)
        object.SetHideFlags(0x3F);
}
