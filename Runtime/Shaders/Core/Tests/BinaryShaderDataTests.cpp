/*
 * Checks the reader of binary sub-program records by building byte sequences by hand and comparing
 * the decoded fields, null results and log messages. Record appends the words, FullRecord uses it
 * to build one record with every section, and Read passes an exact-length copy to the reader. The
 * failure tests then cut that record short or overwrite its counts, while the last two tests work
 * on a blob, an index of offsets and sizes followed by the records. The keyword table and the log
 * hook are shared by the whole process, so the tests that change them also reset them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/Core/Binary/BinaryShaderData.h"
#include "Runtime/Shaders/Core/Binary/ParsedSubProgram.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"

namespace
{
/// Lays out records word by word, independently of the tools writer; remembers where each count word went.
struct Record
{
    std::vector<uint8_t> bytes;
    // Byte positions of the count words, not their values, so that a test can overwrite each one
    // in place.
    std::vector<size_t> counts;

    // Appends the low byte first whatever the host's byte order: 0x12345678 becomes 78 56 34 12.
    Record& W(uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(value >> shift));
        return *this;
    }
    Record& Count(uint32_t value)
    {
        counts.push_back(bytes.size());
        return W(value);
    }
    // Writes the length, the text and padding up to a multiple of four, so "KWRD5" takes 4 + 5 + 3
    // = 12 bytes. The padding is 0xEE and not zero, which makes it visible if it is read as text.
    // The length goes through Count, so string lengths are among the damaged counts too.
    Record& S(const std::string& text)
    {
        Count(uint32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0xEE);
        return *this;
    }
    // The last three words are the reserved ones; their non-zero values show that the reader does
    // not insist on zeros.
    Record& Header(int32_t type) { return W(kShaderBinaryMagic).W(uint32_t(type)).W(7).W(8).W(9); }
};

/// Reads from an exact-size heap copy, so a read past the range is an address-sanitizer report.
std::unique_ptr<ParsedSubProgram> Read(const std::vector<uint8_t>& bytes, size_t length)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[length == 0 ? 1 : length]);
    std::copy(bytes.begin(), bytes.begin() + ptrdiff_t(length), copy.get());
    // The copy is freed on return, so what the tests inspect afterwards has to be held by the
    // result itself.
    return std::unique_ptr<ParsedSubProgram>(ReadBinarySubProgram(copy.get(), copy.get() + length));
}
std::unique_ptr<ParsedSubProgram> Read(const std::vector<uint8_t>& bytes)
{
    return Read(bytes, bytes.size());
}

/// Every section used once: 3-, 4- and 5-byte keywords, 6 code bytes, a binding, two groups, four resources.
Record FullRecord()
{
    Record r;
    r.Header(4).Count(3).S("KW3").S("KWD4").S("KWRD5");
    r.Count(6);
    for (uint8_t b : {'v', 'o', 'i', 'd', ' ', 'm'})
        r.bytes.push_back(b);
    // Six code bytes need two bytes of padding, added by hand because the code is not written
    // through S.
    r.bytes.push_back(0xEE);
    r.bytes.push_back(0xEE);
    r.W(1u << 5).Count(1).W(3).W(1);                                  // extra source 5; source 3 -> target 1
    r.Count(2);                                                       // groups
    r.S("ignored").W(99).Count(2);                                    // group 0
    // Six words follow each entry's name. In "_Tint" the values 16, 1, 3, 0, 0, 2 are read back as
    // index 16, 3 columns and data type 2; the fourth word is 1 for the matrix alone. No
    // expectation looks at the fifth, hence the odd value here.
    r.S("_Color").W(0).W(1).W(4).W(0).W(0xDEAD).W(0);                 // vector
    r.S("_World").W(4).W(4).W(4).W(1).W(0).W(1);                      // matrix
    r.S("CB").W(20).Count(1).S("_Tint").W(16).W(1).W(3).W(0).W(0).W(2); // constant buffer
    r.Count(5);
    // The last word packs the dimension in its low byte and the sampler in the upper 24 bits. All
    // ones there read back as sampler -1, while "_Cube" below gives dimension 4 and sampler 3.
    r.S("_MainTex").W(0).W(2).W(2u | 0xFFFFFFu << 8);
    r.S("_Cube").W(0).W(5).W(4u | 3u << 8);
    r.S("CB").W(1).W(6).W(0);
    r.S("_Data").W(2).W(7).W(0);
    r.S("_Future").W(9).W(1).W(0); // a kind of a newer writer
    return r;
}
} // namespace

TEST(BinaryShaderData, ReadsEverySectionOfARecord)
{
    // counts[0] is the number of keywords, counts[1] to counts[3] are their lengths and counts[4]
    // is the code size, so each difference below spans one whole padded string.
    Record r = FullRecord();
    // Names of 3 and 4 bytes take 4 + 4, one of 5 bytes 4 + 8.
    EXPECT_EQ(r.counts[2] - r.counts[1], 8u);
    EXPECT_EQ(r.counts[3] - r.counts[2], 8u);
    EXPECT_EQ(r.counts[4] - r.counts[3], 12u);
    r.W(0x12345678); // trailing bytes are ignored
    std::unique_ptr<ParsedSubProgram> p = Read(r.bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->programType, 4);
    EXPECT_EQ(p->binaryIndex, -1);
    EXPECT_EQ(std::string(p->code.begin(), p->code.end()), "void m");
    std::string keywords;
    ShaderKeywordSetToString(p->keywords, keywords);
    EXPECT_EQ(keywords, "KW3 KWD4 KWRD5");

    // channels is indexed by target and holds the source, with -1 for a target that is not bound.
    EXPECT_EQ(p->bindings.channels[1], 3);
    EXPECT_EQ(p->bindings.channels[0], -1);
    EXPECT_EQ(p->bindings.targetMask, 1u << 1);
    // Source 3 comes from the binding pair and source 5 from the extra-source word alone, so the
    // two have to be merged.
    EXPECT_EQ(p->bindings.sourceMask, (1u << 3) | (1u << 5));

    // The entries of the first group belong to the program itself; the second group becomes a
    // constant buffer with its own lists.
    ASSERT_EQ(p->vectors.size(), 1u);
    EXPECT_EQ(p->vectors[0].name, "_Color");
    EXPECT_EQ(p->vectors[0].columns, 4);
    EXPECT_EQ(p->vectors[0].dataType, 0);
    ASSERT_EQ(p->matrices.size(), 1u);
    EXPECT_EQ(p->matrices[0].name, "_World");
    EXPECT_EQ(p->matrices[0].index, 4);
    EXPECT_EQ(p->matrices[0].rows, 4);
    EXPECT_EQ(p->matrices[0].dataType, 1);
    ASSERT_EQ(p->constantBuffers.size(), 1u);
    const ParsedSubProgram::ConstantBuffer& cb = p->constantBuffers[0];
    EXPECT_EQ(cb.name, "CB");
    EXPECT_EQ(cb.size, 20);
    ASSERT_EQ(cb.vectors.size(), 1u);
    EXPECT_EQ(cb.vectors[0].name, "_Tint");
    EXPECT_EQ(cb.vectors[0].index, 16);
    EXPECT_EQ(cb.vectors[0].columns, 3);
    EXPECT_EQ(cb.vectors[0].dataType, 2);
    EXPECT_TRUE(cb.matrices.empty());

    // Five resources were written but the three lists hold four in all: the one of unknown kind is
    // skipped without failing the read.
    ASSERT_EQ(p->textures.size(), 2u);
    EXPECT_EQ(p->textures[0].name, "_MainTex");
    EXPECT_EQ(p->textures[0].index, 2);
    EXPECT_EQ(p->textures[0].dimension, 2);
    EXPECT_EQ(p->textures[0].sampler, -1);
    EXPECT_EQ(p->textures[1].dimension, 4);
    EXPECT_EQ(p->textures[1].sampler, 3);
    ASSERT_EQ(p->constantBufferBindings.size(), 1u);
    EXPECT_EQ(p->constantBufferBindings[0].name, "CB");
    EXPECT_EQ(p->constantBufferBindings[0].bindPoint, 6);
    ASSERT_EQ(p->buffers.size(), 1u);
    EXPECT_EQ(p->buffers[0].name, "_Data");
    EXPECT_EQ(p->buffers[0].index, 7);
}

TEST(BinaryShaderData, TheTypeNeedsEightBytesAndTheMagicTheRecordNeedsItsHeader)
{
    Record eight;
    eight.W(kShaderBinaryMagic).W(5);
    EXPECT_EQ(GetBinarySubProgramType(eight.bytes.data(), eight.bytes.data() + 8), 5);
    EXPECT_EQ(GetBinarySubProgramType(eight.bytes.data(), eight.bytes.data() + 7), 0);
    EXPECT_EQ(Read(eight.bytes), nullptr); // the reserved words are missing

    Record wrong = FullRecord();
    // One flipped bit in an otherwise complete record, so only the magic can cause the refusal.
    wrong.bytes[0] ^= 1;
    EXPECT_EQ(GetBinarySubProgramType(wrong.bytes.data(), wrong.bytes.data() + wrong.bytes.size()), 0);
    EXPECT_EQ(Read(wrong.bytes), nullptr);
}

TEST(BinaryShaderData, CodeMustFitButItsPaddingMayBeMissingAtTheEnd)
{
    Record past;
    past.Header(5).Count(0).Count(7).W(0);
    EXPECT_EQ(Read(past.bytes), nullptr); // 7 code bytes claimed, 4 remain

    // The code's last byte ends the range: the code reads, then the extra-source word is missing.
    Record exact;
    exact.Header(5).Count(0).Count(6);
    exact.bytes.insert(exact.bytes.end(), 6, 'c');
    EXPECT_EQ(Read(exact.bytes), nullptr);
    // The same code padded and followed by the rest of an empty record reads.
    exact.bytes.insert(exact.bytes.end(), 2, 0);
    // The extra-source word and zero counts of bindings, groups and resources are the shortest
    // ending a record can have.
    exact.W(0).Count(0).Count(0).Count(0);
    std::unique_ptr<ParsedSubProgram> p = Read(exact.bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->code.size(), 6u);
    EXPECT_EQ(p->bindings.targetMask, 0u);
    EXPECT_EQ(p->bindings.sourceMask, 0u);
}

TEST(BinaryShaderData, BindingsOutsideTheChannelRangesFailTheRead)
{
    // Sources run from 0 to 31 and targets from 0 to 27. The first case takes both upper limits at
    // once, and each of the others puts a single value just outside.
    const struct
    {
        int32_t source;
        int32_t target;
        bool reads;
    } cases[] = {
        {31, 27, true}, {0, 28, false}, {0, -1, false}, {32, 0, false}, {-1, 0, false},
    };
    for (const auto& c : cases)
    {
        Record r;
        r.Header(5).Count(0).Count(0).W(0).Count(1).W(uint32_t(c.source)).W(uint32_t(c.target)).Count(0).Count(0);
        std::unique_ptr<ParsedSubProgram> p = Read(r.bytes);
        EXPECT_EQ(p != nullptr, c.reads) << c.source << " -> " << c.target;
        if (p)
        {
            EXPECT_EQ(p->bindings.channels[c.target], c.source);
        }
    }
}

TEST(BinaryShaderData, EveryCutAndEveryCountOfAllOnesFails)
{
    const Record r = FullRecord();
    // The undamaged record must read first, or the failures below would prove nothing.
    ASSERT_NE(Read(r.bytes), nullptr);
    for (size_t length = 0; length < r.bytes.size(); ++length)
        EXPECT_EQ(Read(r.bytes, length), nullptr) << "cut at " << length;
    ASSERT_EQ(r.counts.size(), 20u);
    for (size_t at : r.counts)
    {
        // A fresh copy for each round keeps the damage to one count at a time. All ones is -1 as a
        // signed number and the largest value as an unsigned one, so both readings are covered.
        std::vector<uint8_t> bytes = r.bytes;
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = 0xFF;
        EXPECT_EQ(Read(bytes), nullptr) << "count at " << at;
    }
}

TEST(BinaryShaderData, ARecordThatFailsRegistersNoneOfItsKeywords)
{
    // The keyword table is process-wide and small: names of a record refused later take no slot.
    CleanupShaderKeywords();
    InitShaderKeywords();
    const int before = GetShaderKeywordCount();
    Record r;
    // Both names are complete and readable; the failure comes only at the code size, after the
    // keywords have been passed.
    r.Header(4).Count(2).S("HOSTILE_ONE").S("HOSTILE_TWO").Count(0x7FFFFFFF); // code past the end
    EXPECT_EQ(Read(r.bytes), nullptr);
    const Record whole = FullRecord();
    for (size_t length = 0; length < whole.bytes.size(); ++length)
        EXPECT_EQ(Read(whole.bytes, length), nullptr);
    EXPECT_EQ(GetShaderKeywordCount(), before);
    ASSERT_NE(Read(whole.bytes), nullptr);
    // The whole record does add its three keywords, which shows that the unchanged count above was
    // a real result.
    EXPECT_EQ(GetShaderKeywordCount(), before + 3);
    CleanupShaderKeywords();
}

TEST(BinaryShaderData, RecordsAreLocatedOnlyInsideTheBlob)
{
    // Two records of 8 and 4 bytes after a two-entry index (20 bytes).
    Record blob;
    // Word 0 is the count, words 1 and 2 are the offset and size of the first record, words 3 and
    // 4 those of the second. The index takes 4 + 2 * 8 = 20 bytes and the blob 32. A count of 5
    // would need 44 bytes, and a size of all ones added to offset 20 in 32 bits would wrap to 19.
    blob.W(2).W(20).W(8).W(28).W(4).W(kShaderBinaryMagic).W(3).W(kShaderBinaryMagic);
    const struct
    {
        const char* name;
        size_t entry; ///< word replaced by `value` (both 0: nothing replaced)
        uint32_t value;
        uint32_t index;
        bool found;
        size_t begin;
        size_t size;
    } cases[] = {
        {"first", 0, 0, 0, true, 20, 8},
        {"second", 0, 0, 1, true, 28, 4},
        {"past the count", 0, 0, 2, false, 0, 0},
        {"count of all ones", 0, 0xFFFFFFFF, 0, false, 0, 0},
        {"index past the blob", 0, 5, 0, false, 0, 0},
        {"record past the end", 4, 8, 1, false, 0, 0},
        {"offset and size wrapping", 3, 0xFFFFFFF0, 1, false, 0, 0},
        {"size of all ones", 2, 0xFFFFFFFF, 0, false, 0, 0},
        {"empty record at the end", 4, 0, 1, true, 28, 0},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> bytes = blob.bytes;
        // Either field being non-zero means a replacement: entry 0 with a value changes the count,
        // and entry 4 with value 0 empties the second record.
        if (c.value != 0 || c.entry != 0)
            for (int i = 0; i < 4; ++i)
                bytes[c.entry * 4 + size_t(i)] = uint8_t(c.value >> (8 * i));
        const uint8_t* begin = nullptr;
        const uint8_t* end = nullptr;
        EXPECT_EQ(LocateBinarySubProgram(bytes.data(), bytes.size(), c.index, begin, end), c.found) << c.name;
        if (c.found)
        {
            EXPECT_EQ(size_t(begin - bytes.data()), c.begin) << c.name;
            EXPECT_EQ(size_t(end - begin), c.size) << c.name;
        }
    }
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    // Sizes 0 and 3 are too short even for the count word.
    EXPECT_FALSE(LocateBinarySubProgram(blob.bytes.data(), 0, 0, begin, end));
    EXPECT_FALSE(LocateBinarySubProgram(blob.bytes.data(), 3, 0, begin, end));
}

namespace
{
std::vector<std::string> g_Messages;
// The hook is a plain function pointer and can carry no state, so the messages are gathered in a
// global, which the test clears first.
void CaptureLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    g_Messages.push_back(message);
}
} // namespace

TEST(BinaryShaderData, LoadingReportsAMissingAndAnUnreadableRecordWithTheShadersName)
{
    Record blob;
    // One record at offset 12, of 8 bytes: magic and type only. It can be located but not read,
    // which separates the last message from the first two.
    blob.W(1).W(12).W(8).W(kShaderBinaryMagic).W(3);
    g_Messages.clear();
    SetLogPreprocessHook(&CaptureLog);
    EXPECT_EQ(LoadBinarySubProgram(blob.bytes.data(), blob.bytes.size(), 1, "Hidden/Quad"), nullptr);
    EXPECT_EQ(LoadBinarySubProgram(blob.bytes.data(), blob.bytes.size(), -1, nullptr), nullptr);
    EXPECT_EQ(LoadBinarySubProgram(blob.bytes.data(), blob.bytes.size(), 0, ""), nullptr);
    // The hook is removed before the assertions, since a failing ASSERT leaves the test at once
    // and would keep it installed for later tests.
    SetLogPreprocessHook(nullptr);
    ASSERT_EQ(g_Messages.size(), 3u);
    EXPECT_EQ(g_Messages[0], "Failed to find expected binary shader data in 'Hidden/Quad'.");
    EXPECT_EQ(g_Messages[1], "Failed to find expected binary shader data in '<unknown shader>'.");
    EXPECT_EQ(g_Messages[2], "Failed to load GpuProgram from binary shader data in '<unknown shader>'.");
}
