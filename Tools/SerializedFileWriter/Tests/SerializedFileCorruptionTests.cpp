// Damaged serialized files: every truncation, every header field and every metadata byte. Each case is
// refused with a logged error (or reported by its opener as too new), or is read; nothing crashes or leaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/Tests/SerializedFileTestSupport.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
using SerializedFileTests::SerializedSample;

// One combination of writer settings. Each test runs its whole set of damages on a file of each
// kind.
struct FileKind
{
    int32_t version;
    bool bigEndian;
    bool typeTrees;
};

// Both byte orders, with and without type trees, plus version 8 for the older arrangement, where
// the metadata starts at file size minus metadata size.
const FileKind kKinds[] = {{15, false, true}, {14, true, true}, {15, false, false}, {8, false, true}};

class SerializedFileCorruption : public SerializedFileTests::SerializedFileFixture
{
protected:
    // Writes two samples whose values follow from their path ID, so that Check can work out what
    // to expect without keeping a copy: path 1 holds 101, 0.5 and "one", path 2 holds 102, 1.0 and
    // "second object". The samples must stay alive until Write, which is when their fields are
    // transferred.
    std::vector<uint8_t> MakeFile(const FileKind& kind)
    {
        SerializedFileWriterSettings settings;
        settings.version = kind.version;
        settings.bigEndian = kind.bigEndian;
        settings.typeTrees = kind.typeTrees;
        SerializedFileWriter writer(settings);
        for (int64_t pathID : {1, 2})
        {
            SerializedSample* sample = NewSample();
            sample->m_Value = int32_t(100 + pathID);
            sample->m_Scale = 0.5f * float(pathID);
            sample->m_Label = pathID == 1 ? "one" : "second object";
            sample->m_Numbers.clear();
            sample->m_Numbers.push_back(int32_t(pathID));
            writer.AddObject(pathID, *sample);
        }
        const uint32_t guid[4] = {9, 8, 7, 6};
        writer.AddExternal("sharedassets3.assets", guid, 3);
        writer.AddScriptType(0, 64);
        dynamic_array<uint8_t> bytes(kMemSerialization);
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(writer.Write(bytes));
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Check decides between these in a fixed order: too new, refused, logged errors, then the
    // comparison of values. A file that reads back wrong values and also logs an error therefore
    // counts as kReadWithErrors.
    enum Outcome
    {
        /// ReadHeader failed and an error was logged.
        kRefused,
        /// The file is newer than this reader (result 1; its opener reports it).
        kTooNew,
        /// ReadHeader failed without a logged error: the fault these tests look for.
        kRefusedSilently,
        /// Accepted and both objects read back exactly as written, without errors.
        kIntact,
        /// Accepted; reading the objects logged an error.
        kReadWithErrors,
        /// Accepted and some object read back differently without any error.
        kChangedSilently,
    };

    /// Opens the bytes and, when the header is accepted, reads every object.
    Outcome Check(const std::vector<uint8_t>& bytes)
    {
        // Errors left over from an earlier case would make a silent refusal look like a logged
        // one.
        ObjectTests::CapturedConsole().clear();
        int result = -2;
        SerializedFile* file = Open(bytes, result);
        // The count has to be part of the comparison: if damage dropped an object from the table,
        // the loop below would check just the remaining one and find nothing wrong.
        bool intact = result == 0 && file->GetObjects().size() == 2;
        if (result == 0)
        {
            for (const SerializedObjectEntry& entry : file->GetObjects())
            {
                SerializedSample* sample = NewSample();
                sample->m_Numbers.clear();
                const TypeTree* stored = nullptr;
                bool tolerant = false;
                file->ReadObject(entry.pathID, 1, true, stored, tolerant, *sample);
                const int64_t id = entry.pathID;
                // The floats can be compared exactly, as 0.5 and 1.0 have exact binary forms.
                // Expected values come from the stored path ID, so a damaged ID shows too: if 2
                // became 3, 103 would be expected and 102 read.
                intact = intact && sample->m_Value == 100 + id && sample->m_Scale == 0.5f * float(id) &&
                         std::string(sample->m_Label.c_str()) == (id == 1 ? "one" : "second object") &&
                         sample->m_Numbers.size() == 1 && sample->m_Numbers[0] == id;
                Object::DeleteObject(sample);
            }
        }
        // Open gives a file object for a refused file as well, so the release is unconditional.
        // Errors are counted after it, which takes in any logged during the release.
        file->Release();
        const bool logged = ErrorCount() != 0;
        if (result == 1)
            return kTooNew;
        if (result != 0)
            return logged ? kRefused : kRefusedSilently;
        if (logged)
            return kReadWithErrors;
        return intact ? kIntact : kChangedSilently;
    }
};

TEST_F(SerializedFileCorruption, EveryTruncationIsRefusedWithALoggedError)
{
    for (const FileKind& kind : kKinds)
    {
        const std::vector<uint8_t> bytes = MakeFile(kind);
        // The undamaged file must read back intact, or the refusals below would prove nothing
        // about the cut.
        ASSERT_EQ(Check(bytes), kIntact);
        for (size_t length = 0; length < bytes.size(); ++length)
        {
            SCOPED_TRACE(testing::Message() << "version " << kind.version << " length " << length);
            const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + length);
            ObjectTests::CapturedConsole().clear();
            int result = -2;
            SerializedFile* file = Open(cut, result);
            EXPECT_NE(result, 0);
            // Stricter than Check: a cut file that gave result 1 without an error would fail here.
            EXPECT_NE(ErrorCount(), 0u);
            file->Release();

            // The same cut with the header's file size agreeing with it reaches the metadata checks.
            if (kind.version >= 9 && length >= 8)
            {
                // Bytes 4 to 7 hold the file size, big-endian whatever the byte order of the rest:
                // length 300 is 0x12C and is stored as 00 00 01 2C. A cut shorter than 8 bytes has
                // no complete size field to patch.
                std::vector<uint8_t> patched = cut;
                for (int i = 0; i < 4; ++i)
                    patched[4 + i] = uint8_t(uint32_t(length) >> (8 * (3 - i)));
                ObjectTests::CapturedConsole().clear();
                file = Open(patched, result);
                EXPECT_NE(result, 0);
                EXPECT_NE(ErrorCount(), 0u);
                file->Release();
            }
        }
    }
}

TEST_F(SerializedFileCorruption, DamagedHeaderFieldsAreRefusedOrHarmless)
{
    for (const FileKind& kind : kKinds)
    {
        const std::vector<uint8_t> bytes = MakeFile(kind);
        // The first 16 bytes are taken as four big-endian words; words 0 and 1 are the metadata
        // size and the file size.
        for (int word = 0; word < 4; ++word)
        {
            uint32_t original = 0;
            for (int i = 0; i < 4; ++i)
                original = (original << 8) | bytes[size_t(word * 4 + i)];
            // Small values, the limits of signed and unsigned 32-bit numbers, and near misses of
            // the real value. The arithmetic is unsigned, so an original of 0 wraps to 0xFFFFFFFF
            // instead of overflowing. A value equal to the original leaves the file intact, which
            // passes too.
            const uint32_t values[] = {0u, 1u, 8u, 16u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, original + 1,
                                       original - 1, original + 4, original - 4, original * 2};
            for (uint32_t value : values)
            {
                SCOPED_TRACE(testing::Message() << "version " << kind.version << " word " << word << " value " << value);
                std::vector<uint8_t> damaged = bytes;
                for (int i = 0; i < 4; ++i)
                    damaged[size_t(word * 4 + i)] = uint8_t(value >> (8 * (3 - i)));
                const Outcome outcome = Check(damaged);
                EXPECT_NE(outcome, kRefusedSilently);
                EXPECT_NE(outcome, kChangedSilently);
            }
        }
        // The byte order flag follows the four words, at offset 16, and is tested only from
        // version 9 on. One of the values 0 and 1 may be the file's own.
        if (kind.version >= 9)
            for (uint8_t endianness : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(0xFF)})
            {
                std::vector<uint8_t> damaged = bytes;
                damaged[16] = endianness;
                const Outcome outcome = Check(damaged);
                EXPECT_NE(outcome, kRefusedSilently) << int(endianness);
                EXPECT_NE(outcome, kChangedSilently) << int(endianness);
            }
    }
}

TEST_F(SerializedFileCorruption, EveryDamagedMetadataByteIsRefusedOrHarmless)
{
    for (const FileKind& kind : kKinds)
    {
        const std::vector<uint8_t> bytes = MakeFile(kind);
        uint32_t metadataSize = 0;
        uint32_t fileSize = 0;
        for (int i = 0; i < 4; ++i)
        {
            metadataSize = (metadataSize << 8) | bytes[size_t(i)];
            fileSize = (fileSize << 8) | bytes[size_t(4 + i)];
        }
        // From version 9 on the metadata follows a 20-byte header. Below that it ends the file: a
        // size of 1000 with 300 bytes of metadata starts it at 700.
        const size_t begin = kind.version >= 9 ? 20 : fileSize - metadataSize;
        for (size_t at = begin; at < begin + metadataSize; ++at)
            for (uint8_t value : {uint8_t(0xFF), uint8_t(0x00), uint8_t(0x7F)})
            {
                SCOPED_TRACE(testing::Message() << "version " << kind.version << " byte " << at << " value "
                                                << int(value));
                std::vector<uint8_t> damaged = bytes;
                // Writing the same value would only test the undamaged file again.
                if (damaged[at] == value)
                    continue;
                damaged[at] = value;
                // A damaged type tree may describe another valid layout, which the tolerant read follows
                // quietly; every refusal still explains itself.
                EXPECT_NE(Check(damaged), kRefusedSilently);
            }
    }
}
} // namespace
