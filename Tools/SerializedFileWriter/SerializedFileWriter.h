// SerializedFileWriter: builds a serialized file of any version the player reads (9 and above with the
// header in front, below 9 with the metadata at the end), in either byte order, with its types, object
// table, script types and external references. Objects are written through the engine's own transfer; each
// script class gets a type entry of its own.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Objects/Services/ScriptingTypes.h"
#include "Runtime/Serialize/Transfer/References/PersistentReferenceConversion.h"

class Object;
class TypeTree;

struct SerializedFileWriterSettings
{
    int32_t version = 15;
    bool bigEndian = false;
    /// Store the type trees (files of version 13 and above may leave them out; older ones keep them when
    /// they have types at all).
    bool typeTrees = true;
    const char* engineVersion = "5.3.3f1";
    uint32_t targetPlatform = 9;
};

class SerializedFileWriter
{
public:
    explicit SerializedFileWriter(const SerializedFileWriterSettings& settings);
    ~SerializedFileWriter();
    SerializedFileWriter(const SerializedFileWriter&) = delete;
    SerializedFileWriter& operator=(const SerializedFileWriter&) = delete;

    /// Adds a type entry under `typeID` (a ClassID, or negative for a script type) with a copy of `tree`
    /// (null for none). A repeated type ID is ignored.
    void AddType(int32_t typeID, const TypeTree* tree, const Hash128& scriptID = {}, const Hash128& oldTypeHash = {});
    /// Adds the type of `object`'s class with its current layout, unless present, and gives its type ID. A
    /// script component's type is its script class: a negative type ID of its own (below every negative ID
    /// added so far), the layout of its native and script fields and, as script identifier, the 128-bit
    /// SpookyHash of the class's full name. A script component without a class shares its native class's type.
    int32_t AddTypeOf(Object& object);
    bool HasType(int32_t typeID) const;

    /// Adds an object whose stored bytes are given as they are (already in the file's byte order).
    void AddObjectData(int64_t pathID, int32_t typeID, ClassIDType classID, const void* bytes, uint32_t size,
                       int16_t scriptTypeIndex = -1, uint8_t stripped = 0);
    /// Adds a live object, written through its transfer when the file is written (its type is added too and
    /// names the object's type ID).
    /// References to it from the other objects store (0, pathID).
    void AddObject(int64_t pathID, Object& object, int16_t scriptTypeIndex = -1);
    /// References to `id` store (fileID, pathID).
    void MapInstanceID(InstanceID id, int32_t fileID, int64_t pathID);

    void AddScriptType(int32_t fileIndex, int64_t identifier);
    /// An external reference; its local file ID is its position + 1.
    void AddExternal(const char* path, const uint32_t guid[4] = nullptr, int32_t type = 0);

    /// The whole file. False (with a logged error) when an object cannot be stored.
    bool Write(dynamic_array<uint8_t>& out);
    /// Writes the file to a path on disk.
    bool WriteToFile(const char* path);

private:
    struct TypeEntry
    {
        int32_t typeID;
        TypeTree* tree;
        Hash128 scriptID;
        Hash128 oldTypeHash;
    };
    struct ObjectEntry
    {
        int64_t pathID;
        int32_t typeID;
        ClassIDType classID;
        int16_t scriptTypeIndex;
        uint8_t stripped;
        /// The live object, or null when the bytes are given.
        Object* object;
        size_t dataStart;
        uint32_t dataSize;
    };
    struct ScriptClassType
    {
        ScriptingClassPtr klass;
        int32_t typeID;
    };
    struct ExternalEntry
    {
        uint32_t guid[4];
        int32_t type;
        size_t pathStart;
    };

    bool SerializeObject(const ObjectEntry& entry, dynamic_array<uint8_t>& bytes, uint64_t position);
    void WriteMetadata(dynamic_array<uint8_t>& metadata, const dynamic_array<uint32_t>& starts,
                       const dynamic_array<uint32_t>& sizes) const;
    static FileAndPathID LookUpReference(InstanceID id);
    const TypeEntry* FindType(int32_t typeID) const;

    SerializedFileWriterSettings m_Settings;
    LabelledString m_EngineVersion;
    dynamic_array<TypeEntry> m_Types;
    dynamic_array<ScriptClassType> m_ScriptClassTypes;
    dynamic_array<ObjectEntry> m_Objects;
    dynamic_array<uint8_t> m_ObjectBytes;
    dynamic_array<int32_t> m_ScriptFileIndices;
    dynamic_array<int64_t> m_ScriptIdentifiers;
    dynamic_array<ExternalEntry> m_Externals;
    dynamic_array<char> m_ExternalPaths;
    /// The reference each mapped InstanceID is written as; looked up once per reference field.
    std::unordered_map<InstanceID, FileAndPathID> m_MappedIDs;
};
