/*
 * Checks two pieces of process-wide state: the random generator's four words and the application
 * record. The generator is compared with a local state seeded from the same value, so its words
 * can be verified without knowing the start time. The record exists only between
 * CreateRuntimeStatics and DestroyRuntimeStatics, so its test walks through that whole span in a
 * child process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Core/Utilities/ApplicationRecord.h"
#include "Runtime/Core/Utilities/GlobalRandom.h"

namespace
{
TEST(GlobalRandom, SeedingChainsEachWordFromThePrevious)
{
    // Each word is the previous one times 1812433253 plus 1, modulo 2^32.
    const struct
    {
        uint32_t seed;
        RandomState expected;
    } cases[] = {
        {0, {0, 1, 0x6C078966u, 0x714ACB3Fu}},
        {1, {1, 1812433254u, 1812433254u * 1812433253u + 1u, (1812433254u * 1812433253u + 1u) * 1812433253u + 1u}},
        {0xFFFFFFFFu, {0xFFFFFFFFu, 2482534044u, 2482534044u * 1812433253u + 1u,
                       (2482534044u * 1812433253u + 1u) * 1812433253u + 1u}},
    };
    // Seed 0xFFFFFFFF is -1 modulo 2^32, so y becomes -1812433253 + 1, which wraps to 2482534044.
    // The table's unsigned products wrap in the same way.
    for (const auto& c : cases)
    {
        RandomState state{};
        SeedRandomState(state, c.seed);
        EXPECT_EQ(state.x, c.expected.x) << c.seed;
        EXPECT_EQ(state.y, c.expected.y) << c.seed;
        EXPECT_EQ(state.z, c.expected.z) << c.seed;
        EXPECT_EQ(state.w, c.expected.w) << c.seed;
    }
}

TEST(GlobalRandom, ProcessStateIsSeededFromTheCalendarTimeAtLoad)
{
    const uint32_t now = uint32_t(uint64_t(std::time(nullptr)));
    const RandomState& state = GetGlobalRandomState();
    // Seeded moments ago at program load.
    EXPECT_LE(state.x, now);
    // The first word is the seed itself, so x can be read as the load time, with 600 seconds
    // allowed for slow runs. This holds only while nobody has drawn from the global state, because
    // a draw shifts the words.
    EXPECT_GE(state.x + 600u, now);
    RandomState expected{};
    SeedRandomState(expected, state.x);
    EXPECT_EQ(state.y, expected.y);
    EXPECT_EQ(state.z, expected.z);
    EXPECT_EQ(state.w, expected.w);
    EXPECT_EQ(&GetGlobalRandomState(), &state);
}

TEST(ApplicationRecord, LivesBetweenCreationAndDestructionOfTheRuntimeStatics)
{
    // A fresh process: the runtime statics are created once per process, and other tests of this program
    // may have created them already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A failed EXPECT in the child would not be counted by the parent, so the checks are tallied
    // by hand and passed back as the exit code. Exiting explicitly also keeps the child from
    // running past this block.
    EXPECT_EXIT(
        {
            int failures = 0;
            auto check = [&failures](bool condition, const char* what) {
                if (!condition)
                {
                    std::fprintf(stderr, "check failed: %s\n", what);
                    ++failures;
                }
            };
            check(GetApplicationRecord() == nullptr, "no record before creation");
            CreateRuntimeStatics();
            ApplicationRecord* record = GetApplicationRecord();
            check(record != nullptr, "a record once created");
            if (record != nullptr)
            {
                check(record->bundleIdentifier.empty() && record->versionText.empty() && record->installMode == 0,
                      "an empty record");
                // Fields are cached by their first user and read back afterwards.
                record->bundleIdentifier = "com.example.a-bundle-identifier-longer-than-the-small-buffer";
                record->versionText = "1.2.3";
                record->installMode = 2;
                // The values were written through the first pointer and are read through new
                // calls, which shows that every call hands out the one shared record and not a
                // copy.
                check(GetApplicationRecord() == record, "the same record");
                check(GetApplicationRecord()->versionText == "1.2.3", "the version read back");
                check(GetApplicationRecord()->installMode == 2, "the install mode read back");
            }
            DestroyRuntimeStatics();
            check(GetApplicationRecord() == nullptr, "no record after destruction");
            std::fflush(stderr);
            std::exit(failures == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
