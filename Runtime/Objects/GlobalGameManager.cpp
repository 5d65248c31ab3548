// GlobalGameManager construction and class registration.
#include "Runtime/Objects/GlobalGameManager.h"


GlobalGameManager::GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode)
{
}

GlobalGameManager::~GlobalGameManager() = default;


QUARN_REGISTER_CLASS(GlobalGameManager, GlobalGameManager, nullptr, nullptr, nullptr)
