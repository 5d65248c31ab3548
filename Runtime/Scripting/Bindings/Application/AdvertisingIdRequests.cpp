// Advertising-identifier requests: the queue of waiting delegates and the walk that answers them.
#include "Runtime/Scripting/Bindings/Application/AdvertisingIdRequests.h"

#include <utility>

#include "Platform/Shell/DeviceIdentity.h"
#include "Platform/Tollan/CoreLibrary.h"
#include "Runtime/Core/Statics/RuntimeStatic.h"
#include "Runtime/Scripting/Core/ScriptingClassQueries.h"
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"
#include "Runtime/Scripting/Core/ScriptingInvocation.h"
#include "Runtime/Scripting/Core/ScriptingMethodQueries.h"

namespace
{
RuntimeStatic<AdvertisingIdRequests> gAdvertisingIdRequests(kMemScriptManager, "Scripting", "AdvertisingIdRequests");

/// True for a method taking (string, bool, string), the only arguments the callbacks are given.
bool TakesAnswer(ScriptingMethodPtr method)
{
    const tollan::CoreClasses& core = tollan::GetCoreClasses();
    auto parameterIs = [method](int32_t index, ScriptingClassPtr klass) {
        return GetScriptingClassFromType(GetScriptingMethodParamType(method, index)) == klass;
    };
    return GetScriptingMethodParamCount(method) == 3 && parameterIs(0, core.string) && parameterIs(1, core.boolean) &&
           parameterIs(2, core.string);
}

/// Calls the delegate's "Invoke" with the record's answer; an exception is logged by the invocation. A target
/// without an "Invoke" of that signature is not called (its arguments would be read as other types).
void Answer(ScriptingObjectPtr delegate, const AdvertisingIdRequests& record)
{
    ScriptingInvocation invocation(delegate, "Invoke");
    if (invocation.method == nullptr || !TakesAnswer(invocation.method))
        return;
    invocation.Arguments().AddString(record.advertisingId.c_str());
    invocation.Arguments().AddBoolean(record.trackingEnabled);
    invocation.Arguments().AddString(record.errorMessage.c_str());
    invocation.logException = true;
    ScriptingExceptionPtr raised = nullptr;
    invocation.Invoke(raised);
}
} // namespace

AdvertisingIdRequests& GetAdvertisingIdRequests()
{
    gAdvertisingIdRequests.EnsureCreated();
    return *gAdvertisingIdRequests;
}

bool RequestAdvertisingIdentifierAsync(ScriptingObjectPtr delegate)
{
    AdvertisingIdRequests& record = GetAdvertisingIdRequests();
    record.pending.push_back(NewScriptingGCHandle(delegate));

    const char* identifier = QuarnGetAdvertisingIdentifier();
    record.advertisingId = identifier != nullptr ? identifier : "";
    record.trackingEnabled = QuarnIsAdvertisingTrackingEnabled();

    // The queue is taken before the walk: a callback that asks again is answered by its own call, and the
    // list walked here cannot change under it.
    std::vector<ScriptingGCHandle> waiting = std::move(record.pending);
    record.pending.clear();
    for (ScriptingGCHandle handle : waiting)
    {
        if (ScriptingObjectPtr target = GetScriptingGCHandleTarget(handle))
            Answer(target, record);
        FreeScriptingGCHandle(handle);
    }
    return true;
}
