// Prefix and suffix tests, joining, trimming, splitting, number text, hex text and version packing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/HexEncoding.h"
#include "Runtime/Core/Utilities/NumberText.h"
#include "Runtime/Core/Utilities/StringHelpers.h"
#include "Runtime/Core/Utilities/VersionNumber.h"

namespace
{
// Flattens the pieces into std::string values so that a whole result can be compared with a braced
// list in one expectation. The limit is handed to Split unchanged, so zero and negative values
// reach it as the table gives them.
std::vector<std::string> SplitToStd(const char* text, char separator, int maxPieces)
{
    std::vector<LabelledString> pieces;
    Split(text, separator, pieces, maxPieces);
    std::vector<std::string> result;
    for (const LabelledString& piece : pieces)
        result.emplace_back(piece.c_str());
    return result;
}

TEST(StringHelpers, PrefixAndSuffixTests)
{
    EXPECT_TRUE(BeginsWith("archive:/x", "archive:/"));
    EXPECT_TRUE(BeginsWith("abc", ""));
    EXPECT_FALSE(BeginsWith("ab", "abc"));
    EXPECT_FALSE(BeginsWith(nullptr, "a"));

    // Exact and folded results differ only for "file.png" against ".PNG". The row with "png" has a
    // suffix longer than the text, which must fail before any byte in front of the text is
    // compared.
    const struct
    {
        const char* text;
        const char* suffix;
        bool exact;
        bool folded;
    } cases[] = {
        {"file.PNG", ".PNG", true, true},   {"file.png", ".PNG", false, true}, {"png", "file.png", false, false},
        {"file.png", "", true, true},       {"", "", true, true},             {"x.pnf", ".png", false, false},
        {"file.\xC4", ".\xE4", false, false}, // only ASCII letters fold
    };
    for (const auto& c : cases)
    {
        const size_t textLength = std::strlen(c.text), suffixLength = std::strlen(c.suffix);
        EXPECT_EQ(EndsWith(c.text, textLength, c.suffix, suffixLength), c.exact) << c.text << " " << c.suffix;
        EXPECT_EQ(EndsWithCaseInsensitive(c.text, textLength, c.suffix, suffixLength), c.folded)
            << c.text << " " << c.suffix;
    }
    // The lengths bound the comparison: the text's own terminator does not matter.
    EXPECT_TRUE(EndsWith("name.txt.bak", 8, ".txt", 4));
}

TEST(StringHelpers, ConcatenateJoinAndTrim)
{
    EXPECT_EQ(ConcatenateStrings("ab", "cd"), "abcd");
    EXPECT_EQ(ConcatenateStrings(LabelledString("ab"), "cd"), "abcd");
    // A null operand counts as an empty string.
    EXPECT_EQ(ConcatenateStrings(nullptr, "cd"), "cd");

    // The separator appears only when both sides have text, so joining onto an empty side adds no
    // stray "/".
    EXPECT_EQ(JoinWithSeparator("a", "/", "b"), "a/b");
    EXPECT_EQ(JoinWithSeparator("", "/", "b"), "b");
    EXPECT_EQ(JoinWithSeparator("a", "/", ""), "a");
    EXPECT_EQ(JoinWithSeparator("", "/", ""), "");

    EXPECT_EQ(Trim("xxhixx", "x"), "hi");
    EXPECT_EQ(Trim("xxxx", "x"), "");
    // The second argument is a set of characters, not a substring: spaces, tabs and newlines go in
    // any order from both ends, while the blank between "a" and "b" stays.
    EXPECT_EQ(Trim(" \t a b \n", " \t\n"), "a b");
    EXPECT_EQ(Trim("hi", ""), "hi");
    EXPECT_EQ(Trim("", "x"), "");
}

TEST(StringHelpers, SplitKeepsNonEmptyPiecesAndHonoursTheMaximum)
{
    using Pieces = std::vector<std::string>;
    // A limit of zero or below means no limit. With a positive limit the last piece takes the rest
    // of the text unsplit: ",,a,,b" with 2 skips the leading commas, yields "a", drops one comma
    // and keeps ",b". With 1 nothing is skipped, so ",a,b" comes back whole. An empty rest adds no
    // piece, as "a," with 2 shows.
    const struct
    {
        const char* text;
        int maxPieces;
        Pieces expected;
    } cases[] = {
        {"a,b,c", 0, {"a", "b", "c"}},
        {",,a,,b,", -1, {"a", "b"}},
        {"a,b,c", 2, {"a", "b,c"}},
        {"a,b,c", 3, {"a", "b", "c"}},
        {"a,b,c", 5, {"a", "b", "c"}},
        {"a,b,c", 1, {"a,b,c"}},
        {",a,b", 1, {",a,b"}},
        {",,a,,b", 2, {"a", ",b"}},
        {"a,", 2, {"a"}},
        {"", 0, {}},
        {"", 1, {}},
        {",,,", 2, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitToStd(c.text, ',', c.maxPieces), c.expected) << c.text << " max " << c.maxPieces;

    // Pieces are appended to what the list already holds.
    std::vector<LabelledString> pieces(1, LabelledString("kept"));
    Split("x y", ' ', pieces);
    // Fatal on a wrong count, because the lines below index into the list.
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "kept");
    EXPECT_EQ(pieces[2], "y");
}

TEST(NumberText, ParseLongAndIntToString)
{
    // Leading blanks are skipped and reading ends at the first character that is not a digit.
    EXPECT_EQ(ParseLong("  -42xyz"), -42);
    EXPECT_EQ(ParseLong("9000000000"), 9000000000LL);
    EXPECT_EQ(ParseLong("abc"), 0);
    EXPECT_EQ(ParseLong(nullptr), 0);
    // Written as a subtraction because 2147483648 does not fit an int, so the negated literal
    // would have a wider type.
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToString(0), "0");
}

TEST(NumberText, SimpleStringToFloatReadsSignDigitsAndFractionOnly)
{
    // The consumed count tells a parsed zero from no number at all. "-1.5e3" stops after 4
    // characters because exponents are not read. " 1" consumes nothing, since blanks are not
    // skipped here as they are in ParseLong, and a lone sign is not consumed either.
    const struct
    {
        const char* text;
        float value;
        int consumed;
    } cases[] = {
        {"-1.5e3", -1.5f, 4}, {"+2", 2.0f, 2},    {"12.25abc", 12.25f, 5}, {".5", 0.5f, 2}, {"7.", 7.0f, 2},
        {" 1", 0.0f, 0},      {"-", 0.0f, 0},     {"", 0.0f, 0},           {"0.1", 0.1f, 3},
    };
    for (const auto& c : cases)
    {
        // Starts at a value no row expects, so a call that leaves the count unwritten fails even
        // where 0 is expected.
        int consumed = -1;
        EXPECT_FLOAT_EQ(SimpleStringToFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    EXPECT_FLOAT_EQ(SimpleStringToFloat("3.5"), 3.5f);
    EXPECT_EQ(SimpleStringToFloat(nullptr), 0.0f);
}

TEST(HexEncoding, EncodesLowercaseAndDecodesBothCases)
{
    const uint8_t bytes[] = {0x00, 0x7F, 0xA5, 0xFF};
    EXPECT_EQ(EncodeHexString(bytes, 4), "007fa5ff");
    EXPECT_EQ(EncodeHexString(bytes, 0), "");
    // Null data gives empty text even with a nonzero count.
    EXPECT_EQ(EncodeHexString(nullptr, 3), "");

    uint8_t decoded[4] = {};
    // The count is in output bytes, not characters: 4 bytes take 8 digits.
    ASSERT_TRUE(DecodeHex("007FA5ff", 4, decoded));
    EXPECT_EQ(std::memcmp(decoded, bytes, 4), 0);
    // Letters beyond "f" are not validated: "g" is 16, so "0g" is 0x10.
    uint8_t odd = 0;
    ASSERT_TRUE(DecodeHex("0g", 1, &odd));
    EXPECT_EQ(odd, 0x10);
}

TEST(HexEncoding, DecodeStopsAtTheEndOfAShortText)
{
    // The 0xEE filler shows which bytes were written. "0102f" holds two full pairs and a lone
    // digit, so the first two bytes are stored before the failure, and the half pair leaves the
    // third untouched.
    uint8_t out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_FALSE(DecodeHex("0102f", 4, out));
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[1], 0x02);
    EXPECT_EQ(out[2], 0xEE);
    EXPECT_EQ(out[3], 0xEE);
    EXPECT_FALSE(DecodeHex(nullptr, 1, out));
    // Zero bytes need no text, so even null succeeds.
    EXPECT_TRUE(DecodeHex(nullptr, 0, out));
}

TEST(VersionNumber, PacksAsBinaryCodedDecimal)
{
    // From the top, the hex digits are two for the major number, one each for minor, patch and
    // release type, and three for the build. "4.6.9a123" gives 04, 6, 9, 4, 123. The type digit is
    // 2 for d, 4 for a, 6 for b, 8 for f and A for p; an unknown letter gives 0, and text that
    // ends early counts as f with build 0.
    const struct
    {
        const char* text;
        uint32_t expected;
    } cases[] = {
        {"5.3.3f1", 0x05338001u},
        {"5.3.3F1", 0x05338001u},
        {"5.3.3p12", 0x0533A012u},
        {"5.3.3b7", 0x05336007u},
        {"4.6.9a123", 0x04694123u},
        {"5.3.3d1234", 0x05332123u}, // at most three build digits
        {"5.3.3", 0x05338000u},      // the text ends: release
        {"5.3", 0x05308000u},
        {"5", 0x05008000u},
        {"5.", 0x05008000u},
        {"10.2.1f3", 0x10218003u},
        {"90.1", 0x90108000u},
        {"19.1", 0x01000000u}, // a second "9" is no major digit: it is read as the release letter
        {"5.3.3x1", 0x05330001u},
        {"5.3.3c1", 0x05330001u},
        {"", 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionStringToNumber(c.text), c.expected) << c.text;
    EXPECT_EQ(VersionStringToNumber(nullptr), 0u);
    // A final release orders after a beta of the same version.
    EXPECT_GT(VersionStringToNumber("5.3.3f1"), VersionStringToNumber("5.3.3b9"));
}
} // namespace
