// SerializedFile: one opened serialized file. Parses the header and the metadata (types, object table,
// script types, external references) once, then reads single objects on request.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Serialize/Transfer/Streams/ResourceImageSlot.h"

class CacheReaderBase;
class Object;
class SideFileImage;
class TypeTree;

/// Options the opener gives a serialized file.
enum : uint32_t
{
    /// Always added to the options.
    kSerializedFileLoadFlag = 0x100,
    /// The data is big-endian before the header says otherwise.
    kSerializedFileSwapEndianess = 0x200,
    /// One of the two built-in resource files.
    kSerializedFileIsBuiltinResources = 0x1000000,
};

/// Highest file version this reader understands.
inline constexpr int32_t kCurrentSerializedFileVersion = 15;

/// One entry of the type table.
struct SerializedType
{
    Hash128 scriptID;
    Hash128 oldTypeHash;
    /// The stored layout, or null.
    TypeTree* typeTree = nullptr;
    /// -1 unknown, 0 same as the current class, 1 differs.
    int32_t layoutState = -1;
};

/// One entry of the object table.
struct SerializedObjectEntry
{
    int64_t pathID;
    /// Position of the data relative to the start offset (the data offset already added).
    uint32_t byteStart;
    uint32_t byteSize;
    int32_t typeID;
    int32_t classID;
    int16_t scriptTypeIndex;
    uint8_t stripped;
};

/// A script type: (local file index, identifier).
struct LocalSerializedObjectIdentifier
{
    int32_t localSerializedFileIndex;
    int64_t localIdentifierInFile;
};

/// An external reference: another file this one refers to.
struct FileIdentifier
{
    LabelledString pathName;
    /// Four 32-bit words.
    uint32_t guid[4] = {};
    int32_t type = 0;
};

class SerializedFile
{
public:
    /// Owns `cacher` (made with QUARN_NEW under kMemSerialization) when `ownsCacher`; the file lies at
    /// [start, start + available) of it. Reference count 1; call ReadHeader next.
    SerializedFile(CacheReaderBase& cacher, bool ownsCacher, uint64_t start, uint64_t available, uint32_t options);
    SerializedFile(const SerializedFile&) = delete;
    SerializedFile& operator=(const SerializedFile&) = delete;

    /// Opens `path` for reading as the persistent manager does: a FileCacherRead of `blockSize` (label
    /// "File") owned by the file, the side-file images (owned and destroyed by the file; entries may be
    /// null), options = readFlags | 0x100, the initial byte order from bit 9, the file at [start, start +
    /// size) of the source (size -1: up to its end). Reads the header and stores its result (0, 1 or -1) in
    /// `result`. The file is returned with one reference even when the result is not 0.
    static SerializedFile* CreateForReading(const char* path, SideFileImage* const sideFiles[kResourceImageCount],
                                            uint64_t blockSize, uint32_t readFlags, uint64_t start, int64_t size,
                                            int& result);

    /// 0 success, 1 file version above 15, -1 invalid.
    int ReadHeader();

    /// Parses metadata of a little-endian (swap false) or big-endian file.
    bool ReadMetadata(bool swap, int32_t version, uint32_t dataOffset, const uint8_t* buffer, uint32_t size,
                      uint32_t dataEnd);

    /// Reads the object of `pathID` into `object` and hands out its stored tree (or null) and whether it
    /// was read tolerantly. Nothing is read and the outputs stay untouched when the file has no such object.
    void ReadObject(int64_t pathID, int32_t loadMode, bool persistent, const TypeTree*& outStoredTree,
                    bool& outReadTolerantly, Object& object);

    bool HasObject(int64_t pathID) const { return FindObject(pathID) != nullptr; }
    /// The object's ClassID; the caller has checked that it exists.
    ClassIDType GetClassID(int64_t pathID) const;
    /// False when absent; the script type is (-1, 0) when the object has none.
    bool GetObjectInfo(int64_t pathID, ClassIDType& classID, LocalSerializedObjectIdentifier& scriptType,
                       MemoryLabel& label) const;
    /// Path IDs of all objects whose class has a factory, in table order.
    void GetCreatableObjectIDs(dynamic_array<int64_t>& result) const;
    /// The last entry's path ID, 0 for an empty table.
    int64_t GetHighestPathID() const;
    const TypeTree* GetStoredTypeTree(int64_t pathID) const;
    /// Appends an external reference at run time.
    void AddExternal(const char* path, const uint32_t guid[4], int32_t type);

    /// Drops one reference; the last destroys and frees the file.
    void Release();
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }

    int32_t GetFileVersion() const { return m_FileVersion; }
    bool IsBigEndian() const { return m_BigEndian; }
    bool HasTypeTrees() const { return m_HasTypeTrees; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    uint32_t GetOptions() const { return m_Options; }
    const char* GetEngineVersion() const { return m_EngineVersion.c_str(); }
    const dynamic_array<SerializedObjectEntry>& GetObjects() const { return m_Objects; }
    const dynamic_array<LocalSerializedObjectIdentifier>& GetScriptTypes() const { return m_ScriptTypes; }
    size_t GetExternalCount() const { return m_ExternalCount; }
    const FileIdentifier& GetExternal(size_t index) const;
    /// The type entry of a type ID, or null.
    const SerializedType* GetType(int32_t typeID) const;
    /// Calls visit(typeID, type) for every type entry, in ascending (signed) type-ID order.
    template <class Visit> void ForEachType(Visit&& visit) const
    {
        for (const auto& entry : m_Types)
            visit(entry.first, entry.second);
    }
    CacheReaderBase& GetCacher() const { return *m_Cacher; }
    void SetResourceImage(ResourceImageSlot slot, SideFileImage* image);

    /// Opened by its owner from somewhere other than its path's own location; kept open when unused files
    /// are unloaded.
    bool IsExternallyLoaded() const { return m_ExternallyLoaded; }
    void SetExternallyLoaded(bool value) { m_ExternallyLoaded = value; }

private:
    ~SerializedFile();
    template <bool kSwap>
    bool ParseMetadata(int32_t version, uint32_t dataOffset, const uint8_t* buffer, uint32_t size, uint32_t dataEnd);
    bool ExtractScriptTypes();
    void PatchClassIDs();
    const SerializedObjectEntry* FindObject(int64_t pathID) const;
    void ReportMismatch(Object& object, const SerializedObjectEntry& entry, uint64_t bytesRead) const;
    FileIdentifier& ExternalSlot(size_t index);

    static constexpr size_t kExternalPageSize = 1024;
    using ExternalPage = FileIdentifier*;

    std::map<int32_t, SerializedType, std::less<int32_t>,
             stl_allocator<std::pair<const int32_t, SerializedType>, kMemSerialization>>
        m_Types;
    dynamic_array<SerializedObjectEntry> m_Objects;
    /// Position of the entry FindObject found last, where the next search starts.
    mutable std::atomic<size_t> m_LastFoundObject{0};
    dynamic_array<LocalSerializedObjectIdentifier> m_ScriptTypes;
    dynamic_array<ExternalPage> m_ExternalPages;
    size_t m_ExternalCount = 0;
    uint64_t m_StartOffset;
    uint64_t m_AvailableSize;
    bool m_BigEndian;
    uint32_t m_Options;
    bool m_HasTypeTrees = false;
    int32_t m_TargetPlatform = -2;
    int32_t m_FileVersion = 0;
    MemoryLabel m_ObjectLabel = kMemBaseObject;
    CacheReaderBase* m_Cacher;
    bool m_OwnsCacher;
    SideFileImage* m_ResourceImages[kResourceImageCount] = {};
    /// The file destroys its side-file images (label "File").
    bool m_OwnsResourceImages = false;
    /// Label the owned cacher is freed with.
    MemoryLabel m_CacherLabel = kMemSerialization;
    bool m_ExternallyLoaded = false;
    std::atomic<int32_t> m_RefCount{1};
    LabelledString m_EngineVersion;
};
