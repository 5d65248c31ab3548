// The native bodies of the lifecycle behaviours of the test image: they count their calls and, as
// LifecycleNatives.h says, destroy their game object, raise or disable themselves in Awake, destroy again in
// OnDestroy or destroy an object in OnDisable; the message receiver keeps its argument.
#include "Runtime/Scripting/Core/Tests/LifecycleNatives.h"

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/Objects/Lifecycle/DestroyObject.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Scripting/Core/ScriptingExceptions.h"
#include "Runtime/Scripting/Core/ScriptingObjects.h"
#include "Runtime/Scripting/Core/Tests/LifecycleTestsClasses.h"
#include "Runtime/Scripting/Core/Tests/Support/CoroutineScripts.h"

namespace LifecycleTests
{
namespace LifecycleRecords
{
AwakeAction gAction = AwakeAction::kNothing;
Recorder* gLastAwake = nullptr;
int gStartDestroyerStarts = 0;
int gStartDestroyerRenders = 0;
int gStartDestroyerGUIs = 0;
bool gCoroutineStartDestroys = false;
Recorder* gDestroyingOnDisable = nullptr;
InstanceID gOnDisableTarget = 0;

namespace
{
::MonoBehaviour* NativeOf(::ManagedEngineObject* managed)
{
    return static_cast<::MonoBehaviour*>(static_cast<::Object*>(managed->cachedPtr));
}
} // namespace
} // namespace LifecycleRecords

void Recorder::Awake()
{
    ++awakes;
    LifecycleRecords::gLastAwake = this;
    switch (LifecycleRecords::gAction)
    {
    case LifecycleRecords::AwakeAction::kDestroyGameObject:
        DestroyObjectWithChecks(&LifecycleRecords::NativeOf(this)->GetGameObject(), false);
        break;
    case LifecycleRecords::AwakeAction::kRaise:
        RaiseInvalidOperationException("awake failed");
    case LifecycleRecords::AwakeAction::kDisable:
        LifecycleRecords::NativeOf(this)->SetEnabled(false);
        break;
    default:
        break;
    }
}
void Recorder::OnEnable() { ++enables; }
void Recorder::OnDisable()
{
    ++disables;
    if (this != LifecycleRecords::gDestroyingOnDisable)
        return;
    LifecycleRecords::gDestroyingOnDisable = nullptr;
    DestroyObjectWithChecks(::Object::FindInstanceIDInMap(LifecycleRecords::gOnDisableTarget), false);
}
void Recorder::Start() { ++starts; }
void Recorder::OnDestroy()
{
    ++destroys;
    // Destroying the game object destroys this behaviour again.
    if (LifecycleRecords::gAction == LifecycleRecords::AwakeAction::kDestroyAgainInOnDestroy)
        DestroyObjectWithChecks(&LifecycleRecords::NativeOf(this)->GetGameObject(), false);
}
void StartDestroyer::Start()
{
    ++LifecycleRecords::gStartDestroyerStarts;
    DestroyObjectWithChecks(LifecycleRecords::NativeOf(this), false);
}
void StartDestroyer::OnRenderImage(tollan::Object*, tollan::Object*) { ++LifecycleRecords::gStartDestroyerRenders; }
void StartDestroyer::OnGUI() { ++LifecycleRecords::gStartDestroyerGUIs; }
tollan::Object* CoroutineStarter::Start()
{
    ++starts;
    if (LifecycleRecords::gCoroutineStartDestroys)
        DestroyObjectWithChecks(LifecycleRecords::NativeOf(this), false);
    // The coroutine form: a coroutine that yields once and then ends.
    return CoroutineScripts::NewScriptedEnumerator("start", {nullptr});
}
void Receiver::TakeFloat(float value)
{
    ++calls;
    lastFloat = value;
}
void Receiver::TakeText(tollan::String* text)
{
    ++calls;
    lastText = text;
}
void Receiver::TakeTwo(int32_t, int32_t) { ++calls; }
} // namespace LifecycleTests
