// The four update managers the player loop drives, one per kind of per-frame call, and their process-wide
// instances (alive from the Behaviour class's initialize callback to its clean-up callback).
#pragma once

#include "Runtime/Objects/Behaviours/BaseBehaviourManager.h"

/// Calls Behaviour::Update once per frame, after the fixed-step loop.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

/// Calls Behaviour::FixedUpdate once per fixed step.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

/// Calls Behaviour::LateUpdate once per frame, after BehaviourManager and the after-update delayed calls.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

/// Calls Behaviour::Update once per frame, later than LateBehaviourManager.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

/// The instances; null before the Behaviour class is initialized and after its clean-up.
BehaviourManager* GetBehaviourManager();
FixedBehaviourManager* GetFixedBehaviourManager();
LateBehaviourManager* GetLateBehaviourManager();
UpdateManager* GetUpdateManager();

/// Creates the four instances in the order BehaviourManager, FixedBehaviourManager, LateBehaviourManager,
/// UpdateManager (an existing one is kept).
void CreateBehaviourManagers();
/// Destroys each instance that exists, in the same order.
void DestroyBehaviourManagers();
