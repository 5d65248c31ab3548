// LevelGameManager construction and class registration.
#include "Runtime/Objects/LevelGameManager.h"


LevelGameManager::LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode)
{
}

LevelGameManager::~LevelGameManager() = default;


QUARN_REGISTER_CLASS(LevelGameManager, LevelGameManager, nullptr, nullptr, nullptr)
