// Start and stop of the managed runtime, and assembly opening, over the runtime library.
#include "Runtime/Scripting/Core/ScriptingRuntime.h"

#include "Platform/Tollan/Image.h"
#include "Platform/Tollan/Runtime.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Scripting/Core/InternalCalls.h"

bool InitializeScriptingRuntime(const char* configFolder, const char* dataFolder, int argc, const char* const* argv)
{
    // The modules register first: the binding driver seals the engine API's image, which binds its internal
    // calls to what the table holds then.
    RunOneTimeSetupCallbacks(GetEngineLifecycleCallbacks());
    RegisterAllInternalCalls();
    tollan::SetUnhandledExceptionPolicy(0);
    tollan::SetCommandLineArguments(argc, argv);
    tollan::SetConfigFolder(configFolder);
    tollan::SetDataFolder(dataFolder);
    tollan::InitRuntime(kScriptingRootDomainName);
    return true;
}

void CleanupScriptingRuntime()
{
    SetLogPreprocessHook(nullptr);
    tollan::ShutdownRuntime();
}

ScriptingImagePtr OpenScriptingAssemblyImage(ScriptingDomainPtr domain, const char* fileName)
{
    if (domain == nullptr || fileName == nullptr || fileName[0] == '\0')
        return nullptr;
    return tollan::GetAssemblyImage(tollan::OpenAssembly(domain, fileName));
}
