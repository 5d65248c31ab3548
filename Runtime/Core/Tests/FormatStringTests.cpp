/*
 * Checks printf-style formatting into strings and the once-only logger built on the same console
 * output. A print hook diverts console text into a shared list, which the tests read to see
 * whether a message came out and in what form. The once-only tests run inside a fixture that
 * creates the runtime statics first, because the logger can only remember messages while they
 * exist. A final test runs in a separate process to cover the time before creation and after
 * destruction.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/LogMessageOnce.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"

namespace
{
std::vector<std::string> g_Printed;

// Formats into a fixed buffer, so a captured message is cut to 511 characters plus the terminator.
int CaptureHook(int, const char* format, va_list args)
{
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    g_Printed.push_back(buffer);
    return 0;
}

// Turns variadic arguments into a va_list so that FormatStringV can be called directly. The text
// is complete before va_end, after which the list may no longer be used.
std::string FormatThroughList(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    return text;
}
} // namespace

TEST(FormatString, LongOutputIsCutTo10239Characters)
{
    struct Case
    {
        size_t length;
        size_t expected;
    };
    // The lengths lie just below, at and just above the limit: 10239 passes whole, while 10240
    // loses its last character.
    const Case cases[] = {{0, 0}, {10238, 10238}, {10239, 10239}, {10240, 10239}, {20000, 10239}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        std::string source;
        for (size_t i = 0; i < c.length; ++i)
            source += static_cast<char>('a' + i % 26);
        // Once as an argument, once as the format itself.
        const std::string viaArgument = FormatString("%s", source.c_str());
        EXPECT_EQ(viaArgument, source.substr(0, c.expected));
        // The source holds only the letters a to z, so it contains no % and can serve as a format
        // without any arguments.
        const std::string viaFormat = FormatThroughList(source.c_str());
        EXPECT_EQ(viaFormat, source.substr(0, c.expected));
        const TempString viaTemp = FormatTempString("%s", source.c_str());
        EXPECT_EQ(std::string_view(viaTemp), source.substr(0, c.expected));
    }
}

TEST(FormatString, FormatsArgumentsAndKeepsEmbeddedText)
{
    EXPECT_EQ(FormatString("%d %s %.2f %c", -7, "abc", 1.5, 'z'), "-7 abc 1.50 z");
    EXPECT_EQ(FormatThroughList("%u|%x|%%", 42u, 255u), "42|ff|%");
    EXPECT_EQ(FormatString("%s", ""), "");
    EXPECT_EQ(std::string_view(FormatTempString("%s=%d", "n", 3)), "n=3");
}

TEST(FormatString, NullFormatGivesEmptyTextAndLogsAnError)
{
    SetConsolePrintHook(CaptureHook);
    EXPECT_EQ(FormatThroughList(nullptr), "");
    // The hook is removed before the checks, so output from a failing check or a later test is not
    // captured.
    SetConsolePrintHook(nullptr);
    ASSERT_EQ(g_Printed.size(), 1u);
    EXPECT_NE(g_Printed[0].find("null"), std::string::npos);
}

namespace
{
/// Logs `text` once-only and answers whether anything reached the console.
bool PrintedOnce(std::string_view text, int32_t mode, int32_t instanceID)
{
    // Emptied first, so the answer concerns this call alone and not an earlier message.
    g_Printed.clear();
    LogMessageOnce(text, mode, instanceID);
    return !g_Printed.empty();
}

// Gives every test live runtime statics, an empty memory of logged messages and captured output.
// Teardown goes the other way round: it removes the hook and clears the messages while the statics
// still exist, then destroys them.
class LogMessageOnceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateRuntimeStatics();
        ClearLoggedOnceMessages();
        SetLogStackTracesEnabled(0);
        SetConsolePrintHook(CaptureHook);
    }
    void TearDown() override
    {
        SetConsolePrintHook(nullptr);
        SetLogStackTracesEnabled(1);
        ClearLoggedOnceMessages();
        DestroyRuntimeStatics();
    }
};
} // namespace

TEST_F(LogMessageOnceTest, RepeatsAreDroppedPerTextModeAndInstanceID)
{
    struct Step
    {
        const char* text;
        int32_t mode;
        int32_t instanceID;
        bool printed;
    };
    // The steps share one memory and must stay in this order. A message counts as a repeat only if
    // text, mode and instance ID all match an earlier one, and the last step shows that the
    // entries added in between did not push out the first.
    const Step steps[] = {
        {"texture not readable", 1, 0, true},
        {"texture not readable", 1, 0, false},
        {"texture not readable", 1, -12, true}, // another object
        {"texture not readable", 1, -12, false},
        {"texture not readable", 0x200, 0, true}, // another mode
        {"texture not readable!", 1, 0, true},    // the first text is a prefix of this one
        {"texture not", 1, 0, true},              // and this one a prefix of the first
        {"texture not readable!", 1, 0, false},
        {"texture not", 1, 0, false},
        {"", 4, 7, true},
        {"", 4, 7, false},
        {"texture not readable", 1, 0, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        const Step& s = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << " \"" << s.text << "\"");
        EXPECT_EQ(PrintedOnce(s.text, s.mode, s.instanceID), s.printed);
    }
}

TEST_F(LogMessageOnceTest, LogsThroughTheSinkWithModeAndNoPosition)
{
    SetLogStackTracesEnabled(1);
    // The view covers only the first 8 characters, "cut here", and no terminator follows them, so
    // the logger must go by the length.
    ASSERT_TRUE(PrintedOnce(std::string_view("cut here|not this", 8), 0x100, 3));
    ASSERT_EQ(g_Printed.size(), 1u);
    EXPECT_EQ(g_Printed[0], "cut here\n \n(Filename:  Line: 0)\n\n");
}

TEST_F(LogMessageOnceTest, ClearingLetsTheSameMessagePrintOnceMore)
{
    EXPECT_TRUE(PrintedOnce("repeat", 1, 0));
    EXPECT_FALSE(PrintedOnce("repeat", 1, 0));
    ClearLoggedOnceMessages();
    EXPECT_TRUE(PrintedOnce("repeat", 1, 0));
    EXPECT_FALSE(PrintedOnce("repeat", 1, 0));
}

TEST(LogMessageOnceLifetime, EveryCallLogsWhileTheSetDoesNotExist)
{
    // A fresh process, so the runtime statics are certainly not created yet when the body starts.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Before creation and after destruction both calls must print, since nothing can remember the
    // first; in between, the second must be dropped. The child reports each phase on stderr and
    // through its exit code, which are all the parent can see. Clearing is also called after
    // destruction and must not bring the child down.
    EXPECT_EXIT(
        {
            SetLogStackTracesEnabled(0);
            SetConsolePrintHook(CaptureHook);
            const bool beforeCreation = PrintedOnce("m", 1, 0) && PrintedOnce("m", 1, 0);
            CreateRuntimeStatics();
            const bool whileAlive = PrintedOnce("m", 1, 0) && !PrintedOnce("m", 1, 0);
            DestroyRuntimeStatics();
            ClearLoggedOnceMessages();
            const bool afterDestruction = PrintedOnce("m", 1, 0) && PrintedOnce("m", 1, 0);
            std::fprintf(stderr, "before %d alive %d after %d\n", beforeCreation, whileAlive, afterDestruction);
            std::exit(beforeCreation && whileAlive && afterDestruction ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "before 1 alive 1 after 1");
}
