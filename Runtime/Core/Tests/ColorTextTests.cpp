/*
 * Checks how colour text, either a name or a # code, becomes a packed 32-bit colour. A table runs
 * ParseColorText over accepted and rejected texts and compares each result with PackColorBytes.
 * Literal values in a separate test pin the byte order, which the table alone would miss if parser
 * and packer shared the same mistake.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/Utilities/ColorText.h"

namespace
{
// Rejected texts carry expected channels too, since a failed parse still writes the output.
struct ColorCase
{
    const char* text;
    bool parses;
    uint8_t r, g, b, a;
};

// The quotes keep an empty text visible in a failure message.
std::string Describe(const ColorCase& c)
{
    return std::string("text \"") + c.text + "\"";
}

TEST(ColorText, NamesAndCodesParseToTheirPackedColours)
{
    const ColorCase cases[] = {
        // Names ignore ASCII case; the whole text must match.
        {"red", true, 255, 0, 0, 255},
        {"RED", true, 255, 0, 0, 255},
        {"Red", true, 255, 0, 0, 255},
        {"lightblue", true, 173, 216, 230, 255},
        {"DarkBlue", true, 0, 0, 160, 255},
        {"grey", true, 128, 128, 128, 255},
        {"magenta", true, 255, 0, 255, 255},
        {"teal", true, 0, 128, 128, 255},
        {"black", true, 0, 0, 0, 255},
        {"brown", true, 165, 42, 42, 255},
        // Short codes double each digit.
        {"#F80", true, 255, 136, 0, 255},
        {"#F808", true, 255, 136, 0, 136},
        {"#f80", true, 255, 136, 0, 255},
        // Long codes decode digit pairs from red upward.
        {"#12345A", true, 0x12, 0x34, 0x5A, 255},
        {"#12345678", true, 0x12, 0x34, 0x56, 0x78},
        {"#00000000", true, 0, 0, 0, 0},
        // Failures leave opaque white.
        {"reddish", false, 255, 255, 255, 255},
        {"gray", false, 255, 255, 255, 255},
        {"", false, 255, 255, 255, 255},
        {"#", false, 255, 255, 255, 255},
        {"#12", false, 255, 255, 255, 255},
        {"#12345", false, 255, 255, 255, 255},
        {"#1234567", false, 255, 255, 255, 255},
        {"#123456789", false, 255, 255, 255, 255},
        {"#123456789ABCDEF", false, 255, 255, 255, 255},
        {"#GG0000", false, 255, 255, 255, 255},
        {"#00 000", false, 255, 255, 255, 255},
        {"#F8G", false, 255, 255, 255, 255},
    };
    for (const ColorCase& c : cases)
    {
        // No case packs to this start value (even "#12345678" gives 0x78563412), so an output left
        // untouched is caught.
        uint32_t colour = 0x12345678u;
        EXPECT_EQ(ParseColorText(c.text, colour), c.parses) << Describe(c);
        EXPECT_EQ(colour, PackColorBytes(c.r, c.g, c.b, c.a)) << Describe(c);
    }
}

TEST(ColorText, PackedBytesRunFromRedToAlpha)
{
    uint32_t colour = 0;
    ASSERT_TRUE(ParseColorText("#11223344", colour));
    // Red sits in the lowest byte and alpha in the highest, so the literal reads in reverse of the
    // text.
    EXPECT_EQ(colour, 0x44332211u);
    ASSERT_TRUE(ParseColorText("orange", colour));
    // Orange is red 255, green 165 (0xA5) and blue 0, with the opaque alpha that names imply.
    EXPECT_EQ(colour, 0xFF00A5FFu);
}

TEST(ColorText, NullTextFailsAndLeavesWhite)
{
    // Starting from 0 proves that the failing call itself writes white.
    uint32_t colour = 0;
    EXPECT_FALSE(ParseColorText(nullptr, colour));
    EXPECT_EQ(colour, 0xFFFFFFFFu);
}
} // namespace
