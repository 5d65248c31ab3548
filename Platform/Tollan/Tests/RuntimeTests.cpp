/*
 * Checks the runtime's own services: the table of internal calls, the settings handed over by the
 * host, shutdown and restart, and how exceptions are created and raised. The tests work on state
 * shared by the whole process, so names registered in the table stay there after a test ends. The
 * restart test takes the running domain down and has to bring a new one up before managed objects
 * can be made again. Refused input is expected to give null and, where a test captures the log,
 * often a message too.
 */
#include <gtest/gtest.h>

#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/InternalCalls.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/Runtime.h"
#include "Platform/Tollan/Tests/TollanTestSupport.h"
#include "Platform/Tollan/Threads.h"

namespace
{
using namespace tollan;

// First and Second are never called here; the tests compare only their addresses. They return
// different numbers, so their bodies differ and a linker that merges equal functions cannot give
// them one address.
int First()
{
    return 1;
}
int Second()
{
    return 2;
}

TEST(TollanInternalCalls, RegisterFindAndReplace)
{
    RegisterInternalCall("Tests.Calls::First", reinterpret_cast<InternalCallFunction>(&First));
    // The second registration below uses the same name and must replace this entry, not be refused
    // or added beside it.
    EXPECT_EQ(FindInternalCall("Tests.Calls::First"), reinterpret_cast<InternalCallFunction>(&First));
    RegisterInternalCall("Tests.Calls::First", reinterpret_cast<InternalCallFunction>(&Second));
    EXPECT_EQ(FindInternalCall("Tests.Calls::First"), reinterpret_cast<InternalCallFunction>(&Second));
    // A name with a signature falls back to the text before "(".
    EXPECT_EQ(FindInternalCall("Tests.Calls::First(int,string)"), reinterpret_cast<InternalCallFunction>(&Second));
    // ... unless the full text is registered itself.
    RegisterInternalCall("Tests.Calls::First(int)", reinterpret_cast<InternalCallFunction>(&First));
    EXPECT_EQ(FindInternalCall("Tests.Calls::First(int)"), reinterpret_cast<InternalCallFunction>(&First));
    // The full text is tried first. "(long)" is not registered, so the search falls back to the
    // bare name, which still holds Second.
    EXPECT_EQ(FindInternalCall("Tests.Calls::First(long)"), reinterpret_cast<InternalCallFunction>(&Second));
    EXPECT_EQ(FindInternalCall("Tests.Calls::Missing"), nullptr);
    EXPECT_EQ(FindInternalCall("Tests.Calls::Missing(int)"), nullptr);
    // Names are compared with their case.
    EXPECT_EQ(FindInternalCall("Tests.Calls::first"), nullptr);
    EXPECT_EQ(FindInternalCall(nullptr), nullptr);
}

TEST(TollanInternalCalls, EmptyNamesAndNullFunctionsAreRefused)
{
    tollan_test::LogCapture log;
    RegisterInternalCall(nullptr, reinterpret_cast<InternalCallFunction>(&First));
    RegisterInternalCall("", reinterpret_cast<InternalCallFunction>(&First));
    RegisterInternalCall("Tests.Calls::Null", nullptr);
    EXPECT_EQ(FindInternalCall(""), nullptr);
    EXPECT_EQ(FindInternalCall("Tests.Calls::Null"), nullptr);
    // One message for each of the three refused registrations. The two failed searches add none.
    EXPECT_EQ(log.Messages().size(), 3u);
}

TEST(TollanRuntime, SettingsHandedOverBeforeStart)
{
    const char* argv[] = {"TollanTests", "-flag"};
    SetCommandLineArguments(2, argv);
    ASSERT_EQ(GetCommandLineArguments().size(), 2u);
    EXPECT_EQ(GetCommandLineArguments()[0], "TollanTests");
    EXPECT_EQ(GetCommandLineArguments()[1], "-flag");
    // A null entry becomes an empty string and keeps its place, so the positions of the other
    // arguments do not shift.
    const char* withNull[] = {"a", nullptr};
    SetCommandLineArguments(2, withNull);
    EXPECT_EQ(GetCommandLineArguments()[1], "");
    // A count of 0 with a null array is valid and clears the list.
    SetCommandLineArguments(0, nullptr);
    EXPECT_TRUE(GetCommandLineArguments().empty());

    SetConfigFolder("/etc/quarn");
    SetDataFolder("/data");
    EXPECT_EQ(GetConfigFolder(), "/etc/quarn");
    EXPECT_EQ(GetDataFolder(), "/data");
    // Null resets the folder to an empty string.
    SetDataFolder(nullptr);
    EXPECT_EQ(GetDataFolder(), "");
    EXPECT_EQ(GetUnhandledExceptionPolicy(), 0);
}

TEST(TollanRuntime, StartsOnceAndStartsAgainAfterShutdown)
{
    ASSERT_TRUE(IsRuntimeRunning());
    {
        tollan_test::LogCapture log;
        // A second start is refused with null, with or without a name, and does not hand back the
        // running domain.
        EXPECT_EQ(InitRuntime("Second"), nullptr);
        EXPECT_EQ(InitRuntime(nullptr), nullptr);
        EXPECT_TRUE(log.Contains("runs already"));
    }
    // Kept only to show below that a thread cannot attach to a domain that was shut down.
    Domain* before = GetCurrentDomain();
    ShutdownRuntime();
    EXPECT_FALSE(IsRuntimeRunning());
    EXPECT_EQ(GetCurrentDomain(), nullptr);
    EXPECT_EQ(GetCurrentThread(), nullptr);
    // Without a runtime no thread counts as the main one, not even the thread that started it.
    EXPECT_FALSE(IsMainThread());
    {
        tollan_test::LogCapture log;
        EXPECT_EQ(AttachThread(before), nullptr); // the old domain is gone
    }

    // The runtime has to be up again when this test ends, as other tests in the process need it.
    Domain* again = InitRuntime("Tollan Test Domain");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(GetCurrentThread(), nullptr);
    EXPECT_TRUE(IsMainThread());
    // Metadata registered before the shutdown is still there.
    EXPECT_NE(NewObject(tollan_test::Classes().square), nullptr);
    EXPECT_NE(CreateCoreException("ArgumentException", "after restart"), nullptr);
}

TEST(TollanExceptions, CreateByNameWithMessage)
{
    tollan_test::LogCapture log;
    EXPECT_EQ(CreateException(nullptr, "System", "ArgumentException", "x"), nullptr);
    // Only the given image is searched. The test image has no System.ArgumentException, and the
    // core library is not tried in its place.
    EXPECT_EQ(CreateException(tollan_test::Classes().image, "System", "ArgumentException", "x"), nullptr);
    Object* exception = CreateCoreException("IndexOutOfRangeException", "index 7");
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(tollan_test::ClassNameOf(exception), "System.IndexOutOfRangeException");
    EXPECT_EQ(StringToUTF8(GetExceptionMessage(exception)), "index 7");
    EXPECT_EQ(GetExceptionStackTrace(exception), nullptr); // only raising records one
    EXPECT_TRUE(IsException(exception));

    Object* noMessage = CreateCoreException("NullReferenceException", nullptr);
    ASSERT_NE(noMessage, nullptr);
    // A missing message stays null; no default text is filled in.
    EXPECT_EQ(GetExceptionMessage(noMessage), nullptr);

    EXPECT_EQ(CreateCoreException("NoSuchException", "x"), nullptr);
    EXPECT_EQ(CreateCoreException("String", "x"), nullptr); // not an exception class
    EXPECT_EQ(CreateCoreException(nullptr, "x"), nullptr);
    EXPECT_TRUE(log.Contains("no exception class System.NoSuchException in mscorlib.dll"));
    EXPECT_TRUE(log.Contains("System.String is not an exception class"));
    // An object that is no exception gives null, so the class is checked before a message is read.
    EXPECT_EQ(GetExceptionMessage(NewObject(tollan_test::Classes().unrelated)), nullptr);
    EXPECT_FALSE(IsException(nullptr));
}

TEST(TollanExceptions, RaisingNullRaisesANullReferenceException)
{
    try
    {
        RaiseException(nullptr);
    }
    catch (const ManagedException& raised)
    {
        EXPECT_EQ(tollan_test::ClassNameOf(raised.GetObject()), "System.NullReferenceException");
        // The C++ exception keeps its object alive through copies.
        ManagedException copy = raised;
        EXPECT_EQ(copy.GetObject(), raised.GetObject());
        return;
    }
    // Reached only if RaiseException came back without throwing, since the handler returns.
    ADD_FAILURE() << "nothing raised";
}
} // namespace
