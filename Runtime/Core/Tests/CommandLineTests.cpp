// Command-line storage, boot switches and switch queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/CommandLine.h"

namespace
{
// Tests clear this before a step; if it is still empty afterwards, no error was logged in between.
std::string g_LastError;

// The mode is a set of bits, so the error bit is tested by mask. A later error replaces an earlier
// one.
void CaptureLog(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t mode,
                int32_t)
{
    if ((mode & kLogModeError) != 0)
        g_LastError = message;
}

/// Keeps the argument texts alive for as long as the command line refers to them.
struct Arguments
{
    std::vector<std::string> texts;
    std::vector<const char*> pointers;

    // Pointers are taken from the member only after the move, because short strings may store
    // their characters inside the string object and change address when moved. The final null
    // closes the vector as argv does. A copy of this object would still point into the original's
    // strings, so it is used in place.
    explicit Arguments(std::vector<std::string> given) : texts(std::move(given))
    {
        for (const std::string& text : texts)
            pointers.push_back(text.c_str());
        pointers.push_back(nullptr);
    }
    // The count comes from texts, not pointers, so the closing null is left out of it.
    void Install() const { InitCommandLine(int32_t(texts.size()), pointers.data()); }
};

std::vector<std::string> ToStd(const std::vector<LabelledString>& values)
{
    return std::vector<std::string>(values.begin(), values.end());
}
} // namespace

TEST(CommandLine, BootSwitchesSetTheFlagsIgnoringCase)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool human;
        bool nativeTests;
    };
    // Cases that expect default flags follow ones that changed them, so each Install must also
    // reset what the previous command line had set.
    const Case cases[] = {
        {{"player"}, true, false},
        {{"player", "-BatchMode"}, false, false},
        {{"player", "-batchmode"}, false, false},
        {{"player", "-AUTOMATED"}, false, false},
        {{"player", "-runnativetests"}, true, true},
        {{"player", "-runNativeTests", "-automated", "-batchmode"}, false, true},
        {{"player", "batchmode", "--automated"}, true, false}, // a switch needs exactly one leading "-"
        {{"-batchmode"}, false, false},                        // the program name is searched too
    };
    for (const Case& c : cases)
    {
        // Declared inside the loop so that the texts live until the queries of this case are done.
        Arguments arguments(c.arguments);
        arguments.Install();
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(IsHumanControllingUs(), c.human);
        EXPECT_EQ(IsRunningNativeTests(), c.nativeTests);
    }
}

TEST(CommandLine, StackTraceLogTypeValueIsComparedExactly)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int32_t expected;
    };
    // None is 0, ScriptOnly is 1 and Full is 2. A missing or unrecognised value ends up as 1.
    const Case cases[] = {
        {{"player", "-stackTraceLogType", "None"}, 0},
        {{"player", "-stackTraceLogType", "ScriptOnly"}, 1},
        {{"player", "-stackTraceLogType", "Full"}, 2},
        {{"player", "-STACKTRACELOGTYPE", "Full"}, 2}, // the switch name ignores case, the value does not
        {{"player", "-stackTraceLogType", "full"}, 1},
        {{"player", "-stackTraceLogType", "NONE"}, 1},
        {{"player", "-stackTraceLogType"}, 1},
        {{"player", "-stackTraceLogType", "-batchmode", "None"}, 1}, // a following switch is not a value
        {{"player"}, 1},
    };
    for (const Case& c : cases)
    {
        // Each case starts from 1, so a 0 or 2 left by the case before can't pass for its result.
        // Doing this before Install lets the command line have the last word.
        SetLogStackTracesEnabled(1);
        Arguments arguments(c.arguments);
        arguments.Install();
        SCOPED_TRACE(c.arguments.back());
        EXPECT_EQ(GetLogStackTracesSetting(), c.expected);
    }
}

TEST(CommandLine, ValuesFollowTheFirstMatchUpToTheNextSwitch)
{
    // A value list runs until the next text with a leading "-". For "files" that is a and b, ended
    // by -x; the d after -FILES belongs to a repeat that is not reached. "-empty" is followed
    // directly by a switch, so it is present yet has no values.
    Arguments arguments({"player", "-files", "a", "b", "-x", "c", "-FILES", "d", "-empty", "-last", "z"});
    arguments.Install();

    struct Case
    {
        const char* name;
        bool present;
        std::vector<std::string> values;
    };
    // Queries give the name without its "-". "player" is in the vector but has no dash, so it does
    // not count as a switch.
    const Case cases[] = {
        {"files", true, {"a", "b"}}, // the second occurrence is never looked at
        {"Files", true, {"a", "b"}},
        {"x", true, {"c"}},
        {"empty", true, {}},
        {"last", true, {"z"}},
        {"player", false, {}},
        {"missing", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasCommandLineArgument(c.name), c.present);
        EXPECT_EQ(ToStd(GetCommandLineArgumentValues(c.name)), c.values);
        // The single-value query returns the first entry of the list, or empty text when there is
        // none, so it can't tell an absent switch from one without values.
        EXPECT_EQ(std::string(GetCommandLineArgumentValue(c.name)), c.values.empty() ? "" : c.values.front());
    }
}

TEST(CommandLine, StoresTheVectorItselfNotACopy)
{
    // A writable array is used so that the text can change after InitCommandLine. The new value
    // shows through, which means the caller must keep the vector and its texts alive and unaltered
    // while queries are made.
    char value[] = "a";
    const char* vector[] = {"player", "-name", value, nullptr};
    InitCommandLine(3, vector);
    value[0] = 'b';
    EXPECT_EQ(std::string(GetCommandLineArgumentValue("name")), "b");
}

TEST(CommandLine, BadInputIsLoggedAndLeavesAnEmptyCommandLine)
{
    SetLogPreprocessHook(CaptureLog);

    // A valid batch-mode line goes in first, so the checks after the bad call show that the old
    // flags and arguments were dropped and not merely kept.
    Arguments batch({"player", "-batchmode"});
    batch.Install();
    ASSERT_FALSE(IsHumanControllingUs());

    g_LastError.clear();
    InitCommandLine(2, nullptr);
    EXPECT_FALSE(g_LastError.empty());
    EXPECT_TRUE(IsHumanControllingUs());
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));

    g_LastError.clear();
    const char* vector[] = {"player", "-batchmode", nullptr};
    // The vector itself is valid and contains the switch, so a false answer below shows that a
    // negative count stops it from being used.
    InitCommandLine(-1, vector);
    EXPECT_FALSE(g_LastError.empty());
    EXPECT_FALSE(HasCommandLineArgument("batchmode"));

    // Null queries and an empty command line answer quietly.
    g_LastError.clear();
    // A null vector is an error only together with a non-zero count; zero arguments with no vector
    // is a legal empty command line.
    InitCommandLine(0, nullptr);
    EXPECT_TRUE(g_LastError.empty());
    EXPECT_FALSE(HasCommandLineArgument(nullptr));
    EXPECT_TRUE(GetCommandLineArgumentValues(nullptr).empty());
    EXPECT_TRUE(GetCommandLineArgumentValue(nullptr).empty());

    // A null entry inside the vector is never read: it is skipped by the search and ends a value list.
    const char* holed[] = {"player", "-a", nullptr, "-b"};
    // The count of 4 covers the hole. "-a" is found with no values because the null ends its list,
    // and the search then carries on past the null to "-b".
    InitCommandLine(4, holed);
    EXPECT_TRUE(HasCommandLineArgument("a"));
    EXPECT_TRUE(GetCommandLineArgumentValues("a").empty());
    EXPECT_TRUE(HasCommandLineArgument("b"));

    // The hook is global and would go on feeding g_LastError during later tests.
    SetLogPreprocessHook(nullptr);
}

TEST(CommandLine, OnlyTheSwitchesOfTheTableAndTheValuesOfThoseTakingValuesAreAccepted)
{
    struct Case
    {
        std::vector<std::string> arguments;
        bool accepted;
        const char* error;
    };
    // "Full" is accepted because its switch takes a value, while "stray" after -batchmode is
    // refused because that one takes none. A lone "-" counts as a switch with an empty name and so
    // is reported as unknown.
    const Case cases[] = {
        {{"player"}, true, ""},
        {{"player", "-batchmode", "-NO-EXTENSIONS", "-force-clamped", "-force-desktop-glcontext"}, true, ""},
        {{"player", "-stackTraceLogType", "Full", "-automated"}, true, ""},
        {{"player", "-nosuchswitch"}, false, "unknown engine switch -nosuchswitch"},
        {{"player", "-batchmode", "stray"}, false, "unexpected argument stray"},
        {{"player", "stray"}, false, "unexpected argument stray"},
        {{"player", "-"}, false, "unknown engine switch -"},
    };
    for (const Case& c : cases)
    {
        Arguments arguments(c.arguments);
        std::string error;
        // The check works on the vector it is handed, so nothing is installed here. The error text
        // is compared in every case and must stay empty on success.
        EXPECT_EQ(CheckEngineSwitches(int32_t(arguments.texts.size()), arguments.pointers.data(), error), c.accepted)
            << c.arguments.back();
        EXPECT_EQ(error, c.error);
    }
    // Every query goes through the table: a switch of the table is found by its entry.
    Arguments given({"player", "-Force-Clamped", "-stackTraceLogType", "ScriptOnly"});
    given.Install();
    EXPECT_TRUE(HasCommandLineSwitch(kSwitchForceClamped));
    EXPECT_FALSE(HasCommandLineSwitch(kSwitchNoExtensions));
    EXPECT_EQ(std::string(GetCommandLineSwitchValue(kSwitchStackTraceLogType).c_str()), "ScriptOnly");
    // The returned pointer is the table entry itself, so the kSwitch constants must stay in step
    // with the order of kEngineSwitches. Unlike the name queries, this lookup expects the leading
    // "-".
    EXPECT_EQ(FindEngineSwitch("-BATCHMODE"), &kEngineSwitches[kSwitchBatchMode]);
    EXPECT_EQ(FindEngineSwitch("batchmode"), nullptr);
    // Empties the command line before the strings of `given`, which it still refers to, are
    // destroyed at the end of the test.
    InitCommandLine(0, nullptr);
}
