// Files made by the writer, read back by the engine's reader: every version and byte order, tables,
// references, the layout-tolerant path, the engine-version rule and the ClassID patching.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Objects/Registry/ObjectTypeTree.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTree.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Tools/SerializedFileWriter/ObjectByteSwapper.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
using SerializedFileTests::SerializedSample;

std::vector<uint8_t> ToVector(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

/// References read back as fileID * 1000 + pathID, so the stored pair can be checked.
InstanceID EncodePair(const FileAndPathID& pair)
{
    return InstanceID(pair.fileID * 1000 + pair.pathID);
}
// Installed around a read, this turns the stored pair (0, 5) into InstanceID 5 and (1, 77) into
// 1077. The pairs stay distinguishable as long as path IDs are below 1000.
const PersistentReferenceHooks kEncodeHooks = {&EncodePair, nullptr};

class SerializedFileRoundTrip : public SerializedFileTests::SerializedFileFixture
{
protected:
    // The hooks are global, so a test that ended before its own reset would otherwise leave them
    // in place for the next one.
    void TearDown() override
    {
        SetPersistentReferenceHooks(nullptr);
        SerializedFileFixture::TearDown();
    }

    /// Two samples (path IDs 1 and 5; the first refers to the second, the second to path 77 of external 1),
    /// one external and one script type.
    std::vector<uint8_t> WriteSamples(const SerializedFileWriterSettings& settings)
    {
        SerializedSample* first = NewSample();
        SerializedSample* second = NewSample();
        // Four different bytes, so that a missing or wrong byte swap changes the value.
        first->m_Value = 0x01020304;
        first->m_Scale = 2.5f;
        first->m_Flag = 1;
        first->m_Label = "first";
        first->m_Numbers.clear();
        first->m_Numbers.push_back(7);
        first->m_Numbers.push_back(-8);
        // A reference to a live object that is itself added to the writer, so it is stored as (0,
        // 5).
        first->m_Other = second;
        second->m_Value = -3;
        second->m_Scale = -0.25f;
        second->m_Label = "a longer second label";
        // An ID with no object behind it here; MapInstanceID below supplies the pair that is
        // stored for it.
        second->m_Other = PPtr<Object>(InstanceID(424242));

        SerializedFileWriter writer(settings);
        // Path 5 is added before path 1, so the writer does not receive the objects in path ID
        // order. The mapping may follow the objects, since references are looked up when Write
        // transfers them.
        writer.AddObject(5, *second);
        writer.AddObject(1, *first);
        writer.MapInstanceID(424242, 1, 77);
        const uint32_t guid[4] = {1, 2, 3, 4};
        writer.AddExternal("sharedassets0.assets", guid, 2);
        // The identifier needs more than 32 bits, which makes the narrower field of versions below
        // 14 visible in the test.
        writer.AddScriptType(1, 11500000000LL);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        EXPECT_TRUE(writer.Write(bytes));
        return ToVector(bytes);
    }
};

// One file to write and read back. The engine version matters most where typeTrees is false, as
// the reader then checks it.
struct VersionCase
{
    int32_t version;
    bool bigEndian;
    bool typeTrees;
    const char* engineVersion;
};

TEST_F(SerializedFileRoundTrip, EveryVersionAndByteOrderReadsBackTablesObjectsAndReferences)
{
    // Covers each version from 5 to 15. The case "odd\n2" has no type trees and still opens,
    // because the ending "\n2" satisfies the engine version rule.
    const VersionCase cases[] = {
        {15, false, true, "5.3.3f1"},  {15, true, true, "5.3.3f1"},    {15, false, false, "5.3.3f1"},
        {14, true, true, "5.3.3f1\n2"}, {14, false, false, "odd\n2"}, {13, false, true, "5.3.3f1"},
        {12, true, true, "5.3.3f1"},   {11, false, true, "5.3.3f1"},  {10, false, true, "5.3.3f1"},
        {9, true, true, "5.3.3f1"},    {9, false, false, "5.3.3f1"},  {8, false, true, "5.3.3f1"},
        {8, true, true, "5.3.3f1"},    {7, false, false, "5.3.3f1"},  {6, false, true, ""},
        {5, true, true, ""},
    };
    for (const VersionCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "version " << c.version << (c.bigEndian ? " big" : " little")
                                        << (c.typeTrees ? " trees" : " no trees"));
        SerializedFileWriterSettings settings;
        settings.version = c.version;
        settings.bigEndian = c.bigEndian;
        settings.typeTrees = c.typeTrees;
        settings.engineVersion = c.engineVersion;
        const std::vector<uint8_t> bytes = WriteSamples(settings);

        int result = -2;
        SerializedFile* file = Open(bytes, result);
        ASSERT_EQ(result, 0);
        EXPECT_EQ(file->GetFileVersion(), c.version);
        EXPECT_EQ(file->IsBigEndian(), c.bigEndian);
        EXPECT_EQ(file->HasTypeTrees(), c.typeTrees);
        // 9 is the default of the writer settings, which this test leaves alone. For files below
        // version 8 the reader reports -2 instead.
        EXPECT_EQ(file->GetTargetPlatform(), c.version >= 8 ? 9 : -2);
        ASSERT_EQ(file->GetObjects().size(), 2u);
        EXPECT_TRUE(file->HasObject(1));
        EXPECT_TRUE(file->HasObject(5));
        // 3 lies between the two stored IDs, so a lookup that settles for a neighbouring entry
        // would be caught.
        EXPECT_FALSE(file->HasObject(3));
        EXPECT_EQ(file->GetHighestPathID(), 5);
        EXPECT_EQ(file->GetClassID(5), SerializedSample::kClassID);
        ASSERT_EQ(file->GetExternalCount(), 1u);
        EXPECT_STREQ(file->GetExternal(0).pathName.c_str(), "sharedassets0.assets");
        if (c.version >= 5)
        {
            EXPECT_EQ(file->GetExternal(0).guid[2], 3u);
            EXPECT_EQ(file->GetExternal(0).type, 2);
        }
        // The script type table is checked from version 11 on. Its identifier has 64 bits from
        // version 14; before that only the low 32 bits survive, so 11500000000 reads back as
        // -1384901888.
        if (c.version >= 11)
        {
            ASSERT_EQ(file->GetScriptTypes().size(), 1u);
            EXPECT_EQ(file->GetScriptTypes()[0].localSerializedFileIndex, 1);
            EXPECT_EQ(file->GetScriptTypes()[0].localIdentifierInFile,
                      c.version >= 14 ? 11500000000LL : int64_t(int32_t(11500000000LL)));
        }
        dynamic_array<int64_t> creatable(kMemSerialization);
        file->GetCreatableObjectIDs(creatable);
        EXPECT_EQ(creatable.size(), 2u);

        // Set only after the file is open and cleared right after both reads, so that just these
        // reference fields are encoded.
        SetPersistentReferenceHooks(&kEncodeHooks);
        SerializedSample* first = NewSample();
        SerializedSample* second = NewSample();
        const TypeTree* stored = nullptr;
        // Starts as true, so the check below proves that ReadObject cleared it.
        bool tolerant = true;
        // The third argument decides whether the object is marked persistent: true for the first
        // object, false for the second, as the IsPersistent checks confirm.
        file->ReadObject(1, 1, true, stored, tolerant, *first);
        EXPECT_FALSE(tolerant);
        // The stored tree is handed out only when the file carries type trees.
        EXPECT_EQ(stored != nullptr, c.typeTrees);
        file->ReadObject(5, 1, false, stored, tolerant, *second);
        SetPersistentReferenceHooks(nullptr);

        EXPECT_EQ(first->m_Value, 0x01020304);
        EXPECT_EQ(first->m_Scale, 2.5f);
        EXPECT_EQ(first->m_Flag, 1);
        EXPECT_STREQ(first->m_Label.c_str(), "first");
        ASSERT_EQ(first->m_Numbers.size(), 2u);
        EXPECT_EQ(first->m_Numbers[1], -8);
        EXPECT_EQ(first->m_Other.GetInstanceID(), 5);
        EXPECT_TRUE(first->IsPersistent());
        EXPECT_EQ(second->m_Value, -3);
        EXPECT_STREQ(second->m_Label.c_str(), "a longer second label");
        // External 1 and path 77 give 1 * 1000 + 77.
        EXPECT_EQ(second->m_Other.GetInstanceID(), 1077);
        EXPECT_FALSE(second->IsPersistent());
        file->Release();
        // The console is indexed only when it holds an error, so the message is built without
        // reading an empty list.
        EXPECT_EQ(ErrorCount(), 0u) << (ErrorCount() ? ObjectTests::CapturedConsole()[0] : "");
        ObjectTests::CapturedConsole().clear();
    }
}

TEST_F(SerializedFileRoundTrip, ChangedLayoutIsReadTolerantlyAndSameLayoutIsNot)
{
    // A stored layout with an extra leading field and without m_Numbers, as an older build would write it.
    SerializedSample* sample = NewSample();
    // Built by hand, since GenerateTypeTree would give the current layout and the comparison would
    // find no difference.
    TypeTree stored(kMemTypeTree);
    TypeTreeCursor root = stored.Root();
    stored.SetTypeName(root, "SerializedSample");
    stored.SetFieldName(root, "Base");
    // Adds any 4-byte leaf, floats included, since the type name is a parameter. The root's size
    // is set to -1, the mark for a size that is not fixed.
    auto addInt = [&stored, &root](const TypeTreeCursor& parent, const char* name, const char* type) {
        TypeTreeCursor child = stored.AddChild(parent);
        stored.SetTypeName(child, type);
        stored.SetFieldName(child, name);
        stored.NodeAt(child.GetIndex()).m_ByteSize = 4;
        stored.NodeAt(root.GetIndex()).m_ByteSize = -1;
        return child;
    };
    addInt(root, "m_Removed", "int");
    addInt(root, "m_Value", "int");
    addInt(root, "m_Scale", "float");
    // One word per field, in the order the fields were added. The tolerant read has to match them
    // by name: m_Value must become 1234, while 99 belongs to m_Removed and is skipped. The words
    // are in the machine's own order, which has to be little-endian to suit this file.
    const int32_t data[3] = {99, 1234, 0x40400000}; // 3.0f

    SerializedFileWriter writer(SerializedFileWriterSettings{});
    // The type must be added by hand: AddObjectData takes bytes and IDs only and has no object
    // from which to derive a layout.
    writer.AddType(SerializedSample::kClassID, &stored);
    writer.AddObjectData(2, SerializedSample::kClassID, SerializedSample::kClassID, data, sizeof(data));
    dynamic_array<uint8_t> bytes(kMemSerialization);
    ASSERT_TRUE(writer.Write(bytes));

    int result = -2;
    SerializedFile* file = Open(ToVector(bytes), result);
    ASSERT_EQ(result, 0);
    const TypeTree* outTree = nullptr;
    bool tolerant = false;
    file->ReadObject(2, 1, true, outTree, tolerant, *sample);
    EXPECT_TRUE(tolerant);
    EXPECT_NE(outTree, nullptr);
    // The tolerant path resets the object once, which matters for fields the file lacks, such as
    // m_Numbers. The streamed read further down leaves the count at 0.
    EXPECT_EQ(sample->resetCount, 1);
    EXPECT_EQ(sample->m_Value, 1234);
    EXPECT_EQ(sample->m_Scale, 3.0f);
    // The type remembers the result of the layout comparison: 1 when the stored layout differs, 0
    // when it is the same.
    EXPECT_EQ(file->GetType(SerializedSample::kClassID)->layoutState, 1);
    // Fewer bytes consumed than stored is not a mismatch on the tolerant path.
    EXPECT_EQ(ObjectTests::CountCaptured("Mismatched serialization"), 0);
    file->Release();

    // The writer's own layout compares equal: streamed read, state 0.
    SerializedSample* source = NewSample();
    source->m_Value = 5;
    SerializedFileWriter same(SerializedFileWriterSettings{});
    same.AddObject(3, *source);
    ASSERT_TRUE(same.Write(bytes));
    file = Open(ToVector(bytes), result);
    ASSERT_EQ(result, 0);
    SerializedSample* target = NewSample();
    // tolerant still holds true from the first read, so the check that follows shows it being
    // rewritten.
    file->ReadObject(3, 1, true, outTree, tolerant, *target);
    EXPECT_FALSE(tolerant);
    EXPECT_EQ(target->resetCount, 0);
    EXPECT_EQ(target->m_Value, 5);
    EXPECT_EQ(file->GetType(SerializedSample::kClassID)->layoutState, 0);
    file->Release();
}

TEST_F(SerializedFileRoundTrip, StreamedReadReportsStoredSizeMismatch)
{
    // The object's bytes carry 4 trailing bytes its class does not read.
    SerializedSample* source = NewSample();
    // This first file serves only to obtain the exact stored bytes of a sample; the files under
    // test are made from them in the loop.
    SerializedFileWriter writer(SerializedFileWriterSettings{});
    writer.AddObject(1, *source);
    dynamic_array<uint8_t> exact(kMemSerialization);
    ASSERT_TRUE(writer.Write(exact));
    int result = -2;
    SerializedFile* file = Open(ToVector(exact), result);
    ASSERT_EQ(result, 0);
    // Size and start are copied out before the release. The start counts from the beginning of the
    // file, so it indexes the written bytes directly.
    const uint32_t size = file->GetObjects()[0].byteSize;
    const uint32_t start = file->GetObjects()[0].byteStart;
    std::vector<uint8_t> padded(exact.begin() + start, exact.begin() + start + size);
    file->Release();
    padded.resize(padded.size() + 4, 0);

    for (const bool bigEndian : {false, true})
    {
        SerializedFileWriterSettings settings;
        // Without type trees there is no stored layout to compare, so the read is streamed and its
        // byte count is checked against the table.
        settings.typeTrees = false;
        settings.bigEndian = bigEndian;
        std::vector<uint8_t> stored = padded;
        // AddObjectData stores bytes as they are, so for a big-endian file they must be swapped
        // beforehand.
        if (bigEndian)
        {
            TypeTree layout(kMemTypeTree);
            GenerateTypeTree(*source, layout, kLoadFromSerializedFile | kBuildCurrentTypeTree);
            // Only the first size bytes are swapped. The layout does not describe the four bytes
            // of padding, and being zero they are the same in either order.
            ASSERT_TRUE(SwapObjectBytesToBigEndian(layout, stored.data(), size, 0));
        }
        SerializedFileWriter raw(settings);
        raw.AddObjectData(1, SerializedSample::kClassID, SerializedSample::kClassID, stored.data(),
                          uint32_t(stored.size()));
        dynamic_array<uint8_t> bytes(kMemSerialization);
        ASSERT_TRUE(raw.Write(bytes));
        file = Open(ToVector(bytes), result);
        ASSERT_EQ(result, 0);
        ObjectTests::CapturedConsole().clear();
        SerializedSample* target = NewSample();
        const TypeTree* outTree = nullptr;
        bool tolerant = true;
        file->ReadObject(1, 1, true, outTree, tolerant, *target);
        EXPECT_FALSE(tolerant);
        // The class reads exactly its own fields: with 60 bytes of fields the table says 64, and
        // the message must name both numbers.
        const std::string expected = "Mismatched serialization in the builtin class 'SerializedSample'. (Read " +
                                     std::to_string(size) + " bytes but expected " + std::to_string(size + 4) +
                                     " bytes)";
        EXPECT_EQ(ObjectTests::CountCaptured(expected), 1) << bigEndian;
        file->Release();
    }
}

// A stored engine version, the options the file is opened with, and whether the reader takes it.
struct EngineVersionCase
{
    const char* stored;
    uint32_t options;
    bool accepted;
};

TEST_F(SerializedFileRoundTrip, FilesWithoutTypeTreesMustCarryTheExpectedEngineVersion)
{
    // Text without a line break must equal 5.3.3f1. When a line break follows, the part after it
    // decides: "\n2" is accepted after any text, while "\n3" is refused even after the right
    // version. Opening the file as builtin resources lifts the rule.
    const EngineVersionCase cases[] = {
        {"5.3.3f1", 0, true},
        {"5.3.3f1\n2", 0, true},
        {"anything\n2", 0, true},
        {"5.3.3f2", 0, false},
        {"5.3.3f1\n3", 0, false},
        {"", 0, false},
        {"4.0.0", kSerializedFileIsBuiltinResources, true},
    };
    const int32_t data = 1;
    for (const EngineVersionCase& c : cases)
    {
        SCOPED_TRACE(c.stored);
        SerializedFileWriterSettings settings;
        // The rule applies to files without type trees, so they have to be left out for the
        // refusals to occur.
        settings.typeTrees = false;
        settings.engineVersion = c.stored;
        SerializedFileWriter writer(settings);
        writer.AddObjectData(1, 4, 4, &data, sizeof(data));
        dynamic_array<uint8_t> bytes(kMemSerialization);
        ASSERT_TRUE(writer.Write(bytes));
        ObjectTests::CapturedConsole().clear();
        int result = -2;
        SerializedFile* file = Open(ToVector(bytes), result, c.options);
        EXPECT_EQ(result, c.accepted ? 0 : -1);
        // The message quotes the stored text in full, including a line break and what follows it.
        // It must appear once on refusal and not at all otherwise.
        const std::string message = std::string("Invalid serialized file version. File: \"test data\". Expected "
                                                "version: 5.3.3f1. Actual version: ") +
                                    c.stored + ".";
        EXPECT_EQ(ObjectTests::CountCaptured(message), c.accepted ? 0 : 1);
        file->Release();
    }
}

TEST_F(SerializedFileRoundTrip, BuiltinResourcesFileHidesEveryObjectItReads)
{
    SerializedSample* source = NewSample();
    SerializedFileWriter writer(SerializedFileWriterSettings{});
    writer.AddObject(1, *source);
    dynamic_array<uint8_t> bytes(kMemSerialization);
    ASSERT_TRUE(writer.Write(bytes));
    int result = -2;
    SerializedFile* file = Open(ToVector(bytes), result, kSerializedFileIsBuiltinResources);
    ASSERT_EQ(result, 0);
    SerializedSample* target = NewSample();
    const TypeTree* outTree = nullptr;
    bool tolerant = true;
    file->ReadObject(1, 1, true, outTree, tolerant, *target);
    // The mask covers the six flag bits 14 to 19. All of them must be set; the other bits of the
    // word are not looked at.
    EXPECT_EQ(target->GetFlagWord() & 0xFC000u, 0xFC000u);
    // A missing object reads nothing and leaves the outputs alone.
    outTree = reinterpret_cast<const TypeTree*>(&result);
    tolerant = true;
    file->ReadObject(9, 1, true, outTree, tolerant, *target);
    EXPECT_EQ(outTree, reinterpret_cast<const TypeTree*>(&result));
    EXPECT_TRUE(tolerant);
    file->Release();
}

// A class ID as stored in the file and the one the reader must report for it.
struct PatchCase
{
    int32_t stored;
    int32_t patched;
};

TEST_F(SerializedFileRoundTrip, RenumberedClassIDsArePatchedBeforeAnyObjectIsMade)
{
    // 1011 appears both as a result and as a stored ID and must stay as it is; 4 stands for the
    // IDs that are not renumbered.
    const PatchCase cases[] = {{241, 240}, {243, 273}, {245, 272}, {1012, 1011}, {1011, 1011}, {4, 4}};
    SerializedFileWriterSettings settings;
    settings.typeTrees = false;
    SerializedFileWriter writer(settings);
    const int32_t data = 0;
    // Path IDs run from 1 in table order, and the second loop counts the same way to pair each
    // object with its case. Nothing is read in between, so the patched IDs come from opening the
    // file.
    int64_t pathID = 1;
    for (const PatchCase& c : cases)
        writer.AddObjectData(pathID++, c.stored, c.stored, &data, sizeof(data));
    dynamic_array<uint8_t> bytes(kMemSerialization);
    ASSERT_TRUE(writer.Write(bytes));
    int result = -2;
    SerializedFile* file = Open(ToVector(bytes), result);
    ASSERT_EQ(result, 0);
    pathID = 1;
    for (const PatchCase& c : cases)
        EXPECT_EQ(file->GetClassID(pathID++), c.patched) << c.stored;
    file->Release();
}

/// A behaviour layout of old files: m_GameObject (12 bytes), m_Enabled (1 byte, aligned), m_Script.
TypeTree MakeBehaviourTree(bool withScript)
{
    TypeTree tree(kMemTypeTree);
    tree.SetTypeName(tree.Root(), "MonoBehaviour");
    tree.SetFieldName(tree.Root(), "Base");
    // Adds a direct child of the root. The flags are passed in because alignment decides where the
    // next field starts.
    auto add = [&tree](const char* name, const char* type, int32_t size, uint32_t meta) {
        TypeTreeCursor child = tree.AddChild(tree.Root());
        tree.SetTypeName(child, type);
        tree.SetFieldName(child, name);
        tree.NodeAt(child.GetIndex()).m_ByteSize = size;
        tree.NodeAt(child.GetIndex()).m_MetaFlag = meta;
    };
    add("m_GameObject", "PPtr<GameObject>", 12, 0);
    // The flag pads the field to a multiple of 4: it sits at offset 12, ends at 13, and m_Script
    // therefore starts at 16.
    add("m_Enabled", "UInt8", 1, kTypeTreeAlignBytesFlag);
    // Left out for the case in which the extraction has nothing to find.
    if (withScript)
        add("m_Script", "PPtr<MonoScript>", 12, 0);
    return tree;
}

TEST_F(SerializedFileRoundTrip, OldFilesExtractBehaviourScriptsAndPatchTheDefaultResourcesOne)
{
    for (const bool bigEndian : {false, true})
    {
        // Both versions are below 11, so the script types have to be gathered from the m_Script
        // field of each behaviour when the file is opened.
        for (const int32_t version : {9, 10})
        {
            SCOPED_TRACE(testing::Message() << version << " " << bigEndian);
            SerializedFileWriterSettings settings;
            settings.version = version;
            settings.bigEndian = bigEndian;
            SerializedFileWriter writer(settings);
            const TypeTree tree = MakeBehaviourTree(true);
            // The reader needs this layout to locate m_Script within the object bytes.
            writer.AddType(114, &tree);
            // Field bytes: 12 + 1 + 3 padding, then (file index, identifier) in the file's byte order.
            auto behaviour = [bigEndian](int32_t fileIndex, int32_t identifier) {
                // Bytes 16 to 19 take the file index and 20 to 23 the identifier; the rest stays
                // zero. Identifier 500 is 0x1F4, stored as F4 01 00 00 in little-endian and 00 00
                // 01 F4 in big-endian order.
                std::vector<uint8_t> bytes(28, 0);
                for (int i = 0; i < 4; ++i)
                {
                    const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
                    bytes[16 + i] = uint8_t(uint32_t(fileIndex) >> shift);
                    bytes[20 + i] = uint8_t(uint32_t(identifier) >> shift);
                }
                return bytes;
            };
            // File index 1 is the first external added below and 2 the second, so the order of the
            // AddExternal calls must match these numbers.
            const std::vector<uint8_t> builtin = behaviour(1, 12000);
            const std::vector<uint8_t> user = behaviour(2, 500);
            writer.AddObjectData(1, 114, 114, builtin.data(), uint32_t(builtin.size()));
            writer.AddObjectData(2, 114, 114, user.data(), uint32_t(user.size()));
            // Repeats the script of object 2, so three objects must yield just two script types.
            writer.AddObjectData(3, 114, 114, user.data(), uint32_t(user.size()));
            writer.AddExternal("library/quarn default resources");
            writer.AddExternal("sharedassets1.assets");
            dynamic_array<uint8_t> bytes(kMemSerialization);
            ASSERT_TRUE(writer.Write(bytes));

            int result = -2;
            SerializedFile* file = Open(ToVector(bytes), result);
            ASSERT_EQ(result, 0);
            ASSERT_EQ(file->GetScriptTypes().size(), 2u);
            EXPECT_EQ(file->GetScriptTypes()[1].localSerializedFileIndex, 2);
            EXPECT_EQ(file->GetScriptTypes()[1].localIdentifierInFile, 500);
            // The script from the default resources is replaced by a builtin class: the object
            // changes from 114 to 218 and, as checked below, its script index becomes -1.
            EXPECT_EQ(file->GetClassID(1), 218);
            ClassIDType classID = 0;
            LocalSerializedObjectIdentifier script{};
            MemoryLabel label = 0;
            ASSERT_TRUE(file->GetObjectInfo(1, classID, script, label));
            EXPECT_EQ(script.localSerializedFileIndex, -1);
            // Object 3 is queried rather than 2 to show that a repeated script resolves to the
            // shared entry.
            ASSERT_TRUE(file->GetObjectInfo(3, classID, script, label));
            EXPECT_EQ(classID, 114);
            EXPECT_EQ(script.localIdentifierInFile, 500);
            EXPECT_EQ(label, kMemBaseObject);
            file->Release();
        }
    }

    // Without m_Script the extraction fails the file.
    SerializedFileWriterSettings settings;
    settings.version = 10;
    SerializedFileWriter writer(settings);
    const TypeTree tree = MakeBehaviourTree(false);
    writer.AddType(114, &tree);
    // 12 bytes for m_GameObject, 1 for m_Enabled and 3 of padding: the data agrees with the
    // layout, so the missing m_Script is the only reason to refuse the file.
    const std::vector<uint8_t> data(16, 0);
    writer.AddObjectData(1, 114, 114, data.data(), uint32_t(data.size()));
    dynamic_array<uint8_t> bytes(kMemSerialization);
    ASSERT_TRUE(writer.Write(bytes));
    ObjectTests::CapturedConsole().clear();
    int result = -2;
    SerializedFile* file = Open(ToVector(bytes), result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ObjectTests::CountCaptured("Script extraction failure"), 1);
    file->Release();
}
} // namespace
