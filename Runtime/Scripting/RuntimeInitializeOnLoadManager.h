// RuntimeInitializeOnLoadManager: the global manager listing the script methods to run when the first scene
// loads. The player only loads it at start-up; it holds no fields of its own yet.
#pragma once

#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)

public:
    RuntimeInitializeOnLoadManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};

/// Adds the manager's record to the class driver's list.
void RegisterRuntimeInitializeOnLoadManagerClass();
