// Streamed write, read and byte-swapped read of a class holding every field kind, and the block-edge paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Hash128.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"

using namespace TransferTests;

namespace
{
struct Inner
{
    static const char* GetTypeString() { return "Inner"; }
    int32_t value = 0;
    PPtr<Object> target;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(value, "value");
        transfer.Transfer(target, "target");
    }
    bool operator==(const Inner& other) const { return value == other.value && target == other.target; }
    bool operator<(const Inner& other) const { return value < other.value; }
};

/// One field of every kind the transfer layer knows.
struct AllKinds
{
    static const char* GetTypeString() { return "AllKinds"; }

    bool flag = false;
    char letter = 0;
    int8_t s8 = 0;
    uint8_t u8 = 0;
    int16_t s16 = 0;
    uint16_t u16 = 0;
    int32_t s32 = 0;
    uint32_t u32 = 0;
    int64_t s64 = 0;
    uint64_t u64 = 0;
    float f32 = 0;
    double f64 = 0;
    LabelledString name;
    TempString emptyName;
    std::vector<float> floats;
    dynamic_array<uint32_t> words{kMemTempAlloc};
    dynamic_array<Vector3f> points{kMemTempAlloc};
    std::vector<bool> bools;
    std::set<int32_t> numbers;
    std::vector<LabelledString> names;
    std::vector<PPtr<Object>> refs;
    std::map<LabelledString, PPtr<Object>> namedRefs;
    std::pair<int16_t, double> pair;
    std::vector<Inner> inners;
    std::set<Inner> innerSet;
    Vector2f v2;
    Vector3f v3;
    Vector4f v4;
    Quaternionf rotation;
    Rectf rect;
    ColorRGBA color;
    BitField mask;
    Hash128 hash;
    Matrix4x4f matrix;
    AABB bounds;
    PPtr<Object> single;
    StreamingInfo streamed;
    dynamic_array<uint8_t> blob{kMemTempAlloc};

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(flag, "flag");
        transfer.Transfer(letter, "letter");
        transfer.Transfer(s8, "s8");
        transfer.Transfer(u8, "u8");
        transfer.Transfer(s16, "s16");
        transfer.Transfer(u16, "u16");
        transfer.Transfer(s32, "s32");
        transfer.Transfer(u32, "u32");
        transfer.Transfer(s64, "s64");
        transfer.Transfer(u64, "u64");
        transfer.Transfer(f32, "f32");
        transfer.Transfer(f64, "f64");
        transfer.Transfer(name, "name");
        transfer.Align();
        transfer.Transfer(emptyName, "emptyName");
        transfer.Align();
        transfer.Transfer(floats, "floats");
        transfer.Transfer(words, "words");
        transfer.Transfer(points, "points");
        transfer.Transfer(bools, "bools");
        transfer.Align();
        transfer.Transfer(numbers, "numbers");
        transfer.Transfer(names, "names");
        transfer.Align();
        transfer.Transfer(refs, "refs");
        transfer.Transfer(namedRefs, "namedRefs");
        transfer.Align();
        transfer.Transfer(pair, "pair");
        transfer.Transfer(inners, "inners");
        transfer.Transfer(innerSet, "innerSet");
        transfer.Transfer(v2, "v2");
        transfer.Transfer(v3, "v3");
        transfer.Transfer(v4, "v4");
        transfer.Transfer(rotation, "rotation");
        transfer.Transfer(rect, "rect");
        transfer.Transfer(color, "color");
        transfer.Transfer(mask, "mask");
        transfer.Transfer(hash, "hash");
        transfer.Transfer(matrix, "matrix");
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(single, "single");
        transfer.TransferStreamingInfo(streamed, "streamed");
        TransferTypelessBytes(transfer, blob, "blob");
        // The outer version is back once the nested bodies (which set their own) have run.
        versionAfterFields = transfer.IsVersion(5);
    }

    bool versionAfterFields = false;

    bool operator==(const AllKinds& o) const
    {
        return flag == o.flag && letter == o.letter && s8 == o.s8 && u8 == o.u8 && s16 == o.s16 && u16 == o.u16 &&
               s32 == o.s32 && u32 == o.u32 && s64 == o.s64 && u64 == o.u64 && f32 == o.f32 && f64 == o.f64 &&
               name == o.name && emptyName == o.emptyName && floats == o.floats &&
               std::vector<uint32_t>(words.begin(), words.end()) == std::vector<uint32_t>(o.words.begin(), o.words.end()) &&
               points.size() == o.points.size() && std::equal(points.begin(), points.end(), o.points.begin()) &&
               bools == o.bools && numbers == o.numbers && names == o.names && refs == o.refs &&
               namedRefs == o.namedRefs && pair == o.pair && inners == o.inners && innerSet == o.innerSet &&
               v2 == o.v2 && v3 == o.v3 && v4 == o.v4 && rotation == o.rotation && rect == o.rect &&
               color == o.color && mask == o.mask && hash == o.hash && matrix == o.matrix && bounds == o.bounds &&
               single == o.single && streamed == o.streamed &&
               std::vector<uint8_t>(blob.begin(), blob.end()) == std::vector<uint8_t>(o.blob.begin(), o.blob.end());
    }
};

AllKinds MakeFilled()
{
    AllKinds a;
    a.flag = true;
    a.letter = 'Q';
    a.s8 = -56;
    a.u8 = 200;
    a.s16 = -12345;
    a.u16 = 54321;
    a.s32 = -123456789;
    a.u32 = 0xDEADBEEF;
    a.s64 = -0x123456789ABCLL;
    a.u64 = 0xFEDCBA9876543210ULL;
    a.f32 = 3.5f;
    a.f64 = -1.0e-300;
    a.name = "a name longer than a few bytes";
    for (int i = 0; i < 300; ++i) // longer than one 256-byte block
        a.floats.push_back(float(i) * 0.25f);
    for (uint32_t i = 0; i < 7; ++i)
        a.words.push_back(0x01020304u * (i + 1));
    a.points.push_back(Vector3f{1, 2, 3});
    a.points.push_back(Vector3f{-4, 5.5f, 6});
    a.bools = {true, false, true};
    a.numbers = {-3, 0, 17};
    a.names = {"first", "", "third one"};
    a.refs = {PPtr<Object>(-12), PPtr<Object>(0), PPtr<Object>(4000)};
    a.namedRefs = {{"left", PPtr<Object>(-14)}, {"right", PPtr<Object>(-16)}};
    a.pair = {-7, 2.25};
    a.inners = {Inner{1, PPtr<Object>(-18)}, Inner{2, PPtr<Object>(-20)}};
    a.innerSet = {Inner{9, PPtr<Object>(-22)}};
    a.v2 = {1.5f, -2.5f};
    a.v3 = {0.1f, 0.2f, 0.3f};
    a.v4 = {4, 3, 2, 1};
    a.rotation = {0, 0.7071f, 0, 0.7071f};
    a.rect = {10, 20, 300, 400};
    a.color = {0.25f, 0.5f, 0.75f, 1};
    a.mask.m_Bits = 0x80000001u;
    for (int i = 0; i < 16; ++i)
        a.hash.bytes[i] = uint8_t(i * 17);
    for (int i = 0; i < 16; ++i)
        a.matrix.m_Data[i] = float(i) - 8.0f;
    a.bounds = {Vector3f{1, 1, 1}, Vector3f{0.5f, 2, 8}};
    a.single = PPtr<Object>(-24);
    a.streamed.offset = 4096;
    a.streamed.size = 77;
    a.streamed.path = "archive:/data.resS";
    for (uint8_t i = 0; i < 5; ++i) // 5 bytes: the typeless run ends unaligned
        a.blob.push_back(uint8_t(0xA0 + i));
    return a;
}

class StreamTransfer : public ObjectTests::ObjectFixture
{
};
} // namespace

TEST_F(StreamTransfer, EveryFieldKindRoundTripsInNativeAndSwappedOrderAtEveryBlockSize)
{
    AllKinds original = MakeFilled();
    RawLayoutWriter<false> raw;
    raw.Transfer(original, "Base");
    RawLayoutWriter<true> swapped;
    swapped.Transfer(original, "Base");
    ASSERT_NE(raw.bytes, swapped.bytes);

    // Small blocks put almost every value across a block edge; 256 is the memory stream's block size.
    for (uint64_t blockSize : {4u, 12u, 16u, 256u, 4096u})
    {
        SCOPED_TRACE(blockSize);
        // The writer refuses single values longer than a block, so it gets at least 16-byte blocks.
        const std::vector<uint8_t> written = WriteStream(original, std::max<uint64_t>(blockSize, 16));
        EXPECT_EQ(written, raw.bytes);

        AllKinds native;
        bool failed = true;
        EXPECT_EQ(ReadStream<StreamBinaryReader>(written, native, blockSize, 0, &failed), written.size());
        EXPECT_FALSE(failed);
        EXPECT_TRUE(native == original);
        EXPECT_TRUE(native.versionAfterFields);

        AllKinds fromBigEndian;
        EXPECT_EQ(ReadStream<SwappedStreamBinaryReader>(swapped.bytes, fromBigEndian, blockSize, kSwapEndianess, &failed),
                  swapped.bytes.size());
        EXPECT_FALSE(failed);
        EXPECT_TRUE(fromBigEndian == original);
    }
    EXPECT_EQ(ObjectTests::CapturedConsole().size(), 0u);
}

TEST_F(StreamTransfer, ReadingReplacesWhatTheContainersHeld)
{
    AllKinds original = MakeFilled();
    const std::vector<uint8_t> bytes = WriteStream(original);
    AllKinds target = MakeFilled();
    target.numbers.insert(1000);
    target.namedRefs["extra"] = PPtr<Object>(-2);
    target.floats.push_back(1.0f);
    ReadStream<StreamBinaryReader>(bytes, target);
    EXPECT_TRUE(target == original);
}

TEST_F(StreamTransfer, EmptyContainersWriteOnlyTheirCounts)
{
    // Empty containers hold no buffer at all; writing them must not touch one.
    AllKinds empty;
    const std::vector<uint8_t> bytes = WriteStream(empty);
    AllKinds read = MakeFilled();
    bool failed = true;
    EXPECT_EQ(ReadStream<StreamBinaryReader>(bytes, read, 256, 0, &failed), bytes.size());
    EXPECT_FALSE(failed);
    EXPECT_TRUE(read == empty);
}
