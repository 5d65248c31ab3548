// Component: owner link, name forwarding, the consistency check and message sends.
#include "Runtime/Objects/Scene/Component.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/ComponentTransfer.h"
#include "Runtime/Objects/Scene/GameObject.h"

namespace Quarn
{
Component::Component(MemoryLabel label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
}

Component::~Component() = default;

const char* Component::GetName() const
{
    if (m_GameObject != nullptr)
        return m_GameObject->GetName();
    return Object::GetClassName(this);
}

void Component::SetName(const char* name)
{
    if (m_GameObject != nullptr)
        m_GameObject->SetName(name);
}

bool Component::IsActive() const
{
    return m_GameObject != nullptr && m_GameObject->IsActive();
}

void Component::CheckConsistency()
{
    EditorExtension::CheckConsistency();
    if (m_GameObject == nullptr || m_GameObject->GetComponentIndex(this) != -1)
        return;
    ErrorStringObject(FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.",
                                   Object::GetClassName(this)),
                      m_GameObject->GetInstanceID());
    // Joining wakes the component, which may look its neighbours up by class: the stored list's classes are set
    // from its components first, so that no entry names a class its component is not of.
    m_GameObject->RefreshComponentClassIDs();
    m_GameObject->AddComponentInternal(this);
}

void Component::SendNativeMessage(const MessageDescriptor& descriptor, MessageArgument& argument)
{
    if (m_GameObject != nullptr)
        m_GameObject->SendNativeMessage(descriptor, argument);
}

void Component::SendNativeMessageToSelf(Object* object, const MessageDescriptor& descriptor, MessageArgument& argument)
{
    SendNativeMessageToObject(object, descriptor, &argument);
}
} // namespace Quarn

QUARN_REGISTER_CLASS(Quarn::Component, Component, nullptr, nullptr, nullptr)

QUARN_DEFINE_OBJECT_TRANSFERS(Quarn::Component)
