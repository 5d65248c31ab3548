// Every internal call of the image, called as a script would call it on a handle with no object behind it
// and with null or zero arguments: instance members raise the empty null reference from the engine, static
// members raise or return, and none reaches native code through a null object.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/Exception.h"
#include "Platform/Tollan/InternalCalls.h"
#include "Platform/Tollan/Invoker.h"
#include "Platform/Tollan/Invoke.h"
#include "Platform/Tollan/Method.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"
#include "ScriptingAPI/Tests/ObjectApiFixture.h"

using namespace EngineApiTests;

namespace
{
class DeadReceivers : public ObjectApiFixture
{
};

std::vector<tollan::Class*> ImageClasses()
{
    const QuarnEngine::QuarnEngineClasses& classes = QuarnEngine::GetQuarnEngineClasses();
    const auto* slots = reinterpret_cast<tollan::Class* const*>(&classes.image + 1);
    return std::vector<tollan::Class*>(slots, slots + sizeof(classes) / sizeof(void*) - 1);
}

/// "Class: message" of the exception, or "" for none.
std::string Outcome(tollan::Object* exception)
{
    if (exception == nullptr)
        return "";
    return std::string(tollan::GetClassName(tollan::GetObjectClass(exception))) + ": " +
           tollan::StringToUTF8(tollan::GetExceptionMessage(exception));
}

/// Instance calls whose answer to a dead handle (with null arguments) is not the empty null reference.
const std::map<std::string, std::string> kOwnAnswers = {
    // A dead handle's text is "null".
    {"QuarnEngine.Object::ToString()", ""},
    // The finalizer's release of a record that is not there does nothing.
    {"QuarnEngine.Coroutine::ReleaseCoroutine()", ""},
    // The handles of native records make or free their own record; they have no engine object to be missing.
    {"QuarnEngine.Gradient::Init()", ""},
    {"QuarnEngine.Gradient::Cleanup()", ""},
    {"QuarnEngine.AnimationCurve::Init(QuarnEngine.Keyframe[])", ""},
    {"QuarnEngine.AnimationCurve::Cleanup()", ""},
    {"QuarnEngine.CullingGroup::Dispose()", ""},
    // A managed playable makes its own native node and hands it back; without one there is nothing to free.
    {"QuarnEngine.Experimental.Director.Playable::InstantiateEnginePlayable()", ""},
    {"QuarnEngine.Experimental.Director.Playable::ReleaseEnginePlayable()", ""},
    {"QuarnEngine.CullingGroup::FinalizerFailure()", ""},
    // An event makes its own record, and binding no record to a display does nothing.
    {"QuarnEngine.Event::Init(System.Int32)", ""},
    {"QuarnEngine.Event::Internal_SetNativeEvent(System.IntPtr)", ""},
    {"QuarnEngine.RectOffset::Init()", ""},
    {"QuarnEngine.RectOffset::Cleanup()", ""},
    {"QuarnEngine.GUIStyleState::Init()", ""},
    {"QuarnEngine.GUIStyleState::Cleanup()", ""},
    {"QuarnEngine.GUIStyle::Init()", ""},
    {"QuarnEngine.GUIStyle::Cleanup()", ""},
    {"QuarnEngine.TextGenerator::Init()", ""},
    {"QuarnEngine.TextGenerator::Dispose_cpp()", ""},
    // The null results list is refused before the generator is looked at.
    {"QuarnEngine.TextGenerator::GetVerticesInternal(System.Object)",
     "ArgumentException: The results list cannot be null"},
    {"QuarnEngine.TextGenerator::GetCharactersInternal(System.Object)",
     "ArgumentException: The results list cannot be null"},
    {"QuarnEngine.TextGenerator::GetLinesInternal(System.Object)",
     "ArgumentException: The results list cannot be null"},
    {"QuarnEngine.SocialPlatforms.OnlineCenter.OcLeaderboard::Internal_LoadScores(System.String,System.Int32,System.Int32,"
     "System.Int32,System.Int32)", ""},
    {"QuarnEngine.SocialPlatforms.OnlineCenter.OcLeaderboard::Internal_LoadScoresWithUsers(System.String,System.Int32,"
     "System.String[])", ""},
    {"QuarnEngine.SocialPlatforms.OnlineCenter.OcLeaderboard::Loading()", ""},
    {"QuarnEngine.SocialPlatforms.OnlineCenter.OcLeaderboard::Dispose()", ""},
    // A bundle request without an operation has no bundle and nothing to switch off.
    {"QuarnEngine.AssetBundleCreateRequest::get_assetBundle()", ""},
    {"QuarnEngine.AssetBundleCreateRequest::DisableCompatibilityChecks()", ""},
    // The null enumerator, name or coroutine is refused before the receiver is looked at.
    {"QuarnEngine.MonoBehaviour::StartCoroutine_Auto(System.Collections.IEnumerator)", "NullReferenceException: (null)"},
    {"QuarnEngine.MonoBehaviour::StartCoroutine(System.String,System.Object)", "NullReferenceException: (null)"},
    {"QuarnEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto(System.Collections.IEnumerator)",
     "NullReferenceException: (null)"},
    {"QuarnEngine.MonoBehaviour::StopCoroutine_Auto(QuarnEngine.Coroutine)", "NullReferenceException: (null)"},
    // A one-shot of no clip does nothing before the receiver is looked at.
    {"QuarnEngine.AudioSource::PlayOneShot(QuarnEngine.AudioClip,System.Single)", ""},
    // A cloud service of no kind logs and keeps no handler; one without a handler has none to release. Null
    // arguments are refused before the handler is looked at.
    {"QuarnEngine.Cloud.Service.CloudService::InternalCreate(QuarnEngine.Cloud.Service.CloudServiceType)", ""},
    {"QuarnEngine.Cloud.Service.CloudService::InternalDestroy()", ""},
    {"QuarnEngine.Cloud.Service.CloudService::Initialize(System.String)", "NullReferenceException: ProjectId is null"},
    {"QuarnEngine.Cloud.Service.CloudService::StartEventHandler(System.String,System.Int32,System.Int32)",
     "NullReferenceException: sessionInfo is null"},
    {"QuarnEngine.Cloud.Service.CloudService::InternalStartEventDispatcher(QuarnEngine.Cloud.Service.CloudServiceConfig,"
     "System.String[])", "NullReferenceException: serviceConfig is null"},
    {"QuarnEngine.Cloud.Service.CloudService::QueueEvent(System.String,QuarnEngine.Cloud.Service.CloudEventFlags)",
     "NullReferenceException: eventData is null"},
    {"QuarnEngine.Cloud.Service.CloudService::InternalSaveFileFromServer(System.String,System.String,System.String[],"
     "System.Object,System.String)", "NullReferenceException: fileName is null"},
    {"QuarnEngine.Cloud.Service.CloudService::SaveFile(System.String,System.String)",
     "NullReferenceException: fileName is null"},
    {"QuarnEngine.Cloud.Service.CloudService::RestoreFile(System.String)", "NullReferenceException: fileName is null"},
};

/// Handle classes whose every member reads its native record first and names that read in the exception.
const std::map<std::string, std::string> kHandleClassAnswers = {
    {"QuarnEngine.Cloud.Service.CloudService::", "NullReferenceException: CloudServiceHandler has already been destroyed"},
    {"QuarnEngine.AsyncOperation::", "NullReferenceException: GetRef"},
    {"QuarnEngine.Event::", "NullReferenceException: GetRef"},
    {"QuarnEngine.RectOffset::", "NullReferenceException: GetRef"},
    {"QuarnEngine.GUIStyleState::", "NullReferenceException: GetRef"},
    {"QuarnEngine.GUIStyle::", "NullReferenceException: GetRef"},
    {"QuarnEngine.TextGenerator::", "NullReferenceException: GetRef"},
};

/// The 3D physics module is not built: its calls raise the missing method, on any receiver.
bool IsUnbuiltModuleCall(const std::string& name)
{
    for (const char* prefix : {"QuarnEngine.Physics::", "QuarnEngine.Rigidbody::", "QuarnEngine.Collider::",
                               "QuarnEngine.CharacterController::", "QuarnEngine.Joint::"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

bool IsOutsideTheEngine(const std::string& name)
{
    for (const char* prefix : {"QuarnEngine.Mobile.", "QuarnEngine.TouchScreenKeyboard::"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

std::string ExpectedAnswer(const std::string& name)
{
    if (IsUnbuiltModuleCall(name))
        return "MissingMethodException: The internal call " + name + " is not registered.";
    if (auto own = kOwnAnswers.find(name); own != kOwnAnswers.end())
        return own->second;
    for (const auto& [prefix, answer] : kHandleClassAnswers)
        if (name.compare(0, prefix.size(), prefix) == 0)
            return answer;
    return "NullReferenceException: ";
}
} // namespace

TEST_F(DeadReceivers, EveryInternalCallOnAnUnboundHandleOrWithNullArgumentsRaisesOrReturns)
{
    // Zeroed storage for every value and by-reference argument; references are null.
    constexpr int32_t kMaxParams = tollan::invoke_detail::Signature::kMaxParams;
    alignas(16) unsigned char zeros[kMaxParams][128] = {};
    int instanceCalls = 0;
    for (tollan::Class* klass : ImageClasses())
        for (tollan::Method* method : tollan::GetClassMethods(klass))
        {
            const std::string name = tollan::GetMethodInternalCallName(method);
            // The unhandled-exception hook ends the process on the main thread by design. The platform glue
            // behind notifications, ads and the keyboard is not built: what answers their calls here is a test
            // stand-in or nothing.
            if (name.empty() || name == "QuarnEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()" ||
                IsOutsideTheEngine(name))
                continue;
            SCOPED_TRACE(name);
            const int32_t count = tollan::GetMethodParamCount(method);
            ASSERT_LE(count, kMaxParams);
            std::vector<void*> arguments;
            for (int32_t i = 0; i < count; ++i)
            {
                const tollan::Type* type = tollan::GetMethodParamType(method, i);
                const bool reference = !tollan::IsTypeByRef(type) && !tollan::IsClassValueType(tollan::GetTypeClass(type));
                arguments.push_back(reference ? nullptr : zeros[i]);
            }
            tollan::Object* exception = nullptr;
            if (tollan::IsMethodInstance(method))
            {
                // An unbound handle of the class: ID 0, no native object, as after destruction.
                if (tollan::IsClassAbstract(klass))
                    continue;
                tollan::Object* handle = tollan::NewObject(klass);
                ASSERT_NE(handle, nullptr);
                tollan::Invoke(method, handle, arguments.data(), &exception);
                ++instanceCalls;
                EXPECT_EQ(Outcome(exception), ExpectedAnswer(name));
            }
            else
            {
                // Static members decide for themselves; they must come back, raising or not.
                tollan::Invoke(method, nullptr, arguments.data(), &exception);
                EXPECT_EQ(Outcome(exception).find("MissingMethodException") == std::string::npos,
                          !IsUnbuiltModuleCall(name));
            }
        }
    EXPECT_GT(instanceCalls, 0);
    // The records the handle classes made go with their handles.
    tollan::CollectGarbage();
    tollan::RunPendingFinalizers();
}
