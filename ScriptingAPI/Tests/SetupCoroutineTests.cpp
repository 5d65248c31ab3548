// The reflective call of a behaviour method by name: no argument for null, exactly one otherwise, private
// methods included, and the base library's exceptions for what cannot be called.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tollan/ClassBuilder.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/MethodBuilder.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Threads.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

using namespace EngineApiTests;
namespace api = QuarnEngine;

namespace
{
/// A script whose methods record what they were given.
struct SetupCoroutineRecorder : api::MonoBehaviour
{
    int32_t calls;
    int32_t last;
    void Wake() { ++calls; }
    int32_t Take(int32_t value)
    {
        ++calls;
        last = value;
        // The result differs from the argument, so 50 in the table proves that the return value
        // came back and not the boxed 5.
        return value * 10;
    }
    // Adds 100 where the others add 1, so the count also tells which method ran.
    void Hidden() { calls += 100; }
};

tollan::Class* RecorderClass()
{
    // The image is registered and its class built once per process; later calls get the same class
    // from the static.
    static tollan::Class* klass = [] {
        // The engine must be started first, since the class built below takes the engine's
        // MonoBehaviour as its parent.
        StartEngineApi();
        tollan::Image* image = tollan::RegisterImage("SetupCoroutineTestScripts.dll");
        tollan::Class* c = tollan::ClassBuilder(image, "", "SetupCoroutineRecorder")
                               .Parent(api::MonoBehaviour::ManagedClass())
                               .Layout<SetupCoroutineRecorder>()
                               .Field("calls", &SetupCoroutineRecorder::calls)
                               .Field("last", &SetupCoroutineRecorder::last);
        tollan::MethodBuilder(c, "Wake").Invoker(&SetupCoroutineRecorder::Wake);
        tollan::MethodBuilder(c, "Take").Invoker(&SetupCoroutineRecorder::Take);
        tollan::MethodBuilder(c, "Hidden").Invoker(&SetupCoroutineRecorder::Hidden).Access(tollan::kMethodPrivate);
        // Sealing comes last, after every field and method has been added to the class.
        tollan::SealImage(image);
        return c;
    }();
    return klass;
}
} // namespace

// Each row calls InvokeMember and turns what happens into one text, a result or an exception,
// which is compared together with the number of calls made on the recorder.
TEST(SetupCoroutine, InvokeMemberCallsTheBehavioursMethodByName)
{
    // Asked for before the thread check, because the first call starts the engine and its domain.
    tollan::Class* recorderClass = RecorderClass();
    // Other tests of this program may have left the thread detached.
    if (tollan::GetCurrentThread() == nullptr)
        AttachScriptingThread(GetScriptingDomain());
    // One recorder serves all rows, so what a row leaves in it is still there for the next.
    auto* recorder = static_cast<SetupCoroutineRecorder*>(tollan::NewObject(recorderClass));
    int32_t five = 5;
    tollan::Object* boxedFive = tollan::Box(tollan::GetCoreClasses().int32, &five);
    const struct
    {
        const char* what;
        tollan::Object* behaviour;
        const char* name;
        tollan::Object* argument;
        // "null" for no result, the number for a boxed int, or "Class: message" for a raised
        // exception.
        std::string outcome;
        // The refused calls expect 0, which shows that the method was not entered before the
        // exception was raised.
        int32_t calls;
    } cases[] = {
        {"null argument: called without one", recorder, "Wake", nullptr, "null", 1},
        {"one argument passed", recorder, "Take", boxedFive, "50", 1},
        {"a private method", recorder, "Hidden", nullptr, "null", 100},
        {"an argument the method does not take", recorder, "Wake", boxedFive,
         "MissingMethodException: Method 'SetupCoroutineRecorder.Wake' not found.", 0},
        {"a method that needs an argument, given none", recorder, "Take", nullptr,
         "MissingMethodException: Method 'SetupCoroutineRecorder.Take' not found.", 0},
        {"no such method", recorder, "Missing", nullptr, "MissingMethodException: Method 'SetupCoroutineRecorder.Missing' not found.", 0},
        {"null behaviour", nullptr, "Wake", nullptr,
         "NullReferenceException: Object reference not set to an instance of an object.", 0},
    };
    for (const auto& c : cases)
    {
        // Reset for each row, as the counts would otherwise add up. The field last is left alone
        // on purpose of the check after the loop.
        recorder->calls = 0;
        std::string outcome;
        try
        {
            tollan::Object* result =
                api::SetupCoroutine::InvokeMember(c.behaviour, tollan::NewString(c.name), c.argument);
            // The void methods come back as null, so only a non-null result is unboxed; Take is
            // the one method here that gives one, an int32.
            outcome = result == nullptr ? "null" : std::to_string(*static_cast<int32_t*>(tollan::Unbox(result)));
        }
        catch (const tollan::ManagedException& raised)
        {
            // A raised exception is an expected outcome for four rows, so it is turned into text
            // here instead of ending the test.
            outcome = std::string(tollan::GetClassName(tollan::GetObjectClass(raised.GetObject()))) + ": " +
                      tollan::StringToUTF8(tollan::GetExceptionMessage(raised.GetObject()));
        }
        EXPECT_EQ(outcome, c.outcome) << c.what;
        EXPECT_EQ(recorder->calls, c.calls) << c.what;
    }
    // Take ran in just one row, with 5. The row that calls it without an argument comes later and
    // must not have overwritten this with a default value.
    EXPECT_EQ(recorder->last, 5);
}
