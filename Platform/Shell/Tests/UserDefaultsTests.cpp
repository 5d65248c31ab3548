// User defaults: texts stored by key, the default for keys that hold none.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/Shell/UserDefaults.h"

namespace
{
TEST(UserDefaults, StoresTextsByKeyAndAnswersTheDefaultOtherwise)
{
    EXPECT_EQ(GetUserDefaultString("unset", "fallback"), "fallback");
    EXPECT_TRUE(SetUserDefaultString("key", "one"));
    EXPECT_EQ(GetUserDefaultString("key", "fallback"), "one");
    EXPECT_TRUE(SetUserDefaultString("key", "two"));
    EXPECT_EQ(GetUserDefaultString("key", "fallback"), "two");
    // Keys are exact: case matters.
    EXPECT_EQ(GetUserDefaultString("KEY", "fallback"), "fallback");
    // An empty text is a stored value, not a missing one.
    EXPECT_TRUE(SetUserDefaultString("empty", ""));
    EXPECT_EQ(GetUserDefaultString("empty", "fallback"), "");
}

TEST(UserDefaults, ConcurrentWritersAndReadersSeeWholeValues)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            const std::string key = "k" + std::to_string(t);
            for (int i = 0; i < 500; ++i)
            {
                SetUserDefaultString(key, std::to_string(i));
                SetUserDefaultString("shared", "value-" + std::to_string(t));
                const std::string shared = GetUserDefaultString("shared", "");
                ASSERT_EQ(shared.rfind("value-", 0), 0u);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(GetUserDefaultString("k" + std::to_string(t), ""), "499");
}
} // namespace
