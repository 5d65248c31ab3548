// LevelGameManager: managers that belong to a scene.
#pragma once

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ClassRegistration.h"


class LevelGameManager : public GameManager
{
    QUARN_DECLARE_CLASS(LevelGameManager, GameManager)

public:
    LevelGameManager(MemoryLabel label, ObjectCreationMode mode);
    ~LevelGameManager() override;
};

