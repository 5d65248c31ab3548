// GUIElement: the abstract base of the legacy screen-space GUI's elements. An element is a component whose
// transform places it in a camera's viewport (x and y in viewport units, the local z for stacking); while it
// is enabled and active it is listed in the process-wide element registry, which the GUI layers draw from.
#pragma once

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"

class GUIElement : public Behaviour
{
    QUARN_DECLARE_CLASS(GUIElement, Behaviour)

public:
    GUIElement(MemoryLabel label, ObjectCreationMode mode);
    ~GUIElement() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Queues this element's entry into the registry.
    void RegisterWithManager() override;
    /// Queues this element's removal from the registry.
    void UnregisterFromManager() override;

    /// Draws the element into the current camera, whose pixel rectangle is `cameraRect`.
    virtual void DrawElement(const Rectf& cameraRect) = 0;
    /// The element's rectangle in pixels from the bottom-left corner of a camera viewport of `cameraRect`'s
    /// size, y up.
    virtual Rectf ComputeScreenRect(const Rectf& cameraRect) = 0;

    /// Whether `point` lies in the screen rectangle: left and bottom edges inside, right and top outside.
    bool ContainsScreenPoint(const Vector2f& point, const Rectf& cameraRect);
};
