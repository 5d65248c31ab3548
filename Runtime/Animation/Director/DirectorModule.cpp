/*
 * Registration only enters two functions in the engine's lifecycle lists; when the initialize list
 * runs, the player-loop hooks are installed first and then the manager is obtained.
 */
#include "Runtime/Animation/Director/DirectorModule.h"

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Core/Callbacks/EngineLifecycleCallbacks.h"

namespace directormodule
{
void DirectorModuleListed() {}
} // namespace directormodule

void InitializeDirectorModule()
{
    InstallDirectorPlayerLoopHooks();
    GetDirectorManager();
}

void RegisterModule_Director()
{
    EngineLifecycleCallbacks& lifecycle = GetEngineLifecycleCallbacks();
    lifecycle.second.Register(&directormodule::DirectorModuleListed);
    lifecycle.initialize.Register(&InitializeDirectorModule);
}
