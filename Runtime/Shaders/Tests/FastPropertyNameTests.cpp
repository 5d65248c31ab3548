/*
 * Checks how property names are interned, both before and after the registry exists. Two globals
 * ask for their names during static initialisation, so the first test can watch the queue drain
 * when the registry is created. The registry is shared by the whole process and stays in place
 * afterwards, so that first test has to run before any other test creates it. The later tests call
 * the creation themselves and measure name counts relative to what is already there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
std::vector<std::string> g_Logged;

void RecordLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    g_Logged.push_back(message);
}

} // namespace

// Globals like a unit's: initialised before main, so their Init is queued.
FastPropertyName gQueuedDirect;
FastPropertyName gQueuedFromBuffer;
// Defined after both globals because initialisation within one unit follows definition order; Init
// therefore runs on constructed objects.
[[maybe_unused]] const bool gQueuedInit = []
{
    gQueuedDirect.Init("_TestQueuedDirect");
    char buffer[32];
    std::strcpy(buffer, "_TestFromBuffer");
    gQueuedFromBuffer.Init(buffer);
    std::memset(buffer, 'x', sizeof(buffer) - 1); // the queued request must not read this buffer again
    return true;
}();

TEST(FastPropertyName, RequestsBeforeTheRegistryAreQueuedThenCompletedInOrder)
{
    EXPECT_FALSE(FastPropertyNameRegistryExists());
    EXPECT_EQ(gQueuedDirect.index, -1);
    EXPECT_EQ(gQueuedDirect.GetName(), nullptr);
    EXPECT_GT(GetQueuedFastPropertyNameCount(), 0);
    EXPECT_EQ(FindFastPropertyName("_TestQueuedDirect"), -1);

    CreateFastPropertyNameRegistry();
    EXPECT_TRUE(FastPropertyNameRegistryExists());
    EXPECT_EQ(GetQueuedFastPropertyNameCount(), 0);
    ASSERT_TRUE(gQueuedDirect.IsValid());
    EXPECT_STREQ(gQueuedDirect.GetName(), "_TestQueuedDirect");
    EXPECT_EQ(FindFastPropertyName("_TestQueuedDirect"), gQueuedDirect.index);
    // The copied text was interned, not the scribbled buffer.
    EXPECT_STREQ(gQueuedFromBuffer.GetName(), "_TestFromBuffer");
    // Adjacent indices show that requests complete in the order they were queued: if the first
    // name gets 5, the second must get 6.
    EXPECT_EQ(gQueuedFromBuffer.index, gQueuedDirect.index + 1);

    // A second creation keeps the registry and its indices.
    const int32_t count = GetFastPropertyNameCount();
    CreateFastPropertyNameRegistry();
    EXPECT_EQ(GetFastPropertyNameCount(), count);
    EXPECT_STREQ(GetFastPropertyNameString(gQueuedDirect.index), "_TestQueuedDirect");
}

TEST(FastPropertyName, InterningOnceTheRegistryExistsIsImmediateAndDeduplicated)
{
    CreateFastPropertyNameRegistry();
    const int32_t before = GetFastPropertyNameCount();

    FastPropertyName first;
    first.Init("_TestFresh");
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(GetFastPropertyNameCount(), before + 1);

    FastPropertyName again;
    std::string text = "_TestFresh";
    again.Init(text.c_str());
    // Changing the caller's string shows that GetName reads the registry's own copy.
    text.assign("_Overwritten");
    EXPECT_EQ(again.index, first.index);
    EXPECT_EQ(GetFastPropertyNameCount(), before + 1);
    EXPECT_STREQ(again.GetName(), "_TestFresh");

    FastPropertyName empty;
    empty.Init("");
    EXPECT_TRUE(empty.IsValid());
    EXPECT_STREQ(empty.GetName(), "");
}

TEST(FastPropertyName, BadInputIsRefusedWithALoggedError)
{
    g_Logged.clear();
    SetLogPreprocessHook(&RecordLog);
    FastPropertyName name;
    name.Init(nullptr);
    // Unhooked before the assertions, since a failing ASSERT returns at once and would leave the
    // hook installed.
    SetLogPreprocessHook(nullptr);
    EXPECT_EQ(name.index, -1);
    ASSERT_EQ(g_Logged.size(), 1u);
    EXPECT_NE(g_Logged[0].find("null"), std::string::npos);

    CreateFastPropertyNameRegistry();
    EXPECT_EQ(FindFastPropertyName(nullptr), -1);
    EXPECT_EQ(GetFastPropertyNameString(-1), nullptr);
    // The count is one past the last index: with 5 names the valid indices are 0 to 4.
    EXPECT_EQ(GetFastPropertyNameString(GetFastPropertyNameCount()), nullptr);
}
