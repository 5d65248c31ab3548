// GameManager construction, slot release on destruction, the network passes and class registration.
#include "Runtime/Objects/Managers/GameManager.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"


GameManager::GameManager(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode)
{
}

GameManager::~GameManager() = default;

const char* GameManager::GetName() const
{
    return Object::ClassIDToClassName(GetDynamicClassID());
}

void GameManager::ReleaseBeforeDestroy()
{
    RemoveManagerFromAllSlots(this);
    Object::ReleaseBeforeDestroy();
}

namespace
{
/// The manager of an optional slot as a GameManager; null when empty or of a class other than the slot's
/// (a slot whose class this build lacks holds nothing usable).
GameManager* GetNetworkSlotManager(int32_t slot)
{
    if (GetOptionalManagerBySlot(slot) == nullptr)
        return nullptr;
    const ClassIDType expected = GetManagerContext().classIDs[slot];
    const bool usable = expected >= 0 && IsDerivedFromClassID(expected, GameManager::kClassID);
    return static_cast<GameManager*>(GetManagerOfClassBySlot(slot, usable ? expected : ClassIDType(-1)));
}
} // namespace

void UpdateNetworkManagers()
{
    for (int32_t slot : {int32_t(kNetworkManagerSlot), int32_t(kMasterServerInterfaceSlot)})
    {
        if (GameManager* manager = GetNetworkSlotManager(slot))
            manager->UpdateNetwork();
    }
}

void ShutdownNetworkManagers()
{
    for (int32_t slot : {int32_t(kNetworkManagerSlot), int32_t(kMasterServerInterfaceSlot)})
    {
        if (GameManager* manager = GetNetworkSlotManager(slot))
            manager->ShutdownNetwork();
    }
}

QUARN_REGISTER_CLASS(GameManager, GameManager, nullptr, nullptr, nullptr)

GlobalGameManager::GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode)
{
}

GlobalGameManager::~GlobalGameManager() = default;

QUARN_DEFINE_OBJECT_TRANSFERS(GlobalGameManager)

QUARN_REGISTER_CLASS(GlobalGameManager, GlobalGameManager, nullptr, nullptr, nullptr)

LevelGameManager::LevelGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode)
{
}

LevelGameManager::~LevelGameManager() = default;

QUARN_DEFINE_OBJECT_TRANSFERS(LevelGameManager)

QUARN_REGISTER_CLASS(LevelGameManager, LevelGameManager, nullptr, nullptr, nullptr)
