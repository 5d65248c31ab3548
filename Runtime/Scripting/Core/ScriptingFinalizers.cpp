/*
 * Runs queued managed finalizers, returning 0 without running them off the main thread or while
 * the runtime is down.
 */
#include "Runtime/Scripting/Core/ScriptingFinalizers.h"

#include "Platform/Tollan/Collector.h"
#include "Platform/Tollan/Runtime.h"
#include "Runtime/Core/Threads/CurrentThread.h"

int32_t RunPendingScriptingFinalizers()
{
    if (!IsMainThread() || !tollan::IsRuntimeRunning() || !tollan::HasPendingFinalizers())
        return 0;
    return tollan::RunPendingFinalizers();
}
