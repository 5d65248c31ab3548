// Every internal call the image declares: the name it binds under is the one its signature gives, and the
// core bindings register it, so no member of the API is left raising for want of a native side; and every
// binding the engine registers is declared under its exact name.
#include <gtest/gtest.h>

#include <map>
#include <set>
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
std::vector<tollan::Class*> InternalCallNameImageClasses()
{
    const QuarnEngine::QuarnEngineClasses& classes = QuarnEngine::GetQuarnEngineClasses();
    static_assert(sizeof(QuarnEngine::QuarnEngineClasses) % sizeof(void*) == 0, "a record of pointers");
    const auto* slots = reinterpret_cast<tollan::Class* const*>(&classes.image + 1);
    const size_t count = sizeof(QuarnEngine::QuarnEngineClasses) / sizeof(void*) - 1;
    return std::vector<tollan::Class*>(slots, slots + count);
}
bool StartsWithAny(const std::string& name, const std::vector<std::string>& prefixes)
{
    for (const std::string& prefix : prefixes)
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

/// Declarations whose native side an unbuilt subsystem registers (the 2D physics module, the remote
/// notification's sound). The notification, ad and keyboard glue of the platform is not built either; the
/// tests register stand-ins for it before the image is sealed.
const std::vector<std::string>& DeclaredOnly()
{
    return EngineApiTests::DeclaredOnlyCalls();
}
} // namespace

TEST(EngineInternalCalls, EveryDeclaredNameIsTheSignaturesAndIsRegistered)
{
    EngineApiTests::StartEngineApi();
    // Sealing reported nothing: no layout fault, no unbound call.
    for (const std::string& message : EngineApiTests::RegistrationMessages())
        if (!EngineApiTests::IsAboutDeclaredOnlyCall(message))
            ADD_FAILURE() << message;
    int internalCalls = 0;
    std::vector<std::string> unregistered;
    for (tollan::Class* klass : InternalCallNameImageClasses())
    {
        ASSERT_NE(klass, nullptr);
        for (tollan::Method* method : tollan::GetClassMethods(klass))
        {
            const std::string name = tollan::GetMethodInternalCallName(method);
            if (name.empty())
                continue;
            ++internalCalls;
            EXPECT_EQ(name, tollan::BuildMethodInternalCallName(method));
            if (tollan::FindInternalCall(name.c_str()) == nullptr && !StartsWithAny(name, DeclaredOnly()))
                unregistered.push_back(name);
        }
    }
    EXPECT_GT(internalCalls, 0);
    EXPECT_TRUE(unregistered.empty()) << unregistered.size() << " unregistered, the first: " << unregistered.front();
}

namespace
{
/// Registry key of a full name: the text before its parameter list.
std::string KeyOf(const std::string& name)
{
    return name.substr(0, name.find('('));
}

/// The declarations of the image, by registry key.
std::map<std::string, std::string> DeclaredInternalCalls()
{
    std::map<std::string, std::string> declared;
    for (tollan::Class* klass : InternalCallNameImageClasses())
        for (tollan::Method* method : tollan::GetClassMethods(klass))
            if (const std::string name = tollan::GetMethodInternalCallName(method); !name.empty())
                declared.emplace(KeyOf(name), name);
    return declared;
}
} // namespace

TEST(EngineInternalCalls, EveryRegistrationIsDeclaredAndEveryDeclarationRegisteredByItsExactName)
{
    EngineApiTests::StartEngineApi();
    // Registered by the engine for API classes a later change declares: the UI rect-transform layout and the
    // shader property ids.
    const std::vector<std::string> registeredOnly = {"QuarnEngine.RectTransform::",
                                                     "QuarnEngine.Shader::"};
    const std::map<std::string, std::string> declared = DeclaredInternalCalls();
    std::set<std::string> registered;
    for (const std::string& name : tollan::GetInternalCallNames())
        registered.insert(name);

    for (const std::string& name : registered)
        if (!declared.count(KeyOf(name)) && !StartsWithAny(name, registeredOnly))
            ADD_FAILURE() << "registered, not declared: " << name;
    for (const auto& [key, name] : declared)
    {
        // Found by the registry key itself, not by a fallback that would hide a different parameter list.
        const bool found = tollan::FindInternalCallExact(key.c_str()) != nullptr || registered.count(name) != 0;
        if (!found && !StartsWithAny(name, DeclaredOnly()))
            ADD_FAILURE() << "declared, not registered: " << name;
    }
}

TEST(EngineInternalCalls, TheNamesTheEngineAndTheApiShareAreTheExactTexts)
{
    EngineApiTests::StartEngineApi();
    const std::map<std::string, std::string> declared = DeclaredInternalCalls();
    const char* const expected[] = {
        "QuarnEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle(QuarnEngine.Object,QuarnEngine.Vector3&,QuarnEngine.Quaternion&)",
        "QuarnEngine.Input::set_imeCompositionMode(QuarnEngine.IMECompositionMode)",
        "QuarnEngine.Input::INTERNAL_set_compositionCursorPos(QuarnEngine.Vector2&)",
        "QuarnEngine.Input::GetKeyInt(QuarnEngine.KeyCode)",
        "QuarnEngine.DebugLogHandler::Internal_Log(QuarnEngine.LogType,System.String,QuarnEngine.Object)",
        "QuarnEngine.DebugLogHandler::Internal_LogException(System.Exception,QuarnEngine.Object)",
        "QuarnEngine.Gyroscope::setEnabled_Internal(System.Int32,System.Boolean)",
        "QuarnEngine.Mobile.LocalNotification::SetFireDate(System.Double)",
        "QuarnEngine.Mobile.LocalNotification::set_repeatInterval(QuarnEngine.Mobile.CalendarUnit)",
    };
    for (const char* name : expected)
    {
        const auto found = declared.find(KeyOf(name));
        ASSERT_NE(found, declared.end()) << name;
        EXPECT_EQ(found->second, name);
    }
}
