/*
 * Checks how objects, boxes, strings and arrays are created, laid out in memory and refused on bad
 * input. Many tests run a table of cases through one loop, and SCOPED_TRACE names the failing row.
 * Creation calls take an optional exception slot: with one, a refusal returns null and stores the
 * exception. Without it, NewObject and NewArray just return null, while RunDefaultConstructor
 * throws a ManagedException. The byte offsets checked here are fixed numbers, so a change to an
 * object header or to the array layout has to be matched in these tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Dispatch.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"

namespace
{
using namespace tollan;
using tollan_test::Classes;
using tollan_test::ClassNameOf;
using tollan_test::Units;

TEST(TollanObjects, NewObjectIsZeroedWithItsClassInTheHeader)
{
    Object* exception = nullptr;
    auto* node = static_cast<tollan_test::Node*>(NewObject(Classes().node, &exception));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(exception, nullptr);
    // The class pointer is read straight from the header and then through GetObjectClass, so the
    // field and the accessor must agree.
    EXPECT_EQ(node->klass, Classes().node);
    EXPECT_EQ(GetObjectClass(node), Classes().node);
    EXPECT_EQ(node->monitor, nullptr);
    EXPECT_EQ(node->next, nullptr);
    EXPECT_EQ(node->payload, nullptr);
    EXPECT_EQ(node->value, 0);
    EXPECT_TRUE(IsInstanceOf(node, Classes().node));
    EXPECT_TRUE(IsInstanceOf(node, GetCoreClasses().object));
    EXPECT_FALSE(IsInstanceOf(node, Classes().square));
    // Null is an instance of no class, not even of System.Object.
    EXPECT_FALSE(IsInstanceOf(nullptr, GetCoreClasses().object));
    EXPECT_EQ(GetObjectClass(nullptr), nullptr);
    EXPECT_EQ(NewObject(nullptr, &exception), nullptr);
}

TEST(TollanObjects, ClassesWithoutInstancesAreRefused)
{
    const CoreClasses& core = GetCoreClasses();
    const struct
    {
        // The rows fall into two groups. The shape and the interface raise MissingMethodException.
        // The open generic definition, string, an array class and void raise ArgumentException;
        // strings and arrays have creation functions of their own, which take the contents or the
        // length.
        Class* klass;
        const char* exceptionClass;
    } cases[] = {
        {Classes().shape, "System.MissingMethodException"},
        {Classes().measurable, "System.MissingMethodException"},
        {Classes().boxDefinition, "System.ArgumentException"},
        {core.string, "System.ArgumentException"},
        {GetArrayClass(core.int32), "System.ArgumentException"},
        {core.voidClass, "System.ArgumentException"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(GetClassName(c.klass));
        Object* exception = nullptr;
        EXPECT_EQ(NewObject(c.klass, &exception), nullptr);
        // Asserted because the next line asks for the exception's class, which needs an exception
        // to be there.
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(ClassNameOf(exception), c.exceptionClass);
        EXPECT_EQ(NewObject(c.klass), nullptr); // no slot: still null, nothing raised
    }
    // A constructed generic class is instantiable, and a value class boxes a zero value.
    EXPECT_NE(NewObject(Classes().boxOfInt), nullptr);
    // For a value class NewObject returns a box, so the value has to be read through Unbox.
    Object* zero = NewObject(Classes().point);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(static_cast<tollan_test::Point*>(Unbox(zero))->x, 0.0f);
}

TEST(TollanObjects, DefaultConstructorRunsAndHandsBackItsException)
{
    Object* counter = NewObject(Classes().counter);
    // The slot starts with a junk value that is not null. Finding null after the call proves that
    // success clears the slot and doesn't merely leave it alone.
    Object* exception = reinterpret_cast<Object*>(1);
    EXPECT_TRUE(RunDefaultConstructor(counter, &exception));
    EXPECT_EQ(exception, nullptr);
    // The constructor leaves 42 in this field, so the value shows that it really ran on this
    // object.
    EXPECT_EQ(static_cast<tollan_test::Counter*>(counter)->count, 42);

    Object* bad = NewObject(Classes().badCtor);
    // The result tells whether construction succeeded; the exception thrown inside the constructor
    // ends up in the slot and doesn't travel on to the caller.
    EXPECT_FALSE(RunDefaultConstructor(bad, &exception));
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassNameOf(exception), "System.InvalidOperationException");
    EXPECT_EQ(StringToUTF8(GetExceptionMessage(exception)), "bad constructor");

    // Without a slot the exception is raised on.
    bool raised = false;
    try
    {
        RunDefaultConstructor(bad);
    }
    catch (const ManagedException& error)
    {
        // Compares the message as well, so a different managed exception leaves the flag false and
        // the test fails.
        raised = StringToUTF8(GetExceptionMessage(error.GetObject())) == "bad constructor";
    }
    EXPECT_TRUE(raised);

    // A class without a constructor has nothing to run.
    EXPECT_TRUE(RunDefaultConstructor(NewObject(Classes().unrelated), &exception));
    // Null is a failure, unlike an object whose class has no constructor.
    EXPECT_FALSE(RunDefaultConstructor(nullptr, &exception));
}

TEST(TollanObjects, BoxAndUnboxValues)
{
    const CoreClasses& core = GetCoreClasses();
    tollan_test::Point point{3.5f, -1.0f};
    Object* boxed = Box(Classes().point, &point);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(GetObjectClass(boxed), Classes().point);
    // The value starts right after the header, which is two 8-byte pointers: the class and the
    // monitor.
    EXPECT_EQ(Unbox(boxed), reinterpret_cast<char*>(boxed) + 16);
    EXPECT_EQ(std::memcmp(Unbox(boxed), &point, sizeof(point)), 0);
    point.x = 0.0f; // the box holds a copy
    EXPECT_EQ(static_cast<tollan_test::Point*>(Unbox(boxed))->x, 3.5f);

    // The smallest int64 uses the top bit, so a copy of fewer than eight bytes would not give it
    // back.
    int64_t big = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(*static_cast<int64_t*>(Unbox(Box(core.int64, &big))), big);
    // One byte is enough to box a colour, and the box keeps the colour class; it doesn't turn into
    // a box of the plain byte type.
    uint8_t green = 2;
    Object* color = Box(Classes().color, &green);
    EXPECT_EQ(GetObjectClass(color), Classes().color);
    EXPECT_EQ(*static_cast<uint8_t*>(Unbox(color)), 2);

    // Each refusal returns null: a reference class, a missing class, a missing value and void,
    // which has no values to box.
    EXPECT_EQ(Box(Classes().square, &point), nullptr);
    EXPECT_EQ(Box(nullptr, &point), nullptr);
    EXPECT_EQ(Box(core.int32, nullptr), nullptr);
    EXPECT_EQ(Box(core.voidClass, &point), nullptr);
    EXPECT_EQ(Unbox(nullptr), nullptr);
}

TEST(TollanObjects, EqualsAndGetHashCodeDefaultToIdentity)
{
    Object* a = NewObject(tollan_test::Classes().resource);
    Object* b = NewObject(tollan_test::Classes().resource);
    EXPECT_TRUE(ObjectEquals(a, a));
    EXPECT_FALSE(ObjectEquals(a, b));
    EXPECT_FALSE(ObjectEquals(a, nullptr));
    EXPECT_FALSE(ObjectEquals(nullptr, a));
    // Two nulls count as equal, while null and an object do not, whichever side the null is on.
    EXPECT_TRUE(ObjectEquals(nullptr, nullptr));
    EXPECT_EQ(ObjectGetHashCode(a), ObjectGetHashCode(a));
    // A class that doesn't override GetHashCode gets the identity hash, and null hashes to 0.
    EXPECT_EQ(ObjectGetHashCode(a), ObjectIdentityHash(a));
    EXPECT_EQ(ObjectGetHashCode(nullptr), 0);
    // Both are virtual members of System.Object, so every class has them.
    const CoreClasses& core = GetCoreClasses();
    // The slot numbers are written out on purpose: reordering the virtual members of System.Object
    // would move these methods, and this test would show it.
    EXPECT_EQ(GetMethodSlot(core.objectEquals), 2);
    EXPECT_EQ(GetMethodSlot(core.objectGetHashCode), 3);
}

TEST(TollanStrings, FromUTF8ToUTF16)
{
    const struct
    {
        const char* what;
        // A std::string, not a plain pointer, so a row can hold a zero byte. In the row with text
        // after a three-byte character the literal is split in two, because the letters c and d
        // would otherwise be read as further hex digits of the escape.
        std::string bytes;
        // Bytes that form the start of a valid sequence but are cut short become a single U+FFFD:
        // E2 82 followed by z gives one, then z. A byte that can't continue the sequence ends it
        // at once, so E0 80 AF gives three, one for each byte.
        std::u16string units;
    } cases[] = {
        {"empty", "", u""},
        {"ascii", "Quarn", u"Quarn"},
        {"two-byte", "\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"three-byte", "\xE2\x82\xAC", u"\u20AC"},
        {"ASCII before and after a three-byte", "ab\xE2\x82\xAC" "cd", u"ab\u20ACcd"},
        {"four-byte becomes a pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"lone continuation", "a\x80z", u"a\uFFFDz"},
        {"truncated sequence at the end", "a\xE2\x82", u"a\uFFFD"},
        {"truncated sequence inside", "\xE2\x82z", u"\uFFFDz"},
        {"overlong two-byte", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"above the last code point", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead bytes", "\xFF\xFE", u"\uFFFD\uFFFD"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        String* string = NewStringWithLength(c.bytes.data(), c.bytes.size());
        ASSERT_NE(string, nullptr);
        EXPECT_EQ(GetObjectClass(string), GetCoreClasses().string);
        // The length counts UTF-16 units, not characters or bytes: U+1F600 is four bytes in UTF-8
        // and counts as 2.
        EXPECT_EQ(GetStringLength(string), static_cast<int32_t>(c.units.size()));
        EXPECT_EQ(Units(string), c.units);
        // A zero unit follows the last character and isn't part of the length.
        EXPECT_EQ(GetStringChars(string)[c.units.size()], u'\0');
        // The characters start 20 bytes into the object, four bytes past the 16-byte header.
        EXPECT_EQ(reinterpret_cast<char*>(GetStringChars(string)), reinterpret_cast<char*>(string) + 20);
        // The comparison decodes as the constructor does: a text one byte shorter is equal only when it
        // makes the same units (a cut sequence at the end is one U+FFFD either way); one longer differs.
        EXPECT_TRUE(StringEqualsUTF8(string, c.bytes.data(), c.bytes.size()));
        // Empty text is left out because subtracting 1 from its unsigned size would wrap round to
        // a huge length.
        if (!c.bytes.empty())
        {
            EXPECT_EQ(StringEqualsUTF8(string, c.bytes.data(), c.bytes.size() - 1),
                      Units(NewStringWithLength(c.bytes.data(), c.bytes.size() - 1)) == c.units);
        }
        const std::string longer = c.bytes + "x";
        EXPECT_FALSE(StringEqualsUTF8(string, longer.data(), longer.size()));
    }
    EXPECT_EQ(Units(NewString("zero-terminated")), u"zero-terminated");
    // The length is the same and only the last character differs, so comparing lengths isn't
    // enough.
    EXPECT_FALSE(StringEqualsUTF8(NewString("abc"), "abd", 3));
    EXPECT_FALSE(StringEqualsUTF8(NewString("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x81", 4)); // low surrogates differ
    // A null string doesn't equal even empty text, while an empty string equals a null pointer
    // with length 0. A null pointer with a length above 0 equals nothing.
    EXPECT_FALSE(StringEqualsUTF8(nullptr, "", 0));
    EXPECT_FALSE(StringEqualsUTF8(NewString(""), nullptr, 1));
    EXPECT_TRUE(StringEqualsUTF8(NewString(""), nullptr, 0));
}

TEST(TollanStrings, BadInputGivesNull)
{
    // Must exist before the calls below, since it collects the log lines that the check for "over
    // the limit" searches.
    tollan_test::LogCapture log;
    EXPECT_EQ(NewString(nullptr), nullptr);
    EXPECT_EQ(NewStringWithLength(nullptr, 3), nullptr);
    // A null pointer is accepted when the length is 0 and gives an empty string; only a null
    // pointer with a length is refused.
    EXPECT_NE(NewStringWithLength(nullptr, 0), nullptr);
    static const char one = 'x';
    EXPECT_EQ(NewStringWithLength(&one, kMaxStringBytes + 1), nullptr); // refused before reading or allocating
    EXPECT_TRUE(log.Contains("over the limit"));
    EXPECT_EQ(NewStringFromUTF16(nullptr, 2), nullptr);
    EXPECT_EQ(NewStringFromUTF16(u"ab", -1), nullptr);
    EXPECT_EQ(GetStringLength(nullptr), 0);
    EXPECT_EQ(GetStringChars(static_cast<String*>(nullptr)), nullptr);
}

TEST(TollanStrings, BackToUTF8)
{
    const struct
    {
        const char* what;
        std::u16string units;
        // A surrogate without its partner is written as three bytes of its own: D83D becomes ED A0
        // BD. Decoding doesn't take such bytes back, since the encoded surrogate in the test above
        // turns into three U+FFFD, so these strings don't survive a round trip.
        std::string bytes;
    } cases[] = {
        {"ascii", u"abc", "abc"},
        {"two and three bytes", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
        {"pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"lone high surrogate", std::u16string(1, char16_t(0xD83D)), "\xED\xA0\xBD"},
        {"lone low surrogate", std::u16string(1, char16_t(0xDE00)), "\xED\xB8\x80"},
        {"low before high", std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xED\xB8\x80\xED\xA0\xBD"},
        {"high at the end", std::u16string{u'a', char16_t(0xD800)}, "a\xED\xA0\x80"},
        {"zero unit", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built from UTF-16 directly, because decoding UTF-8 never produces the lone surrogates
        // that these rows need.
        String* string = NewStringFromUTF16(c.units.data(), static_cast<int32_t>(c.units.size()));
        EXPECT_EQ(StringToUTF8(string), c.bytes);
    }
    // A null string converts to empty text, so the result alone doesn't tell null from an empty
    // string.
    EXPECT_EQ(StringToUTF8(nullptr), "");
    EXPECT_EQ(StringToUTF8(NewString("round \xE2\x82\xAC trip")), "round \xE2\x82\xAC trip");
}

TEST(TollanArrays, ZeroedElementsWithLengthAndAddresses)
{
    const CoreClasses& core = GetCoreClasses();
    Object* exception = nullptr;
    Array* ints = NewArray(core.int32, 10, &exception);
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(GetObjectClass(ints), GetArrayClass(core.int32));
    EXPECT_EQ(GetArrayLength(ints), 10);
    EXPECT_EQ(ints->length, 10u);
    char* base = reinterpret_cast<char*>(ints);
    // Elements begin 32 bytes into the array object. Every address below is worked out from this
    // offset plus the index times the element size.
    EXPECT_EQ(GetArrayData(ints), base + 32);
    for (int64_t i = 0; i < 10; ++i)
    {
        // Asserted because the next line reads through the address. For int32 the step is 4 bytes,
        // so element 9 lies at offset 68.
        ASSERT_EQ(GetArrayElementAddress(ints, i), base + 32 + i * 4);
        EXPECT_EQ(*static_cast<int32_t*>(GetArrayElementAddress(ints, i)), 0);
    }
    // The first index past the end and a negative one both give null, so the function can be used
    // as its own range check.
    EXPECT_EQ(GetArrayElementAddress(ints, 10), nullptr);
    EXPECT_EQ(GetArrayElementAddress(ints, -1), nullptr);
    EXPECT_EQ(GetArrayElementAddress(nullptr, 0), nullptr);

    // Value-type elements lie inline with the class's value size.
    Array* points = NewArray(Classes().point, 3);
    // A point takes 8 bytes, so element 2 lies at 32 + 16 = 48. A pair takes 16, which puts
    // element 1 at 48 too. Colours take one byte each and are packed without gaps.
    EXPECT_EQ(GetArrayElementAddress(points, 2), reinterpret_cast<char*>(points) + 32 + 2 * 8);
    Array* pairs = NewArray(Classes().pair, 3);
    EXPECT_EQ(GetArrayElementAddress(pairs, 1), reinterpret_cast<char*>(pairs) + 32 + 16);
    Array* colors = NewArray(Classes().color, 5);
    EXPECT_EQ(GetArrayElementAddress(colors, 4), reinterpret_cast<char*>(colors) + 32 + 4);
    Array* squares = NewArray(Classes().square, 2);
    EXPECT_EQ(GetObjectClass(squares), GetArrayClass(Classes().square));
    // Elements of a reference class are pointers, and they start out null.
    EXPECT_EQ(*static_cast<Object**>(GetArrayElementAddress(squares, 1)), nullptr);

    // Length 0 is valid and gives a real array object, but it has no element, so even index 0 has
    // no address.
    Array* empty = NewArray(core.int32, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(GetArrayLength(empty), 0);
    EXPECT_EQ(GetArrayElementAddress(empty, 0), nullptr);
    EXPECT_EQ(GetArrayLength(nullptr), 0);
}

TEST(TollanArrays, BadLengthsAndClassesRaiseWithoutAllocating)
{
    const CoreClasses& core = GetCoreClasses();
    const struct
    {
        const char* what;
        Class* klass;
        // Lengths are 64 bits wide, so oversized values reach the check whole. Cut to 32 bits, 1
        // << 40 would become 0 and pass as an empty array.
        int64_t length;
        // The class shows which rule refused the request: a negative length is an overflow, too
        // many elements or bytes count as out of memory, and a class that can't be an element type
        // is an argument error. The two byte-limit rows ask for one element more than fits: the
        // limit divided by 8 for int64 and by 16 for a pair, plus 1.
        const char* exceptionClass;
    } cases[] = {
        {"negative", core.int32, -1, "System.OverflowException"},
        {"most negative", core.int32, std::numeric_limits<int64_t>::min(), "System.OverflowException"},
        {"longer than the longest", core.byte, kMaxArrayLength + 1, "System.OutOfMemoryException"},
        {"absurd", core.int32, int64_t(1) << 40, "System.OutOfMemoryException"},
        {"most positive", core.int32, std::numeric_limits<int64_t>::max(), "System.OutOfMemoryException"},
        {"too many bytes", core.int64, (kMaxArrayBytes / 8) + 1, "System.OutOfMemoryException"},
        {"too many inline values", Classes().pair, (kMaxArrayBytes / 16) + 1, "System.OutOfMemoryException"},
        {"null class", nullptr, 4, "System.ArgumentException"},
        {"void", core.voidClass, 4, "System.ArgumentException"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Object* exception = nullptr;
        EXPECT_EQ(NewArray(c.klass, c.length, &exception), nullptr);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(ClassNameOf(exception), c.exceptionClass);
        // The same request without a slot still returns null, so a caller that passes none has to
        // check the result.
        EXPECT_EQ(NewArray(c.klass, c.length), nullptr);
    }
}
} // namespace
