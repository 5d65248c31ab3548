// Load-time methods called by name on the test images: found static methods run, missing classes and methods
// are skipped silently, an exception is logged and ends only its own call, and methods that need a target or
// arguments are refused.
#include <gtest/gtest.h>

#include "Runtime/Scripting/Core/LoadTimeMethods.h"
#include "Runtime/Scripting/Core/Tests/Support/ScriptingTestFixture.h"

// The directive below stays within this file's namespace: a jumbo unit shares the global one.
namespace LoadTimeMethodCases
{
using namespace ScriptingTests;

namespace
{
class LoadTimeMethodTest : public ScriptingFixture
{
};

TEST_F(LoadTimeMethodTest, StaticMethodsWithoutParametersRunAndTheRestAreSkipped)
{
    struct Case
    {
        const char* className;
        const char* methodName;
        bool called;
        const char* logged;
    };
    const Case cases[] = {
        {"TestCalls", "ReturnTrue", true, nullptr},
        {"MissingClass", "ReturnTrue", false, nullptr},
        {"TestCalls", "MissingMethod", false, nullptr},
        {"TestCalls", "Add", false, "The load-time method TestCalls.Add takes a target or arguments and is not called"},
        {"Spinner", "Update", false, "The load-time method Spinner.Update takes a target or arguments and is not called"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + "." + c.methodName);
        ClearLoggedEntries();
        EXPECT_EQ(InvokeLoadTimeMethod("TestScripts.dll", "", c.className, c.methodName), c.called);
        if (c.logged != nullptr)
            EXPECT_EQ(CountLogged(c.logged), 1);
        else
            EXPECT_TRUE(LoggedEntries().empty());
    }
    EXPECT_FALSE(InvokeLoadTimeMethod(nullptr, nullptr, nullptr, nullptr));
}
} // namespace

} // namespace LoadTimeMethodCases
