// Start-up of the engine and the game's image for the game's fuzz programs.
#include "fuzz/GameFuzzRuntime.h"

#include "Game/Game.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/CoreScriptingClasses.h"
#include "Runtime/Scripting/Fields/TransferScriptFields.h"
#include "Runtime/Scripting/Core/MonoManager.h"
#include "Runtime/Scripting/Core/ScriptingThreads.h"
#include "ScriptingAPI/Tests/EngineApiTestSupport.h"
#include "fuzz/FuzzRuntime.h"

// Brings up, in a fixed order and once per process, what the game's scripts need before any input
// can run: the fuzz runtime, the engine API, the game's class table, an attached scripting thread,
// the loaded image and a reset tag manager in its slot. The static flag is set before the work
// starts, so a repeated call returns at once.
void StartGameFuzzRuntime()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartFuzzRuntime(true);
    EngineApiTests::StartEngineApi();
    Game::GetGameClasses();
    if (ScriptingDomainPtr domain = GetScriptingDomain())
        AttachScriptingThread(domain);
    EngineApiTests::LoadScriptingManager({"Game.dll"});
    auto* tags = static_cast<TagManager*>(::Object::Produce(TagManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    tags->Reset();
    SetManagerInSlot(kTagManagerSlot, tags);
}
