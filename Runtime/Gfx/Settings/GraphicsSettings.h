// GraphicsSettings: the global manager of project-wide rendering settings. The player only loads it at
// start-up; it holds no fields of its own yet.
#pragma once

#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

class GraphicsSettings : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(GraphicsSettings, GlobalGameManager)

public:
    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
};

/// Adds the graphics library's class records to the class driver's list.
void RegisterGfxClasses();
