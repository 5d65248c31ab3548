#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/UTF16String.h"
#include "Runtime/Core/Utilities/UTF8.h"

namespace
{
struct Utf8Case
{
    const char* name;
    std::string bytes;
    bool valid;
    std::vector<UTF16Char> units;
};

const Utf8Case kCases[] = {
    {"empty", "", true, {}},
    {"ascii", "Hi!", true, {'H', 'i', '!'}},
    {"embedded nul", std::string("a\0b", 3), true, {'a', 0, 'b'}},
    {"two-byte", "\xC3\xA9", true, {0x00E9}},
    {"smallest two-byte", "\xC2\x80", true, {0x0080}},
    {"three-byte", "\xE2\x82\xAC", true, {0x20AC}},
    {"last before surrogates", "\xED\x9F\xBF", true, {0xD7FF}},
    {"first after surrogates", "\xEE\x80\x80", true, {0xE000}},
    {"largest BMP", "\xEF\xBF\xBF", true, {0xFFFF}},
    {"four-byte", "\xF0\x9F\x98\x80", true, {0xD83D, 0xDE00}},
    {"largest code point", "\xF4\x8F\xBF\xBF", true, {0xDBFF, 0xDFFF}},
    {"mixed", "a\xC3\xA9\xF0\x90\x80\x80z", true, {'a', 0x00E9, 0xD800, 0xDC00, 'z'}},
    {"overlong two-byte", "\xC0\xAF", false, {}},
    {"overlong C1", "\xC1\xBF", false, {}},
    {"overlong three-byte", "\xE0\x80\xAF", false, {}},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", false, {}},
    {"high surrogate", "\xED\xA0\x80", false, {}},
    {"low surrogate", "\xED\xBF\xBF", false, {}},
    {"above 0x10FFFF", "\xF4\x90\x80\x80", false, {}},
    {"lead F5", "\xF5\x80\x80\x80", false, {}},
    {"lead FF", "\xFF", false, {}},
    {"stray continuation", "a\x80", false, {}},
    {"truncated two-byte", "\xC3", false, {}},
    {"truncated four-byte", "\xF0\x9F\x98", false, {}},
    {"truncated before ascii", "\xE2\x82z", false, {}},
    {"bad continuation", "\xC3\x28", false, {}},
};
} // namespace

TEST(ConvertUtf8ToUtf16, TableOfCases)
{
    for (const Utf8Case& c : kCases)
    {
        // Room for exactly one unit per byte, plus guards that must stay untouched.
        std::vector<UTF16Char> buffer(c.bytes.size() + 2, 0xBEEF);
        size_t count = 12345;
        bool ok = ConvertUtf8ToUtf16(c.bytes.data(), c.bytes.size(), buffer.data() + 1, &count);
        EXPECT_EQ(ok, c.valid) << c.name;
        EXPECT_EQ(buffer.front(), 0xBEEF) << c.name;
        EXPECT_EQ(buffer.back(), 0xBEEF) << c.name;
        if (!c.valid)
        {
            EXPECT_EQ(count, 0u) << c.name;
            continue;
        }
        ASSERT_EQ(count, c.units.size()) << c.name;
        EXPECT_LE(count, c.bytes.size()) << c.name;
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(buffer[1 + i], c.units[i]) << c.name << " unit " << i;
    }
}

TEST(ConvertUtf8ToUtf16, NullArgumentsAreRefused)
{
    UTF16Char buffer[4];
    size_t count = 9;
    EXPECT_FALSE(ConvertUtf8ToUtf16(nullptr, 3, buffer, &count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(ConvertUtf8ToUtf16("abc", 3, nullptr, &count));
    EXPECT_FALSE(ConvertUtf8ToUtf16("abc", 3, buffer, nullptr));
    count = 9;
    EXPECT_TRUE(ConvertUtf8ToUtf16(nullptr, 0, nullptr, &count));
    EXPECT_EQ(count, 0u);
}

TEST(UTF16String, EmptyTextOwnsNothing)
{
    UTF16String empty("");
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_FALSE(empty.OwnsData());

    UTF16String copy(empty);
    EXPECT_EQ(copy.GetData(), nullptr);
    EXPECT_FALSE(copy.OwnsData());
}

TEST(UTF16String, ConvertsAndCopiesIntoIndependentBuffers)
{
    UTF16String text("a\xC3\xA9\xF0\x9F\x98\x80");
    ASSERT_TRUE(text.OwnsData());
    ASSERT_EQ(text.GetLength(), 4);
    EXPECT_EQ(text.GetData()[1], 0x00E9);
    EXPECT_EQ(text.GetData()[3], 0xDE00);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(text.GetData()) % 16, 0u);

    UTF16String copy(text);
    EXPECT_TRUE(copy.OwnsData());
    EXPECT_NE(copy.GetData(), text.GetData());
    ASSERT_EQ(copy.GetLength(), 4);
    EXPECT_EQ(std::memcmp(copy.GetData(), text.GetData(), 8), 0);

    UTF16String assigned("zz");
    assigned = text;
    EXPECT_EQ(assigned.GetLength(), 4);
    EXPECT_EQ(assigned.GetData()[0], 'a');
    UTF16String& same = assigned;
    assigned = same; // self-assignment keeps the text
    EXPECT_EQ(assigned.GetLength(), 4);
    EXPECT_EQ(assigned.GetData()[0], 'a');

    assigned = UTF16String("");
    EXPECT_EQ(assigned.GetData(), nullptr);
    EXPECT_FALSE(assigned.OwnsData());
}

TEST(UTF16String, IllegalTextGivesLengthZeroWithOwnedBuffer)
{
    UTF16String bad("ok\xED\xA0\x80");
    EXPECT_EQ(bad.GetLength(), 0);
    EXPECT_TRUE(bad.OwnsData());
    UTF16String copy(bad);
    EXPECT_FALSE(copy.OwnsData());
    EXPECT_EQ(copy.GetLength(), 0);
}

TEST(UTF16String, ViewPointsAtForeignCharactersAndCopyOwns)
{
    const UTF16Char chars[] = {'x', 'y', 'z'};
    UTF16String view(chars, 3);
    EXPECT_FALSE(view.OwnsData());
    EXPECT_EQ(view.GetData(), chars);
    UTF16String copy(view);
    EXPECT_TRUE(copy.OwnsData());
    EXPECT_NE(copy.GetData(), chars);
    EXPECT_EQ(copy.GetData()[2], 'z');
}
