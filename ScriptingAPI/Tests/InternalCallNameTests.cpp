// Every internal call the image declares: the name it binds under is the one its signature gives, and the
// core bindings register it, so no member of the API is left raising for want of a native side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/InternalCalls.h"
#include "Platform/Tollan/Method.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
/// The image's classes: the record lists them, as class pointers, after the image.
std::vector<tollan::Class*> ImageClasses()
{
    const QuarnEngine::QuarnEngineClasses& classes = QuarnEngine::GetQuarnEngineClasses();
    static_assert(sizeof(QuarnEngine::QuarnEngineClasses) % sizeof(void*) == 0, "a record of pointers");
    const auto* slots = reinterpret_cast<tollan::Class* const*>(&classes.image + 1);
    const size_t count = sizeof(QuarnEngine::QuarnEngineClasses) / sizeof(void*) - 1;
    return std::vector<tollan::Class*>(slots, slots + count);
}
} // namespace

TEST(EngineInternalCalls, EveryDeclaredNameIsTheSignaturesAndIsRegistered)
{
    EngineApiTests::StartEngineApi();
    // Sealing reported nothing: no layout fault, no unbound call.
    for (const std::string& message : EngineApiTests::RegistrationMessages())
        ADD_FAILURE() << message;
    int internalCalls = 0;
    std::vector<std::string> unregistered;
    for (tollan::Class* klass : ImageClasses())
    {
        ASSERT_NE(klass, nullptr);
        for (tollan::Method* method : tollan::GetClassMethods(klass))
        {
            const std::string name = tollan::GetMethodInternalCallName(method);
            if (name.empty())
                continue;
            ++internalCalls;
            EXPECT_EQ(name, tollan::BuildMethodInternalCallName(method));
            if (tollan::FindInternalCall(name.c_str()) == nullptr)
                unregistered.push_back(name);
        }
    }
    EXPECT_GT(internalCalls, 0);
    EXPECT_TRUE(unregistered.empty()) << unregistered.size() << " unregistered, the first: " << unregistered.front();
}
