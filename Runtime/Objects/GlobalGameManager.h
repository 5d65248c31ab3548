// GlobalGameManager: managers that live for the whole run.
#pragma once

#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ClassRegistration.h"


class GlobalGameManager : public GameManager
{
    QUARN_DECLARE_CLASS(GlobalGameManager, GameManager)

public:
    GlobalGameManager(MemoryLabel label, ObjectCreationMode mode);
    ~GlobalGameManager() override;
};

