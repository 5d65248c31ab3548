// RectTransform: placement of the rectangle in the parent's rectangle, the property setters, the rect
// propagation to child rect transforms, the reaction to outside position changes and re-parenting.
#include <algorithm>
#include <cmath>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Log.h"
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
    // A non-finite component never compares equal to itself: the rect's update would chase it through the
    // position-change message without end. It is refused, and the property kept.
    if (!std::isfinite(value.x) || !std::isfinite(value.y))
    {
        WarningStringObject("A rect transform refuses a non-finite anchor, pivot, position or size", GetInstanceID());
        return;
    }
    if (ApproximatelyEqual(property.x, value.x) && ApproximatelyEqual(property.y, value.y))
        return;
    property = value;
    UpdateRectTransform();
}

void RectTransform::TakePositionAsAnchoredPosition(const Vector3f& localPosition)
{
    if (!ApproximatelyEqual(m_AnchoredPosition.x, localPosition.x) ||
        !ApproximatelyEqual(m_AnchoredPosition.y, localPosition.y))
        m_AnchoredPosition = Vector2f{localPosition.x, localPosition.y};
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

namespace
{
bool IsUncomputed(const Rectf& rect)
{
    return rect.x == 0.0f && rect.y == 0.0f && rect.width == 0.0f && rect.height == 0.0f;
}
} // namespace

Rectf RectTransform::GetRect()
{
    if (!IsUncomputed(m_Rect))
        return m_Rect;
    RectTransform* parent = GetParentRectTransform();
    if (parent == nullptr || !IsUncomputed(parent->m_Rect))
    {
        UpdateRectAndPosition();
        return m_Rect;
    }
    // The parent waits for its first computation too, and perhaps its own parent: the waiting ancestors
    // are computed first, from the top down, each from the rect just computed above it, so that no
    // computation recurses up the chain.
    dynamic_array<RectTransform*> waiting(kMemTempAlloc);
    for (RectTransform* t = this; t != nullptr && IsUncomputed(t->m_Rect); t = t->GetParentRectTransform())
    {
        if (!waiting.push_back(t))
            break;
    }
    for (size_t i = waiting.size(); i-- > 0;)
    {
        RectTransform* t = waiting[i];
        // Callbacks of a computation may have moved the next transform to another parent.
        RectTransform* above = i + 1 < waiting.size() ? waiting[i + 1] : nullptr;
        if (above != nullptr && t->GetParentRectTransform() == above)
            t->UpdateRectAndPositionIn(above->m_Rect);
        else
            t->UpdateRectAndPosition();
    }
    return m_Rect;
}

Rectf RectTransform::GetParentRect()
{
    RectTransform* parent = GetParentRectTransform();
    return parent != nullptr ? parent->GetRect() : Rectf();
}

Rectf RectTransform::GetRectInParentSpace()
{
    return GetRectInParentSpaceIn(GetParentRect());
}

Rectf RectTransform::GetRectInParentSpaceIn(const Rectf& parentRect) const
{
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
    return UpdateRectAndPositionIn(GetParentRect());
}

uint32_t RectTransform::UpdateRectAndPositionIn(const Rectf& parentRect)
{
    const Rectf inParent = GetRectInParentSpaceIn(parentRect);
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
    // Depth first in sibling order with an explicit stack: a child whose rect changed has its own children
    // updated before it is told, and the next sibling is read after that. Message handlers may change the
    // children; the count is read again at every step.
    struct Step
    {
        RectTransform* transform;
        int32_t nextChild;
    };
    if (GetChildrenCount() == 0)
        return;
    dynamic_array<Step> steps(kMemTempAlloc);
    if (!steps.push_back({this, 0}))
        return;
    while (!steps.empty())
    {
        Step& top = steps.back();
        if (top.nextChild >= top.transform->GetChildrenCount())
        {
            RectTransform* finished = top.transform;
            steps.pop_back();
            // The transform the walk started from is told by its caller.
            if (!steps.empty())
                SendDimensionsChanged(*finished);
            continue;
        }
        Transform* child = top.transform->GetChildren()[size_t(top.nextChild++)];
        if (child == nullptr || !IsDerivedFromClassID(child->GetDynamicClassID(), kClassID))
            continue;
        RectTransform* rectChild = dynamic_cast<RectTransform*>(child);
        if (rectChild == nullptr || (rectChild->UpdateRectAndPosition() & kRectDimensionsChanged) == 0)
            continue;
        if (!steps.push_back({rectChild, 0}))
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
