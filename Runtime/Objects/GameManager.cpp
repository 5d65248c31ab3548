// GameManager construction and class registration.
#include "Runtime/Objects/GameManager.h"


// Passes construction on to Object and registers the class with no class callbacks.
GameManager::GameManager(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode)
{
}

GameManager::~GameManager() = default;


QUARN_REGISTER_CLASS(GameManager, GameManager, nullptr, nullptr, nullptr)
