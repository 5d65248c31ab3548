// Garbage-collector handles over the managed runtime's pinned handles.
#include "Runtime/Scripting/Core/ScriptingGCHandle.h"

#include "Platform/Tollan/GCHandle.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

ScriptingGCHandle NewScriptingGCHandle(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return 0;
    return tollan::NewGCHandle(object);
}

void FreeScriptingGCHandle(ScriptingGCHandle handle)
{
    if (handle == 0)
        return;
    // A live handle always has a target (null objects get no handle), so a missing target means the handle
    // was freed already or never made: report it through the engine log rather than the runtime's.
    if (tollan::GetGCHandleTarget(handle) == nullptr)
    {
        ErrorString(FormatString("FreeScriptingGCHandle: %u is not a live handle", handle));
        return;
    }
    tollan::FreeGCHandle(handle);
}

ScriptingObjectPtr GetScriptingGCHandleTarget(ScriptingGCHandle handle)
{
    return tollan::GetGCHandleTarget(handle);
}
