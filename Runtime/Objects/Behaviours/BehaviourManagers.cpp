// The update managers' passes and their instances.
#include "Runtime/Objects/Behaviours/BehaviourManagers.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

namespace
{
// Holds one process-wide instance of each update manager and defines their passes, which differ
// only in the Behaviour member handed to CallEach. The class callbacks of Behaviour create and
// destroy the instances, and the getters return the bare pointers, null outside that span.
BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
UpdateManager* gUpdateManager = nullptr;

template <class T> void CreateOnce(T*& instance)
{
    // A repeated create call leaves an existing manager, and whatever it holds, untouched.
    if (instance == nullptr)
        instance = QUARN_NEW(T, kMemManager)();
}

template <class T> void DestroyIfAny(T*& instance)
{
    T* existing = instance;
    // Cleared before the delete, so a getter called during destruction returns null instead of a
    // half-destroyed manager.
    instance = nullptr;
    QuarnDelete(existing, kMemManager);
}
} // namespace

void BehaviourManager::Update()
{
    CallEach<&Behaviour::Update>();
}

void FixedBehaviourManager::Update()
{
    CallEach<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::Update()
{
    CallEach<&Behaviour::LateUpdate>();
}

void UpdateManager::Update()
{
    // The same member as in BehaviourManager; only the time of the pass differs.
    CallEach<&Behaviour::Update>();
}

BehaviourManager* GetBehaviourManager()
{
    return gBehaviourManager;
}

FixedBehaviourManager* GetFixedBehaviourManager()
{
    return gFixedBehaviourManager;
}

LateBehaviourManager* GetLateBehaviourManager()
{
    return gLateBehaviourManager;
}

UpdateManager* GetUpdateManager()
{
    return gUpdateManager;
}

void CreateBehaviourManagers()
{
    CreateOnce(gBehaviourManager);
    CreateOnce(gFixedBehaviourManager);
    CreateOnce(gLateBehaviourManager);
    CreateOnce(gUpdateManager);
}

void DestroyBehaviourManagers()
{
    DestroyIfAny(gBehaviourManager);
    DestroyIfAny(gFixedBehaviourManager);
    DestroyIfAny(gLateBehaviourManager);
    DestroyIfAny(gUpdateManager);
}
