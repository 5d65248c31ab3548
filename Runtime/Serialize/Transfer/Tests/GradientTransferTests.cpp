// Gradient transfers: the stored layout (plain, byte-swapped and tolerant reads) and the key-count repair
// on load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Tests/GradientTestSupport.h"
#include "Runtime/Serialize/Transfer/GradientTransfer.h"

using GradientTests::RedToBlue;

namespace
{
/// A minimal visitor over a byte vector: writes or reads basic values in stored order (big-endian with
/// kSwap), aligns to 4 and records every field as "name:type".
template <bool kReading, bool kSwap, bool kTolerant = false> class ByteVisitor
{
public:
    static constexpr bool kIsReading = kReading;
    static constexpr bool kIsWriting = !kReading;
    static constexpr bool kIsRemapping = false;
    static constexpr bool kIsTypeTreeBuilding = false;
    static constexpr bool kIsTolerantReading = kTolerant;
    // Stays false for a tolerant reader even when it swaps, because that reader decides at run
    // time from `flags`.
    static constexpr bool kNeedsByteSwap = kSwap;

    std::vector<uint8_t> bytes;
    // Used for reading only; a writer appends to `bytes` and leaves this at 0.
    size_t position = 0;
    uint32_t flags = 0;
    std::vector<std::string> fields;
    std::vector<int> versions;

    uint32_t GetFlags() const { return flags; }
    void SetVersion(int version) { versions.push_back(version); }
    // Reading skips to the next multiple of 4 without looking at the bytes passed over, so 66
    // becomes (66 + 3) & ~3 = 68. Writing reaches the same offset by appending zeros.
    void Align()
    {
        if constexpr (kReading)
            position = (position + 3) & ~size_t(3);
        else
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
    }

    // Arithmetic values are stored directly; other types are visited through their own Transfer
    // with this same visitor. The name is recorded before descending, so a class appears in
    // `fields` ahead of its members.
    template <class T> void Transfer(T& data, const char* name)
    {
        if constexpr (std::is_arithmetic_v<T>)
        {
            fields.push_back(std::string(name) + ":" + TypeName<T>());
            Basic(data);
        }
        else
        {
            fields.push_back(std::string(name) + ":" + T::GetTypeString());
            data.Transfer(*this);
        }
    }

private:
    // Arithmetic types other than the two tested here are recorded as "UInt8", so a field of
    // another type needs a branch of its own.
    template <class T> static const char* TypeName()
    {
        if constexpr (std::is_same_v<T, uint32_t>)
            return "unsigned int";
        else if constexpr (std::is_same_v<T, uint16_t>)
            return "UInt16";
        else
            return "UInt8";
    }
    // Goes through a raw byte array, so the value may start at any offset. A read needs sizeof(T)
    // bytes left from `position` on.
    template <class T> void Basic(T& value)
    {
        uint8_t raw[sizeof(T)];
        if constexpr (kReading)
        {
            std::memcpy(raw, bytes.data() + position, sizeof(T));
            position += sizeof(T);
            // A plain `if`, since the tolerant reader learns the byte order from `flags` while
            // running; the writer below decides at compile time.
            if (kSwap || (kTolerant && (flags & kSwapEndianess) != 0))
                std::reverse(raw, raw + sizeof(T));
            std::memcpy(&value, raw, sizeof(T));
        }
        else
        {
            std::memcpy(raw, &value, sizeof(T));
            if constexpr (kSwap)
                std::reverse(raw, raw + sizeof(T));
            bytes.insert(bytes.end(), raw, raw + sizeof(T));
        }
    }
};

using Writer = ByteVisitor<false, false>;
using SwappedWriter = ByteVisitor<false, true>;
using Reader = ByteVisitor<true, false>;
using SwappedReader = ByteVisitor<true, true>;
using GradientTolerantReader = ByteVisitor<true, false, true>;

// Compares the objects byte by byte, so key slots beyond the counts have to match as well.
bool SameKeys(const GradientNEW& a, const GradientNEW& b) { return std::memcmp(&a, &b, sizeof(GradientNEW)) == 0; }
} // namespace

TEST(Gradient, StoredLayoutAndFieldOrder)
{
    GradientNEW g = RedToBlue();
    Writer writer;
    g.Transfer(writer);
    // 8 colours, 16 times, 2 counts, aligned to 4.
    ASSERT_EQ(writer.bytes.size(), 68u);
    EXPECT_EQ(writer.bytes[0], 255); // key0 red first, on any host
    EXPECT_EQ(writer.bytes[4 + 2], 255); // key1 blue
    // The counts follow 8 colours of 4 bytes and 16 times of 2 bytes: 32 + 32 = 64. They end at
    // 66, and alignment adds the last two bytes.
    EXPECT_EQ(writer.bytes[64], 2);
    EXPECT_EQ(writer.bytes[65], 3);

    // Each colour adds two entries, itself and its inner word; times and counts add one each, 34
    // in all.
    ASSERT_EQ(writer.fields.size(), 8u * 2 + 16 + 2);
    EXPECT_EQ(writer.fields[0], "key0:ColorRGBA");
    EXPECT_EQ(writer.fields[1], "rgba:unsigned int");
    EXPECT_EQ(writer.fields[15], "rgba:unsigned int");
    EXPECT_EQ(writer.fields[16], "ctime0:UInt16");
    EXPECT_EQ(writer.fields[24], "atime0:UInt16");
    EXPECT_EQ(writer.fields[31], "atime7:UInt16");
    EXPECT_EQ(writer.fields[32], "m_NumColorKeys:UInt8");
    EXPECT_EQ(writer.fields[33], "m_NumAlphaKeys:UInt8");
    // Eight SetVersion(2) calls and no others, as many as there are colours.
    EXPECT_EQ(writer.versions, std::vector<int>(8, 2));
}

TEST(Gradient, ReadsKeepColourByteOrder)
{
    const GradientNEW original = RedToBlue();

    GradientNEW plain;
    Reader reader;
    {
        // Transfer can also load into the object and so is not const; the constant original has to
        // be copied before it is written.
        GradientNEW copy = original;
        Writer writer;
        copy.Transfer(writer);
        reader.bytes = writer.bytes;
    }
    plain.Transfer(reader);
    EXPECT_TRUE(SameKeys(plain, original));

    // Big-endian data: the times are reversed on read, the colour words keep their byte order.
    SwappedWriter swappedWriter;
    GradientNEW copy = original;
    copy.Transfer(swappedWriter);
    // A big-endian host stores the colour words with the colour bytes in their own order.
    for (size_t word = 0; word < 8; ++word)
        std::reverse(swappedWriter.bytes.begin() + word * 4, swappedWriter.bytes.begin() + word * 4 + 4);
    // The swapped writer reversed each colour word as if it were a number; reversing it again puts
    // red first.
    EXPECT_EQ(swappedWriter.bytes[0], 255);
    EXPECT_EQ(swappedWriter.bytes[35], 0xFF); // ctime1 = 65535, then atime1 = 32768 big-endian
    // The alpha times start at 32 + 16 = 48, so atime1 is at 50, and 32768 is 0x8000 with the high
    // byte first.
    EXPECT_EQ(swappedWriter.bytes[50], 0x80);
    SwappedReader swapped;
    swapped.bytes = swappedWriter.bytes;
    GradientNEW fromSwapped;
    fromSwapped.Transfer(swapped);
    EXPECT_TRUE(SameKeys(fromSwapped, original));

    // Same bytes as above, but the swap is now known only from the run-time flag, so the colour
    // order has to survive on that path too.
    GradientTolerantReader tolerant;
    tolerant.flags = kSwapEndianess;
    tolerant.bytes = swappedWriter.bytes;
    GradientNEW fromTolerant;
    fromTolerant.Transfer(tolerant);
    EXPECT_TRUE(SameKeys(fromTolerant, original));
}

TEST(Gradient, KeyCountsRepairedOnRead)
{
    struct Case
    {
        uint8_t storedColor, storedAlpha;
        uint8_t color, alpha;
    };
    // Counts below 2 are raised to 2 and counts above 8 lowered to 8, each on its own: {255, 1}
    // loads as {8, 2}.
    const Case cases[] = {{1, 2, 2, 2}, {0, 0, 2, 2}, {2, 1, 2, 2}, {5, 3, 5, 3}, {8, 8, 8, 8},
                          {9, 200, 8, 8}, {255, 1, 8, 2}};
    for (const Case& c : cases)
    {
        GradientNEW stored;
        stored.m_Keys[0] = ColorRGBA32{10, 20, 30, 40};
        stored.m_Keys[1] = ColorRGBA32{50, 60, 70, 80};
        stored.m_ColorTimes[0] = stored.m_AlphaTimes[0] = 100;
        stored.m_ColorTimes[1] = stored.m_AlphaTimes[1] = 200;
        stored.m_NumColorKeys = c.storedColor;
        stored.m_NumAlphaKeys = c.storedAlpha;
        // Saving leaves the counts as they are, so the bad ones really reach the stored bytes.
        Writer writer;
        stored.Transfer(writer);
        Reader reader;
        reader.bytes = writer.bytes;
        GradientNEW loaded;
        loaded.Transfer(reader);
        EXPECT_EQ(loaded.m_NumColorKeys, c.color) << int(c.storedColor);
        EXPECT_EQ(loaded.m_NumAlphaKeys, c.alpha) << int(c.storedAlpha);

        // With fewer than two keys, key 0 is spread over the whole range: its value is copied to
        // key 1 and the times become 0 and 65535.
        const bool colorRepaired = c.storedColor < 2;
        const bool alphaRepaired = c.storedAlpha < 2;
        EXPECT_EQ(loaded.m_Keys[1].r, colorRepaired ? 10 : 50);
        EXPECT_EQ(loaded.m_Keys[1].b, colorRepaired ? 30 : 70);
        EXPECT_EQ(loaded.m_ColorTimes[0], colorRepaired ? 0 : 100);
        EXPECT_EQ(loaded.m_ColorTimes[1], colorRepaired ? 65535 : 200);
        // Colour and alpha share m_Keys but are repaired apart. For {1, 2}, key 1 takes red 10 and
        // blue 30 from key 0 and keeps its own alpha of 80.
        EXPECT_EQ(loaded.m_Keys[1].a, alphaRepaired ? 40 : 80);
        EXPECT_EQ(loaded.m_AlphaTimes[1], alphaRepaired ? 65535 : 200);
    }

    // Writing never repairs.
    GradientNEW odd;
    odd.m_NumColorKeys = 1;
    Writer writer;
    odd.Transfer(writer);
    EXPECT_EQ(odd.m_NumColorKeys, 1);
}
