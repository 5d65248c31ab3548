// LevelGameManager construction, name, transfer entry points and class registration.
#include "Runtime/Objects/LevelGameManager.h"

#include "Runtime/Objects/ObjectTransferSlots.h"


LevelGameManager::LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode)
{
}

LevelGameManager::~LevelGameManager() = default;

const char* LevelGameManager::GetName() const
{
    return Object::ClassIDToClassName(GetDynamicClassID());
}

QUARN_DEFINE_TRANSFER_SLOTS(LevelGameManager)


QUARN_REGISTER_CLASS(LevelGameManager, LevelGameManager, nullptr, nullptr, nullptr)
