/*
 * Checks that TolerantBinaryReader can load objects whose stored layout differs from the class
 * being filled. A TypeTree, built from a class or put together by hand, describes the stored
 * bytes. The reader is given that tree, the object's range and a block source, and the class's
 * Transfer then asks for fields by name. Fields are found through the tree, converted if their
 * type changed, looked up under former names, or left at their defaults. Other tests call SkipNode
 * directly, since reaching a field means stepping over what is stored before it. Converters are
 * global, so the fixture registers them before each test and clears them afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Tests/AsyncReadTestSupport.h"
#include "Runtime/Serialize/Transfer/Cache/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/Transfer/Cache/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/Streams/StreamBinaryWriter.h"
#include "Runtime/Serialize/Transfer/Tests/TypeTreeTestSupport.h"
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/Tolerant/TolerantBinaryReader.h"
#include "Runtime/Serialize/Transfer/Tolerant/TypeConverters.h"
#include "Runtime/Serialize/Transfer/TypeTrees/TypeTreeBuilder.h"
#include "Runtime/Serialize/Transfer/TypelessData.h"

using namespace TypeTreeTests;

namespace
{
struct Entry
{
    // The macro declares the Transfer template that is defined outside the class.
    QUARN_TRANSFER_TYPE("Entry")
    LabelledString m_Key;
    int32_t m_Value = 0;
    bool operator==(const Entry& other) const { return m_Key == other.m_Key && m_Value == other.m_Value; }
};
template <class TransferFunction> void Entry::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Key, "m_Key");
    // Puts m_Value on a multiple of 4 whatever the string's length: "xy" takes 4 + 2 bytes and 2
    // of padding, so the value starts 8 bytes in.
    transfer.Align();
    transfer.Transfer(m_Value, "m_Value");
}

struct Point
{
    QUARN_TRANSFER_TYPE("Point")
    float x = 0;
    float y = 0;
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};
template <class TransferFunction> void Point::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
}

/// The layout an older build stored.
struct OldPhysicsManager
{
    // Stored under the same type name as the current class, which is how the two layouts are
    // matched and how the rename is looked up.
    QUARN_TRANSFER_TYPE("PhysicsManager")
    float m_Gravity = 0;
    // The spelling is part of the stored layout; the fixture registers exactly this name as the
    // former one of m_BounceThreshold.
    float m_BounceTreshold = 0;
    int32_t m_SolverIterations = 0;
    uint8_t m_Layer = 0;
    int32_t m_Minus = 0;
    int32_t m_Nonzero = 0;
    int64_t m_Big = 0;
    int32_t m_Removed = 0;
    LabelledString m_Label;
    std::vector<LabelledString> m_Names;
    std::vector<Entry> m_Entries;
    std::vector<Point> m_Points;
    std::vector<float> m_Weights;
    std::vector<uint8_t> m_Bytes;
    float m_Tail = 0;
};
// Sets no version, unlike the current class, so the reader reports the stored data as version 1 at
// most.
template <class TransferFunction> void OldPhysicsManager::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_BounceTreshold, "m_BounceTreshold");
    transfer.Transfer(m_SolverIterations, "m_SolverIterations");
    transfer.Transfer(m_Layer, "m_Layer");
    // m_Layer ends at byte 13, and the padding brings m_Minus to 16. The fields up to m_Removed
    // then end at 36, where the skip test starts.
    transfer.Align();
    transfer.Transfer(m_Minus, "m_Minus");
    transfer.Transfer(m_Nonzero, "m_Nonzero");
    transfer.Transfer(m_Big, "m_Big");
    transfer.Transfer(m_Removed, "m_Removed");
    transfer.Transfer(m_Label, "m_Label");
    transfer.Align();
    transfer.Transfer(m_Names, "m_Names");
    transfer.Transfer(m_Entries, "m_Entries");
    transfer.Transfer(m_Points, "m_Points");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_Bytes, "m_Bytes");
    transfer.Align();
    transfer.Transfer(m_Tail, "m_Tail");
}

/// The current layout: a renamed field, retyped fields, an added and a removed one, another order.
struct PhysicsManager
{
    QUARN_TRANSFER_TYPE("PhysicsManager")
    float m_Tail = 0;
    float m_Gravity = 0;
    float m_BounceThreshold = 0;
    float m_SolverIterations = 0;
    int8_t m_Layer = 0;
    uint64_t m_Minus = 0;
    bool m_Nonzero = false;
    // Non-zero defaults here and in m_Added tell a field that was left alone from one that was
    // read as zero.
    int32_t m_Big = 99;
    int32_t m_Added = 42;
    LabelledString m_Label;
    std::vector<LabelledString> m_Names;
    std::vector<Entry> m_Entries;
    std::vector<Point> m_Points;
    std::vector<float> m_Weights;
    std::vector<int32_t> m_Bytes;

    // These four start with the opposite of what the test expects, so it passes only if Transfer
    // really sets them.
    bool gravityRead = false;
    bool addedRead = true;
    bool storedIsOlder = false;
    bool storedIsCurrent = true;
};
template <class TransferFunction> void PhysicsManager::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    // Version and last-property queries are made only for tolerant readers; for other visitors,
    // such as the tree builder or the writer, the branch is discarded at compile time, so they
    // need no such methods.
    if constexpr (TransferFunction::kIsTolerantReading)
    {
        storedIsOlder = transfer.IsVersionAtMost(1);
        storedIsCurrent = transfer.IsCurrentVersion();
    }
    // The last stored field comes first, so the reader has to step over all the variable-size
    // fields and afterwards return to the start.
    transfer.Transfer(m_Tail, "m_Tail"); // asked for out of stored order
    transfer.Transfer(m_Gravity, "m_Gravity");
    if constexpr (TransferFunction::kIsTolerantReading)
        gravityRead = transfer.DidReadLastProperty();
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    transfer.Transfer(m_SolverIterations, "m_SolverIterations");
    transfer.Transfer(m_Layer, "m_Layer");
    transfer.Align();
    transfer.Transfer(m_Minus, "m_Minus");
    transfer.Transfer(m_Nonzero, "m_Nonzero");
    transfer.Transfer(m_Big, "m_Big");
    transfer.Transfer(m_Added, "m_Added");
    if constexpr (TransferFunction::kIsTolerantReading)
        addedRead = transfer.DidReadLastProperty();
    transfer.Transfer(m_Label, "m_Label");
    transfer.Align();
    transfer.Transfer(m_Names, "m_Names");
    transfer.Transfer(m_Entries, "m_Entries");
    transfer.Transfer(m_Points, "m_Points");
    transfer.Transfer(m_Weights, "m_Weights");
    transfer.Transfer(m_Bytes, "m_Bytes");
    transfer.Align();
}

/// The older object's bytes written by hand from the layout table; `countOfWeights` may lie.
std::vector<uint8_t> OldPhysicsBytes(bool bigEndian, int32_t countOfWeights = 3)
{
    Bytes out(bigEndian);
    // 4 + 4 + 4 + 1 = 13 bytes, padded to 16; the next line adds 20 more and ends at 36.
    out.Put<float>(-9.81f).Put<float>(2.5f).Put<int32_t>(6).Put<uint8_t>(200).Align();
    out.Put<int32_t>(-1).Put<int32_t>(7).Put<int64_t>(int64_t(1) << 40).Put<int32_t>(1234);
    // String writes a length, the characters and padding to a multiple of 4: 4 + 5 + 3 = 12 bytes
    // here.
    out.String("hello");
    out.Put<int32_t>(3).String("a").String("bcdef").String("");
    out.Put<int32_t>(2).String("xy").Put<int32_t>(5).String("longer name").Put<int32_t>(6);
    out.Put<int32_t>(2).Put<float>(1).Put<float>(2).Put<float>(3).Put<float>(4);
    // Three floats follow whatever the count claims, so a false count changes neither the object's
    // size nor the bytes after it.
    out.Put<int32_t>(countOfWeights).Put<float>(0.5f).Put<float>(0.25f).Put<float>(0.125f);
    out.Put<int32_t>(3).Put<uint8_t>(1).Put<uint8_t>(2).Put<uint8_t>(250).Align();
    out.Put<float>(77.5f);
    return out.data;
}

/// The stored tree as a file holds it: built for the old class, then written and read back in blob form.
void StoredTree(TypeTree& tree, bool bigEndian)
{
    OldPhysicsManager old;
    TypeTree built;
    TypeTreeBuilder builder(built, 0);
    builder.Transfer(old, "Base");
    const std::vector<uint8_t> blob = WriteBlob(built, bigEndian);
    const uint8_t* cursor = blob.data();
    // ASSERT_TRUE works only in functions returning void, hence the output parameter. On failure
    // it leaves this helper, not the calling test.
    ASSERT_TRUE(TypeTree::Read(tree, cursor, blob.data() + blob.size(), 17, bigEndian));
}

/// Reads `object` from `bytes` placed at offset 8 of a source cut into `blockSize` blocks.
template <class T>
void ReadTolerant(T& object, const TypeTree& stored, std::vector<uint8_t> bytes, bool bigEndian, uint64_t blockSize,
                  bool* failed = nullptr)
{
    // Taken before the padding is added, since the reader must be told the object's own size.
    const uint64_t size = bytes.size();
    // Eight bytes on each side stand for neighbouring data, so a read outside the object picks up
    // 0xEE. An offset of 8 keeps alignment to 4 the same as at 0.
    bytes.insert(bytes.begin(), 8, 0xEE);
    bytes.insert(bytes.end(), 8, 0xEE);
    ByteSource source(bytes, blockSize);
    const TransferInstructionFlags flags = bigEndian ? TransferInstructionFlags(kSwapEndianess) : 0u;
    TolerantBinaryReader reader(flags, kMemTempAlloc);
    // The reader needs both the stored tree with the object's range and a cached reader opened on
    // that same range before the first Transfer.
    reader.Init(stored.Root(), 8, size, flags, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 8, size);
    reader.Transfer(object, "Base");
    // Ends the read while `source`, a local of this function, still exists.
    reader.End();
    if (failed != nullptr)
        *failed = reader.HasFailed();
}

class TolerantReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterBuiltinTypeConverters();
        // Nothing undoes this between tests. Repeating it does no harm: the registry ignores a
        // duplicate, as the rename test shows on one of its own.
        RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    }
    // One test replaces a converter and another may follow it, so the global table must not keep
    // what a test registered.
    void TearDown() override { ClearTypeConverters(); }
};
} // namespace

TEST_F(TolerantReader, ReadsAnOlderLayoutIntoTheCurrentOne)
{
    for (const bool bigEndian : {false, true})
        for (const uint64_t blockSize : {uint64_t(4096), uint64_t(16), uint64_t(4)})
        {
            SCOPED_TRACE(testing::Message() << (bigEndian ? "big-endian" : "native") << ", block size " << blockSize);
            TypeTree stored;
            StoredTree(stored, bigEndian);
            PhysicsManager current;
            bool failed = true;
            ReadTolerant(current, stored, OldPhysicsBytes(bigEndian), bigEndian, blockSize, &failed);
            EXPECT_FALSE(failed);

            // Found although it is stored last and asked for first.
            EXPECT_EQ(current.m_Tail, 77.5f);
            EXPECT_EQ(current.m_Gravity, -9.81f);
            EXPECT_TRUE(current.gravityRead);
            EXPECT_EQ(current.m_BounceThreshold, 2.5f) << "read under its former name";
            EXPECT_EQ(current.m_SolverIterations, 6.0f) << "int converted to float";
            // Same bits, other sign: 200 - 256 = -56.
            EXPECT_EQ(current.m_Layer, -56) << "UInt8 200 read as SInt8";
            EXPECT_EQ(current.m_Minus, 18446744073709551615ull) << "int -1 read as UInt64";
            EXPECT_TRUE(current.m_Nonzero) << "non-zero int read as bool";
            EXPECT_EQ(current.m_Big, 99) << "SInt64 has no converter to int: the default stays";
            EXPECT_EQ(current.m_Added, 42) << "absent field keeps its default";
            EXPECT_FALSE(current.addedRead);
            EXPECT_EQ(current.m_Label, "hello");
            EXPECT_EQ(current.m_Names, (std::vector<LabelledString>{"a", "bcdef", ""}));
            EXPECT_EQ(current.m_Entries, (std::vector<Entry>{{"xy", 5}, {"longer name", 6}}));
            EXPECT_EQ(current.m_Points, (std::vector<Point>{{1, 2}, {3, 4}}));
            EXPECT_EQ(current.m_Weights, (std::vector<float>{0.5f, 0.25f, 0.125f}));
            EXPECT_EQ(current.m_Bytes, (std::vector<int32_t>{1, 2, 250})) << "UInt8 elements converted to int";
            EXPECT_TRUE(current.storedIsOlder);
            EXPECT_FALSE(current.storedIsCurrent);
        }
}

TEST_F(TolerantReader, ACurrentLayoutReadsBackWhatItStored)
{
    // The stored tree is the current class's own: every field is read directly at its position.
    Entry entry;
    TypeTree stored;
    TypeTreeBuilder builder(stored, 0);
    builder.Transfer(entry, "Base");
    Bytes bytes;
    // 4 + 3 characters + 1 byte of padding, then the value: 12 bytes in all.
    bytes.String("key").Put<int32_t>(-7);
    Entry read;
    ReadTolerant(read, stored, bytes.data, false, 4096);
    EXPECT_EQ(read, (Entry{"key", -7}));
}

TEST_F(TolerantReader, StoredCountsThatCannotFitAreReadErrors)
{
    struct Case
    {
        const char* what;
        int32_t count;
    };
    // The count ends at byte 136 of 160, so 24 bytes remain. 200 floats need 800, the largest
    // count needs about 8 GiB, a size that does not fit in 32 bits, and -2 must not pass as a huge
    // unsigned number.
    for (const Case c : {Case{"huge", 0x7FFFFFFF}, Case{"just too large", 200}, Case{"negative", -2}})
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        TypeTree stored;
        StoredTree(stored, false);
        PhysicsManager current;
        // Starts with the opposite of the expected result, so an unset flag cannot pass.
        bool failed = false;
        // m_Tail is asked for first, so the bad count is met while skipping and again when m_Weights is read.
        ReadTolerant(current, stored, OldPhysicsBytes(false, c.count), false, 4096, &failed);
        EXPECT_TRUE(failed);
        EXPECT_TRUE(current.m_Weights.empty()) << "no allocation of the stored count";
        bool reported = false;
        // Looks for part of the text and accepts several matches, since one bad count can be met
        // more than once.
        for (const LoggedMessage& message : log.Take())
            reported = reported || message.text.find("does not fit in the") != std::string::npos;
        EXPECT_TRUE(reported);
    }
}

TEST_F(TolerantReader, RenamesAreLookedUpByTypeAndCurrentName)
{
    RenamedFieldRegistry own;
    own.Register("Probe", "m_Old", "m_New");
    own.Register("Probe", "m_Old", "m_New"); // a duplicate is ignored
    own.Register("Probe", "m_Older", "m_New");
    const RenamedFieldRegistry::NameSet* names = RenamedFieldRegistry::FindOldNames(&own, "Probe", "m_New");
    ASSERT_NE(names, nullptr);
    // Three registrations leave two names, as the repeated pair adds none.
    EXPECT_EQ(names->size(), 2u);
    EXPECT_EQ(RenamedFieldRegistry::FindOldNames(&own, "Other", "m_New"), nullptr);
    // A null registry is accepted and means no former names.
    EXPECT_EQ(RenamedFieldRegistry::FindOldNames(nullptr, "Probe", "m_New"), nullptr);
    // The engine's table is registered in the global registry.
    const RenamedFieldRegistry::NameSet* physics =
        RenamedFieldRegistry::FindOldNames(&GetRenamedFieldRegistry(), "PhysicsManager", std::string("m_BounceThreshold").c_str());
    // The name was passed from a temporary string, so the match has to rest on its characters, not
    // on its address.
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->count("m_BounceTreshold"), 1u);

    // A reader's own registry is consulted besides the global one.
    TypeTree stored;
    // A stored object with a single int field under an old name, built by hand.
    const TypeTreeCursor old = stored.AddChild(stored.Root());
    stored.SetTypeName(stored.Root(), "Probe");
    stored.SetFieldName(stored.Root(), "Base");
    stored.SetTypeName(old, "int");
    stored.SetFieldName(old, "m_Older");
    stored.NodeAt(old.GetIndex()).m_ByteSize = 4;
    stored.NodeAt(0).m_ByteSize = 4;
    Bytes bytes;
    bytes.Put<int32_t>(31);
    ByteSource source(bytes.data, 64);
    TolerantBinaryReader reader;
    reader.Init(stored.Root(), 0, 4, 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, 4);
    // Set before any field is looked up, as the global table knows nothing about "Probe".
    reader.SetRenamedFieldRegistry(&own);
    // A result of 1 means that the stored type matches, so no converter is needed; -1, seen in
    // ConvertStored, means that the field exists with another type.
    ASSERT_EQ(reader.BeginTransfer("Base", "Probe", nullptr, false), 1);
    int32_t value = 0;
    // Nothing is stored as m_New. The reader tries its former names and finds m_Older, the second
    // one registered.
    reader.Transfer(value, "m_New");
    EXPECT_EQ(value, 31);
    EXPECT_TRUE(reader.DidReadLastProperty());
    reader.EndTransfer();
}

namespace
{
/// Converts one stored primitive of `storedType` (its bytes in `bytes`) into a `T`.
template <class T> T ConvertStored(const char* storedType, int32_t byteSize, const std::vector<uint8_t>& bytes,
                                   bool swap, bool* found)
{
    // The stored object has one field, "v", of the type under test, so the reader has to go
    // through its normal lookup to reach the converter.
    TypeTree stored;
    const TypeTreeCursor field = stored.AddChild(stored.Root());
    stored.SetTypeName(stored.Root(), "Probe");
    stored.SetFieldName(stored.Root(), "Base");
    stored.SetTypeName(field, storedType);
    stored.SetFieldName(field, "v");
    stored.NodeAt(field.GetIndex()).m_ByteSize = byteSize;
    ByteSource source(bytes, 64);
    TolerantBinaryReader reader(swap ? TransferInstructionFlags(kSwapEndianess) : 0u);
    reader.Init(stored.Root(), 0, bytes.size(), swap ? TransferInstructionFlags(kSwapEndianess) : 0u, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    reader.BeginTransfer("Base", "Probe", nullptr, false);
    ConversionFunction converter = nullptr;
    T value{};
    // The stored type must differ from T's own type string, since -1 is the answer for a mismatch.
    // The converter stays null when the pair is not registered.
    EXPECT_EQ(reader.BeginTransfer("v", SerializeTraits<T>::GetTypeString(), &converter, false), -1);
    *found = converter != nullptr;
    if (converter != nullptr)
    {
        // Called while "v" is the current field, because the function takes its input from the
        // reader's position.
        EXPECT_TRUE(converter(&value, reader));
    }
    // One call for the field and one for the object around it, matching the two BeginTransfer
    // calls.
    reader.EndTransfer();
    reader.EndTransfer();
    return value;
}
} // namespace

TEST_F(TolerantReader, ConvertersWidenNarrowAndTestForZero)
{
    bool found = false;
    // Puts the value in the order Bytes uses by default; the lambda below asks for big-endian, and
    // its data goes with swap = true.
    auto le = [](auto value) {
        Bytes b;
        b.Put(value);
        return b.data;
    };
    auto be = [](auto value) {
        Bytes b(true);
        b.Put(value);
        return b.data;
    };
    EXPECT_EQ(ConvertStored<int8_t>("UInt8", 1, le(uint8_t(200)), false, &found), -56);
    EXPECT_TRUE(found);
    EXPECT_EQ(ConvertStored<uint64_t>("int", 4, le(int32_t(-1)), false, &found), 18446744073709551615ull);
    // -300 is 0xFED4 in 16 bits; widening has to copy the sign bit, whereas the unsigned 0xFFFE
    // below gains zeros.
    EXPECT_EQ(ConvertStored<int64_t>("SInt16", 2, be(int16_t(-300)), true, &found), -300) << "sign-extended";
    EXPECT_EQ(ConvertStored<uint32_t>("UInt16", 2, be(uint16_t(0xFFFE)), true, &found), 0xFFFEu) << "zero-extended";
    EXPECT_EQ(ConvertStored<uint8_t>("unsigned int", 4, le(uint32_t(0x12345678)), false, &found), 0x78) << "low bits";
    // The swap has to cover all eight stored bytes before the value is cut to its low 16 bits;
    // narrowing first would keep the wrong end.
    EXPECT_EQ(ConvertStored<uint16_t>("UInt64", 8, be(uint64_t(0x1122334455667788ull)), true, &found), 0x7788);
    // The set bit lies above the low 32, so the zero test has to look at the whole stored value
    // instead of a narrowed one.
    EXPECT_TRUE(ConvertStored<bool>("UInt64", 8, le(uint64_t(1) << 40), false, &found));
    EXPECT_FALSE(ConvertStored<bool>("SInt8", 1, le(int8_t(0)), false, &found));
    EXPECT_EQ(ConvertStored<int32_t>("bool", 1, le(uint8_t(1)), false, &found), 1);
    // Widening is exact, so the result equals the float 0.1f as a double, not the double 0.1.
    EXPECT_EQ(ConvertStored<double>("float", 4, be(0.1f), true, &found), double(0.1f));
    EXPECT_EQ(ConvertStored<float>("double", 8, le(2.5), false, &found), 2.5f);
    EXPECT_EQ(ConvertStored<float>("int", 4, le(int32_t(-12)), false, &found), -12.0f);

    // Pairs outside the table have no converter: SInt64 is never a stored source, float never becomes int.
    ConvertStored<int32_t>("SInt64", 8, le(int64_t(5)), false, &found);
    EXPECT_FALSE(found);
    ConvertStored<int32_t>("float", 4, le(1.0f), false, &found);
    EXPECT_FALSE(found);

    // A registration of the same pair replaces the function; clearing removes them all.
    const ConversionFunction replacement = [](void* data, TolerantBinaryReader&) {
        *static_cast<int32_t*>(data) = 1000;
        return true;
    };
    // The stored type comes first and the wanted type second.
    RegisterTypeConverter("float", "int", replacement);
    EXPECT_EQ(FindTypeConverter("float", "int"), replacement);
    // The stored 1.0 would give 1; getting 1000 shows that the registered function ran.
    EXPECT_EQ(ConvertStored<int32_t>("float", 4, le(1.0f), false, &found), 1000);
    ClearTypeConverters();
    // A built-in pair, to show that clearing does not stop at the one registered here.
    EXPECT_EQ(FindTypeConverter("int", "float"), nullptr);
}

TEST_F(TolerantReader, SkipNodeWalksVariableArraysWithTheirPadding)
{
    TypeTree stored;
    StoredTree(stored, false);
    const std::vector<uint8_t> bytes = OldPhysicsBytes(false);
    ByteSource source(bytes, 8);
    TolerantBinaryReader reader;
    reader.Init(stored.Root(), 0, bytes.size(), 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, bytes.size());
    // After the fixed fields (36 bytes) the label, names, entries, points, weights and bytes each end where
    // the hand-written layout says.
    const uint64_t expectedEnds[] = {
        36 + 12,                         // m_Label: 4 + "hello" + 3 padding
        48 + 4 + 8 + 12 + 4,             // m_Names: count, "a", "bcdef", ""
        76 + 4 + (8 + 4) + (16 + 4),     // m_Entries
        112 + 4 + 16,                    // m_Points
        132 + 4 + 12,                    // m_Weights
        148 + 8,                         // m_Bytes with the class's alignment after it
        156 + 4,                         // m_Tail
    };
    // Starts at the first variable-size field and follows siblings, so the expected ends have to
    // be in stored order.
    TypeTreeCursor field = TypeTree::FindNodeByPath(stored.Root(), "m_Label");
    uint64_t position = 36;
    for (const uint64_t end : expectedEnds)
    {
        ASSERT_TRUE(field.IsValid());
        // Takes a start position and returns the first byte after the field, so each result is the
        // next field's start and one wrong length would upset all that follow.
        position = reader.SkipNode(field, position, false);
        EXPECT_EQ(position, end) << field.Name();
        field = field.NextSibling();
    }
    EXPECT_EQ(position, bytes.size());
    // Skipping the root in one call must come to the same 160 bytes as the fields added up.
    EXPECT_EQ(reader.SkipNode(stored.Root(), 0, false), bytes.size());
    EXPECT_FALSE(reader.HasFailed());
    reader.End();
}

namespace
{
/// Raw bytes and a side-file reference between two plain fields.
struct Resource
{
    QUARN_TRANSFER_TYPE("Resource")
    int32_t m_Before = 0;
    // Raw bytes go through a helper of their own instead of the visitor's Transfer, so their node
    // in the tree differs from that of a vector.
    dynamic_array<uint8_t> m_Data{kMemTempAlloc};
    StreamingInfo m_StreamData;
    int32_t m_After = 0;
};
template <class TransferFunction> void Resource::Transfer(TransferFunction& transfer)
{
    // No Align call stands between these fields; the padding after the bytes and after the path
    // has to come from the alignment recorded in the tree.
    transfer.Transfer(m_Before, "m_Before");
    TransferTypelessBytes(transfer, m_Data, "m_Data");
    transfer.TransferStreamingInfo(m_StreamData, "m_StreamData");
    transfer.Transfer(m_After, "m_After");
}
} // namespace

TEST_F(TolerantReader, TypelessDataAndStreamingInfoAreLocatedThroughTheStoredTree)
{
    Resource layout;
    TypeTree stored;
    // One tree serves both byte orders below, since it describes types, names and sizes and holds
    // no object data.
    TypeTreeBuilder builder(stored, 0);
    builder.Transfer(layout, "Base");
    for (const bool bigEndian : {false, true})
    {
        Bytes bytes(bigEndian);
        // 4 + 4 + 5 = 13 bytes, padded to 16. Missing that padding would shift the offset, the
        // size and the path that follow.
        bytes.Put<int32_t>(-5).Put<int32_t>(5).Text("\x01\x02\x03\x04\x05", false).Align();
        bytes.Put<uint32_t>(4096).Put<uint32_t>(300).String("archive:/data.resS").Put<int32_t>(17);
        Resource read;
        ReadTolerant(read, stored, bytes.data, bigEndian, 8);
        EXPECT_EQ(read.m_Before, -5);
        EXPECT_EQ(std::vector<uint8_t>(read.m_Data.begin(), read.m_Data.end()), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
        EXPECT_EQ(read.m_StreamData.offset, 4096u);
        EXPECT_EQ(read.m_StreamData.size, 300u);
        EXPECT_EQ(read.m_StreamData.path, "archive:/data.resS");
        EXPECT_EQ(read.m_After, 17) << "the padding after the typeless bytes and the path is skipped";
    }

    // A root of another name is reported and read all the same.
    LogCapture log;
    Bytes bytes;
    bytes.Put<int32_t>(1).Put<int32_t>(0).Put<uint32_t>(0).Put<uint32_t>(0).String("").Put<int32_t>(2);
    std::vector<uint8_t> data = bytes.data;
    ByteSource source(data, 64);
    TolerantBinaryReader reader;
    reader.Init(stored.Root(), 0, data.size(), 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, data.size());
    Resource read;
    // The stored root is called "Base". The different name only triggers a logged assertion, and
    // the fields are still read by their own names.
    reader.Transfer(read, "Root");
    EXPECT_EQ(log.Count("name != m_OldBaseType.Name ()"), 1u);
    EXPECT_EQ(read.m_After, 2);
    EXPECT_TRUE(read.m_Data.empty());
}

namespace
{
/// Every container kind, for a check of the streamed writer against the tree built for the same class.
/// Strings inside containers are padded one by one, as their aligned character arrays say.
struct Catalogue
{
    QUARN_TRANSFER_TYPE("Catalogue")
    LabelledString m_Title;
    std::vector<LabelledString> m_Names;
    std::map<LabelledString, int8_t> m_Tags;
    std::vector<uint16_t> m_Shorts;
    std::map<int32_t, Point> m_Counts;
    std::set<int16_t> m_Keys;
    std::vector<Entry> m_Entries;
    Resource m_Resource;
    bool m_Flag = false;
    double m_Ratio = 0;
};
template <class TransferFunction> void Catalogue::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Title, "m_Title");
    transfer.Align();
    transfer.Transfer(m_Names, "m_Names");
    transfer.Transfer(m_Tags, "m_Tags");
    // Needed where elements do not fill multiples of 4, such as the one-byte tag values here and
    // the 16-bit shorts and keys below. The counts, with 4 + 8 bytes an entry, need none.
    transfer.Align();
    transfer.Transfer(m_Shorts, "m_Shorts");
    transfer.Align();
    transfer.Transfer(m_Counts, "m_Counts");
    transfer.Transfer(m_Keys, "m_Keys");
    transfer.Align();
    transfer.Transfer(m_Entries, "m_Entries");
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_Flag, "m_Flag");
    transfer.Align();
    transfer.Transfer(m_Ratio, "m_Ratio");
}
} // namespace

TEST_F(TolerantReader, FindsEveryFieldTheStreamedWriterStoredThroughTheBuiltTree)
{
    Catalogue original;
    original.m_Title = "odd";
    // The empty string in the middle is a length with no characters, and the names around it need
    // 3 bytes of padding each.
    original.m_Names = {"a", "", "bcdef"};
    // The one-byte value after the first key leaves the second key off a multiple of 4, so its
    // padding depends on where it lies and not just on its length.
    original.m_Tags = {{"xy", 3}, {"zzzzz", -1}};
    // Three 16-bit values take 6 bytes, so the field ends on a multiple of 4 only after padding;
    // the three keys below do the same.
    original.m_Shorts = {1, 2, 3};
    original.m_Counts = {{7, {1, 2}}, {-7, {3, 4}}};
    original.m_Keys = {3, -4, 5};
    original.m_Entries = {{"e", 1}, {"eeeee", 2}};
    original.m_Resource.m_Before = 8;
    const uint8_t raw[] = {9, 8, 7};
    original.m_Resource.m_Data.assign(raw, raw + 3);
    original.m_Resource.m_StreamData.offset = 12;
    original.m_Resource.m_StreamData.size = 34;
    original.m_Resource.m_StreamData.path = "p";
    original.m_Resource.m_After = -8;
    original.m_Flag = true;
    original.m_Ratio = 0.375;

    TypeTree tree;
    TypeTreeBuilder builder(tree, 0);
    // The tree comes from the same class that the writer stores, so a disagreement between the
    // builder and the writer shows up as a field read from the wrong place.
    builder.Transfer(original, "Base");
    BlockMemoryCacheWriter sink(kMemTempAlloc);
    StreamBinaryWriter writer(0, kMemTempAlloc);
    writer.InitWrite(sink);
    writer.Transfer(original, "Base");
    // The size is taken from the sink only after this, once writing has ended.
    ASSERT_TRUE(writer.FinishWriting());
    const uint64_t size = sink.GetSize();

    MemoryCacherReadBlocks source(sink.GetBlocks(), int32_t(size), BlockMemoryCacheWriter::kBlockSize);
    TolerantBinaryReader reader(0, kMemTempAlloc);
    reader.Init(tree.Root(), 0, size, 0, kMemTempAlloc);
    reader.GetCachedReader().InitRead(source, 0, size);
    // Catches bytes that the writer stored but the tree does not describe, or the reverse, even
    // where the field comparisons below would not notice. The position is passed in, so the read
    // that follows still starts at 0.
    EXPECT_EQ(reader.SkipNode(tree.Root(), 0, false), size) << "the tree accounts for every stored byte";
    Catalogue read;
    reader.Transfer(read, "Base");
    reader.End();
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_EQ(read.m_Title, original.m_Title);
    EXPECT_EQ(read.m_Names, original.m_Names);
    EXPECT_EQ(read.m_Tags, original.m_Tags);
    EXPECT_EQ(read.m_Shorts, original.m_Shorts);
    EXPECT_EQ(read.m_Counts, original.m_Counts);
    EXPECT_EQ(read.m_Keys, original.m_Keys);
    EXPECT_EQ(read.m_Entries, original.m_Entries);
    EXPECT_EQ(read.m_Resource.m_Before, 8);
    // Copied into a vector to compare the contents, as m_Data is a different container type.
    EXPECT_EQ(std::vector<uint8_t>(read.m_Resource.m_Data.begin(), read.m_Resource.m_Data.end()),
              (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(read.m_Resource.m_StreamData, original.m_Resource.m_StreamData);
    EXPECT_EQ(read.m_Resource.m_After, -8);
    EXPECT_TRUE(read.m_Flag);
    EXPECT_EQ(read.m_Ratio, 0.375);
}

namespace
{
/// Appends a hand-made node under `parent` (the root when `parent` is invalid) and returns it.
TypeTreeCursor AddStoredNode(TypeTree& tree, const TypeTreeCursor& parent, const char* type, const char* name,
                             int32_t byteSize, uint32_t metaFlags = 0, bool isArray = false)
{
    // An invalid parent changes nothing in the tree's shape: the root that already exists is
    // filled in.
    const TypeTreeCursor node = parent.IsValid() ? tree.AddChild(parent) : tree.Root();
    tree.SetTypeName(node, type);
    tree.SetFieldName(node, name);
    TypeTreeNode& stored = tree.NodeAt(node.GetIndex());
    stored.m_ByteSize = byteSize;
    stored.m_MetaFlag = metaFlags;
    stored.m_IsArray = isArray ? 1 : 0;
    return node;
}

/// An array node with its "size" child; the caller adds the element node under it.
TypeTreeCursor AddStoredArray(TypeTree& tree, const TypeTreeCursor& parent, const char* name)
{
    const TypeTreeCursor array = AddStoredNode(tree, parent, "Array", name, -1, 0, true);
    // The count comes first, so the element added by the caller becomes the second child. The
    // array's own byte size is -1, because it depends on that count.
    AddStoredNode(tree, array, "int", "size", 4);
    return array;
}

/// Reads only "m_Value"; everything stored before it is skipped.
struct ValueOnly
{
    // Uses the type name that the hand-made trees give their root.
    QUARN_TRANSFER_TYPE("Stored")
    int32_t m_Value = 0;
};
template <class TransferFunction> void ValueOnly::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Value, "m_Value");
}
} // namespace

TEST_F(TolerantReader, SkippingElementsWithoutArraysFollowsTheirAlignment)
{
    // Elements {UInt8 a, aligned after; UInt8 b}: an element that starts on a multiple of 4 takes 5 bytes,
    // one that starts one byte past it takes 4, so each run's length depends on where it starts.
    struct Case
    {
        uint64_t start;
        int32_t count;
        uint64_t end;
    };
    // Trace of {0, 2, 13}: the count fills 0 to 4; the first element has a at 4, padding to 8 and
    // b at 8, ending at 9; the second has a at 9, padding to 12 and b at 12, ending at 13. With
    // {3, 5, 25} the first element starts at 7 and takes just 2 bytes. From the second element on,
    // each starts one past a multiple of 4 and takes 4.
    const Case cases[] = {
        {0, 0, 4}, {0, 1, 9}, {0, 2, 13}, {0, 1000, 4 + 5 + 999 * 4}, {1, 1, 9}, {1, 3, 17}, {2, 2, 13}, {3, 5, 25},
    };
    for (const Case& c : cases)
    {
        TypeTree stored;
        AddStoredNode(stored, {}, "Stored", "Base", -1, kAnyChildUsesAlignBytesFlag);
        const TypeTreeCursor array = AddStoredArray(stored, stored.Root(), "m_Odd");
        // The size of 2 is the sum of both members without padding, so multiplying it by the count
        // would give a wrong end.
        const TypeTreeCursor element = AddStoredNode(stored, array, "Odd", "data", 2, kAnyChildUsesAlignBytesFlag);
        AddStoredNode(stored, element, "UInt8", "a", 1, kAlignBytesFlag);
        AddStoredNode(stored, element, "UInt8", "b", 1);
        // AddStoredArray leaves the flags at 0, so the mark that something inside is aligned is
        // set here.
        stored.NodeAt(array.GetIndex()).m_MetaFlag = kAnyChildUsesAlignBytesFlag;

        // An element takes 5 bytes at most, so 8 for each leaves room and the count is never too
        // large for the object.
        std::vector<uint8_t> bytes(size_t(c.start) + 4 + 8 * size_t(c.count) + 8, 0);
        // Copied with memcpy because the count may start at an odd address.
        std::memcpy(bytes.data() + c.start, &c.count, 4);
        ByteSource source(bytes, 64);
        TolerantBinaryReader reader;
        reader.Init(stored.Root(), 0, bytes.size(), 0, kMemTempAlloc);
        reader.GetCachedReader().InitRead(source, 0, bytes.size());
        EXPECT_EQ(reader.SkipNode(array, c.start, false), c.end) << c.start << ", " << c.count;
        // A second skip from the same place, now answered from what the first one learnt, agrees.
        EXPECT_EQ(reader.SkipNode(array, c.start, false), c.end) << c.start << ", " << c.count;
        EXPECT_FALSE(reader.HasFailed());
        reader.End();
    }
}

TEST_F(TolerantReader, SkippingNestedArraysOfEmptyElementsTakesLinearTime)
{
    // A 64 KiB object whose first field is an array of 16382 arrays of aligned zero-size elements, each inner
    // array claiming up to 30000 of them, then the field that is read. Skipping element by element would
    // walk about 250 million elements; the bound is far above a linear skip even under the sanitizers.
    TypeTree stored;
    AddStoredNode(stored, {}, "Stored", "Base", -1, kAnyChildUsesAlignBytesFlag);
    const TypeTreeCursor outer = AddStoredArray(stored, stored.Root(), "m_Outer");
    // The inner array is itself the element of the outer one, so it is the node called "data".
    const TypeTreeCursor inner = AddStoredArray(stored, outer, "data");
    AddStoredNode(stored, inner, "Empty", "data", 0, kAlignBytesFlag);
    stored.NodeAt(outer.GetIndex()).m_MetaFlag = kAnyChildUsesAlignBytesFlag;
    stored.NodeAt(inner.GetIndex()).m_MetaFlag = kAnyChildUsesAlignBytesFlag;
    AddStoredNode(stored, stored.Root(), "int", "m_Value", 4);

    constexpr int32_t kOuterCount = 16382;
    Bytes bytes;
    bytes.Put<int32_t>(kOuterCount);
    // Inner arrays hold nothing but their counts. At the last large one, i = 7999, the count ends
    // at 32004 and 33532 bytes remain, so a claim of 30000 is still within the object's size. 8000
    // such arrays claim 240 million elements.
    for (int32_t i = 0; i < kOuterCount; ++i)
        bytes.Put<int32_t>(i < 8000 ? 30000 : 0);
    bytes.Put<int32_t>(1234);
    // 4 + 16382 * 4 + 4 = 65536.
    ASSERT_EQ(bytes.data.size(), 65536u);

    const auto started = std::chrono::steady_clock::now();
    ValueOnly read;
    bool failed = true;
    ReadTolerant(read, stored, bytes.data, false, 4096, &failed);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The counts are accepted as valid, so the speed must not come from giving up early.
    EXPECT_FALSE(failed);
    EXPECT_EQ(read.m_Value, 1234);
    EXPECT_LT(seconds, 1.0);
}

namespace
{
struct NameList
{
    // Read under the type name "Stored", with a tree that the builder makes from this same class.
    QUARN_TRANSFER_TYPE("Stored")
    std::vector<LabelledString> m_Names;
};
template <class TransferFunction> void NameList::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Names, "m_Names");
}
} // namespace

TEST_F(TolerantReader, ArraysOfElementsThatTakeNoBytesAreBoundedByTheObjectSize)
{
    // A stored layout whose characters take no bytes: each of 16382 strings of a 64 KiB object can claim as
    // many characters as bytes remain (up to 30000 each here, hundreds of millions in all). The object's size
    // bounds them instead.
    TypeTree stored;
    {
        NameList layout;
        TypeTreeBuilder builder(stored, 0);
        builder.Transfer(layout, "Base");
    }
    // The path goes from the vector's array to its string element, then to that string's own array
    // and its character.
    const TypeTreeCursor character = TypeTree::FindNodeByPath(stored.Root(), "m_Names.Array.data.Array.data");
    ASSERT_TRUE(character.IsValid());
    // Changes only the stored description; in memory each character still takes space, so the
    // claimed counts would cost real memory.
    stored.NodeAt(character.GetIndex()).m_ByteSize = 0;

    constexpr int32_t kStrings = 16382;
    Bytes bytes;
    bytes.Put<int32_t>(kStrings);
    // The second value is what remains after count number i, which ends at 8 + 4 * i. No single
    // claim is larger than the rest of the object, so a check of one count alone would accept them
    // all; the last string still claims 4.
    for (int32_t i = 0; i < kStrings; ++i)
        bytes.Put<int32_t>(std::min<int32_t>(30000, 65536 - 8 - 4 * i));
    bytes.Put<int32_t>(0);
    ASSERT_EQ(bytes.data.size(), 65536u);

    LogCapture log;
    NameList read;
    bool failed = false;
    ReadTolerant(read, stored, bytes.data, false, 4096, &failed);
    EXPECT_TRUE(failed);
    size_t characters = 0;
    for (const LabelledString& name : read.m_Names)
        characters += name.size();
    // The limit applies to all strings together: the total may not exceed 65536 characters, about
    // what two or three of the large claims ask for.
    EXPECT_LE(characters, bytes.data.size());
    int reported = 0;
    for (const LoggedMessage& message : log.Take())
        reported += message.text.find("elements that take no bytes") != std::string::npos ? 1 : 0;
    // One message for the whole object, although thousands of strings make such a claim.
    EXPECT_EQ(reported, 1);
}
