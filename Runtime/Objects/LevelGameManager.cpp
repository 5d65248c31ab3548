// LevelGameManager construction, transfer entry points and class registration.
#include "Runtime/Objects/LevelGameManager.h"

#include "Runtime/Objects/ObjectTransferSlots.h"


LevelGameManager::LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode)
{
}

LevelGameManager::~LevelGameManager() = default;

QUARN_DEFINE_TRANSFER_SLOTS(LevelGameManager)


QUARN_REGISTER_CLASS(LevelGameManager, LevelGameManager, nullptr, nullptr, nullptr)
