// The shell's reads of the engine: the rendering-API list, the extension search, the frame-rate clamp, and
// the delivery of plug-in messages.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/Drivers/PlayerDrivers.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Loading/Settings/BuildSettings.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/ShellGlue/EngineEntryPoints.h"
#include "Runtime/ShellGlue/PluginMessages.h"

namespace
{
// Fixed buffers: the console hook may run while the engine's allocators are being torn down.
char gPrinted[8][256];
// Both the number of lines held and the index of the next free slot; at 8 further lines are
// dropped.
int gPrintedCount = 0;
// The filter looks at the first 11 characters of the format, before the arguments are filled in,
// so it picks lines by their fixed text. The count rises only for lines that are kept.
int Capture(int, const char* format, va_list args)
{
    // Only the delivery's own lines; the allocators may report on the console too.
    if (gPrintedCount < 8 && std::strncmp(format, "SendMessage", 11) == 0)
        std::vsnprintf(gPrinted[gPrintedCount++], sizeof(gPrinted[0]), format, args);
    return 0;
}

// Runs the engine without graphics and puts a fresh BuildSettings in its manager slot, so each
// test can set the build's preferences through m_Build.
class ShellGlue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: drivers, runtime and engine have to be up before an object can be
        // produced and put in a manager slot.
        InstallPlayerDrivers();
        PlayerInitRuntime();
        InitializeEngineNoGraphics();
        m_Build = static_cast<BuildSettings*>(Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kBuildSettingsSlot, m_Build);
        gPrintedCount = 0;
    }
    void TearDown() override
    {
        // Removed first, so that output of the shutdown does not reach Capture even when a test
        // stopped early on a failed assertion.
        SetConsolePrintHook(nullptr);
        // Emptied before the cleanup, which therefore finds no build settings in the slot.
        SetManagerInSlot(kBuildSettingsSlot, nullptr);
        CleanupEngine();
        PlayerCleanupRuntime();
    }
    BuildSettings* m_Build = nullptr;
};

// Code 16 is answered as 4, 8 as 2 and 11 as 3, in the build's order and cut to the capacity. An
// empty list, or one with only unknown codes such as 5 and 99, falls back to 2. A capacity of 0 or
// below gets nothing, not even the fallback.
TEST_F(ShellGlue, RenderingAPIsFollowTheBuildsPreferences)
{
    struct Case
    {
        std::vector<int32_t> codes;
        int capacity;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{16, 8, 11}, 3, {4, 2, 3}},
        {{16, 8, 11}, 2, {4, 2}},
        {{}, 3, {2}},
        {{5, 99}, 3, {2}},
        {{16, 8, 11}, 0, {}},
        {{16, 8, 11}, -1, {}},
    };
    for (const Case& c : cases)
    {
        m_Build->graphicsAPIs.assign(c.codes.data(), c.codes.data() + c.codes.size());
        // One slot more than the largest capacity tested, filled with a value that is no answer,
        // so out[count] can be read in each case and shows an overrun.
        int out[4] = {-7, -7, -7, -7};
        const int count = QuarnGetRenderingAPIs(c.capacity, out);
        // Must stop the test on failure, since the next lines use the count as a range and an
        // index.
        ASSERT_EQ(count, int(c.expected.size())) << "capacity " << c.capacity;
        EXPECT_EQ(std::vector<int>(out, out + count), c.expected);
        EXPECT_EQ(out[count], -7) << "nothing is written past the answer";
    }
}

// The word must be bounded on both sides: a longer name that starts or ends with it does not
// count. In the third case the search has to go on past such a near hit to find the real word.
TEST(ExtensionSearch, OnlyWholeWordsCount)
{
    struct Case
    {
        const char* list;
        bool found;
    };
    for (const Case& c : {Case{"GL_EXT_discard_framebuffer", true}, Case{"GL_A GL_EXT_discard_framebuffer GL_B", true},
                          Case{"GL_EXT_discard_framebuffer_x GL_EXT_discard_framebuffer", true},
                          Case{"GL_EXT_discard_framebuffer_x", false}, Case{"XGL_EXT_discard_framebuffer", false},
                          Case{"", false}})
        EXPECT_EQ(ExtensionListHasWord(c.list, "GL_EXT_discard_framebuffer"), c.found) << c.list;
    // An empty word is never found, although it would match at any position.
    EXPECT_FALSE(ExtensionListHasWord("GL_A", ""));
}

// Targets of -1 and 0 give 30, 120 is cut to 60, and 45 passes unchanged.
TEST(TargetFrameRate, ClampedForTheDisplayLink)
{
    struct Case
    {
        int32_t target;
        int expected;
    };
    for (const Case& c : {Case{-1, 30}, Case{0, 30}, Case{120, 60}, Case{45, 45}})
    {
        SetTargetFrameRate(c.target);
        EXPECT_EQ(QuarnGetTargetFrameRate(), c.expected) << c.target;
    }
    // The target outlives the test, so 45 must not be left for later ones.
    SetTargetFrameRate(-1);
}

TEST_F(ShellGlue, MessagesForMissingObjectsArePrintedAndTheQueueEmpties)
{
    SetConsolePrintHook(&Capture);
    PluginMessageQueue& queue = GetPluginMessageQueue();
    queue.Push(PluginMessage{"Nobody", "OnNotice", {}});
    queue.Push(PluginMessage{"", "OnNotice", {}});
    DeliverPluginMessages(queue);
    SetConsolePrintHook(nullptr);
    // Checked before the lines are read, because unfilled slots would hold nothing useful.
    ASSERT_EQ(gPrintedCount, 2);
    EXPECT_STREQ(gPrinted[0], "SendMessage: object Nobody not found!\n");
    // An empty name is looked up like any other and fails, hence the two spaces in a row.
    EXPECT_STREQ(gPrinted[1], "SendMessage: object  not found!\n");
    // Messages that found no object are dropped, not kept for another try.
    EXPECT_TRUE(queue.entries.empty());
}
} // namespace
