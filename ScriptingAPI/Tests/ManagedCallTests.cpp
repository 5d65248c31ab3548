// The image as the managed runtime sees it: members called by name through the runtime's invoker reach the
// managed logic and the bound internal calls, value types crossing as raw records.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/Object.h"
#include "ScriptingAPI/QuarnEngine.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

namespace
{
using QuarnEngine::Vector3;

// Starts the engine API before each test and gives the tests two helpers: Find turns a class name,
// a method name and a parameter count into a method, and ExceptionClass turns what a call raised
// into a comparable string. The tests go through tollan::Invoke instead of calling the C++
// members, so argument passing, boxed results and the returned exception are exercised along with
// the logic.
class ManagedCallTest : public ::testing::Test
{
protected:
    void SetUp() override { EngineApiTests::StartEngineApi(); }

    // Answers null when either the class or the method is not found, so callers assert on the
    // result before invoking it. The parameter count is part of the lookup.
    static tollan::Method* Find(const char* className, const char* method, int32_t parameters)
    {
        tollan::Class* klass = tollan::FindClass(tollan::FindImage("QuarnEngine.dll"), "QuarnEngine", className);
        return klass != nullptr ? tollan::FindMethod(klass, method, parameters) : nullptr;
    }

    // No exception gives the empty string, so a test for success compares with "" and prints the
    // raised class when it fails.
    static std::string ExceptionClass(tollan::Object* exception)
    {
        if (exception == nullptr)
            return "";
        const tollan::Class* klass = tollan::GetObjectClass(exception);
        return std::string(tollan::GetClassNamespace(klass)) + "." + tollan::GetClassName(klass);
    }
};

TEST_F(ManagedCallTest, TheImageSealsWithoutLayoutOrBindingFaults)
{
    // ADD_FAILURE does not stop the loop, so one run reports every remaining message, each with
    // its own text.
    for (const std::string& message : EngineApiTests::RegistrationMessages())
        if (!EngineApiTests::IsAboutDeclaredOnlyCall(message))
            ADD_FAILURE() << message;
}

TEST_F(ManagedCallTest, ValueTypeMembersRunThroughTheInvokerWithRawRecords)
{
    tollan::Method* clamp = Find("Vector3", "ClampMagnitude", 2);
    ASSERT_NE(clamp, nullptr);
    Vector3 vector{3.0f, 4.0f, 0.0f};
    float maxLength = 2.5f;
    // Each slot points at the value itself, the struct and the float alike, so both locals must
    // stay alive until the call returns.
    void* arguments[] = {&vector, &maxLength};
    tollan::Object* exception = nullptr;
    tollan::Object* boxed = tollan::Invoke(clamp, nullptr, arguments, &exception);
    ASSERT_EQ(exception, nullptr);
    const auto* result = static_cast<const Vector3*>(tollan::Unbox(boxed));
    // The vector (3, 4, 0) has length 5 and the limit is 2.5, so it is scaled by 0.5 to (1.5, 2,
    // 0).
    EXPECT_SAME_FLOAT(result->x, 1.5f);
    EXPECT_SAME_FLOAT(result->y, 2.0f);
    EXPECT_SAME_FLOAT(result->z, 0.0f);

    // An instance member of a value type takes the record itself; a bad index comes back as the exception.
    tollan::Method* getItem = Find("Vector3", "GetItem", 1);
    ASSERT_NE(getItem, nullptr);
    tollan::Object* target = tollan::Box(Vector3::ManagedClass(), &vector);
    // The components sit at 0 to 2, so -1 and 3 are the nearest bad indices on either side and
    // INT_MAX is the largest one an int32 can hold.
    for (int32_t index : {-1, 3, INT_MAX})
    {
        void* indexArgument[] = {&index};
        tollan::Invoke(getItem, target, indexArgument, &exception);
        EXPECT_EQ(ExceptionClass(exception), "System.IndexOutOfRangeException") << index;
    }
}

TEST_F(ManagedCallTest, DeclaredInternalCallsAreBoundToTheirNatives)
{
    // Without a time manager or screen manager every getter reads 0; what matters is that each resolves.
    const struct
    {
        const char* className;
        const char* method;
    } getters[] = {
        {"Time", "get_time"},          {"Time", "get_deltaTime"},   {"Time", "get_unscaledTime"},
        {"Time", "get_unscaledDeltaTime"}, {"Time", "get_fixedDeltaTime"}, {"Time", "get_smoothDeltaTime"},
        {"Time", "get_timeScale"},     {"Time", "get_frameCount"},  {"Time", "get_realtimeSinceStartup"},
        {"Screen", "get_width"},       {"Screen", "get_height"},    {"Screen", "get_dpi"},
        {"Screen", "get_orientation"},
        {"SystemInfo", "get_operatingSystem"}, {"SystemInfo", "get_processorType"},
        {"SystemInfo", "get_systemMemorySize"}, {"SystemInfo", "get_deviceName"},
        {"SystemInfo", "get_deviceModel"}, {"SystemInfo", "get_deviceType"},
        {"Input", "get_touchCount"}, {"Input", "get_mousePresent"}, {"Input", "get_compositionString"},
    };
    for (const auto& getter : getters)
    {
        // The getters are static and take nothing, hence the count of 0 here and the null target
        // and null arguments in the call.
        tollan::Method* method = Find(getter.className, getter.method, 0);
        ASSERT_NE(method, nullptr) << getter.method;
        tollan::Object* exception = nullptr;
        tollan::Invoke(method, nullptr, nullptr, &exception);
        EXPECT_EQ(ExceptionClass(exception), "") << getter.className << "." << getter.method;
    }

    // The quaternion a is the identity. The quaternion b is a half turn about y: with a half-angle
    // of 90 degrees, y = sin(90) = 1 and w = cos(90) = 0.
    QuarnEngine::Quaternion a{0, 0, 0, 1}, b{0, 1, 0, 0}, out{};
    Vector3 axis{0, 1, 0}, euler{};
    float value = 90.0f;
    const struct
    {
        const char* method;
        // Holds addresses of the locals above, with the result's address last. Several rows share
        // out and overwrite it, so its final value says nothing about one particular row; euler is
        // written by the last row alone.
        std::vector<void*> arguments;
    } rotations[] = {
        {"INTERNAL_CALL_AngleAxis", {&value, &axis, &out}},
        {"INTERNAL_CALL_Slerp", {&a, &b, &value, &out}},
        {"INTERNAL_CALL_Inverse", {&b, &out}},
        {"INTERNAL_CALL_Internal_FromEulerRad", {&axis, &out}},
        {"INTERNAL_CALL_Internal_ToEulerRad", {&b, &euler}},
    };
    for (const auto& rotation : rotations)
    {
        // The result pointer counts as a parameter, so AngleAxis is looked up with three: angle,
        // axis and result.
        tollan::Method* method = Find("Quaternion", rotation.method, int32_t(rotation.arguments.size()));
        ASSERT_NE(method, nullptr) << rotation.method;
        tollan::Object* exception = nullptr;
        tollan::Invoke(method, nullptr, rotation.arguments.data(), &exception);
        EXPECT_EQ(ExceptionClass(exception), "") << rotation.method;
    }
    // The angle is in radians, so the half turn held in b reads as pi.
    EXPECT_NEAR(euler.y, 3.14159265f, 1e-5f) << "half a turn about y";
}
} // namespace
