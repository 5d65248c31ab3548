// GameManager: the base of the engine's manager objects.
#pragma once

#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/ClassRegistration.h"


class GameManager : public Object
{
    QUARN_DECLARE_CLASS(GameManager, Object)

public:
    GameManager(MemoryLabel label, ObjectCreationMode mode);
    ~GameManager() override;
};

