// SerializedFileWriter: layout of the header, metadata and object data, and the object serialization.
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/SpookyHash.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Objects/Services/ScriptingServices.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Tools/SerializedFileWriter/EndianOutput.h"
#include "Tools/SerializedFileWriter/ObjectByteSwapper.h"
#include "Tools/SerializedFileWriter/TypeTreeWriter.h"

namespace
{
// Collects types, objects, script references and externals through the Add methods, then builds
// the whole file in memory in Write. Write sorts the objects, sizes the metadata with a trial
// pass, lays out the object data, and writes the metadata again with the real positions. Live
// objects are serialized only during Write, while a thread-local pointer and the installed hooks
// let their references resolve through this writer's ID map. The configured version decides which
// fields exist and whether the metadata comes before the object data (9 and up) or after it.
constexpr uint32_t kHeaderSize = 20;
/// Flags of the layouts the writer records; the reader builds its comparison tree the same way.
constexpr TransferInstructionFlags kLayoutFlags = kLoadFromSerializedFile | kBuildCurrentTypeTree;

/// The writer whose references are being converted while it writes objects.
thread_local SerializedFileWriter* t_CurrentWriter = nullptr;

// Relies on the source nodes being stored parent before child. `parents[n]` holds the latest
// copied node of level n, so a node of level L hangs under `parents[L - 1]`. With levels 0, 1, 2,
// 1 the fourth node cuts the list back to the root and becomes the root's second child.
void CopyTree(const TypeTree& source, TypeTree& target)
{
    target.Reset();
    // Rebuild node by node so the copy owns its own string buffer.
    dynamic_array<TypeTreeCursor> parents(kMemTypeTree);
    for (int32_t i = 0; i < source.GetNodeCount(); ++i)
    {
        const TypeTreeCursor from(&source, i);
        TypeTreeCursor to;
        if (i == 0)
            to = target.Root();
        else
        {
            const size_t level = from.GetNode().m_Level;
            parents.resize_uninitialized(level);
            to = target.AddChild(parents[level - 1]);
        }
        TypeTreeNode& node = target.NodeAt(to.GetIndex());
        const TypeTreeNode& original = from.GetNode();
        node.m_Version = original.m_Version;
        node.m_IsArray = original.m_IsArray;
        node.m_ByteSize = original.m_ByteSize;
        node.m_Index = original.m_Index;
        node.m_MetaFlag = original.m_MetaFlag;
        // The names are set through the target rather than copied with the other fields, because
        // they have to land in the target's own string buffer.
        target.SetTypeName(to, from.Type());
        target.SetFieldName(to, from.Name());
        parents.resize_uninitialized(size_t(original.m_Level) + 1);
        parents[original.m_Level] = to;
    }
}
} // namespace

// A null engine version is kept as an empty string, so the metadata still gets its terminating
// NUL.
SerializedFileWriter::SerializedFileWriter(const SerializedFileWriterSettings& settings)
    : m_Settings(settings), m_EngineVersion(settings.engineVersion != nullptr ? settings.engineVersion : ""),
      m_Types(kMemSerialization), m_ScriptClassTypes(kMemSerialization), m_Objects(kMemSerialization), m_ObjectBytes(kMemSerialization),
      m_ScriptFileIndices(kMemSerialization), m_ScriptIdentifiers(kMemSerialization), m_Externals(kMemSerialization),
      m_ExternalPaths(kMemSerialization)
{
}

// The entries own the tree copies that AddType allocated.
SerializedFileWriter::~SerializedFileWriter()
{
    for (TypeEntry& type : m_Types)
        QuarnDelete(type.tree, kMemTypeTree);
}

// The result points into m_Types, so it must not be kept across an AddType call, which may move
// the array.
const SerializedFileWriter::TypeEntry* SerializedFileWriter::FindType(int32_t typeID) const
{
    for (const TypeEntry& type : m_Types)
        if (type.typeID == typeID)
            return &type;
    return nullptr;
}

bool SerializedFileWriter::HasType(int32_t typeID) const
{
    return FindType(typeID) != nullptr;
}

// The first registration of an ID wins; later calls with the same ID change nothing, even with
// another tree. The tree is copied, so the caller may drop its own. A null tree is kept as null:
// WriteMetadata then writes an empty tree for it, and SerializeObject generates a layout when it
// needs one.
void SerializedFileWriter::AddType(int32_t typeID, const TypeTree* tree, const Hash128& scriptID,
                                   const Hash128& oldTypeHash)
{
    if (HasType(typeID))
        return;
    TypeTree* copy = nullptr;
    if (tree != nullptr)
    {
        copy = QUARN_NEW(TypeTree, kMemTypeTree)(kMemTypeTree);
        CopyTree(*tree, *copy);
    }
    m_Types.push_back(TypeEntry{typeID, copy, scriptID, oldTypeHash});
}

// Returns the type ID to record for the object, registering its layout on first sight. Ordinary
// objects use their class ID. Objects with a script class get a negative ID per class, because
// different scripts share a class ID but not a layout.
int32_t SerializedFileWriter::AddTypeOf(Object& object)
{
    ScriptingServices& scripting = GetScriptingServices();
    const ScriptingClassPtr klass = scripting.IsScriptComponent(object) ? scripting.GetBehaviourScriptClass(object) : nullptr;
    if (klass != nullptr)
    {
        for (const ScriptClassType& known : m_ScriptClassTypes)
            if (known.klass == klass)
                return known.typeID;
        // Picks one below the lowest negative ID in use, counting those registered directly
        // through AddType. With types 114 and -1, the value stays -1 after 114 and becomes -2
        // after -1; with no negative IDs the result is -1.
        int32_t typeID = -1;
        for (const TypeEntry& type : m_Types)
            typeID = std::min(typeID, type.typeID - 1);
        m_ScriptClassTypes.push_back(ScriptClassType{klass, typeID});
        const std::string name = scripting.GetBehaviourScriptFullClassName(object);
        // SpookyHash reads these as seeds and overwrites them with the hash, so fixed zeros make
        // the identifier depend on the class name alone.
        uint64_t halves[2] = {0, 0};
        SpookyHash::Hash128(name.data(), name.size(), &halves[0], &halves[1]);
        Hash128 identifier;
        std::memcpy(identifier.bytes, halves, sizeof(identifier.bytes));
        TypeTree tree(kMemTypeTree);
        GenerateTypeTree(object, tree, kLayoutFlags);
        AddType(typeID, &tree, identifier);
        return typeID;
    }
    const ClassIDType classID = object.GetDynamicClassID();
    if (!HasType(classID))
    {
        TypeTree tree(kMemTypeTree);
        GenerateTypeTree(object, tree, kLayoutFlags);
        AddType(classID, &tree);
    }
    return classID;
}

// Copies the bytes into a shared buffer and records an offset, since a pointer would dangle when
// the buffer grows. Write stores these bytes unchanged whatever the byte order, so they must
// already be in the order of the file. The type ID is not registered here; that takes a separate
// AddType call.
void SerializedFileWriter::AddObjectData(int64_t pathID, int32_t typeID, ClassIDType classID, const void* bytes,
                                         uint32_t size, int16_t scriptTypeIndex, uint8_t stripped)
{
    const size_t start = m_ObjectBytes.size();
    m_ObjectBytes.resize_uninitialized(start + size);
    if (size != 0)
        std::memcpy(m_ObjectBytes.data() + start, bytes, size);
    m_Objects.push_back(ObjectEntry{pathID, typeID, classID, scriptTypeIndex, stripped, nullptr, start, size});
}

// Only the object's address is kept, so the object must stay alive and in its intended state until
// Write has run. Mapping its instance ID to file 0, this file, lets other added objects refer to
// it whatever the order they were added in.
void SerializedFileWriter::AddObject(int64_t pathID, Object& object, int16_t scriptTypeIndex)
{
    const int32_t typeID = AddTypeOf(object);
    m_Objects.push_back(ObjectEntry{pathID, typeID, object.GetDynamicClassID(), scriptTypeIndex, 0, &object, 0, 0});
    if (object.GetInstanceID() != kInstanceIDNone)
        MapInstanceID(object.GetInstanceID(), 0, pathID);
}

// Mapping the same ID again replaces the earlier target.
void SerializedFileWriter::MapInstanceID(InstanceID id, int32_t fileID, int64_t pathID)
{
    m_MappedIDs[id] = FileAndPathID{fileID, pathID};
}

// The two arrays run in parallel; a script type's index in them is what an object's
// scriptTypeIndex can refer to.
void SerializedFileWriter::AddScriptType(int32_t fileIndex, int64_t identifier)
{
    m_ScriptFileIndices.push_back(fileIndex);
    m_ScriptIdentifiers.push_back(identifier);
}

// Paths are packed with their NULs into one buffer and found by start offset, which stays valid as
// the buffer grows. A null guid is stored as four zero words.
void SerializedFileWriter::AddExternal(const char* path, const uint32_t guid[4], int32_t type)
{
    ExternalEntry entry{{0, 0, 0, 0}, type, m_ExternalPaths.size()};
    if (guid != nullptr)
        std::memcpy(entry.guid, guid, sizeof(entry.guid));
    const size_t length = std::strlen(path) + 1;
    m_ExternalPaths.resize_uninitialized(entry.pathStart + length);
    std::memcpy(m_ExternalPaths.data() + entry.pathStart, path, length);
    m_Externals.push_back(entry);
}

// The hook is a plain function without a writer argument, so it finds the map through the
// thread-local pointer that Write sets. An ID that was never mapped yields a default FileAndPathID
// rather than an error.
FileAndPathID SerializedFileWriter::LookUpReference(InstanceID id)
{
    if (t_CurrentWriter == nullptr)
        return {};
    const auto found = t_CurrentWriter->m_MappedIDs.find(id);
    return found != t_CurrentWriter->m_MappedIDs.end() ? found->second : FileAndPathID{};
}

// Appends one live object's data to `bytes`. Write must have installed the reference hooks first,
// and `position` must be the absolute file offset at which the data will land, since the swapper
// computes alignment padding from it. On failure the partial data stays in `bytes`, and Write
// gives up on the whole file.
bool SerializedFileWriter::SerializeObject(const ObjectEntry& entry, dynamic_array<uint8_t>& bytes, uint64_t position)
{
    BlockMemoryCacheWriter sink(kMemSerialization);
    {
        // The inner scope ends the writer's life before the sink's blocks are read.
        StreamBinaryWriter writer(kReadWriteFromSerializedFile, kMemSerialization);
        writer.InitWrite(sink);
        entry.object->TransferWrite(writer);
        writer.FinishWriting();
    }
    const uint64_t size = sink.GetSize();
    // Object sizes are stored in 32 bits.
    if (size > 0xFFFFFFFFull)
    {
        ErrorString(FormatString("Object %" PRId64 " is too large to store.", entry.pathID));
        return false;
    }
    const size_t at = bytes.size();
    bytes.resize_uninitialized(at + size_t(size));
    // The sink holds its data in fixed-size blocks, so it is gathered block by block, the last run
    // covering only what is left.
    for (uint64_t copied = 0; copied < size; copied += BlockMemoryCacheWriter::kBlockSize)
    {
        const uint64_t run = std::min<uint64_t>(BlockMemoryCacheWriter::kBlockSize, size - copied);
        std::memcpy(bytes.data() + at + copied, sink.GetBlocks()[copied / BlockMemoryCacheWriter::kBlockSize], run);
    }
    // The transfer wrote native order, so the copy is swapped afterwards, guided by the registered
    // layout or, if that has no tree, one generated from the object.
    if (m_Settings.bigEndian)
    {
        const TypeEntry* type = FindType(entry.typeID);
        TypeTree generated(kMemTypeTree);
        const TypeTree* tree = type != nullptr ? type->tree : nullptr;
        if (tree == nullptr)
        {
            GenerateTypeTree(*entry.object, generated, kLayoutFlags);
            tree = &generated;
        }
        if (!SwapObjectBytesToBigEndian(*tree, bytes.data() + at, size, position))
        {
            ErrorString(FormatString("Object %" PRId64 " does not match its layout; it cannot be stored big-endian.",
                                     entry.pathID));
            return false;
        }
    }
    return true;
}

// `starts` and `sizes` are indexed like m_Objects, so m_Objects must already be sorted and must
// not change between the two passes. Field widths and padding may depend on the version and the
// entries but not on the recorded positions, or the sizing pass would give a wrong length.
void SerializedFileWriter::WriteMetadata(dynamic_array<uint8_t>& metadata, const dynamic_array<uint32_t>& starts,
                                         const dynamic_array<uint32_t>& sizes) const
{
    const int32_t version = m_Settings.version;
    EndianOutput out(metadata, m_Settings.bigEndian, 0);
    if (version >= 7)
        out.PutString(m_EngineVersion.c_str());
    if (version >= 8)
        out.Put(m_Settings.targetPlatform);

    // Below version 13 the type count alone tells whether trees follow, so 0 is written and the
    // list left out when trees are off. From 13 on a separate flag says so, and the entries with
    // their hashes are written even without trees.
    const bool trees = version >= 13 ? m_Settings.typeTrees : m_Settings.typeTrees && !m_Types.empty();
    auto putHash = [&out](const Hash128& hash) {
        uint32_t words[4];
        std::memcpy(words, hash.bytes, sizeof(words));
        for (uint32_t word : words)
            out.Put(word);
    };
    if (version >= 13)
    {
        out.Put(uint8_t(trees ? 1 : 0));
        out.Put(int32_t(m_Types.size()));
    }
    else
        out.Put(int32_t(trees ? m_Types.size() : 0));
    if (version >= 13 || trees)
        for (const TypeEntry& type : m_Types)
        {
            out.Put(type.typeID);
            if (version >= 13)
            {
                // Only negative IDs, the ones AddTypeOf gives to script classes, carry a script
                // identifier; a reader can tell from the sign whether it is there.
                if (type.typeID < 0)
                    putHash(type.scriptID);
                putHash(type.oldTypeHash);
            }
            if (trees)
            {
                TypeTree empty(kMemTypeTree);
                WriteTypeTree(type.tree != nullptr ? *type.tree : empty, version, out);
            }
        }
    if (version >= 7 && version <= 13)
        out.Put(int32_t(0));

    out.Put(int32_t(m_Objects.size()));
    for (size_t i = 0; i < m_Objects.size(); ++i)
    {
        const ObjectEntry& entry = m_Objects[i];
        if (version >= 14)
        {
            // From version 15 an entry takes 25 bytes (8 + 4 + 4 + 4 + 2 + 2 + 1), so 3 zero bytes
            // precede the next one. The padding counts from the start of the metadata, not of the
            // file.
            out.Align(4);
            out.Put(entry.pathID);
        }
        else
            out.Put(int32_t(entry.pathID));
        out.Put(starts[i]);
        out.Put(sizes[i]);
        out.Put(entry.typeID);
        out.Put(uint16_t(entry.classID));
        if (version >= 11)
            out.Put(entry.scriptTypeIndex);
        if (version >= 15)
            out.Put(entry.stripped);
    }

    if (version >= 11)
    {
        out.Put(int32_t(m_ScriptFileIndices.size()));
        for (size_t i = 0; i < m_ScriptFileIndices.size(); ++i)
        {
            out.Put(m_ScriptFileIndices[i]);
            if (version >= 14)
            {
                out.Align(4);
                out.Put(m_ScriptIdentifiers[i]);
            }
            else
                out.Put(int32_t(m_ScriptIdentifiers[i]));
        }
    }

    out.Put(int32_t(m_Externals.size()));
    for (const ExternalEntry& external : m_Externals)
    {
        if (version >= 5)
        {
            if (version >= 6)
                out.PutString("");
            for (uint32_t word : external.guid)
                out.Put(word);
            out.Put(external.type);
        }
        out.PutString(m_ExternalPaths.data() + external.pathStart);
    }
    if (version >= 5)
        out.PutString("");
}

// Returns false before touching `out` when a path ID repeats or an object cannot be serialized.
// The entries are left sorted by path ID either way.
bool SerializedFileWriter::Write(dynamic_array<uint8_t>& out)
{
    const int32_t version = m_Settings.version;
    // Sorting brings equal path IDs next to each other, so the loop below needs to compare
    // neighbours only.
    std::stable_sort(m_Objects.begin(), m_Objects.end(),
                     [](const ObjectEntry& a, const ObjectEntry& b) { return a.pathID < b.pathID; });
    for (size_t i = 1; i < m_Objects.size(); ++i)
        if (m_Objects[i].pathID == m_Objects[i - 1].pathID)
        {
            ErrorString(FormatString("Path ID %" PRId64 " is used by two objects.", m_Objects[i].pathID));
            return false;
        }

    dynamic_array<uint32_t> starts(kMemSerialization);
    dynamic_array<uint32_t> sizes(kMemSerialization);
    starts.resize_uninitialized(m_Objects.size());
    std::fill(starts.begin(), starts.end(), 0u);
    sizes.resize_uninitialized(m_Objects.size());
    std::fill(sizes.begin(), sizes.end(), 0u);

    // The metadata's size does not depend on the positions it records, so a first pass sizes it.
    dynamic_array<uint8_t> metadata(kMemSerialization);
    WriteMetadata(metadata, starts, sizes);
    // From version 9 the data follows the header and metadata at a multiple of 16: 20 + 101 bytes
    // give 121, rounded up to 128. Below 9 the metadata goes last, so the data offset is a
    // constant.
    const uint64_t dataOffset = version >= 9 ? (kHeaderSize + metadata.size() + 15) & ~uint64_t(15) : 24;

    // Object data, each object at a multiple of 8 from the file start.
    dynamic_array<uint8_t> data(kMemSerialization);
    // The previous writer and hooks are put back after the loop, so a Write nested inside another
    // leaves the outer one working. Errors therefore end the loop through `ok` instead of
    // returning from within it.
    SerializedFileWriter* previousWriter = t_CurrentWriter;
    const PersistentReferenceHooks* previousHooks = GetPersistentReferenceHooks();
    static const PersistentReferenceHooks kHooks = {nullptr, &SerializedFileWriter::LookUpReference};
    t_CurrentWriter = this;
    SetPersistentReferenceHooks(&kHooks);
    bool ok = true;
    for (size_t i = 0; i < m_Objects.size() && ok; ++i)
    {
        // With a data offset of 128 and 13 bytes so far, 141 is padded to 144. The padding belongs
        // to no object, because `at` is taken after it.
        while ((dataOffset + data.size()) % 8 != 0)
            data.push_back(0);
        const ObjectEntry& entry = m_Objects[i];
        const size_t at = data.size();
        if (entry.object != nullptr)
            ok = SerializeObject(entry, data, dataOffset + at);
        else
        {
            data.resize_uninitialized(at + entry.dataSize);
            if (entry.dataSize != 0)
                std::memcpy(data.data() + at, m_ObjectBytes.data() + entry.dataStart, entry.dataSize);
        }
        // Object starts are stored relative to the data offset from version 9 on, else to the file start.
        starts[i] = uint32_t(version >= 9 ? at : dataOffset + at);
        sizes[i] = uint32_t(data.size() - at);
    }
    SetPersistentReferenceHooks(previousHooks);
    t_CurrentWriter = previousWriter;
    if (!ok)
        return false;

    // The second pass records the real positions. Its length matches the first pass, on which
    // `dataOffset` was based.
    metadata.clear();
    WriteMetadata(metadata, starts, sizes);

    out.clear();
    // The header is big-endian whatever the setting; the metadata and data are appended as raw
    // bytes and keep their own order.
    EndianOutput header(out, true, 0);
    if (version >= 9)
    {
        const uint64_t fileSize = dataOffset + data.size();
        header.Put(uint32_t(metadata.size()));
        header.Put(uint32_t(fileSize));
        header.Put(uint32_t(version));
        header.Put(uint32_t(dataOffset));
        // Tells the reader the byte order of everything after the header. With the three zero
        // bytes that follow, the header comes to kHeaderSize: four words and 4 bytes make 20.
        header.Put(uint8_t(m_Settings.bigEndian ? 1 : 0));
        header.Put(uint8_t(0));
        header.Put(uint16_t(0));
        header.PutBytes(metadata.data(), metadata.size());
        // Repeats the rounding used for `dataOffset`, so the data starts exactly where the header
        // says.
        header.Align(16);
        header.PutBytes(data.data(), data.size());
    }
    else
    {
        // The extra byte is the byte-order flag, which in these versions sits directly before the
        // metadata and counts as part of it.
        const uint64_t metadataSize = metadata.size() + 1;
        const uint64_t fileSize = dataOffset + data.size() + metadataSize;
        header.Put(uint32_t(metadataSize));
        header.Put(uint32_t(fileSize));
        header.Put(uint32_t(version));
        header.Put(uint32_t(0));
        // Fills the gap between the 16 header bytes and the data at 24.
        while (out.size() < dataOffset)
            header.Put(uint8_t(0));
        header.PutBytes(data.data(), data.size());
        header.Put(uint8_t(m_Settings.bigEndian ? 1 : 0));
        header.PutBytes(metadata.data(), metadata.size());
    }
    return true;
}

// The file is opened only after Write succeeds, so a failed serialization does not truncate an
// existing file.
bool SerializedFileWriter::WriteToFile(const char* path)
{
    dynamic_array<uint8_t> bytes(kMemSerialization);
    if (!Write(bytes))
        return false;
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
    {
        ErrorString(FormatString("Could not open '%s' for writing.", path));
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered data may reach the disk only on closing, so a failed close counts as a failed
    // write. The file is closed even after a short write.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        ErrorString(FormatString("Could not write '%s'.", path));
    return written && closed;
}
