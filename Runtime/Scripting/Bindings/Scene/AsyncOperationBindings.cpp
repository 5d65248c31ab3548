// AsyncOperation bindings: every member reads the handle's operation first; none raises "GetRef".
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Scripting/Bindings/Conventions/ManagedHandle.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Bindings/Scene/SceneBindings.h"

namespace
{
AsyncOperation* Operation(ScriptingObjectPtr self)
{
    // Once InternalDestroy has stored null, later calls on the same managed object end here
    // instead of reaching a released operation.
    return GetHandleRecordOrThrow<AsyncOperation>(self, "GetRef");
}

void InternalDestroy(ScriptingObjectPtr self)
{
    // A second destroy raises here, before anything is released, so the managed object's one
    // reference is given back once.
    AsyncOperation* operation = Operation(self);
    // The pointer goes before the reference, so a second destroy finds none rather than a freed operation.
    SetHandleRecord(self, nullptr);
    // Gives back the reference the managed object owned, such as the one
    // LoadSceneAsyncNameIndexInternal passed on to it.
    operation->Release();
}
ScriptingBool get_isDone(ScriptingObjectPtr self)
{
    return Operation(self)->IsDone();
}
float get_progress(ScriptingObjectPtr self)
{
    return Operation(self)->GetProgress();
}
int32_t get_priority(ScriptingObjectPtr self)
{
    return Operation(self)->GetPriority();
}
void set_priority(ScriptingObjectPtr self, int32_t priority)
{
    // A negative value is corrected, not refused: -3 logs the error and the operation gets
    // priority 0.
    if (priority < 0)
    {
        ErrorString("Priority can't be set to negative value");
        priority = 0;
    }
    Operation(self)->SetPriority(priority);
}
ScriptingBool get_allowSceneActivation(ScriptingObjectPtr self)
{
    return Operation(self)->GetAllowSceneActivation();
}
void set_allowSceneActivation(ScriptingObjectPtr self, ScriptingBool allow)
{
    // A ScriptingBool is a number, so whatever is not 0 counts as true.
    Operation(self)->SetAllowSceneActivation(allow != 0);
}
} // namespace

void RegisterAsyncOperationBindings()
{
    RegisterBinding("QuarnEngine.AsyncOperation::InternalDestroy", &InternalDestroy);
    RegisterBinding("QuarnEngine.AsyncOperation::get_isDone", &get_isDone);
    RegisterBinding("QuarnEngine.AsyncOperation::get_progress", &get_progress);
    RegisterBinding("QuarnEngine.AsyncOperation::get_priority", &get_priority);
    RegisterBinding("QuarnEngine.AsyncOperation::set_priority", &set_priority);
    RegisterBinding("QuarnEngine.AsyncOperation::get_allowSceneActivation", &get_allowSceneActivation);
    RegisterBinding("QuarnEngine.AsyncOperation::set_allowSceneActivation", &set_allowSceneActivation);
}
