// RectTransform: placement of the rectangle in the parent's rectangle, the property setters, the rect
// propagation to child rect transforms, the reaction to outside position changes and re-parenting.
#include <algorithm>
#include <cmath>

#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransform.h"

namespace Quarn
{
namespace UI
{
namespace
{
void SendDimensionsChanged(RectTransform& transform)
{
    MessageArgument none;
    transform.SendNativeMessage(kOnRectTransformDimensionsChange, none);
}
} // namespace

bool RectTransform::ApproximatelyEqual(float a, float b)
{
    const float largest = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * largest, 8e-5f);
}

RectTransform* RectTransform::GetParentRectTransform() const
{
    Transform* parent = GetParent();
    if (parent == nullptr || !IsDerivedFromClassID(parent->GetDynamicClassID(), kClassID))
        return nullptr;
    // The class check answers for registered classes; the cast guards against stand-ins reporting the ClassID.
    return dynamic_cast<RectTransform*>(parent);
}

// --- Properties ---

void RectTransform::SetProperty(Vector2f& property, const Vector2f& value)
{
    if (ApproximatelyEqual(property.x, value.x) && ApproximatelyEqual(property.y, value.y))
        return;
    property = value;
    UpdateRectTransform();
}

void RectTransform::SetAnchorMin(const Vector2f& value)
{
    SetProperty(m_AnchorMin, value);
}

void RectTransform::SetAnchorMax(const Vector2f& value)
{
    SetProperty(m_AnchorMax, value);
}

void RectTransform::SetAnchoredPosition(const Vector2f& value)
{
    SetProperty(m_AnchoredPosition, value);
}

void RectTransform::SetSizeDelta(const Vector2f& value)
{
    SetProperty(m_SizeDelta, value);
}

void RectTransform::SetPivot(const Vector2f& value)
{
    SetProperty(m_Pivot, value);
}

// --- Rect computation ---

Rectf RectTransform::GetRect()
{
    if (m_Rect.x == 0.0f && m_Rect.y == 0.0f && m_Rect.width == 0.0f && m_Rect.height == 0.0f)
        UpdateRectAndPosition();
    return m_Rect;
}

Rectf RectTransform::GetRectInParentSpace()
{
    Rectf parentRect;
    if (RectTransform* parent = GetParentRectTransform())
        parentRect = parent->GetRect();

    const float minX = parentRect.x + parentRect.width * m_AnchorMin.x;
    const float minY = parentRect.y + parentRect.height * m_AnchorMin.y;
    const float maxX = parentRect.x + parentRect.width * m_AnchorMax.x;
    const float maxY = parentRect.y + parentRect.height * m_AnchorMax.y;

    Rectf rect;
    rect.x = minX + m_AnchoredPosition.x - m_SizeDelta.x * m_Pivot.x;
    rect.y = minY + m_AnchoredPosition.y - m_SizeDelta.y * m_Pivot.y;
    rect.width = maxX - minX + m_SizeDelta.x;
    rect.height = maxY - minY + m_SizeDelta.y;
    return rect;
}

Vector3f RectTransform::GetPivotPositionInParent()
{
    const Rectf rect = GetRectInParentSpace();
    return Vector3f{rect.x + rect.width * m_Pivot.x, rect.y + rect.height * m_Pivot.y, GetLocalPosition().z};
}

uint32_t RectTransform::UpdateRectAndPosition()
{
    const Rectf inParent = GetRectInParentSpace();
    const Vector3f pivot{inParent.x + inParent.width * m_Pivot.x, inParent.y + inParent.height * m_Pivot.y,
                         GetLocalPosition().z};

    uint32_t result = 0;
    if (!(GetLocalPosition() == pivot))
    {
        // Stored through the pending byte, so that one change message carries the position and the rect bit.
        SetLocalPositionDeferred(pivot);
        // The deferred setter skips differences below its threshold; the plain setter stores them (its own
        // message is a position change this class turns into an unchanged anchored position).
        if (!(GetLocalPosition() == pivot))
            SetLocalPosition(pivot);
        SendTransformChanged(kPositionChanged | kLoadOrRectLayoutChanged);
        result |= kRectLocalPositionChanged;
    }

    const Rectf rect{inParent.x - pivot.x, inParent.y - pivot.y, inParent.width, inParent.height};
    if (rect == m_Rect)
        return result;
    m_Rect = rect;
    return result | kRectDimensionsChanged;
}

void RectTransform::UpdateRectTransform()
{
    if ((UpdateRectAndPosition() & kRectDimensionsChanged) == 0)
        return;
    UpdateChildRects();
    SendDimensionsChanged(*this);
}

void RectTransform::UpdateChildRects()
{
    // Message handlers may change the children; the count is read again at every step.
    for (int32_t i = 0; i < GetChildrenCount(); ++i)
    {
        Transform& child = GetChild(i);
        if (!IsDerivedFromClassID(child.GetDynamicClassID(), kClassID))
            continue;
        RectTransform* rectChild = dynamic_cast<RectTransform*>(&child);
        if (rectChild == nullptr || (rectChild->UpdateRectAndPosition() & kRectDimensionsChanged) == 0)
            continue;
        rectChild->UpdateChildRects();
        SendDimensionsChanged(*rectChild);
    }
}

// --- Change notification ---

void RectTransform::OnTransformChanged(uint32_t mask)
{
    if ((mask & kParentChanged) != 0)
    {
        UpdateRectTransform();
        return;
    }
    // Only a position change from outside: not the rect transform's own write (0x40), not a sibling move.
    if ((mask & (kPositionChanged | kLoadOrRectLayoutChanged | kSiblingOrderChanged)) != kPositionChanged)
        return;
    const Vector3f pivot = GetPivotPositionInParent();
    const Vector3f& local = GetLocalPosition();
    SetAnchoredPosition(Vector2f{local.x + m_AnchoredPosition.x - pivot.x, local.y + m_AnchoredPosition.y - pivot.y});
}

void RectTransform::HandleTransformChanged(Object* receiver, int32_t, MessageArgument* argument)
{
    RectTransform* transform = dynamic_cast<RectTransform*>(receiver);
    if (transform == nullptr || argument == nullptr)
        return;
    transform->OnTransformChanged(uint32_t(argument->value.intValue));
}

// --- Re-parenting ---

void RectTransform::SaveRectForReparent(Vector3f& worldPosition, Rectf& rect)
{
    rect = GetRect();
    worldPosition = GetPosition();
}

void RectTransform::RestoreRectAfterReparent(const Vector3f& worldPosition, const Rectf& rect)
{
    UpdateRectAndPosition();
    m_SizeDelta.x += rect.width - m_Rect.width;
    m_SizeDelta.y += rect.height - m_Rect.height;
    UpdateRectAndPosition();

    const Vector3f d = worldPosition - GetPosition();
    const Transform* space = GetParent() != nullptr ? GetParent() : this;
    const Matrix4x4f m = space->GetWorldToLocalMatrix();
    m_AnchoredPosition.x += m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
    m_AnchoredPosition.y += m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    UpdateRectTransform();
}
} // namespace UI
} // namespace Quarn
