#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/Callbacks/EngineEventCallbacks.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"

namespace
{
struct LogPrinted
{
    int level;
    std::string format;
    std::string text;
};

struct LoggedCallback
{
    std::string message;
    std::string stackTrace;
    LogType type;
    bool mainThread;
};

std::vector<LogPrinted> g_LogPrinted;
std::vector<LoggedCallback> g_Callbacks;
int g_HookResult = 0;

int LogCaptureHook(int level, const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    g_LogPrinted.push_back({level, format, text});
    return g_HookResult;
}

void RecordCallback(const char* message, const char* stackTrace, LogType type, bool mainThread)
{
    g_Callbacks.push_back({message, stackTrace, type, mainThread});
}

/// Captures the console through the print hook and the log callbacks; restores the sink's state after.
class LogSinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_LogPrinted.clear();
        g_Callbacks.clear();
        g_HookResult = 0;
        SetConsolePrintHook(LogCaptureHook);
    }
    void TearDown() override
    {
        SetConsolePrintHook(nullptr);
        SetLogPreprocessHook(nullptr);
        SetLogStackTracesEnabled(1);
        auto& list = GetEngineEventCallbacks().logMessage;
        while (list.count > 0)
            list.Unregister(list.callbacks[0]);
    }

    static std::vector<std::string> TextsAtLevel(int level)
    {
        std::vector<std::string> texts;
        for (const LogPrinted& p : g_LogPrinted)
            if (p.level == level)
                texts.push_back(p.text);
        return texts;
    }
};

/// Sends file descriptor 1 into a temporary file while alive, to see what reaches standard output.
class StdoutCapture
{
public:
    StdoutCapture()
    {
        std::fflush(stdout);
        m_File = std::tmpfile();
        m_Saved = dup(STDOUT_FILENO);
        dup2(fileno(m_File), STDOUT_FILENO);
    }
    ~StdoutCapture() { Restore(); }

    std::string Finish()
    {
        Restore();
        std::string text;
        std::rewind(m_File);
        for (int c; (c = std::fgetc(m_File)) != EOF;)
            text += static_cast<char>(c);
        std::fclose(m_File);
        m_File = nullptr;
        return text;
    }

private:
    void Restore()
    {
        if (m_Saved < 0)
            return;
        std::fflush(stdout);
        dup2(m_Saved, STDOUT_FILENO);
        close(m_Saved);
        m_Saved = -1;
    }
    FILE* m_File = nullptr;
    int m_Saved = -1;
};
} // namespace

TEST_F(LogSinkTest, LineFormatFollowsErrorNumberStackTraceSettingAndPositionBits)
{
    struct Case
    {
        int32_t mode;
        int32_t errorNumber;
        int32_t stackTraceSetting;
        const char* expected;
    };
    const Case cases[] = {
        // Bit 0x200 forces the position line even with stack traces off.
        {0x200, 0, 0, "msg\n \n(Filename: f.cpp Line: 12)\n\n"},
        {0x100, 0, 0, "msg\n \n(Filename: f.cpp Line: 12)\n\n"},
        // Without the position bits and with stack traces off: the bare message.
        {1, 0, 0, "msg\n"},
        {4, 0, 0, "msg\n"},
        {0x80, 0, 0, "msg\n"},
        // Any stack-trace setting other than 0 prints the position.
        {1, 0, 1, "msg\n \n(Filename: f.cpp Line: 12)\n\n"},
        {4, 0, 2, "msg\n \n(Filename: f.cpp Line: 12)\n\n"},
        // A non-zero error number always takes the "Error:" form.
        {1, 5, 0, "msg\n \n(Error: 5 Filename: f.cpp Line: 12)\n\n"},
        {4, -3, 1, "msg\n \n(Error: -3 Filename: f.cpp Line: 12)\n\n"},
        {0x200, 7, 0, "msg\n \n(Error: 7 Filename: f.cpp Line: 12)\n\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " error " << c.errorNumber << " setting "
                                        << c.stackTraceSetting);
        g_LogPrinted.clear();
        SetLogStackTracesEnabled(c.stackTraceSetting);
        LogMessageWithContext("msg", c.errorNumber, "f.cpp", 12, c.mode, 0, 0, 0);
        ASSERT_EQ(g_LogPrinted.size(), 1u);
        EXPECT_EQ(g_LogPrinted[0].text, c.expected);
    }
}

TEST_F(LogSinkTest, ModeSelectsLogTypeForCallbacksAndConsoleLevelSeparately)
{
    ASSERT_TRUE(GetEngineEventCallbacks().logMessage.Register(RecordCallback));
    struct Case
    {
        int32_t mode;
        LogType type;
        int level;
    };
    const Case cases[] = {
        {0x1, kLogTypeError, kConsoleError},
        {0x2, kLogTypeAssert, kConsoleAssert},
        {0x4, kLogTypeLog, kConsoleLog},
        {0x200, kLogTypeWarning, kConsoleWarning},
        {0x80, kLogTypeWarning, kConsoleWarning},
        {0x400, kLogTypeLog, kConsoleLog},
        {0x1000, kLogTypeWarning, kConsoleError}, // warning for callbacks, printed as an error
        {0x804, kLogTypeError, kConsoleLog},      // error for callbacks, printed as a log line
        {0x20000, kLogTypeException, kConsoleError},
        {0x20004, kLogTypeException, kConsoleLog},
        {0x200000, kLogTypeAssert, kConsoleAssert},
        {0x202, kLogTypeAssert, kConsoleWarning},
        {0x11, kLogTypeError, kConsoleError},
        {0x8011, kLogTypeError, kConsoleError},
        {0x40001, kLogTypeError, kConsoleError},
        {0x100000, kLogTypeError, kConsoleError},
        {0x8000, kLogTypeLog, kConsoleError}, // no bit of its own: log type, default error level
        {0, kLogTypeLog, kConsoleError},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        g_LogPrinted.clear();
        g_Callbacks.clear();
        LogMessageWithContext("text", 0, "", 1, c.mode, 0, 0, 0);
        ASSERT_EQ(g_Callbacks.size(), 1u);
        EXPECT_EQ(g_Callbacks[0].type, c.type);
        ASSERT_EQ(g_LogPrinted.size(), 1u);
        EXPECT_EQ(g_LogPrinted[0].level, c.level);
    }
}

TEST_F(LogSinkTest, CallbacksRunInOrderAndLearnWhetherTheyRunOnTheMainThread)
{
    static std::vector<int> order;
    order.clear();
    auto& list = GetEngineEventCallbacks().logMessage;
    ASSERT_TRUE(list.Register([](const char*, const char*, LogType, bool) { order.push_back(1); }));
    ASSERT_TRUE(list.Register(RecordCallback));
    ASSERT_TRUE(list.Register([](const char*, const char*, LogType, bool) { order.push_back(3); }));

    SetMainThreadID();
    LogMessageWithContext("from main", 0, "", 1, 4, 0, 0, 0);
    std::thread([] { LogMessageWithContext("from worker", 0, "", 2, 4, 0, 0, 0); }).join();

    EXPECT_EQ(order, (std::vector<int>{1, 3, 1, 3}));
    ASSERT_EQ(g_Callbacks.size(), 2u);
    EXPECT_EQ(g_Callbacks[0].message, "from main");
    EXPECT_TRUE(g_Callbacks[0].mainThread);
    EXPECT_EQ(g_Callbacks[1].message, "from worker");
    EXPECT_FALSE(g_Callbacks[1].mainThread);
}

namespace
{
void FillingPreprocessHook(const char*, std::string& stackTrace, std::string& consoleStackTrace, int32_t,
                           std::string& file, int32_t& line, int32_t, int32_t)
{
    stackTrace = "raw trace";
    consoleStackTrace = "console trace\n";
    file = "Script.cs";
    line = 99;
}
} // namespace

TEST_F(LogSinkTest, PreprocessHookTracesShowOnlyWhileStackTracesAreOn)
{
    ASSERT_TRUE(GetEngineEventCallbacks().logMessage.Register(RecordCallback));
    SetLogPreprocessHook(FillingPreprocessHook);

    LogMessageWithContext("msg", 0, "orig.cpp", 1, 0x200, 0, 0, 0);
    ASSERT_EQ(g_LogPrinted.size(), 1u);
    EXPECT_EQ(g_LogPrinted[0].text, "msg\nconsole trace\n \n(Filename: Script.cs Line: 99)\n\n");
    ASSERT_EQ(g_Callbacks.size(), 1u);
    EXPECT_EQ(g_Callbacks[0].stackTrace, "raw trace");

    // Setting 0 empties both traces; the hook's file and line still stand.
    SetLogStackTracesEnabled(0);
    LogMessageWithContext("msg", 0, "orig.cpp", 1, 0x200, 0, 0, 0);
    ASSERT_EQ(g_LogPrinted.size(), 2u);
    EXPECT_EQ(g_LogPrinted[1].text, "msg\n \n(Filename: Script.cs Line: 99)\n\n");
    ASSERT_EQ(g_Callbacks.size(), 2u);
    EXPECT_EQ(g_Callbacks[1].stackTrace, "");

    // Removing the hook leaves the caller's position.
    SetLogPreprocessHook(nullptr);
    SetLogStackTracesEnabled(1);
    LogMessageWithContext("msg", 0, "orig.cpp", 1, 1, 0, 0, 0);
    ASSERT_EQ(g_LogPrinted.size(), 3u);
    EXPECT_EQ(g_LogPrinted[2].text, "msg\n \n(Filename: orig.cpp Line: 1)\n\n");
}

TEST_F(LogSinkTest, LongMessageAndStackTraceReachTheConsoleWhole)
{
    // Texts past the sink's stack buffer take another path; neither may be cut.
    SetLogPreprocessHook([](const char*, std::string&, std::string& consoleStackTrace, int32_t, std::string&,
                            int32_t&, int32_t, int32_t) { consoleStackTrace.assign(3000, 't'); });
    const std::string message(5000, 'm');
    LogMessageWithContext(message.c_str(), 0, "f", 2, 1, 0, 0, 0);
    ASSERT_EQ(g_LogPrinted.size(), 1u);
    EXPECT_EQ(g_LogPrinted[0].text, message + "\n" + std::string(3000, 't') + " \n(Filename: f Line: 2)\n\n");

    SetLogPreprocessHook(nullptr);
    SetLogStackTracesEnabled(0);
    LogMessageWithContext(message.c_str(), 0, "f", 2, 1, 0, 0, 0);
    ASSERT_EQ(g_LogPrinted.size(), 2u);
    EXPECT_EQ(g_LogPrinted[1].text, message + "\n");
}

TEST_F(LogSinkTest, NullMessageAndFileAreLoggedAsEmptyTexts)
{
    LogMessageWithContext(nullptr, 0, nullptr, 3, 1, 0, 0, 0);
    ASSERT_EQ(g_LogPrinted.size(), 1u);
    EXPECT_EQ(g_LogPrinted[0].text, "\n \n(Filename:  Line: 3)\n\n");
}

TEST_F(LogSinkTest, MessageLoggedDuringDispatchOnTheSameThreadIsDropped)
{
    auto& list = GetEngineEventCallbacks().logMessage;
    ASSERT_TRUE(list.Register(
        [](const char* message, const char*, LogType, bool)
        {
            if (std::string(message) == "outer")
                LogMessageWithContext("inner from callback", 0, "", 1, 1, 0, 0, 0);
        }));
    // A console hook that logs is inside the dispatch too.
    SetConsolePrintHook(
        [](int level, const char* format, va_list args)
        {
            LogMessageWithContext("inner from console hook", 0, "", 1, 1, 0, 0, 0);
            return LogCaptureHook(level, format, args);
        });
    SetLogStackTracesEnabled(0);

    LogMessageWithContext("outer", 0, "", 1, 1, 0, 0, 0);
    LogMessageWithContext("next", 0, "", 1, 1, 0, 0, 0);

    ASSERT_EQ(g_LogPrinted.size(), 2u);
    EXPECT_EQ(g_LogPrinted[0].text, "outer\n");
    EXPECT_EQ(g_LogPrinted[1].text, "next\n"); // the flag was cleared after the first dispatch
}

TEST_F(LogSinkTest, AnotherThreadLogsWhileTheMainThreadDispatches)
{
    auto& list = GetEngineEventCallbacks().logMessage;
    ASSERT_TRUE(list.Register(
        [](const char* message, const char*, LogType, bool)
        {
            if (std::string(message) == "outer")
                std::thread([] { LogMessageWithContext("worker", 0, "", 1, 1, 0, 0, 0); }).join();
        }));
    SetLogStackTracesEnabled(0);

    LogMessageWithContext("outer", 0, "", 1, 1, 0, 0, 0);

    ASSERT_EQ(g_LogPrinted.size(), 2u);
    EXPECT_EQ(g_LogPrinted[0].text, "worker\n");
    EXPECT_EQ(g_LogPrinted[1].text, "outer\n");
}

TEST_F(LogSinkTest, ConsolePrintLinesSplitsIntoPiecesOfAtMostWidth)
{
    const std::string longLine(2000, 'x');
    struct Case
    {
        std::string text;
        int width;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"ABCDEFGHIJ", 4, {"ABCD", "EFGH", "IJ"}},
        {"ABCD\nEF", 4, {"ABCD", "EF"}}, // a piece of exactly `width` ending at a break leaves no empty line
        {"\r\n\nab\r\n\r\ncd\n", -1, {"ab", "cd"}},
        {"one\rtwo\nthree", 100, {"one", "two", "three"}},
        {"\n\r\n", -1, {}},
        {"", -1, {}},
        {longLine, -1, {longLine.substr(0, 1023), longLine.substr(1023)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "text \"" << c.text.substr(0, 20) << "\" width " << c.width);
        g_LogPrinted.clear();
        ConsolePrintLines(c.text.c_str(), c.width);
        std::vector<std::string> pieces;
        for (const LogPrinted& p : g_LogPrinted)
        {
            EXPECT_EQ(p.level, kConsolePlain);
            EXPECT_EQ(p.format, "%s\n");
            ASSERT_FALSE(p.text.empty());
            pieces.push_back(p.text.substr(0, p.text.size() - 1));
        }
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST_F(LogSinkTest, ConsolePrintLinesRefusesWidthThatCannotAdvance)
{
    for (int width : {0, -2})
    {
        g_LogPrinted.clear();
        ConsolePrintLines("abc", width);
        EXPECT_TRUE(TextsAtLevel(kConsolePlain).empty());
        ASSERT_EQ(TextsAtLevel(kConsoleError).size(), 1u);
        EXPECT_NE(TextsAtLevel(kConsoleError)[0].find("width"), std::string::npos);
    }
}

TEST_F(LogSinkTest, ConsoleHookDecidesWhetherStandardOutputSeesTheText)
{
    {
        g_HookResult = 0;
        StdoutCapture capture;
        ConsolePrintf("plain %d\n", 1);
        LogMessageWithContext("logged", 0, "", 1, 1, 0, 0, 0);
        EXPECT_EQ(capture.Finish(), "");
    }
    EXPECT_EQ(g_LogPrinted.size(), 2u);
    {
        // The hook formats its arguments first; standard output must still get them intact.
        g_HookResult = 1;
        StdoutCapture capture;
        ConsolePrintWarning("value %d and %s\n", 42, "text");
        EXPECT_EQ(capture.Finish(), "value 42 and text\n");
    }
    ASSERT_EQ(g_LogPrinted.size(), 3u);
    EXPECT_EQ(g_LogPrinted[2].level, kConsoleWarning);
    EXPECT_EQ(g_LogPrinted[2].text, "value 42 and text\n");
    {
        SetConsolePrintHook(nullptr);
        StdoutCapture capture;
        ConsolePrintError("no hook %s\n", "here");
        EXPECT_EQ(capture.Finish(), "no hook here\n");
    }
}

TEST_F(LogSinkTest, ConsolePrintFunctionsUseTheirLevels)
{
    g_HookResult = 0;
    ConsolePrintf("p");
    ConsolePrintError("e");
    ConsolePrintAssert("a");
    ConsolePrintWarning("w");
    ConsolePrintLog("l");
    ASSERT_EQ(g_LogPrinted.size(), 5u);
    const int levels[] = {kConsolePlain, kConsoleError, kConsoleAssert, kConsoleWarning, kConsoleLog};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(g_LogPrinted[i].level, levels[i]);
}

namespace
{
int g_Calls = 0;
void CountCall()
{
    ++g_Calls;
}
void OtherCall()
{
    g_Calls += 100;
}
} // namespace

TEST_F(LogSinkTest, FixedCallbackListHoldsAtMost64AndUnregistersTheFirstEqualEntry)
{
    FixedCallbackList<>& list = GetEngineEventCallbacks().sceneLoadCompleted;
    EXPECT_EQ(list.count, 0u); // zero before any registration

    ASSERT_TRUE(list.Register(CountCall));
    ASSERT_TRUE(list.Register(OtherCall));
    ASSERT_TRUE(list.Register(CountCall));
    g_Calls = 0;
    list.Invoke();
    EXPECT_EQ(g_Calls, 102); // registered twice, called twice

    ASSERT_TRUE(list.Unregister(CountCall));
    ASSERT_EQ(list.count, 2u);
    EXPECT_EQ(list.callbacks[0], &OtherCall);
    EXPECT_EQ(list.callbacks[1], &CountCall);
    EXPECT_FALSE(list.Unregister([] {}));
    EXPECT_EQ(list.count, 2u);

    while (list.count < kMaxCallback)
        ASSERT_TRUE(list.Register(CountCall));
    g_LogPrinted.clear();
    EXPECT_FALSE(list.Register(CountCall));
    EXPECT_FALSE(list.Register(nullptr));
    EXPECT_EQ(list.count, kMaxCallback);
    ASSERT_EQ(g_LogPrinted.size(), 2u);
    EXPECT_NE(g_LogPrinted[0].text.find("Callback registration failed. Increase kMaxCallback."), std::string::npos);
    EXPECT_EQ(g_LogPrinted[0].level, kConsoleError);

    while (list.count > 0)
        list.Unregister(list.callbacks[0]);
}
