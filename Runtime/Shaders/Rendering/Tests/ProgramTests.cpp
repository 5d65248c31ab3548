/*
 * Checks how Program picks, compiles and drops shader variants by keyword set, and how
 * SubProgramVariantCache stores the results. Program tests build variants with the helpers of the
 * test header and then read back the returned sub-program, the status, the failure list and the
 * cache. A ShaderRuntimeTestDevice is created first in those tests, because compiling goes through
 * the current graphics device, and the program is released while that device still exists. The
 * cache tests need no device: their values are made-up addresses that are compared but never
 * dereferenced.
 */
#include <gtest/gtest.h>

#include "Runtime/Shaders/Rendering/Program.h"
#include "Runtime/Shaders/Rendering/SubProgram.h"
#include "Runtime/Shaders/Rendering/Tests/ShaderRuntimeTestDevice.h"

using Lumenkit::Program;
using Lumenkit::SubProgram;

namespace
{
// Comparing text instead of sets makes a failed check print keyword names; the empty set comes out
// as "".
std::string Names(const ShaderKeywordSet& set)
{
    std::string text;
    ShaderKeywordSetToString(set, text);
    return text;
}
} // namespace

TEST(LumenkitProgram, TheBestVariantScoresMatchesMinusSixteenPerUnaskedKeyword)
{
    ShaderRuntimeTestDevice device;
    // Worked scores: for "KW_A KW_B" the empty variant gets 0 and KW_A gets 1. For an empty
    // request KW_A gets -16, so the empty variant wins with 0. In the last row "KW_A KW_B" gets 1
    // - 16 = -15 because KW_B was not asked for, and plain KW_A wins with 1.
    const struct
    {
        std::vector<std::pair<std::string, const char*>> variants;
        const char* requested;
        const char* expected;
    } cases[] = {
        {{{"a", ""}, {"b", "KW_A"}}, "KW_A KW_B", "KW_A"},
        {{{"a", ""}, {"b", "KW_A"}}, "", ""},
        {{{"a", "KW_A"}, {"b", "KW_B"}}, "", "KW_A"}, // a tie keeps the first
        {{{"a", "KW_A KW_B"}, {"b", "KW_A"}}, "KW_A KW_C", "KW_A"},
    };
    for (const auto& c : cases)
    {
        Program* program = MakeTestProgram(1, c.variants);
        ShaderKeywordSet matched;
        // Starts at a value that is not success, so the check for 0 proves that FindSubProgram
        // wrote it.
        int status = -1;
        SubProgram* found = program->FindSubProgram(nullptr, nullptr, Keywords(c.requested), matched, status);
        ASSERT_NE(found, nullptr) << c.requested;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(Names(found->GetKeywords()), c.expected) << c.requested;
        EXPECT_EQ(matched, found->GetKeywords());
        EXPECT_NE(found->GetGpuProgram(), nullptr);
        EXPECT_TRUE(found->GetCode().empty()); // released once compiled
        program->Release(kMemShader);
    }
}

TEST(LumenkitProgram, ARefusedVariantReportsOnceThenTheNextBestIsUsedAndCached)
{
    ShaderRuntimeTestDevice device;
    Program* program = MakeTestProgram(1, {{"good", ""}, {"bad", "KW_A"}});
    const ShaderKeywordSet requested = Keywords("KW_A");
    ShaderKeywordSet matched;
    int status = 0;
    // KW_A scores 1 against 0 for the empty variant, so the refused one is tried first. It is
    // still returned, with its own status, and the fallback to "good" happens only on the next
    // lookup.
    SubProgram* first = program->FindSubProgram(nullptr, nullptr, requested, matched, status);
    EXPECT_EQ(status, Lumenkit::kSubProgramRefused);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Names(matched), "KW_A");
    EXPECT_EQ(program->GetCache().GetCount(), 0u); // nothing cached for a refusal
    EXPECT_EQ(program->GetFailedKeywordSets().size(), 1u); // requested and matched are the same set

    SubProgram* second = program->FindSubProgram(nullptr, nullptr, requested, matched, status);
    EXPECT_EQ(status, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Names(second->GetKeywords()), "");
    // The count is taken after the fallback has compiled; the third lookup must give the same
    // object without creating another program.
    const int compiled = device.created;
    EXPECT_EQ(program->FindSubProgram(nullptr, nullptr, requested, matched, status), second);
    EXPECT_EQ(device.created, compiled);
    EXPECT_EQ(program->GetCache().GetCount(), 1u);
    program->Release(kMemShader);
}

TEST(LumenkitProgram, ASetNoVariantFitsIsCachedAsNull)
{
    ShaderRuntimeTestDevice device;
    Program* program = MakeTestProgram(1, {{"bad", ""}});
    ShaderKeywordSet matched;
    int status = 0;
    SubProgram* refused = program->FindSubProgram(nullptr, nullptr, Keywords(""), matched, status);
    // A refused variant stays in the program's list; it is only passed over by later lookups.
    EXPECT_EQ(refused, program->GetSubPrograms()[0]);
    EXPECT_EQ(status, Lumenkit::kSubProgramRefused);
    // The only variant failed: no candidate is left, and the miss is cached.
    EXPECT_EQ(program->FindSubProgram(nullptr, nullptr, Keywords(""), matched, status), nullptr);
    EXPECT_EQ(status, 0);
    // Preset to a non-null address, so that a cached null can be told from an output that Find
    // left alone.
    SubProgram* cached = reinterpret_cast<SubProgram*>(1);
    EXPECT_TRUE(program->GetCache().Find(Keywords(""), cached));
    EXPECT_EQ(cached, nullptr);
    program->Release(kMemShader);

    // A program without variants answers null as well, and is not usable.
    Program* empty = QUARN_NEW(Program, kMemShader)(0, 1);
    EXPECT_EQ(empty->FindSubProgram(nullptr, nullptr, Keywords(""), matched, status), nullptr);
    EXPECT_FALSE(empty->IsUsable());
    empty->Release(kMemShader);
}

TEST(LumenkitProgram, AVariantWhoseProgramIsAlreadyRefusedIsDroppedOnAdding)
{
    ShaderRuntimeTestDevice device;
    Program* program = QUARN_NEW(Program, kMemShader)(2, 1);
    SubProgram* refused = MakeTestSubProgram("bad", "KW_A");
    // Compiling before the add is what makes this case: AddSubProgram sees a program already
    // refused, keeps only its keyword set in the failure list and leaves the variant list empty.
    refused->EnsureGpuProgram();
    program->AddSubProgram(refused);
    EXPECT_TRUE(program->GetSubPrograms().empty());
    ASSERT_EQ(program->GetFailedKeywordSets().size(), 1u);
    EXPECT_EQ(Names(program->GetFailedKeywordSets()[0]), "KW_A");
    EXPECT_FALSE(program->IsUsable());
    program->AddSubProgram(MakeTestSubProgram("good", "SHADOWS_SCREEN"));
    EXPECT_TRUE(program->IsUsable());
    // The flag is refreshed after the last add and before it is read.
    program->UpdateUsesShadowKeywords();
    EXPECT_TRUE(program->UsesShadowKeywords());
    program->Release(kMemShader);
}

TEST(LumenkitProgram, RemovingVariantsClearsTheCache)
{
    ShaderRuntimeTestDevice device;
    Program* program = MakeTestProgram(1, {{"a", ""}, {"b", "KW_A"}, {"c", "KW_B"}});
    ShaderKeywordSet matched;
    int status = 0;
    // Fills the cache with the variant about to be removed. If RemoveVariants left that entry in
    // place, the lookup further down could return a sub-program that is no longer in the list.
    program->FindSubProgram(nullptr, nullptr, Keywords("KW_A"), matched, status);
    dynamic_array<ShaderKeywordSet> remove;
    remove.push_back(Keywords("KW_A"));
    program->RemoveVariants(remove);
    EXPECT_EQ(program->GetCache().GetCount(), 0u);
    ASSERT_EQ(program->GetSubPrograms().size(), 2u);
    EXPECT_EQ(Names(program->GetKeywordSets()[1]), "KW_B"); // the last moved into the hole
    // With KW_A gone the empty variant scores 0 and KW_B scores -16, so the empty one wins.
    SubProgram* found = program->FindSubProgram(nullptr, nullptr, Keywords("KW_A"), matched, status);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Names(found->GetKeywords()), "");
    program->Release(kMemShader);
}

TEST(SubProgramVariantCache, GrowsPastHalfFullAndTellsKeysApartByProbing)
{
    Lumenkit::SubProgramVariantCache cache;
    std::vector<SubProgram*> values;
    // Sixteen keys fill half of 32 buckets and are still accepted; the seventeenth, at i = 16,
    // doubles the table to 64.
    for (int i = 0; i < 17; ++i)
    {
        ShaderKeywordSet key;
        key.words[0] = 7;
        key.words[1] = uint64_t(i); // keywords 64..127 only: one first bucket for all
        cache.Insert(key, reinterpret_cast<SubProgram*>(uintptr_t(16 * (i + 1))));
        EXPECT_EQ(cache.GetBucketCount(), i < 16 ? 32u : 64u) << i;
    }
    // Reading back after the growth shows that the colliding entries were carried over with their
    // values, from 16 for i = 0 to 272 for i = 16.
    for (int i = 0; i < 17; ++i)
    {
        ShaderKeywordSet key;
        key.words[0] = 7;
        key.words[1] = uint64_t(i);
        SubProgram* value = nullptr;
        ASSERT_TRUE(cache.Find(key, value));
        EXPECT_EQ(value, reinterpret_cast<SubProgram*>(uintptr_t(16 * (i + 1))));
    }
    // The set whose words equal the empty-bucket marker is a key like any other.
    ShaderKeywordSet marker;
    marker.words[0] = ~uint64_t(0);
    SubProgram* value = reinterpret_cast<SubProgram*>(1);
    // Before the insert the marker key must be reported as absent, although comparing it with an
    // empty bucket would look like a match.
    EXPECT_FALSE(cache.Find(marker, value));
    cache.Insert(marker, nullptr);
    EXPECT_TRUE(cache.Find(marker, value));
    EXPECT_EQ(value, nullptr);
}

TEST(SubProgramVariantCache, AKeyFoundAgainSeesItsReplacedValueAndNothingAfterReset)
{
    Lumenkit::SubProgramVariantCache cache;
    auto* first = reinterpret_cast<SubProgram*>(uintptr_t(16));
    auto* second = reinterpret_cast<SubProgram*>(uintptr_t(32));
    ShaderKeywordSet key;
    // Keyword 3 lies in the first word and keyword 70 in the second, so the two keys differ in
    // both words.
    key.Enable(3);
    ShaderKeywordSet other;
    other.Enable(70);
    cache.Insert(key, first);
    cache.Insert(other, nullptr);
    SubProgram* value = nullptr;
    ASSERT_TRUE(cache.Find(key, value));
    // Repeated before the replacement, so that a value remembered from an earlier hit would show
    // up as stale after the second Insert.
    ASSERT_TRUE(cache.Find(key, value)); // found again
    EXPECT_EQ(value, first);
    cache.Insert(key, second);
    ASSERT_TRUE(cache.Find(key, value));
    EXPECT_EQ(value, second);
    ASSERT_TRUE(cache.Find(other, value));
    EXPECT_EQ(value, nullptr);
    cache.Reset();
    EXPECT_FALSE(cache.Find(key, value));
    EXPECT_FALSE(cache.Find(other, value));
}
