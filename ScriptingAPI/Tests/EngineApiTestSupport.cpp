#include "ScriptingAPI/Tests/EngineApiTestSupport.h"

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/Log.h"
#include "Platform/Tollan/Runtime.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Threads.h"
#include "Runtime/Animation/Animator/AnimatorScriptCalls.h"
#include "Runtime/Audio/Core/Scripting/AudioBindings.h"
#include "Runtime/IMGUI/Module/GUIBindings.h"
#include "Runtime/Particles/Scripting/ParticleBindings.h"
#include "Runtime/Physics2D/Core/Scripting/Physics2DBindings.h"
#include "Runtime/Scripting/Bindings/CoreBindings.h"
#include "Runtime/Services/Bindings/ServicesBindings.h"
#include "Runtime/UI/Bindings/CanvasBindings.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "ScriptingAPI/QuarnEngineImage.h"

namespace EngineApiTests
{
// The list is created on first use and returned by reference, so callers see and can change the
// one shared instance.
std::vector<std::string>& RegistrationMessages()
{
    static std::vector<std::string> messages;
    return messages;
}

void StartEngineApi()
{
    // Initialising a static local runs the lambda once; later calls go straight to the thread
    // check below. Were the lambda to throw, the next call would run it again.
    static const bool started = [] {
        // A runtime that is already running is reused.
        if (!tollan::IsRuntimeRunning())
            tollan::InitRuntime("TOLLAN Root Domain");
        RegisterCoreBindings();
        // The modules' own bindings, as their registration enters them in a program with the modules.
        RegisterPhysics2DBindings();
        RegisterAudioBindings();
        RegisterParticleBindings();
        RegisterAnimatorBindings();
        RegisterServicesBindings();
        RegisterIMGUIBindings();
        RegisterUIBindings();
        RegisterWillRenderCanvasesLookup();
        RegisterKeyboardStandIns();
        RegisterNotificationStandIns();
        RegisterPhysics2DStandIns();
        // Installed just around the image registration, so messages from the binding calls above
        // are not collected, and later log output does not end up in the list.
        tollan::SetLogHandler([](tollan::LogLevel, const char* message) { RegistrationMessages().emplace_back(message); });
        RegisterEngineApiImage();
        tollan::SetLogHandler(nullptr);
        return true;
    }();
    (void)started;
    // Fixtures that detach the thread at tear-down leave the next test unattached: attach it again.
    if (tollan::GetCurrentThread() == nullptr)
        tollan::AttachThread(tollan::GetCurrentDomain());
}

const std::vector<std::string>& DeclaredOnlyCalls()
{
    // The closing "::" keeps an entry to one class: "QuarnEngine.Collider::" does not match a call
    // of QuarnEngine.Collider2D, which therefore has its own entry. The entry without it at the
    // end names a single method.
    static const std::vector<std::string> prefixes = {"QuarnEngine.Collider2D::",
                                                      "QuarnEngine.Mobile.RemoteNotification::get_soundName",
                                                      "QuarnEngine.Physics::",
                                                      "QuarnEngine.Rigidbody::",
                                                      "QuarnEngine.Collider::",
                                                      "QuarnEngine.CharacterController::",
                                                      "QuarnEngine.Joint::"};
    return prefixes;
}

bool IsAboutDeclaredOnlyCall(const std::string& message)
{
    // The seal's one warning counts the unregistered calls; each is named in a message of its own, checked here.
    if (message.rfind("QuarnEngine.dll: ", 0) == 0 && message.find(" not registered; calling ") != std::string::npos)
        return true;
    // The prefix must directly follow "the internal call ", so a message that merely mentions one
    // of these classes elsewhere does not count.
    for (const std::string& prefix : DeclaredOnlyCalls())
        if (message.find("the internal call " + prefix) != std::string::npos)
            return true;
    return false;
}

// Only managed exceptions are caught; any other C++ exception passes through to the caller. A
// class without a namespace gives ".Name", which stays distinct from the empty result for no
// exception.
std::string RaisedClass(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const tollan::ManagedException& raised)
    {
        const tollan::Class* klass = tollan::GetObjectClass(raised.GetObject());
        return std::string(tollan::GetClassNamespace(klass)) + "." + tollan::GetClassName(klass);
    }
    return "";
}

std::string RaisedText(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const tollan::ManagedException& raised)
    {
        const tollan::Class* klass = tollan::GetObjectClass(raised.GetObject());
        // The namespace is left out here, unlike in RaisedClass, giving text such as
        // "NullReferenceException: GetRef".
        return std::string(tollan::GetClassName(klass)) + ": " +
               tollan::StringToUTF8(tollan::GetExceptionMessage(raised.GetObject()));
    }
    return "";
}
MonoManager* LoadScriptingManager(const std::vector<std::string>& assemblies)
{
    auto* manager = static_cast<MonoManager*>(::Object::Produce(MonoManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The engine image goes ahead of the given assemblies in the list, and the list is completed
    // before LoadAssemblies reads it.
    manager->GetAssemblyNames().emplace_back("QuarnEngine.dll");
    for (const std::string& name : assemblies)
        manager->GetAssemblyNames().emplace_back(name);
    manager->LoadAssemblies();
    // The look-ups follow the loading because they search for classes in the loaded images. The
    // manager is returned as a raw pointer and is not released here.
    LookUpCoreScriptingClasses(manager->GetCoreScriptingClasses());
    manager->MapNativeClassesToScriptingClasses();
    GetCommonScriptingClasses();
    InstallScriptFieldTransfers();
    return manager;
}
} // namespace EngineApiTests
