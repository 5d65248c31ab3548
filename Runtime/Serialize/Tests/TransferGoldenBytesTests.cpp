// Hand-written stored bytes of a small class, little- and big-endian, so that a layout fault shared by the
// writer and the readers shows up.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/References/PersistentReferenceConversion.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"

using namespace TransferTests;

namespace
{
// Mixes one-byte, two-byte and four-byte values, strings, arrays, a reference and raw bytes, so
// that padding and byte order both matter. The field order in `Transfer` is the stored order;
// changing it means changing GoldenBytes as well.
struct Golden
{
    static const char* GetTypeString() { return "Golden"; }

    uint8_t small = 0;
    int32_t number = 0;
    LabelledString text;
    LabelledString empty;
    std::vector<uint16_t> shorts;
    PPtr<Object> reference;
    float real = 0;
    bool yes = false;
    BitField mask;
    dynamic_array<uint8_t> blob{kMemTempAlloc};
    StreamingInfo streamed;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(small, "small");
        // One byte has been stored, so three bytes of padding follow and `number` starts at offset
        // 4.
        transfer.Align();
        transfer.Transfer(number, "number");
        transfer.Transfer(text, "text");
        transfer.Align();
        transfer.Transfer(empty, "empty");
        // An empty string is a 4-byte length alone, so the position is already a multiple of 4 and
        // this adds nothing.
        transfer.Align();
        transfer.Transfer(shorts, "shorts");
        transfer.Align();
        transfer.Transfer(reference, "reference");
        transfer.Transfer(real, "real");
        transfer.Transfer(yes, "yes");
        transfer.Align();
        transfer.Transfer(mask, "mask");
        // No `Align` follows here or after the streaming info: the expected bytes contain padding
        // after both, so these two calls pad their own data.
        TransferTypelessBytes(transfer, blob, "blob");
        transfer.TransferStreamingInfo(streamed, "streamed");
    }
};

// The values are chosen to expose mistakes: the bytes of `number` and `mask` all differ, so a
// wrong byte order shows, and the text, blob and path lengths are not multiples of 4, so missing
// padding shows.
Golden MakeGolden()
{
    Golden g;
    g.small = 0x7F;
    g.number = 0x11223344;
    g.text = "abc";
    g.shorts = {1, 0x0203};
    g.reference = PPtr<Object>(-12);
    g.real = 1.0f;
    g.yes = true;
    g.mask.m_Bits = 0x0A0B0C0D;
    g.blob.push_back(0xAA);
    g.blob.push_back(0xBB);
    g.blob.push_back(0xCC);
    g.streamed.offset = 16;
    g.streamed.size = 32;
    g.streamed.path = "p";
    return g;
}

/// The bytes of MakeGolden(); `reference` holds the 12 stored bytes of the reference.
std::vector<uint8_t> GoldenBytes(bool bigEndian, std::vector<uint8_t> reference)
{
    // Takes the bytes of a 32-bit value lowest first and reverses them for big-endian: word(0x44,
    // 0x33, 0x22, 0x11) is 0x11223344 in either order.
    auto word = [bigEndian](uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return bigEndian ? std::vector<uint8_t>{d, c, b, a} : std::vector<uint8_t>{a, b, c, d};
    };
    std::vector<uint8_t> bytes;
    auto append = [&bytes](const std::vector<uint8_t>& part) { bytes.insert(bytes.end(), part.begin(), part.end()); };
    // Single bytes, text and padding look the same in both byte orders, so they bypass `word`.
    append({0x7F, 0, 0, 0});                                              // small, padding
    append(word(0x44, 0x33, 0x22, 0x11));                                 // number
    append(word(3, 0, 0, 0));                                             // text length
    append({'a', 'b', 'c', 0});                                           // text, padding
    append(word(0, 0, 0, 0));                                             // empty: length only
    append(word(2, 0, 0, 0));                                             // shorts count
    // Each 16-bit element is swapped on its own. Swapping all four bytes as one word would also
    // exchange the two elements.
    append(bigEndian ? std::vector<uint8_t>{0, 1, 2, 3} : std::vector<uint8_t>{1, 0, 3, 2}); // 1, 0x0203
    // Passed in ready-made, because its content depends on the transfer flags and its second part
    // is 8 bytes wide, which `word` cannot express.
    append(reference);                                                    // m_FileID, m_PathID
    append(word(0, 0, 0x80, 0x3F));                                       // 1.0f
    append({1, 0, 0, 0});                                                 // yes, padding
    append(word(0x0D, 0x0C, 0x0B, 0x0A));                                 // mask.m_Bits
    append(word(3, 0, 0, 0));                                             // blob size
    append({0xAA, 0xBB, 0xCC, 0});                                        // blob, padding
    append(word(16, 0, 0, 0));                                            // offset
    append(word(32, 0, 0, 0));                                            // size
    append(word(1, 0, 0, 0));                                             // path length
    append({'p', 0, 0, 0});                                               // path, padding
    // The layout adds up to 76 bytes: 28 before the reference, 12 for it and 36 after it.
    return bytes;
}

/// Conversions of a pretend serialized file: ID -12 is (file 2, path 0x0102030405060708).
InstanceID FakeLocalToInstance(const FileAndPathID& pair)
{
    // An unknown pair gives 0, so a reader that mixes up the two IDs or their bytes ends with a
    // reference different from the expected -12.
    return pair.fileID == 2 && pair.pathID == 0x0102030405060708LL ? -12 : 0;
}
FileAndPathID FakeInstanceToLocal(InstanceID id)
{
    // The exact inverse for ID -12; other IDs give a default pair.
    return id == -12 ? FileAndPathID{2, 0x0102030405060708LL} : FileAndPathID{};
}

class TransferGoldenBytes : public ObjectTests::ObjectFixture
{
protected:
    void TearDown() override
    {
        // The hooks are shared state outside the fixture, so they are removed here to keep later
        // tests from converting references through the fake functions.
        SetPersistentReferenceHooks(nullptr);
        ObjectFixture::TearDown();
    }
};

void ExpectGoldenValues(const Golden& g)
{
    // Compares against a fresh MakeGolden() rather than the object that was written, so a writer
    // that altered its source could not hide a difference.
    const Golden e = MakeGolden();
    EXPECT_EQ(g.small, e.small);
    EXPECT_EQ(g.number, e.number);
    EXPECT_EQ(g.text, e.text);
    EXPECT_EQ(g.empty, e.empty);
    EXPECT_EQ(g.shorts, e.shorts);
    EXPECT_EQ(g.reference.GetInstanceID(), e.reference.GetInstanceID());
    EXPECT_EQ(g.real, e.real);
    EXPECT_EQ(g.yes, e.yes);
    EXPECT_EQ(g.mask.m_Bits, e.mask.m_Bits);
    // Both blobs are copied into vectors, which compares length and content in one step.
    EXPECT_EQ(std::vector<uint8_t>(g.blob.begin(), g.blob.end()), std::vector<uint8_t>(e.blob.begin(), e.blob.end()));
    EXPECT_TRUE(g.streamed == e.streamed);
}
} // namespace

TEST_F(TransferGoldenBytes, WriterAndBothReadersMatchTheHandWrittenLayout)
{
    // Static, because the hooks stay installed until `TearDown`, which runs after this function
    // has returned and its locals are gone.
    static const PersistentReferenceHooks hooks = {&FakeLocalToInstance, &FakeInstanceToLocal};
    SetPersistentReferenceHooks(&hooks);

    struct Case
    {
        const char* what;
        TransferInstructionFlags flags;
        std::vector<uint8_t> littleReference;
        std::vector<uint8_t> bigReference;
    };
    // The same ID gives two forms: -12 is 0xFFFFFFF4, stored as F4 FF FF FF in little-endian,
    // while the serialized form holds file 2 and the 8-byte path ID. In big-endian each of the two
    // parts is reversed separately and the file ID stays first.
    const Case cases[] = {
        // In memory the file ID slot holds the instance ID and the path ID is 0.
        {"in memory", 0, {0xF4, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xF4, 0, 0, 0, 0, 0, 0, 0, 0}},
        // In a serialized file it is the (file ID, path ID) pair.
        {"serialized file", kReadWriteFromSerializedFile,
         {2, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1},
         {0, 0, 0, 2, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Golden source = MakeGolden();
        const std::vector<uint8_t> little = GoldenBytes(false, c.littleReference);
        // The writer is checked in little-endian only; the big-endian bytes below serve the
        // swapped reader.
        EXPECT_EQ(WriteStream(source, 256, c.flags), little);

        Golden fromLittle;
        // The returned count must equal the whole size, which catches a reader that stops early
        // even if the values before that point are right.
        EXPECT_EQ(ReadStream<StreamBinaryReader>(little, fromLittle, 256, c.flags), little.size());
        ExpectGoldenValues(fromLittle);

        const std::vector<uint8_t> big = GoldenBytes(true, c.bigReference);
        Golden fromBig;
        // The swapped reader type goes together with `kSwapEndianess`, so code that looks at the
        // flags and code that looks at the reader type agree.
        EXPECT_EQ(ReadStream<SwappedStreamBinaryReader>(big, fromBig, 256, c.flags | kSwapEndianess), big.size());
        ExpectGoldenValues(fromBig);
    }
}
