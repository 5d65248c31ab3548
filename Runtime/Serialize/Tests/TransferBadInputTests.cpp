// Stored lengths and counts that the remaining data cannot hold are read errors, never allocations.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Tests/ObjectTestFixture.h"
#include "Runtime/Serialize/Transfer/Tests/TransferTestSupport.h"

using namespace TransferTests;

namespace
{
class TransferBadInput : public ObjectTests::ObjectFixture
{
};

// Answers `head` followed by `zeroTail` zero bytes: Bytes({2, 0, 0, 0}, 8) is twelve bytes, a
// little-endian count of 2 and then two floats of 0.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> head, size_t zeroTail)
{
    std::vector<uint8_t> bytes(head);
    bytes.resize(bytes.size() + zeroTail, 0);
    return bytes;
}

/// Reads one `T` from `bytes` limited to `rangeSize` bytes; answers (failed, empty after the read).
template <class T, class Reader = StreamBinaryReader>
std::pair<bool, bool> ReadField(const std::vector<uint8_t>& bytes, uint64_t rangeSize)
{
    VectorSource source(bytes, 16);
    Reader reader(0, kMemTempAlloc);
    // The range, not the size of `bytes`, is the limit under test, so a case can keep plenty of
    // data behind the point where the reader has to stop.
    reader.InitRead(source, 0, rangeSize);
    T value;
    reader.Transfer(value, "value");
    reader.End();
    // `value` starts empty, so an empty answer after a failure means that no elements were left
    // behind.
    return {reader.HasFailed(), value.empty()};
}

// A counted array followed by a plain field, to show what a failed count does to the fields after
// it.
struct Two
{
    static const char* GetTypeString() { return "Two"; }
    std::vector<float> floats;
    // The default differs both from zero and from the 42 stored in the test data, so each possible
    // outcome can be told apart.
    int32_t after = 7;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(floats, "floats");
        transfer.Transfer(after, "after");
    }
};

// The counterpart of ReadField for typeless data, which goes through TransferTypelessBytes instead
// of `Transfer`; the matching signature lets both fill `Case::read`.
std::pair<bool, bool> ReadTypeless(const std::vector<uint8_t>& bytes, uint64_t rangeSize)
{
    VectorSource source(bytes, 16);
    StreamBinaryReader reader(0, kMemTempAlloc);
    reader.InitRead(source, 0, rangeSize);
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    TransferTypelessBytes(reader, blob, "blob");
    reader.End();
    return {reader.HasFailed(), blob.empty()};
}
} // namespace

TEST_F(TransferBadInput, CountsThatCannotFitFailTheReadWithALoggedError)
{
    using Read = std::function<std::pair<bool, bool>(const std::vector<uint8_t>&, uint64_t)>;
    struct Case
    {
        const char* what;
        Read read;
        std::vector<uint8_t> bytes;
        uint64_t rangeSize;
        bool fails;
    };
    // A count of 4 bytes and two floats of 4 bytes need exactly 12 bytes. Range 12 therefore
    // passes and range 11 fails on the same data.
    const std::vector<uint8_t> twoFloats = Bytes({2, 0, 0, 0}, 8);
    // The counts are little-endian except in the swapped case: {0xA0, 0x86, 0x01, 0} is 100000 map
    // entries. The dynamic array case has 68 bytes of data, but its 3 elements need 4 + 12 = 16
    // bytes and the range ends at 12, so the range alone must make it fail.
    const Case cases[] = {
        {"float count 0x7FFFFFFF", ReadField<std::vector<float>>, Bytes({0xFF, 0xFF, 0xFF, 0x7F}, 8), 12, true},
        {"negative count", ReadField<std::vector<float>>, Bytes({0xFF, 0xFF, 0xFF, 0xFF}, 8), 12, true},
        {"two floats in eight bytes", ReadField<std::vector<float>>, twoFloats, 12, false},
        {"two floats, range one byte short", ReadField<std::vector<float>>, twoFloats, 11, true},
        {"dynamic array count past the range", ReadField<dynamic_array<uint32_t>>, Bytes({3, 0, 0, 0}, 64), 12, true},
        {"string length 1000 with 3 bytes", ReadField<LabelledString>, Bytes({0xE8, 0x03, 0, 0, 'a', 'b', 'c'}, 0), 7, true},
        {"negative string length", ReadField<LabelledString>, Bytes({0, 0, 0, 0x80}, 4), 8, true},
        {"string count huge", ReadField<std::vector<LabelledString>>, Bytes({0, 0, 0, 0x40}, 16), 20, true},
        {"element structs past the range", ReadField<std::vector<Vector3f>>, Bytes({0x00, 0x00, 0x10, 0x00}, 24), 28, true},
        {"set count huge", ReadField<std::set<int32_t>>, Bytes({0, 0, 0, 0x10}, 16), 20, true},
        {"map count huge", ReadField<std::map<LabelledString, PPtr<Object>>>, Bytes({0xA0, 0x86, 0x01, 0}, 16), 20, true},
        {"swapped count huge", ReadField<std::vector<float>, SwappedStreamBinaryReader>, Bytes({0x7F, 0xFF, 0xFF, 0xFF}, 8), 12, true},
        {"typeless size past the range", ReadTypeless, Bytes({0xF0, 0xFF, 0xFF, 0x7F}, 8), 12, true},
        {"typeless size that fits", ReadTypeless, Bytes({5, 0, 0, 0}, 8), 12, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Captured messages outlive a case, so they are cleared here; otherwise the error of one
        // case would satisfy or break the checks of the next.
        ObjectTests::CapturedConsole().clear();
        const auto [failed, empty] = c.read(c.bytes, c.rangeSize);
        EXPECT_EQ(failed, c.fails);
        if (c.fails)
        {
            EXPECT_TRUE(empty);
            EXPECT_GE(ObjectTests::CountCaptured("does not fit"), 1);
        }
        else
        {
            EXPECT_FALSE(empty);
            // A read that fits must also be silent, so a stray warning fails the case too.
            EXPECT_EQ(ObjectTests::CapturedConsole().size(), 0u);
        }
    }
}

TEST_F(TransferBadInput, AFailedCountStopsTheRestOfTheObjectFromReadingGarbage)
{
    // The count 0x7FFFFFFF is followed by a valid-looking 42. A reader that carried on after the
    // bad count would put 42 into `after`.
    const std::vector<uint8_t> bytes = Bytes({0xFF, 0xFF, 0xFF, 0x7F, 0x2A, 0, 0, 0}, 0);
    Two two;
    bool failed = false;
    ReadStream<StreamBinaryReader>(bytes, two, 256, 0, &failed);
    EXPECT_TRUE(failed);
    EXPECT_TRUE(two.floats.empty());
    EXPECT_EQ(two.after, 0); // a failed reader hands out zero bytes
}
