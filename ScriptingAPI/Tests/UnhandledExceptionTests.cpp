// The unhandled-exception catcher: registered on the runtime's event, it logs the exception and each inner
// one as errors and hands over to the engine's handler; a finalizer's exception on the main thread is
// logged and the player goes on.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Library/AppDomain.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Threads.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/CurrentThread.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
std::vector<std::string> gUnhandledExceptionLogged;

void UnhandledExceptionCapture(const char* message, std::string&, std::string&, int32_t, std::string&, int32_t&, int32_t, int32_t)
{
    gUnhandledExceptionLogged.emplace_back(message != nullptr ? message : "");
}

/// Tests.FailingRelease: its finalizer raises, as a release through a dead handle does.
struct FailingRelease : tollan::Object
{
    static inline int32_t finalized = 0;
    void Finalize()
    {
        ++finalized;
        tollan::Object* inner = tollan::CreateCoreException("InvalidOperationException", "no native object");
        tollan::Object* outer = tollan::CreateCoreException("ArgumentException", "release failed");
        tollan::SetExceptionInnerException(outer, inner);
        tollan::RaiseException(outer);
    }
};

tollan::Class* FailingReleaseClass()
{
    static tollan::Class* klass = [] {
        tollan::Image* image = tollan::RegisterImage("UnhandledExceptionTests.dll");
        tollan::Class* made = tollan::ClassBuilder(image, "Tests", "FailingRelease");
        tollan::MethodBuilder(made, "Finalize").Bind<&FailingRelease::Finalize>().Flags(tollan::kMethodVirtual);
        tollan::SealImage(image);
        return made;
    }();
    return klass;
}

__attribute__((noinline)) void DropFailingRelease()
{
    tollan::NewObject(FailingReleaseClass());
}

/// Overwrites the stack below the caller so no stale reference keeps the dropped object.
__attribute__((noinline)) void ClobberStack()
{
    volatile char area[16384];
    for (size_t i = 0; i < sizeof(area); ++i)
        area[i] = 0;
}

class UnhandledExceptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineApiTests::StartEngineApi();
        SetMainThreadID();
        tollan::ClearUnhandledExceptionHandlers(); // another suite of the program may have left its handler
        gUnhandledExceptionLogged.clear();
        SetLogPreprocessHook(&UnhandledExceptionCapture);
    }
    void TearDown() override
    {
        SetLogPreprocessHook(nullptr);
        tollan::ClearUnhandledExceptionHandlers();
    }
};

TEST_F(UnhandledExceptionTest, AFinalizersExceptionOnTheMainThreadIsLoggedWithItsChainAndThePlayerGoesOn)
{
    QuarnEngine::UnhandledExceptionHandler::RegisterUECatcher();
    const int32_t before = FailingRelease::finalized;
    DropFailingRelease();
    for (int round = 0; round < 3 && FailingRelease::finalized == before; ++round)
    {
        ClobberStack();
        tollan::CollectGarbage();
        tollan::RunPendingFinalizers();
    }
    ASSERT_EQ(FailingRelease::finalized, before + 1);
    // Still here: the handler came back on the main thread. Two errors: the exception, then its inner one.
    ASSERT_EQ(gUnhandledExceptionLogged.size(), 2u);
    EXPECT_EQ(gUnhandledExceptionLogged[0].rfind("Unhandled Exception: System.ArgumentException: release failed", 0), 0u) << gUnhandledExceptionLogged[0];
    EXPECT_EQ(gUnhandledExceptionLogged[1].rfind("Inner Exception: System.InvalidOperationException: no native object", 0), 0u)
        << gUnhandledExceptionLogged[1];
}

TEST_F(UnhandledExceptionTest, TheCatcherLogsNothingForANonExceptionAndStopsAtAChainThatComesBack)
{
    tollan::Object* a = tollan::CreateCoreException("FormatException", "a");
    tollan::Object* b = tollan::CreateCoreException("FormatException", "b");
    tollan::SetExceptionInnerException(a, b);
    tollan::SetExceptionInnerException(b, a);
    QuarnEngine::UnhandledExceptionHandler::LogExceptionChain(tollan::NewString("T: "),
                                                              static_cast<tollan::ExceptionObject*>(a));
    ASSERT_EQ(gUnhandledExceptionLogged.size(), 2u);
    EXPECT_EQ(gUnhandledExceptionLogged[0], "T: System.FormatException: a");
    EXPECT_EQ(gUnhandledExceptionLogged[1], "Inner Exception: System.FormatException: b");

    // Off the main thread the engine's handler comes back; a non-exception object is not logged.
    gUnhandledExceptionLogged.clear();
    QuarnEngine::UnhandledExceptionHandler::RegisterUECatcher();
    tollan::Domain* domain = tollan::GetCurrentDomain();
    std::thread worker([domain] {
        tollan::AttachThread(domain);
        tollan::RaiseUnhandledExceptionEvent(tollan::NewString("not an exception"), false);
        tollan::DetachThread(tollan::GetCurrentThread());
    });
    worker.join();
    EXPECT_TRUE(gUnhandledExceptionLogged.empty());
}
} // namespace
