// SerializedFile metadata: the bounded parse of types, object table, script types and external references,
// the script-type extraction of old files and the ClassID patching.
#include <cinttypes>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/PlayerIdentity.h"
#include "Runtime/Objects/Registry/ClassTable.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/Transfer/Cache/CacheReaderBase.h"
#include "Runtime/Serialize/Transfer/Streams/ByteSwap.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"

namespace
{
// Turns the metadata block of a serialized file into the members that later loads look objects up
// in. ReadMetadata picks the byte order once, then ParseMetadata walks the block front to back
// with one bounded cursor, so each section begins where the one before it ended and the order of
// the reads is the format itself. ExtractScriptTypes and PatchClassIDs then rewrite entries of the
// parsed object table. Extraction has to come before patching where both are needed, because
// patching looks at the script type index that extraction fills in.
constexpr const char* kExpectedEngineVersion = kQuarnVersion;
constexpr const char* kDefaultResourcesPath = "library/quarn default resources";
constexpr int32_t kSupportedTargetPlatform = 9;

/// A cursor over the metadata buffer that refuses every read leaving it.
template <bool kSwap> class MetadataInput
{
public:
    MetadataInput(const uint8_t* begin, uint32_t size) : m_Begin(begin), m_Cursor(begin), m_End(begin + size) {}

    // Copies with memcpy because the cursor may stand at any address, aligned or not. A refused
    // read changes neither the value nor the cursor.
    template <class T> bool Read(T& value)
    {
        if (Remaining() < sizeof(T))
            return false;
        std::memcpy(&value, m_Cursor, sizeof(T));
        m_Cursor += sizeof(T);
        if constexpr (kSwap && sizeof(T) > 1)
            SwapEndianBytes(value);
        return true;
    }
    /// A NUL-terminated string lying wholly inside the buffer, or null.
    const char* ReadString()
    {
        if (Remaining() == 0)
            return nullptr;
        // The search is limited to the remaining bytes, so a missing terminator gives null instead
        // of a scan past the end. The result points into the buffer and is valid only as long as
        // the buffer is.
        const void* nul = std::memchr(m_Cursor, 0, Remaining());
        if (nul == nullptr)
            return nullptr;
        const char* text = reinterpret_cast<const char*>(m_Cursor);
        m_Cursor = static_cast<const uint8_t*>(nul) + 1;
        return text;
    }
    bool Skip(size_t bytes)
    {
        if (Remaining() < bytes)
            return false;
        m_Cursor += bytes;
        return true;
    }
    /// Pads to a multiple of 4 counted from the buffer start.
    bool Align4()
    {
        // At offset 13 this skips 3 bytes to reach 16; at 16 it skips none. It fails when the
        // padding itself would leave the buffer.
        const size_t offset = size_t(m_Cursor - m_Begin);
        return Skip(((offset + 3) & ~size_t(3)) - offset);
    }
    size_t Remaining() const { return size_t(m_End - m_Cursor); }
    /// A count that is not negative and whose entries of at least `minEntrySize` bytes fit in the rest.
    bool FitsCount(int32_t count, size_t minEntrySize) const
    {
        // The sign is tested first because a negative count would turn huge when cast. The product
        // is taken in 64 bits: 0x40000000 entries of 20 bytes would wrap to 0 in 32 bits and seem
        // to fit.
        return count >= 0 && uint64_t(count) * minEntrySize <= Remaining();
    }
    // Handed out by reference so that the type tree reader can move it past the tree it parsed;
    // the next read carries on from there.
    const uint8_t*& Cursor() { return m_Cursor; }
    const uint8_t* End() const { return m_End; }

private:
    const uint8_t* m_Begin;
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
};

// Returns false in every case, so a caller can log and give up in one return statement.
bool MetadataFailure(const char* why)
{
    ErrorString(FormatString("Serialized file metadata is invalid: %s.", why));
    return false;
}

template <bool kSwap> bool ReadHash(MetadataInput<kSwap>& in, Hash128& hash)
{
    // Four 32-bit words in the file's byte order, kept in native order.
    uint32_t words[4];
    for (uint32_t& word : words)
        if (!in.Read(word))
            return false;
    // Copied only after all four words were read, so a failed read leaves the hash as it was.
    std::memcpy(hash.bytes, words, sizeof(words));
    return true;
}
} // namespace

// `dataOffset` is added to the stored start of each object, and `dataEnd` is the limit that no
// object's data may pass.
bool SerializedFile::ReadMetadata(bool swap, int32_t version, uint32_t dataOffset, const uint8_t* buffer, uint32_t size,
                                  uint32_t dataEnd)
{
    return swap ? ParseMetadata<true>(version, dataOffset, buffer, size, dataEnd)
                : ParseMetadata<false>(version, dataOffset, buffer, size, dataEnd);
}

// Stops at the first entry that breaks a rule. Members filled up to that point are not rolled back
// here, so after false the object holds a partial parse.
template <bool kSwap>
bool SerializedFile::ParseMetadata(int32_t version, uint32_t dataOffset, const uint8_t* buffer, uint32_t size,
                                   uint32_t dataEnd)
{
    MetadataInput<kSwap> in(buffer, size);
    m_FileVersion = version;

    if (version >= 7)
    {
        const char* engineVersion = in.ReadString();
        if (engineVersion == nullptr)
            return MetadataFailure("the engine version is not terminated");
        m_EngineVersion = engineVersion;
    }
    if (version >= 8)
    {
        uint32_t platform = 0;
        if (!in.Read(platform))
            return MetadataFailure("the target platform is missing");
        m_TargetPlatform = int32_t(platform);
        // Files below version 8 store no platform and so never reach this check.
        if (m_TargetPlatform != kSupportedTargetPlatform)
        {
            ErrorString(FormatString("The file can not be loaded because it was created for another build target that "
                                     "is not compatible with this platform.\nPlease make sure to build AssetBundles "
                                     "using the build target platform that it is used by.\nFile's Build target is: %d\n",
                                     m_TargetPlatform));
            return false;
        }
    }

    // Types.
    int32_t typeCount = 0;
    if (version >= 13)
    {
        uint8_t hasTypeTrees = 0;
        if (!in.Read(hasTypeTrees) || !in.Read(typeCount))
            return MetadataFailure("the type count is missing");
        m_HasTypeTrees = hasTypeTrees != 0;
        // An entry takes at least 20 bytes: 4 for the class ID and 16 for the type hash. The
        // script hash of a negative ID and any type tree come on top.
        if (!in.FitsCount(typeCount, 20))
            return MetadataFailure("the type count does not fit in the metadata");
    }
    else
    {
        if (!in.Read(typeCount) || !in.FitsCount(typeCount, 4))
            return MetadataFailure("the type count does not fit in the metadata");
        // Before version 13 there is no flag: a list with any type in it means that each entry
        // carries a tree.
        m_HasTypeTrees = typeCount > 0;
    }
    for (int32_t i = 0; i < typeCount; ++i)
    {
        int32_t classID = 0;
        if (!in.Read(classID))
            return MetadataFailure("a type entry runs past the end");
        SerializedType type;
        if (version >= 13)
        {
            // Only a negative class ID is followed by a script hash, and it stands before the type
            // hash. Reading it for other IDs would shift everything after it.
            if (classID < 0 && !ReadHash(in, type.scriptID))
                return MetadataFailure("a script ID hash runs past the end");
            if (!ReadHash(in, type.oldTypeHash))
                return MetadataFailure("a type hash runs past the end");
        }
        if (m_HasTypeTrees)
        {
            TypeTree* tree = QUARN_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
            if (!TypeTree::Read(*tree, in.Cursor(), in.End(), version, kSwap))
            {
                // The tree is not in m_Types yet, so nothing else would free it.
                QuarnDelete(tree, kMemTypeTree);
                return MetadataFailure("a type tree could not be read");
            }
            type.typeTree = tree;
        }
        // On a duplicate ID the map keeps the first entry, which leaves the second tree without an
        // owner; it is freed below.
        auto inserted = m_Types.emplace(classID, type);
        if (!inserted.second)
        {
            if (type.typeTree != nullptr)
                QuarnDelete(type.typeTree, kMemTypeTree);
            return MetadataFailure("a type ID is listed twice");
        }
    }
    // Versions 7 to 13 have four bytes here whose value is not used, but the object count starts
    // after them.
    if (version >= 7 && version <= 13 && !in.Skip(4))
        return MetadataFailure("the metadata ends before the object table");

    // Objects.
    int32_t objectCount = 0;
    // The smallest entry is 18 bytes before version 11, 20 from 11, 24 from 14 and 25 from 15.
    // Padding is left out, so this is a lower bound and does not refuse a valid table.
    const size_t minObjectSize = (version >= 14 ? 8 : 4) + 4 + 4 + 4 + 2 + (version >= 11 ? 2 : 0) + (version >= 15 ? 1 : 0);
    if (!in.Read(objectCount) || !in.FitsCount(objectCount, minObjectSize))
        return MetadataFailure("the object count does not fit in the metadata");
    // The count has already been held against the remaining bytes, so a corrupt one cannot request
    // memory out of proportion to the file.
    if (!m_Objects.reserve(size_t(objectCount)))
        return MetadataFailure("the object table could not be allocated");
    for (int32_t i = 0; i < objectCount; ++i)
    {
        SerializedObjectEntry entry{};
        bool ok = true;
        // The padding comes before each entry, not after it: a version 15 entry from offset 100
        // ends at 125, and the next one begins at 128.
        if (version >= 14)
            ok = in.Align4() && in.Read(entry.pathID);
        else
        {
            int32_t pathID = 0;
            ok = in.Read(pathID);
            entry.pathID = pathID;
        }
        uint16_t classID = 0;
        ok = ok && in.Read(entry.byteStart) && in.Read(entry.byteSize) && in.Read(entry.typeID) && in.Read(classID);
        entry.classID = classID;
        // -1 stands for no script type. Files below version 11 store no index, so their entries
        // keep it until ExtractScriptTypes runs.
        entry.scriptTypeIndex = -1;
        if (version >= 11)
            ok = ok && in.Read(entry.scriptTypeIndex);
        if (version >= 15)
            ok = ok && in.Read(entry.stripped);
        if (!ok)
            return MetadataFailure("an object entry runs past the end");
        // Summed in 64 bits, since a start of 0xFFFFFFF0 plus an offset of 0x1000 would wrap to
        // 0xFF0 and pass as a valid position. The first half of the test below also makes the cast
        // back to 32 bits lossless.
        const uint64_t start = uint64_t(entry.byteStart) + dataOffset;
        if (start + entry.byteSize > 0xFFFFFFFFull || start + entry.byteSize > dataEnd)
            return MetadataFailure(FormatString("the data of object %" PRId64 " lies outside the file", entry.pathID).c_str());
        // From here on the start includes the data offset, so later reads add only m_StartOffset
        // to it.
        entry.byteStart = uint32_t(start);
        // Objects are found by binary search, so the table must ascend strictly.
        if (!m_Objects.empty() && m_Objects[m_Objects.size() - 1].pathID >= entry.pathID)
            return MetadataFailure("the object table is not in strictly ascending path ID order");
        m_Objects.push_back(entry);
    }

    // Engine version check of files without type trees.
    if (!m_Objects.empty() && !m_HasTypeTrees && (m_Options & kSerializedFileIsBuiltinResources) == 0)
    {
        const char* stored = m_EngineVersion.c_str();
        const char* newline = std::strchr(stored, '\n');
        // If the stored text has a newline, only what follows the first one is compared, and it
        // must be exactly "2". Otherwise the whole text must equal the expected version.
        const bool matches = newline != nullptr ? std::strcmp(newline + 1, "2") == 0
                                                : std::strcmp(stored, kExpectedEngineVersion) == 0;
        if (!matches)
        {
            ErrorString(FormatString("Invalid serialized file version. File: \"%s\". Expected version: 5.3.3f1. Actual "
                                     "version: %s.",
                                     m_Cacher->GetPathName(), stored));
            return false;
        }
    }

    // Script types.
    if (version >= 11)
    {
        int32_t scriptCount = 0;
        // A 4-byte file index plus an identifier of 8 bytes from version 14, or 4 bytes before it.
        if (!in.Read(scriptCount) || !in.FitsCount(scriptCount, version >= 14 ? 12 : 8))
            return MetadataFailure("the script type count does not fit in the metadata");
        if (!m_ScriptTypes.reserve(size_t(scriptCount)))
            return MetadataFailure("the script types could not be allocated");
        for (int32_t i = 0; i < scriptCount; ++i)
        {
            LocalSerializedObjectIdentifier script{};
            bool ok = in.Read(script.localSerializedFileIndex);
            if (version >= 14)
                ok = ok && in.Align4() && in.Read(script.localIdentifierInFile);
            else
            {
                int32_t identifier = 0;
                ok = ok && in.Read(identifier);
                script.localIdentifierInFile = identifier;
            }
            if (!ok)
                return MetadataFailure("a script type runs past the end");
            m_ScriptTypes.push_back(script);
        }
    }

    // External references.
    int32_t externalCount = 0;
    // Version 5 needs 21 bytes: a 16-byte GUID, a 4-byte type and the path's terminator. From
    // version 6 another string precedes them, at least 1 byte. Older files store just the path.
    const size_t minExternalSize = version < 5 ? 1 : (version >= 6 ? 1 : 0) + 16 + 4 + 1;
    if (!in.Read(externalCount) || !in.FitsCount(externalCount, minExternalSize))
        return MetadataFailure("the external reference count does not fit in the metadata");
    for (int32_t i = 0; i < externalCount; ++i)
    {
        uint32_t guid[4] = {};
        int32_t type = 0;
        if (version >= 5)
        {
            // This string is read only to move the cursor past it.
            if (version >= 6 && in.ReadString() == nullptr)
                return MetadataFailure("an external reference runs past the end");
            if (!in.Read(guid[0]) || !in.Read(guid[1]) || !in.Read(guid[2]) || !in.Read(guid[3]) || !in.Read(type))
                return MetadataFailure("an external reference runs past the end");
        }
        const char* path = in.ReadString();
        if (path == nullptr)
            return MetadataFailure("an external path is not terminated");
        // AddExternal's outcome is judged by whether the count grew; if it did not, the parse ends
        // without a message from here.
        const size_t before = m_ExternalCount;
        AddExternal(path, guid, type);
        if (m_ExternalCount == before)
            return false;
    }
    if (version >= 5 && in.ReadString() == nullptr)
        return MetadataFailure("the closing string is not terminated");

    // Script type indices must name an entry (old files fill them in by extraction later).
    for (const SerializedObjectEntry& entry : m_Objects)
        if (entry.scriptTypeIndex < -1 || (entry.scriptTypeIndex >= 0 && size_t(entry.scriptTypeIndex) >= m_ScriptTypes.size()))
            return MetadataFailure("an object names a script type that does not exist");
    // Every script type index is now -1 or a valid position in m_ScriptTypes. That could not be
    // tested while reading the objects, because the script list follows them in the file.
    return true;
}

template bool SerializedFile::ParseMetadata<false>(int32_t, uint32_t, const uint8_t*, uint32_t, uint32_t);
template bool SerializedFile::ParseMetadata<true>(int32_t, uint32_t, const uint8_t*, uint32_t, uint32_t);

// Rebuilds the script type list from the objects themselves, by reading the "m_Script" reference
// out of each MonoBehaviour's data. On failure, entries handled earlier keep their new index.
bool SerializedFile::ExtractScriptTypes()
{
    for (SerializedObjectEntry& entry : m_Objects)
    {
        if (entry.classID != ClassIDOf("MonoBehaviour"))
            continue;
        const SerializedType* type = GetType(entry.typeID);
        // The type tree is the only source for the field's position, so a script object without
        // one cannot be extracted.
        if (type == nullptr || type->typeTree == nullptr)
        {
            ErrorString("Script extraction failure");
            return false;
        }
        // Sum the fixed sizes of the fields before "m_Script".
        uint64_t offset = 0;
        bool found = false;
        for (TypeTreeCursor child = type->typeTree->Root().FirstChild(); child.IsValid(); child = child.NextSibling())
        {
            if (std::strcmp(child.Name(), "m_Script") == 0)
            {
                found = true;
                break;
            }
            // A negative size means the field has no fixed length, so the position of anything
            // after it is unknown. Leaving the loop with `found` still false makes this a failure.
            if (child.ByteSize() < 0)
                break;
            // Fields of 12, 12 and 1 bytes, the last with the align flag, add up to 25 and are
            // padded to 28.
            offset += uint64_t(child.ByteSize());
            if ((child.MetaFlags() & kTypeTreeAlignBytesFlag) != 0)
                offset = (offset + 3) & ~uint64_t(3);
        }
        // The reference is two 32-bit words, and all 8 bytes must lie within this object's data.
        if (!found || offset + 8 > entry.byteSize)
        {
            ErrorString("Script extraction failure");
            return false;
        }
        int32_t words[2];
        m_Cacher->ReadRange(words, m_StartOffset + entry.byteStart + offset, sizeof(words));
        if (m_BigEndian)
        {
            SwapEndianBytes(words[0]);
            SwapEndianBytes(words[1]);
        }
        const LocalSerializedObjectIdentifier script{words[0], words[1]};
        // Objects that share a script share one entry, so the list is searched before anything is
        // appended.
        size_t index = 0;
        while (index < m_ScriptTypes.size() && (m_ScriptTypes[index].localSerializedFileIndex != script.localSerializedFileIndex ||
                                                m_ScriptTypes[index].localIdentifierInFile != script.localIdentifierInFile))
            ++index;
        if (index == m_ScriptTypes.size())
        {
            // The index is stored in 16 signed bits, so 32767 is the last position that can be
            // given out.
            if (index > size_t(INT16_MAX))
            {
                ErrorString("Script extraction failure");
                return false;
            }
            m_ScriptTypes.push_back(script);
        }
        entry.scriptTypeIndex = int16_t(index);
    }
    return true;
}

// Replaces class IDs in the object table. A second run changes nothing, since none of the new IDs
// is itself replaced.
void SerializedFile::PatchClassIDs()
{
    for (SerializedObjectEntry& entry : m_Objects)
    {
        if (entry.classID == ClassIDOf("MonoBehaviour") && entry.scriptTypeIndex >= 0 &&
            size_t(entry.scriptTypeIndex) < m_ScriptTypes.size())
        {
            const LocalSerializedObjectIdentifier& script = m_ScriptTypes[size_t(entry.scriptTypeIndex)];
            const int32_t fileIndex = script.localSerializedFileIndex;
            // File indices count externals from 1, so index 1 names external 0, and 0 or less
            // names none.
            if (fileIndex > 0 && size_t(fileIndex - 1) < m_ExternalCount && script.localIdentifierInFile == 12000)
            {
                const FileIdentifier& external = GetExternal(size_t(fileIndex - 1));
                // Either the path or the GUID is enough to recognise the file.
                const bool isDefaultResources = external.pathName == kDefaultResourcesPath ||
                                                (external.guid[0] == 0 && external.guid[1] == 0 &&
                                                 external.guid[2] == 14 && external.guid[3] == 0);
                if (isDefaultResources)
                {
                    entry.classID = 218;
                    // The entry is no longer a script, so it must not go on naming a script type.
                    entry.scriptTypeIndex = -1;
                }
            }
        }
        switch (entry.classID)
        {
        case 241: entry.classID = 240; break;
        case 243: entry.classID = 273; break;
        case 245: entry.classID = 272; break;
        case 1012: entry.classID = 1011; break;
        default: break;
        }
    }
}
