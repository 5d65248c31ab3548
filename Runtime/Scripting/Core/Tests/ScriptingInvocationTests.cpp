// Calls into managed methods: arguments of every kind and the results, the exception policy (one exception
// entry naming the context object, or none), the argument-count check, the exception text and stack traces
// through the engine API's helpers, and the log hook that gives main-thread messages their managed stack.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/ScriptingClassLookup.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingStrings.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

// The directive below stays within this file's namespace: a jumbo unit shares the global one.
namespace ScriptingInvocationCases
{
using namespace ScriptingTests;

namespace
{
class ScriptingInvocationTest : public ScriptingFixture
{
protected:
    ScriptingMethodPtr Call(const char* name) const { return FindScriptingMethodByName(Image().testCalls, name, -1); }

    /// The captured exception entries.
    static std::vector<LoggedEntry> ExceptionEntries()
    {
        std::vector<LoggedEntry> entries;
        for (const LoggedEntry& entry : LoggedEntries())
            if (entry.exceptionEntry)
                entries.push_back(entry);
        return entries;
    }

    /// Runs TestCalls.LogFromScript(message, mode) as a script would, and gives the entry it logged.
    LoggedEntry LogFromScript(const char* message, int32_t mode)
    {
        ClearLoggedEntries();
        ScriptingInvocation invocation(Call("LogFromScript"));
        invocation.arguments.AddString(message);
        invocation.arguments.AddInt(mode);
        ScriptingExceptionPtr raised = nullptr;
        invocation.Invoke(raised);
        EXPECT_EQ(raised, nullptr);
        std::vector<LoggedEntry> entries = LoggedEntries();
        EXPECT_EQ(entries.size(), 1u);
        return entries.empty() ? LoggedEntry{} : entries.front();
    }
};

TEST_F(ScriptingInvocationTest, EveryArgumentKindReachesTheMethodAndResultsComeBack)
{
    ScriptingExceptionPtr raised = nullptr;

    ScriptingInvocation add(Call("Add"));
    add.arguments.AddInt(40);
    add.arguments.AddInt(2);
    EXPECT_TRUE(add.Check());
    EXPECT_EQ(add.InvokeInt(raised), 42);
    EXPECT_EQ(raised, nullptr);

    ScriptingInvocation echo("TestScripts.dll", "", "TestCalls", "Echo");
    ASSERT_NE(echo.method, nullptr);
    ScriptingStringPtr text = echo.arguments.AddString("h\xC3\xA9llo");
    EXPECT_EQ(echo.Invoke(raised), static_cast<ScriptingObjectPtr>(text));

    ScriptingInvocation yes(Image().testCalls, "ReturnTrue");
    ScriptingInvocation no(Image().testCalls, "ReturnFalse");
    EXPECT_TRUE(yes.InvokeBool(raised));
    EXPECT_FALSE(no.InvokeBool(raised));

    // One argument of each of the ten kinds, in the order of their Add operations.
    ScriptingObjectPtr object = tollan::NewObject(Image().spinner);
    Vector2 point{1.5f, -2.0f};
    ScriptingArrayPtr values = tollan::NewArray(tollan::GetCoreClasses().int32, 3);
    int marker = 0;
    ScriptingInvocation describe(Call("Describe"));
    describe.arguments.AddBoolean(true);
    describe.arguments.AddInt(-7);
    describe.arguments.AddFloat(0.25f);
    describe.arguments.AddString("text");
    describe.arguments.AddObject(object);
    describe.arguments.AddStruct(&point);
    describe.arguments.AddArray(values);
    describe.arguments.AddEnum(3);
    describe.arguments.AddInt64(int64_t(1) << 40);
    describe.arguments.AddIntPtr(&marker);
    EXPECT_TRUE(describe.Check());
    char pointer[32];
    std::snprintf(pointer, sizeof(pointer), "%p", static_cast<void*>(&marker));
    EXPECT_EQ(ScriptingStringToUTF8(static_cast<ScriptingStringPtr>(describe.Invoke(raised))),
              std::string("1 -7 0.25 text Spinner (1.5,-2.0) 3 3 1099511627776 ") + pointer);
    EXPECT_EQ(raised, nullptr);

    // The converting form takes argument objects (values boxed) and converts them to the parameters.
    ScriptingInvocation converted(Call("Add"));
    int32_t left = 5, right = 6;
    converted.arguments.AddObject(tollan::Box(tollan::GetCoreClasses().int32, &left));
    converted.arguments.AddObject(tollan::Box(tollan::GetCoreClasses().int32, &right));
    ScriptingObjectPtr sum = converted.Invoke(raised, true);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(*static_cast<const int32_t*>(tollan::Unbox(sum)), 11);

    // A void instance method on its target, from a target and a name.
    ScriptingInvocationNoArgs update(object, "Update");
    update.Invoke(raised);
    update.Invoke(raised);
    EXPECT_EQ(static_cast<Spinner*>(object)->updates, 2);
    EXPECT_TRUE(ExceptionEntries().empty());
}

TEST_F(ScriptingInvocationTest, AThrowingMethodGivesNullKeepsTheExceptionAndLogsOneEntryNamingTheContext)
{
    ScriptingObjectPtr faulty = tollan::NewObject(Image().faultyBehaviour);
    ScriptingInvocation invocation(Image().faultyUpdate);
    invocation.object = faulty;
    invocation.objectInstanceIDContextForException = 1234;
    ScriptingExceptionPtr raised = nullptr;
    EXPECT_EQ(invocation.Invoke(raised), nullptr);
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(invocation.exception, raised);
    EXPECT_EQ(tollan::GetObjectClass(raised), Image().quarnException);

    std::vector<LoggedEntry> entries = ExceptionEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "QuarnException: Update failed");
    EXPECT_EQ(entries[0].mode, kScriptingExceptionLogMode);
    EXPECT_EQ(entries[0].instanceID, 1234);
    // The engine API's postprocessing ran over the trace, which names the method that raised.
    EXPECT_EQ(entries[0].stackTrace.rfind("processed:", 0), 0u) << entries[0].stackTrace;
    EXPECT_NE(entries[0].rawStackTrace.find("FaultyBehaviour:Update"), std::string::npos) << entries[0].rawStackTrace;
    EXPECT_EQ(GetProjectFolderSetByStackTraceUtility(), "TOLLANTOBEIMPLEMENTED");

    // A later call that returns normally clears the kept exception.
    ScriptingInvocation fine(Call("ReturnTrue"));
    fine.exception = raised;
    EXPECT_TRUE(fine.InvokeBool(raised));
    EXPECT_EQ(fine.exception, nullptr);
    EXPECT_EQ(raised, nullptr);

    // Without the log flag the caller still gets the exception and nothing is logged.
    ClearLoggedEntries();
    invocation.logException = false;
    EXPECT_EQ(invocation.Invoke(raised), nullptr);
    EXPECT_NE(raised, nullptr);
    EXPECT_TRUE(LoggedEntries().empty());

    // The typed forms answer false and 0 after an exception.
    ScriptingInvocation broken(faulty, "IsBroken");
    EXPECT_FALSE(broken.InvokeBool(raised));
    EXPECT_NE(raised, nullptr);
    ScriptingInvocation raising(Call("RaiseLongArgument"));
    raising.arguments.AddInt(3);
    raising.logException = false;
    EXPECT_EQ(raising.InvokeInt(raised), 0);
    EXPECT_NE(raised, nullptr);
    EXPECT_EQ(ExceptionEntries().size(), 1u) << "only IsBroken logged";
}

TEST_F(ScriptingInvocationTest, AnArgumentCountThatDiffersFromTheMethodsIsNotCalledByInvokeIfValid)
{
    ScriptingObjectPtr spinner = tollan::NewObject(Image().spinner);
    ScriptingInvocation update(Image().spinnerUpdate);
    update.object = spinner;
    update.arguments.AddInt(1);
    EXPECT_FALSE(update.Check());
    EXPECT_EQ(update.InvokeIfValid(), nullptr);
    EXPECT_EQ(static_cast<Spinner*>(spinner)->updates, 0);

    // Lowered to the method's parameter count, the call is valid.
    update.AdjustArgumentCount();
    EXPECT_EQ(update.arguments.Count(), 0);
    EXPECT_TRUE(update.Check());
    update.InvokeIfValid();
    EXPECT_EQ(static_cast<Spinner*>(spinner)->updates, 1);
    // A count below the method's stays as it is.
    ScriptingInvocation add(Call("Add"));
    add.arguments.AddInt(1);
    add.AdjustArgumentCount();
    EXPECT_EQ(add.arguments.Count(), 1);
    EXPECT_FALSE(add.Check());

    // InvokeQuiet calls without the check; its exception is still logged by the flag.
    ScriptingInvocation raising(Call("RaiseLongArgument"));
    raising.arguments.AddInt(4);
    raising.objectInstanceIDContextForException = 77;
    EXPECT_EQ(raising.InvokeQuiet(), nullptr);
    ASSERT_EQ(ExceptionEntries().size(), 1u);
    EXPECT_EQ(ExceptionEntries()[0].message, "ArgumentException: xxxx");
    EXPECT_EQ(ExceptionEntries()[0].instanceID, 77);

    // An eleventh argument is refused and the ten stay intact.
    ScriptingArguments arguments;
    for (int i = 0; i < ScriptingArguments::kMaxArguments; ++i)
        arguments.AddInt(i);
    arguments.AddInt(99);
    EXPECT_EQ(arguments.Count(), ScriptingArguments::kMaxArguments);
    EXPECT_EQ(*static_cast<const int32_t*>(arguments.InArgs()[9]), 9);
    // A copy keeps its value arguments in its own slots.
    ScriptingArguments copy = arguments;
    arguments.Clear();
    EXPECT_EQ(copy.Count(), ScriptingArguments::kMaxArguments);
    EXPECT_EQ(*static_cast<const int32_t*>(copy.InArgs()[4]), 4);
}

TEST_F(ScriptingInvocationTest, ExceptionTextsComeFromTheEngineHelperWithAPrefixAndFailuresAreReported)
{
    ScriptingExceptionPtr raised = nullptr;
    ScriptingInvocation raising(Call("RaiseQuarn"));
    raising.arguments.AddString("stored text");
    raising.logException = false;
    raising.Invoke(raised);
    ASSERT_NE(raised, nullptr);

    ScriptingExceptionInfo info;
    ExtractScriptingExceptionInfo(raised, info);
    EXPECT_EQ(info.message, "QuarnException: stored text");
    EXPECT_EQ(info.errorNumber, 0);
    EXPECT_EQ(info.file, "currently not available on tollan");
    EXPECT_EQ(info.line, -1);
    EXPECT_EQ(info.processedStackTrace, "processed:" + info.stackTrace);

    LogScriptingException(raised, 5, "In a callback: ");
    ASSERT_EQ(ExceptionEntries().size(), 1u);
    EXPECT_EQ(ExceptionEntries()[0].message, "In a callback: QuarnException: stored text");

    // When the helper itself raises, the failure is logged as an error and the entry stays empty.
    ClearLoggedEntries();
    ScriptingInvocation breaking(Call("RaiseQuarn"));
    breaking.arguments.AddString("break the extraction");
    breaking.objectInstanceIDContextForException = 9;
    breaking.Invoke(raised);
    EXPECT_EQ(CountLogged("Couldn't extract exception string from exception (another exception of class "
                          "'InvalidOperationException' was thrown while processing the stack trace)",
                          kLogModeError),
              1);
    std::vector<LoggedEntry> entries = ExceptionEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "");
    EXPECT_EQ(entries[0].instanceID, 9);
}

TEST_F(ScriptingInvocationTest, MainThreadMessagesGetTheManagedStackUnlessTheirModeOrThreadSaysOtherwise)
{
    SetStackTraceHookEnabled(true);

    LoggedEntry plain = LogFromScript("hello", kLogModeLog);
    EXPECT_NE(plain.rawStackTrace.find("TestCalls:LogFromScript"), std::string::npos) << plain.rawStackTrace;
    EXPECT_NE(plain.rawStackTrace.find("\n[TestCalls.cs line 12]"), std::string::npos) << plain.rawStackTrace;
    EXPECT_EQ(plain.stackTrace, "processed:" + plain.rawStackTrace);

    // The don't-extract bit keeps the trace without the bracketed file and line.
    LoggedEntry bare = LogFromScript("hello", kLogModeLog | kLogModeDontExtractStacktrace);
    EXPECT_NE(bare.rawStackTrace.find("TestCalls:LogFromScript"), std::string::npos);
    EXPECT_EQ(bare.rawStackTrace.find("[TestCalls.cs"), std::string::npos) << bare.rawStackTrace;

    // The no-stack-trace bit, and a message with no managed method running, get none.
    EXPECT_EQ(LogFromScript("hello", kLogModeLog | kLogModeNoStacktrace).rawStackTrace, "");
    ClearLoggedEntries();
    LogString("from native code");
    ASSERT_EQ(LoggedEntries().size(), 1u);
    EXPECT_EQ(LoggedEntries()[0].rawStackTrace, "");

    // A worker thread attached to the runtime gets none either.
    LoggedEntry fromWorker;
    std::thread worker([&] {
        ASSERT_NE(AttachCurrentThreadToScripting(GetScriptingDomain()), nullptr);
        fromWorker = LogFromScript("from a worker", kLogModeLog);
        EXPECT_TRUE(DetachCurrentThreadFromScripting());
    });
    worker.join();
    EXPECT_EQ(fromWorker.message, "from a worker");
    EXPECT_EQ(fromWorker.rawStackTrace, "");
    EXPECT_EQ(fromWorker.stackTrace, "");
}
} // namespace

} // namespace ScriptingInvocationCases
