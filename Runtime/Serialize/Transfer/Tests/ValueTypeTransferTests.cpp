// The engine value types show every visitor the field names, type names and versions other code relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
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
#include "Runtime/Files/AsyncRead/StreamedResource.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"

using namespace TransferTests;

namespace
{
/// Writes "name:type" for every field, "(vN)" after a node whose body set a version other than 1, and
/// nests children in braces.
class FieldRecorder : public TransferBase
{
public:
    // The constants let a transfer body choose its branch at compile time. Only the type tree one
    // is true, so bodies that depend on them describe their fields as they would for a tree
    // builder.
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsTypeTreeBuilding = true;
    static constexpr bool kIsTolerantReading = false;
    static constexpr bool kNeedsByteSwap = false;

    FieldRecorder() : TransferBase(0, kMemTempAlloc) {}
    std::string text;

    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags meta = 0)
    {
        // Puts a space between siblings but none at the start of the text or right after an
        // opening brace.
        if (!text.empty() && text.back() != '{')
            text += ' ';
        text += std::string(name) + ":" + SerializeTraits<T>::GetTypeString();
        // Basic types end the recursion with just their name and type. Everything else gets
        // braces, even if nothing is recorded inside them.
        if constexpr (!SerializeTraits<T>::kIsBasicType)
        {
            text += "{";
            // The version is shared state of the visitor, so it is saved and reset to 1 around
            // each nested body. Otherwise a version set by a nested type would show up on its
            // parent, or the parent's on a later child.
            const int32_t outer = m_Version;
            m_Version = 1;
            SerializeTraits<T>::Transfer(data, *this, meta);
            if (m_Version != 1)
                text += "(v" + std::to_string(m_Version) + ")";
            m_Version = outer;
            text += "}";
        }
    }
    template <class T> void TransferBasicData(T&) {}
    // Records nothing, which is why a string field appears as "string{}" in the expected texts.
    template <class S> void TransferString(S&, TransferMetaFlags) {}
    void Align() {}
};

template <class T> std::string Fields()
{
    // The contents of the value play no part: the recorder writes down names, types and versions
    // only.
    T value;
    FieldRecorder recorder;
    recorder.Transfer(value, "v");
    return recorder.text;
}
} // namespace

TEST(ValueTypeTransfer, FieldNamesTypesAndVersionsAreTheStoredOnes)
{
    struct Case
    {
        std::string actual;
        std::string expected;
    };
    std::string hash = "v:Hash128{";
    for (int i = 0; i < 16; ++i)
        hash += (i ? " bytes[" : "bytes[") + std::to_string(i) + "]:UInt8";
    hash += "}";
    std::string matrix = "v:Matrix4x4f{";
    // Names are e, row, column, so the sequence runs e00, e01, e02, e03, e10 and so on. The sum
    // row + column is 0 only for the first element, which therefore gets no leading space.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            matrix += (row + column ? " e" : "e") + std::to_string(row) + std::to_string(column) + ":float";
    matrix += "}";
    const Case cases[] = {
        {Fields<Vector2f>(), "v:Vector2f{x:float y:float}"},
        {Fields<Vector3f>(), "v:Vector3f{x:float y:float z:float}"},
        {Fields<Vector4f>(), "v:Vector4f{x:float y:float z:float w:float}"},
        {Fields<Quaternionf>(), "v:Quaternionf{x:float y:float z:float w:float}"},
        {Fields<Rectf>(), "v:Rectf{x:float y:float width:float height:float(v2)}"},
        {Fields<ColorRGBA>(), "v:ColorRGBA{r:float g:float b:float a:float(v2)}"},
        {Fields<BitField>(), "v:BitField{m_Bits:unsigned int(v2)}"},
        {Fields<AABB>(), "v:AABB{m_Center:Vector3f{x:float y:float z:float} m_Extent:Vector3f{x:float y:float z:float}}"},
        {Fields<Hash128>(), hash},
        {Fields<Matrix4x4f>(), matrix},
        {Fields<StreamingInfo>(), "v:StreamingInfo{offset:unsigned int size:unsigned int path:string{}}"},
        {Fields<StreamedResource>(), "v:StreamedResource{m_Source:string{} m_Offset:UInt64 m_Size:UInt64}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(ValueTypeTransfer, MatrixElementsAreStoredRowByRowFromColumnMajorMemory)
{
    Matrix4x4f matrix;
    // Giving each element its own memory index makes the stored order readable from the values:
    // e01 is at 4 * 1 + 0 = 4 in memory but comes second in the stream.
    for (int i = 0; i < 16; ++i)
        matrix.m_Data[i] = float(i); // row r, column c holds 4c + r
    RawLayoutWriter<false> writer;
    writer.Transfer(matrix, "m");
    ASSERT_EQ(writer.bytes.size(), 64u);
    float stored[16];
    std::memcpy(stored, writer.bytes.data(), 64);
    EXPECT_EQ(stored[1], 4.0f);  // e01: row 0, column 1
    EXPECT_EQ(stored[4], 1.0f);  // e10: row 1, column 0
    EXPECT_EQ(stored[15], 15.0f);
}

TEST(ValueTypeTransfer, StreamedResourceRoundTripsInNativeAndSwappedOrder)
{
    StreamedResource original;
    original.m_Source = "sound.resS"; // ten bytes: two of padding follow
    // All eight bytes differ, so a wrong byte order or a value swapped in two halves would change
    // the result.
    original.m_Offset = 0x0102030405060708ull;
    original.m_Size = 77;

    RawLayoutWriter<false> native;
    native.Transfer(original, "Base");
    // The length prefix takes 4 bytes, the ten characters and two bytes of padding take 12, and
    // the offset and the size take 8 each: 32 in all.
    ASSERT_EQ(native.bytes.size(), 4u + 12u + 8u + 8u);
    // The expected bytes come from a separate writer, so an error made alike by the stream writer
    // and the stream reader could not hide behind a successful round trip.
    EXPECT_EQ(WriteStream(original), native.bytes);

    StreamedResource read;
    EXPECT_EQ(ReadStream<StreamBinaryReader>(native.bytes, read), native.bytes.size());
    EXPECT_EQ(read, original);

    RawLayoutWriter<true> swapped;
    swapped.Transfer(original, "Base");
    StreamedResource fromBigEndian;
    // Besides the values, the number of bytes consumed must match, which shows that the length
    // prefix was swapped before it was used and that the padding was skipped.
    EXPECT_EQ(ReadStream<SwappedStreamBinaryReader>(swapped.bytes, fromBigEndian, 256, kSwapEndianess),
              swapped.bytes.size());
    EXPECT_EQ(fromBigEndian, original);
}
