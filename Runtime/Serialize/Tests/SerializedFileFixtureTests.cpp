// Serialized files laid out byte by byte in the tests themselves, so the reader is checked against the
// format and not only against the writer: versions, alignment, the old trailing metadata, byte order and
// reader choice, and the refusals of bad metadata.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/Services/ScriptingServices.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"

namespace
{
/// Records the flags and byte order it was read with; stores one int.
template <ClassIDType ID> class BasicFlagProbe : public Object
{
public:
    static constexpr ClassIDType kClassID = ID;
    BasicFlagProbe(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    ClassIDType GetDynamicClassID() const override { return kClassID; }
    void TransferRead(StreamBinaryReader& reader) override
    {
        flags = reader.GetFlags();
        reader.Transfer(value, "value");
    }
    void TransferSwappedRead(SwappedStreamBinaryReader& reader) override
    {
        flags = reader.GetFlags();
        swapped = true;
        reader.Transfer(value, "value");
    }
    uint32_t flags = 0;
    bool swapped = false;
    int32_t value = 0;
};

using FlagProbe = BasicFlagProbe<298>;
/// Stands in for a script behaviour, whose mismatches are reported with their own text.
using BehaviourProbe = BasicFlagProbe<114>;

/// Scripting answers naming one object as every behaviour's script asset, of class "Puzzle.Lever".
class ScriptNamingServices : public ScriptingServices
{
public:
    InstanceID GetBehaviourScriptInstanceID(const Object&) override { return scriptID; }
    std::string GetScriptFullClassName(const Object& object) override
    {
        return &object == script ? "Puzzle.Lever" : std::string();
    }
    InstanceID scriptID = kInstanceIDNone;
    const Object* script = nullptr;
};

template <class Probe> Object* ProduceProbe(MemoryLabel label, ObjectCreationMode mode)
{
    return QUARN_NEW(Probe, label)(label, mode);
}

/// Byte assembly with an explicit order per call.
struct Bytes
{
    std::vector<uint8_t> data;
    void U8(uint8_t v) { data.push_back(v); }
    void U16(uint16_t v, bool big) { Put(v, 2, big); }
    void U32(uint32_t v, bool big) { Put(v, 4, big); }
    void U64(uint64_t v, bool big) { Put(v, 8, big); }
    void Str(const char* text)
    {
        for (; *text != 0; ++text)
            data.push_back(uint8_t(*text));
        data.push_back(0);
    }
    void Put(uint64_t v, int width, bool big)
    {
        for (int i = 0; i < width; ++i)
            data.push_back(uint8_t(v >> (8 * (big ? width - 1 - i : i))));
    }
    void Append(const Bytes& other) { data.insert(data.end(), other.data.begin(), other.data.end()); }
    void SetU32BE(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data[at + size_t(i)] = uint8_t(v >> (8 * (3 - i)));
    }
};

struct ObjectRow
{
    int64_t pathID;
    uint32_t start;
    uint32_t size;
    int32_t classID;
};

/// Version-15 little-endian metadata without type trees: an odd-length engine version, the objects, one
/// external naming the default resources.
Bytes Version15Metadata(const std::vector<ObjectRow>& rows, uint32_t platform = 9)
{
    Bytes m;
    m.Str("5.3.3f1\n2"); // 10 bytes: the object table's path IDs need padding
    m.U32(platform, false);
    m.U8(0);             // no type trees
    m.U32(0, false);     // types
    m.U32(uint32_t(rows.size()), false);
    for (const ObjectRow& row : rows)
    {
        while (m.data.size() % 4 != 0)
            m.U8(0xEE); // padding bytes are skipped, whatever they hold
        m.U64(uint64_t(row.pathID), false);
        m.U32(row.start, false);
        m.U32(row.size, false);
        m.U32(uint32_t(row.classID), false);
        m.U16(uint16_t(row.classID), false);
        m.U16(0xFFFF, false); // no script type
        m.U8(0);              // not stripped
    }
    m.U32(0, false); // script types
    m.U32(1, false); // externals
    m.Str("");
    for (uint32_t word : {0u, 0u, 14u, 0u})
        m.U32(word, false);
    m.U32(0, false);
    m.Str("library/quarn default resources");
    m.Str("");
    return m;
}

/// A version-15 file: header, metadata, padding to the data offset 64 * k, then the object data.
std::vector<uint8_t> Version15File(const Bytes& metadata, const Bytes& objectData, uint32_t version = 15)
{
    Bytes f;
    const uint32_t dataOffset = uint32_t((20 + metadata.data.size() + 63) / 64 * 64);
    f.U32(uint32_t(metadata.data.size()), true);
    f.U32(dataOffset + uint32_t(objectData.data.size()), true);
    f.U32(version, true);
    f.U32(dataOffset, true);
    f.U8(0);
    f.U8(0);
    f.U8(0);
    f.U8(0);
    f.Append(metadata);
    while (f.data.size() < dataOffset)
        f.U8(0);
    f.Append(objectData);
    return f.data;
}

class SerializedFileFixtures : public SerializedFileTests::SerializedFileFixture
{
protected:
    void SetUp() override
    {
        SerializedFileFixture::SetUp();
        Object::RegisterClass(FlagProbe::kClassID, 0, "FlagProbe", sizeof(FlagProbe), &ProduceProbe<FlagProbe>, false);
        Object::InitializeAllClasses();
    }
    template <class Probe = FlagProbe> static Probe* NewProbe()
    {
        return static_cast<Probe*>(Object::Produce(Probe::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
};

TEST_F(SerializedFileFixtures, VersionWordDecidesTheHeaderResult)
{
    Bytes data;
    data.U32(0x01020304, false);
    const Bytes metadata = Version15Metadata({{7, 0, 4, FlagProbe::kClassID}});
    struct Case
    {
        uint32_t version;
        int result;
    };
    for (const Case c : {Case{16, 1}, Case{0x7FFFFFFF, 1}, Case{15, 0}, Case{1, -1}})
    {
        int result = -2;
        SerializedFile* file = Open(Version15File(metadata, data, c.version), result);
        EXPECT_EQ(result, c.result) << c.version;
        file->Release();
    }
    std::vector<uint8_t> bytes = Version15File(metadata, data);
    Bytes header{bytes};
    header.SetU32BE(0, 0xFFFFFFFFu);
    int result = -2;
    SerializedFile* file = Open(header.data, result);
    EXPECT_EQ(result, -1);
    file->Release();
}

TEST_F(SerializedFileFixtures, Version15FindsPaddedPathIDsAndReadsLittleEndianObjects)
{
    Bytes data;
    data.U32(0x01020304, false);
    data.U32(0, false);
    data.U32(uint32_t(-77), false);
    const Bytes metadata =
        Version15Metadata({{7, 0, 4, FlagProbe::kClassID}, {0x100000000LL, 8, 4, FlagProbe::kClassID}});
    int result = -2;
    SerializedFile* file = Open(Version15File(metadata, data), result);
    ASSERT_EQ(result, 0);
    EXPECT_FALSE(file->IsBigEndian());
    EXPECT_FALSE(file->HasTypeTrees());
    EXPECT_TRUE(file->HasObject(7));
    EXPECT_TRUE(file->HasObject(0x100000000LL));
    EXPECT_EQ(file->GetHighestPathID(), 0x100000000LL);
    ASSERT_EQ(file->GetExternalCount(), 1u);
    EXPECT_EQ(file->GetExternal(0).guid[2], 14u);
    EXPECT_STREQ(file->GetExternal(0).pathName.c_str(), "library/quarn default resources");

    FlagProbe* probe = NewProbe();
    const TypeTree* stored = nullptr;
    bool tolerant = true;
    file->ReadObject(0x100000000LL, 1, true, stored, tolerant, *probe);
    EXPECT_EQ(probe->value, -77);
    EXPECT_FALSE(probe->swapped);
    EXPECT_FALSE(tolerant);
    EXPECT_EQ(stored, nullptr);
    EXPECT_EQ(probe->flags, kLoadFromSerializedFile | kReadWriteFromSerializedFile | kThreadedLoad);
    file->ReadObject(7, 0, true, stored, tolerant, *probe);
    EXPECT_EQ(probe->value, 0x01020304);
    EXPECT_EQ(probe->flags & kThreadedLoad, 0u);
    file->Release();
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(SerializedFileFixtures, ObjectsAreFoundInAnyOrderOfLookUps)
{
    // Look-ups in table order, in steps, backwards, repeated and for absent path IDs all find the right
    // entry, whatever the look-up before them found.
    Bytes data;
    for (uint32_t i = 0; i < 6; ++i)
        data.U32(i, false);
    const std::vector<ObjectRow> rows = {{1, 0, 4, 298}, {2, 4, 4, 114}, {3, 8, 4, 298},
                                         {5, 12, 4, 114}, {8, 16, 4, 298}, {9, 20, 4, 114}};
    int result = -2;
    SerializedFile* file = Open(Version15File(Version15Metadata(rows), data), result);
    ASSERT_EQ(result, 0);
    const int64_t lookUps[] = {1, 2, 3, 5, 8, 9, 9, 1, 3, 8, 4, 5, 2, 0, 10, -1, 9, 8, 5, 3, 2, 1, 6, 3};
    for (const int64_t pathID : lookUps)
    {
        const ObjectRow* row = nullptr;
        for (const ObjectRow& candidate : rows)
            if (candidate.pathID == pathID)
                row = &candidate;
        EXPECT_EQ(file->HasObject(pathID), row != nullptr) << pathID;
        if (row != nullptr)
        {
            EXPECT_EQ(file->GetClassID(pathID), row->classID) << pathID;
        }
    }
    file->Release();
}

TEST_F(SerializedFileFixtures, Version8BigEndianKeepsItsMetadataAtTheEnd)
{
    // Header (16 bytes, then 4 of data padding), one object at file position 20, then the endianness
    // byte and the metadata.
    Bytes metadata;
    metadata.Str("5.3.3f1");
    metadata.U32(9, true);
    metadata.U32(0, true); // types
    metadata.U32(0, true); // skipped word
    metadata.U32(1, true); // objects
    metadata.U32(3, true); // path ID
    metadata.U32(20, true);
    metadata.U32(4, true);
    metadata.U32(FlagProbe::kClassID, true);
    metadata.U16(FlagProbe::kClassID, true);
    metadata.U32(0, true); // externals
    metadata.Str("");

    Bytes f;
    const uint32_t metadataSize = uint32_t(metadata.data.size()) + 1;
    f.U32(metadataSize, true);
    f.U32(24 + metadataSize, true);
    f.U32(8, true);
    f.U32(0xDEADBEEF, true); // unused below version 9
    f.U32(0, true);
    f.U32(0x0A0B0C0D, true); // the object
    f.U8(1);                  // big-endian
    f.Append(metadata);

    int result = -2;
    SerializedFile* file = Open(f.data, result);
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(file->IsBigEndian());
    ASSERT_EQ(file->GetObjects().size(), 1u);
    EXPECT_EQ(file->GetObjects()[0].byteStart, 20u);
    FlagProbe* probe = NewProbe();
    const TypeTree* stored = nullptr;
    bool tolerant = true;
    file->ReadObject(3, 1, false, stored, tolerant, *probe);
    EXPECT_TRUE(probe->swapped);
    EXPECT_EQ(probe->value, 0x0A0B0C0D);
    EXPECT_NE(probe->flags & kSwapEndianess, 0u);
    file->Release();
    EXPECT_EQ(ErrorCount(), 0u);
}

TEST_F(SerializedFileFixtures, StreamedReadsReportBytesLeftUnread)
{
    // Each object stores 8 bytes; its class reads 4.
    Bytes data;
    data.U32(1, false);
    data.U32(2, false);
    data.U32(3, false);
    data.U32(4, false);
    const Bytes metadata =
        Version15Metadata({{1, 0, 8, FlagProbe::kClassID}, {2, 8, 8, BehaviourProbe::kClassID}});
    int result = -2;
    SerializedFile* file = Open(Version15File(metadata, data), result);
    ASSERT_EQ(result, 0);
    const TypeTree* stored = nullptr;
    bool tolerant = true;
    FlagProbe* probe = NewProbe();
    file->ReadObject(1, 1, true, stored, tolerant, *probe);
    EXPECT_EQ(ObjectTests::CountCaptured(
                  "Mismatched serialization in the builtin class 'FlagProbe'. (Read 4 bytes but expected 8 bytes)"),
              1);
    // The script component class itself is registered; a probe reporting its ClassID stands in for it.
    auto* behaviour = static_cast<BehaviourProbe*>(ProduceProbe<BehaviourProbe>(kMemBaseObject, kCreateObjectDefault));
    file->ReadObject(2, 1, true, stored, tolerant, *behaviour);
    EXPECT_EQ(behaviour->value, 3);
    EXPECT_EQ(ObjectTests::CountCaptured(
                  "A script behaviour (script unknown or not yet loaded) has a different serialization layout when "
                  "loading. (Read 4 bytes but expected 8 bytes)\nDid you #ifdef QUARN_EDITOR a section of your "
                  "serialized properties in any of your scripts?"),
              1);

    // With its script asset loaded, the behaviour's script is named.
    FlagProbe* scriptAsset = NewProbe();
    ScriptNamingServices naming;
    naming.scriptID = scriptAsset->GetInstanceID();
    naming.script = scriptAsset;
    SetScriptingServices(&naming);
    file->ReadObject(2, 1, true, stored, tolerant, *behaviour);
    SetScriptingServices(nullptr);
    EXPECT_EQ(ObjectTests::CountCaptured("A script behaviour (probably Puzzle.Lever?) has a different serialization "
                                         "layout when loading. (Read 4 bytes but expected 8 bytes)"),
              1);
    Object::DestroyDetached(behaviour); // made outside the registry, so the fixture's clean-up misses it
    file->Release();
}

struct BadMetadataCase
{
    const char* name;
    std::vector<ObjectRow> rows;
    uint32_t platform;
    const char* message;
};

TEST_F(SerializedFileFixtures, BadMetadataIsRefusedWithItsReason)
{
    const BadMetadataCase cases[] = {
        {"object past the data end", {{1, 0, 9, FlagProbe::kClassID}}, 9, "lies outside the file"},
        {"object start overflows", {{1, 0xFFFFFFF0u, 0x20, FlagProbe::kClassID}}, 9, "lies outside the file"},
        {"path IDs descend", {{5, 0, 4, FlagProbe::kClassID}, {2, 4, 4, FlagProbe::kClassID}}, 9,
         "strictly ascending"},
        {"path ID repeated", {{5, 0, 4, FlagProbe::kClassID}, {5, 4, 4, FlagProbe::kClassID}}, 9,
         "strictly ascending"},
        {"other platform", {{1, 0, 4, FlagProbe::kClassID}}, 5, "File's Build target is: 5\n"},
    };
    Bytes data;
    data.U32(1, false);
    data.U32(2, false);
    for (const BadMetadataCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ObjectTests::CapturedConsole().clear();
        int result = -2;
        SerializedFile* file = Open(Version15File(Version15Metadata(c.rows, c.platform), data), result);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(ObjectTests::CountCaptured(c.message), 1);
        file->Release();
    }

    // A count far larger than the metadata is refused before anything is allocated for it.
    Bytes metadata = Version15Metadata({});
    const size_t objectCountAt = 10 + 4 + 1 + 4;
    for (int i = 0; i < 4; ++i)
        metadata.data[objectCountAt + size_t(i)] = uint8_t(0x7FFFFFFF >> (8 * i));
    ObjectTests::CapturedConsole().clear();
    int result = -2;
    SerializedFile* file = Open(Version15File(metadata, data), result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ObjectTests::CountCaptured("the object count does not fit in the metadata"), 1);
    file->Release();
}
} // namespace
