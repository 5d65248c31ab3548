/*
 * Tests the global keyword table, which gives each name a fixed index below 128, and the 128-bit
 * sets built from those indices. The table outlives a single test, so the tests that use it first
 * call CleanupShaderKeywords to drop names left by earlier ones. Reports about refused names are
 * caught by a log hook and compared as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Shaders/Core/Keywords/ShaderKeywords.h"

namespace
{
// Shared by the hook and the limit test, which clears it before installing the hook.
std::vector<std::string> g_ShaderKeywordLogged;

void ShaderKeywordRecordLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    // Only the text is kept; the other parameters are there to match the hook's signature.
    g_ShaderKeywordLogged.push_back(message);
}
} // namespace

TEST(ShaderKeywords, BuiltinsComeFirstAndNewNamesFollow)
{
    CleanupShaderKeywords();
    InitShaderKeywords();
    // The built-in names take indices 0 to 30, so the first new name gets 31.
    EXPECT_EQ(GetOrCreateShaderKeyword("SPOT"), 0);
    EXPECT_EQ(GetOrCreateShaderKeyword("FOG_EXP2"), 22);
    EXPECT_EQ(GetOrCreateShaderKeyword("LOD_FADE_CROSSFADE"), 30);
    EXPECT_EQ(GetOrCreateShaderKeyword("MY_KEYWORD"), 31);
    EXPECT_EQ(GetOrCreateShaderKeyword("MY_KEYWORD"), 31);
    EXPECT_EQ(GetOrCreateShaderKeyword("my_keyword"), 32); // case-sensitive
    EXPECT_EQ(GetShaderKeywordCount(), 33);
    EXPECT_STREQ(GetShaderKeywordName(31), "MY_KEYWORD");
    // With 33 names in the table, index 127 is in range but unused and yields an empty string,
    // just like a negative index.
    EXPECT_STREQ(GetShaderKeywordName(127), "");
    EXPECT_STREQ(GetShaderKeywordName(-1), "");
}

TEST(ShaderKeywords, PastTheLimitEveryNewNameIs127AndIsReportedOncePerName)
{
    CreateRuntimeStatics(); // the once-only log set lives among them
    CleanupShaderKeywords();
    InitShaderKeywords();
    // Fills the free slots 31 to 127 with the names K31 to K127, each of which must get its own
    // number as index.
    for (int i = GetShaderKeywordCount(); i < kMaxShaderKeywords; ++i)
        EXPECT_EQ(GetOrCreateShaderKeyword(("K" + std::to_string(i)).c_str()), i);
    g_ShaderKeywordLogged.clear();
    SetLogPreprocessHook(&ShaderKeywordRecordLog);
    EXPECT_EQ(GetOrCreateShaderKeyword("EXTRA_A"), 127);
    EXPECT_EQ(GetOrCreateShaderKeyword("EXTRA_A"), 127);
    EXPECT_EQ(GetOrCreateShaderKeyword("EXTRA_B"), 127);
    EXPECT_EQ(GetOrCreateShaderKeyword("SPOT"), 0); // known names still resolve
    SetLogPreprocessHook(nullptr);
    EXPECT_EQ(GetShaderKeywordCount(), kMaxShaderKeywords);
    // Three refused calls leave two messages, because EXTRA_A was already reported when it came
    // the second time.
    ASSERT_EQ(g_ShaderKeywordLogged.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the message and leaves the rest of the long name list open.
    EXPECT_EQ(g_ShaderKeywordLogged[0].rfind("Maximum number (128) of shader keywords exceeded, keyword EXTRA_A will be ignored.\n"
                                "You will have to delete some shaders or make them use less keywords.\n"
                                "Keywords used in project now: DIRECTIONAL DIRECTIONAL_COOKIE",
                                0),
              0u);
    EXPECT_NE(g_ShaderKeywordLogged[1].find("keyword EXTRA_B will"), std::string::npos);

    // Each report holds every name of the table: only the first eight refused names are reported, so that
    // hostile data offering new names without end cannot grow the once-only set without end.
    SetLogPreprocessHook(&ShaderKeywordRecordLog);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(GetOrCreateShaderKeyword(("FLOOD_" + std::to_string(i)).c_str()), 127);
    SetLogPreprocessHook(nullptr);
    // The list was not cleared in between: EXTRA_A and EXTRA_B count as two, so six of the hundred
    // FLOOD names are reported and the others are refused silently.
    EXPECT_EQ(g_ShaderKeywordLogged.size(), 8u);
    CleanupShaderKeywords();
}

TEST(ShaderKeywords, StringsConvertToSetsAndBackSorted)
{
    CleanupShaderKeywords();
    const struct
    {
        const char* text;
        // Names come back in alphabetical order, not by index: SPOT has index 0 but follows ABC
        // and FOG_LINEAR.
        const char* back;
    } cases[] = {
        {"  FOG_EXP2   SHADOWS_SCREEN ", "FOG_EXP2 SHADOWS_SCREEN"},
        {"SPOT FOG_LINEAR ABC", "ABC FOG_LINEAR SPOT"},
        {"", ""},
        {"   ", ""},
        {"SPOT SPOT", "SPOT"},
        {"A\tB C", "A\tB C"}, // only the space separates
    };
    for (const auto& c : cases)
    {
        ShaderKeywordSet set;
        set.Enable(100); // cleared first
        ShaderKeywordSetFromString(c.text, set);
        // The old text must be replaced, not appended to, also when the set is empty.
        std::string back = "stale";
        ShaderKeywordSetToString(set, back);
        EXPECT_EQ(back, c.back) << c.text;
    }
    ShaderKeywordSet set;
    ShaderKeywordSetFromString("  FOG_EXP2   SHADOWS_SCREEN ", set);
    ShaderKeywordSet expected;
    expected.Enable(22);
    expected.Enable(7);
    EXPECT_EQ(set, expected);

    std::vector<std::string> names = {"stale"};
    ShaderKeywordSetToNames(ShaderKeywordSet{}, names);
    EXPECT_TRUE(names.empty());
}

TEST(ShaderKeywords, SetsIgnoreIndicesOutsideTheirBits)
{
    ShaderKeywordSet set;
    set.Enable(-1);
    set.Enable(128);
    EXPECT_TRUE(set.IsEmpty());
    set.Enable(127);
    set.Enable(0);
    // Index 127 is bit 63 of the second word, since 127 = 64 + 63.
    EXPECT_EQ(set.words[1], uint64_t(1) << 63);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_FALSE(set.IsEnabled(200));
    ShaderKeywordSet other;
    other.Enable(64);
    set.Merge(other);
    EXPECT_TRUE(set.IsEnabled(64));
    set.Disable(127);
    EXPECT_FALSE(set.IsEnabled(127));
}
