// Component: the base of everything attached to a game object. Holds its owner (`m_GameObject`, serialized
// as "PPtr<GameObject>" with meta flags 0x10041, left out under transfer flag 0x4000) and the four
// component operations a game object calls on it.
#pragma once

#include <cstdint>

#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Objects/Registry/EditorExtension.h"

struct MessageDescriptor;
struct MessageArgument;

namespace Quarn
{
class GameObject;

class Component : public EditorExtension
{
    QUARN_DECLARE_CLASS(Component, EditorExtension)

public:
    /// Meta flags of the serialized `m_GameObject` reference.
    static constexpr uint32_t kGameObjectMetaFlags = 0x10041;

    Component(MemoryLabel label, ObjectCreationMode mode);
    ~Component() override;

    // Virtual operations after those of Object, in slot order.
    /// Bits of the native notifications this component wants; 0 here.
    virtual uint32_t GetNotificationMask() const { return 0; }
    /// Called on every component when the game object's supported-message mask changes.
    virtual void NotificationMaskChanged(uint32_t mask) {}
    /// Called when destruction of the game object begins.
    virtual void OnWillDestroy() {}
    /// Called when the game object leaves the active state.
    virtual void Deactivate(int32_t mode) {}

    void AwakeAfterLoad(int32_t mode) override {}
    /// Adds the component to its game object's list when the list lacks it.
    void CheckConsistency() override;
    /// The game object's name, or the class name without a game object.
    const char* GetName() const override;
    /// Forwards to the game object; nothing without one.
    void SetName(const char* name) override;

    GameObject* GetGameObjectPtr() const { return m_GameObject; }
    GameObject& GetGameObject() const { return *m_GameObject; }
    /// Sets the owner without touching the owner's component list (the game object's list code uses it).
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }
    /// True while the component has an owner that is active in the hierarchy.
    bool IsActive() const;

    /// Sends a native message to every component of the game object; nothing without one.
    void SendNativeMessage(const MessageDescriptor& descriptor, MessageArgument& argument);
    /// Calls the handler of the object's own class when its class handles the message.
    static void SendNativeMessageToSelf(Object* object, const MessageDescriptor& descriptor, MessageArgument& argument);

    /// Type name of the object's root transfer node.
    static const char* GetTypeString() { return kClassName; }
    /// The class's serialized fields; every transfer kind goes through it.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

protected:
    GameObject* m_GameObject = nullptr;
};
} // namespace Quarn
