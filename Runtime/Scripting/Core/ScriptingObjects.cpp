// Managed object creation, construction and boxing over the managed runtime.
#include "Runtime/Scripting/Core/ScriptingObjects.h"

#include "Platform/Tollan/Object.h"
#include "Runtime/Scripting/Core/ScriptingExceptionLog.h"

// Forwards to the runtime's object functions and decides what becomes of an exception. Allocation
// drops it and reports only null, the plain constructor call passes no slot for it, the Catch form
// hands it to the caller and the logging form writes it to the log. A new object has run no
// constructor, so one of the three constructor functions has to follow where one is needed.
ScriptingObjectPtr NewScriptingObject(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return nullptr;
    ScriptingExceptionPtr exception = nullptr;
    return tollan::NewObject(klass, &exception);
}

void RunScriptingDefaultConstructor(ScriptingObjectPtr object)
{
    tollan::RunDefaultConstructor(object);
}

bool RunScriptingDefaultConstructorCatch(ScriptingObjectPtr object, ScriptingExceptionPtr* exception)
{
    // The local slot lets a caller pass null, and the copy below also clears a stale exception in
    // the caller's variable after a run that raised nothing.
    ScriptingExceptionPtr raised = nullptr;
    const bool ran = tollan::RunDefaultConstructor(object, &raised);
    if (exception != nullptr)
        *exception = raised;
    return ran;
}

void RunDefaultConstructorAndLog(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return;
    ScriptingExceptionPtr exception = nullptr;
    if (!tollan::RunDefaultConstructor(object, &exception) && exception != nullptr)
        LogScriptingException(exception, 0, "");
}

ScriptingObjectPtr BoxScriptingValue(ScriptingClassPtr valueClass, const void* data)
{
    return tollan::Box(valueClass, data);
}

void* UnboxScriptingValue(ScriptingObjectPtr object)
{
    return tollan::Unbox(object);
}

ScriptingClassPtr GetScriptingObjectClass(ScriptingObjectPtr object)
{
    return tollan::GetObjectClass(object);
}
