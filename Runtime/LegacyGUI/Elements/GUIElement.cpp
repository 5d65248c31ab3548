/*
 * Queues an element's instance ID for the registry when the behaviour code registers or
 * unregisters it, and tests points against the rectangle that the derived class computes.
 */
#include "Runtime/LegacyGUI/Elements/GUIElement.h"

#include "Runtime/LegacyGUI/Elements/GUIElementRegistry.h"
#include "Runtime/LegacyGUI/Elements/GUIElementTransfer.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

GUIElement::GUIElement(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

GUIElement::~GUIElement() = default;

void GUIElement::RegisterWithManager()
{
    // Without a registry the change is dropped, not kept for later.
    if (GUIElementRegistry* registry = GUIElementRegistry::Get())
        registry->QueueAdd(GetInstanceID());
}

void GUIElement::UnregisterFromManager()
{
    if (GUIElementRegistry* registry = GUIElementRegistry::Get())
        registry->QueueRemove(GetInstanceID());
}

bool GUIElement::ContainsScreenPoint(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf r = ComputeScreenRect(cameraRect);
    // With x 300 and width 200, 300 is inside and 500 is not.
    return r.x <= point.x && point.x < r.x + r.width && r.y <= point.y && point.y < r.y + r.height;
}

QUARN_DEFINE_OBJECT_TRANSFERS(GUIElement)

QUARN_REGISTER_CLASS(GUIElement, GUIElement, nullptr, nullptr, nullptr)
