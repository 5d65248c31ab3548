// Behaviour: the enabled switch, update-manager membership, transfer entry points and class registration.
#include "Runtime/Objects/Behaviours/Behaviour.h"

#include "Runtime/Objects/Behaviours/BehaviourManagers.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"

// Keeps m_IsRegistered in step with the game object's active state and m_Enabled. Awake and
// SetEnabled both go through UpdateManagerMembership, while Deactivate and ReleaseBeforeDestroy
// leave directly; the flag makes the join and leave hooks alternate.
Behaviour::Behaviour(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode)
{
}

Behaviour::~Behaviour() = default;

void Behaviour::AwakeAfterLoad(int32_t mode)
{
    Component::AwakeAfterLoad(mode);
    UpdateManagerMembership(IsActive());
}

void Behaviour::Deactivate(int32_t mode)
{
    // m_Enabled stays as it was, so a later UpdateManagerMembership(true) can join again.
    if (m_IsRegistered == 0)
        return;
    m_IsRegistered = 0;
    UnregisterFromManager();
}

void Behaviour::ReleaseBeforeDestroy()
{
    // The leave hook is pure virtual here, so it has to run while the derived object still exists;
    // ~Behaviour would be too late.
    if (m_IsRegistered != 0)
    {
        m_IsRegistered = 0;
        UnregisterFromManager();
    }
    Component::ReleaseBeforeDestroy();
}

void Behaviour::SetEnabled(bool enabled)
{
    // Compares as bool, so any non-zero byte counts as on.
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateManagerMembership(IsActive());
}

void Behaviour::UpdateManagerMembership(bool active)
{
    // The flag changes before the hook runs, so a hook that re-enters sees the new state.
    const bool dying = m_GameObject != nullptr && m_GameObject->IsBeingDestroyed();
    // A dying game object blocks joining only; leaving below ignores it.
    if (active && m_Enabled != 0 && m_IsRegistered == 0 && !dying)
    {
        m_IsRegistered = 1;
        RegisterWithManager();
    }
    else if (m_IsRegistered != 0 && (!active || m_Enabled == 0))
    {
        m_IsRegistered = 0;
        UnregisterFromManager();
    }
}

void Behaviour::InitializeClass()
{
    CreateBehaviourManagers();
}

void Behaviour::CleanupClass()
{
    DestroyBehaviourManagers();
}

QUARN_DEFINE_OBJECT_TRANSFERS(Behaviour)

QUARN_REGISTER_CLASS(Behaviour, Behaviour, &Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass)
