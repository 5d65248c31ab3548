// Behaviour: the component that can be switched on and off. An enabled behaviour of a game object that is
// active in the hierarchy is registered with its update managers, which call it every frame.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Scene/Component.h"

class Behaviour : public Quarn::Component
{
    QUARN_DECLARE_CLASS(Behaviour, Quarn::Component)

public:
    /// Meta flags of the serialized `m_Enabled` field.
    static constexpr uint32_t kEnabledMetaFlags = 0x101;

    Behaviour(MemoryLabel label, ObjectCreationMode mode);
    ~Behaviour() override;

    /// Runs the component's awake, then joins or leaves the managers by the game object's active state.
    void AwakeAfterLoad(int32_t mode) override;
    /// Leaves the managers when registered; the mode is not used.
    void Deactivate(int32_t mode) override;
    /// Leaves the managers when registered: the release runs on the main thread, the destructor may not.
    void ReleaseBeforeDestroy() override;

    // Virtual operations after those of Component, in slot order.
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    /// Switches `m_Enabled` and joins or leaves the managers as needed; no hook runs when nothing changes.
    virtual void SetEnabled(bool enabled);
    /// Joins the managers of the concrete class.
    virtual void RegisterWithManager() = 0;
    /// Leaves the managers of the concrete class.
    virtual void UnregisterFromManager() = 0;

    /// Sets the registered flag exactly when `active` and enabled, calling the join or leave hook on a change.
    /// A behaviour whose game object is being destroyed does not join.
    void UpdateManagerMembership(bool active);

    /// The user's switch.
    bool GetEnabled() const { return m_Enabled != 0; }
    /// True while the behaviour is a member of its managers (enabled and its game object active).
    bool GetIsActiveAndEnabled() const { return m_IsRegistered != 0; }

    /// Type name of the object's root transfer node.
    static const char* GetTypeString() { return kClassName; }
    /// The class's serialized fields; every transfer kind goes through it.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Class initialize callback: creates the four update managers.
    static void InitializeClass();
    /// Class clean-up callback: destroys the update managers that exist.
    static void CleanupClass();

private:
    uint8_t m_Enabled = 1;
    uint8_t m_IsRegistered = 0;
};
