// GlobalGameManager construction, transfer entry points and class registration.
#include "Runtime/Objects/GlobalGameManager.h"

#include "Runtime/Objects/ObjectTransferSlots.h"


// Passes construction on to GameManager, defines the transfer entry points by macro and registers
// the class with no class callbacks.
GlobalGameManager::GlobalGameManager(MemoryLabel label, ObjectCreationMode mode) : GameManager(label, mode)
{
}

GlobalGameManager::~GlobalGameManager() = default;

QUARN_DEFINE_TRANSFER_SLOTS(GlobalGameManager)


QUARN_REGISTER_CLASS(GlobalGameManager, GlobalGameManager, nullptr, nullptr, nullptr)
