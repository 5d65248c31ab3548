// RectTransform: the transform of UI elements. It places a rectangle inside the rectangle of its parent by
// anchors, an anchored position, a size difference and a pivot, and derives its local x and y from them.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Scene/Transform.h"

namespace Quarn
{
namespace UI
{
class RectTransform;

/// Result bits of RectTransform::UpdateRectAndPosition.
enum : uint32_t
{
    kRectLocalPositionChanged = 0x1,
    kRectDimensionsChanged = 0x2,
};

/// What a rect transform reads of a sprite renderer's sprite when it is reset beside one.
struct SpriteGeometry
{
    /// The sprite's rectangle in pixels.
    Rectf rect;
    float pixelsToUnits = 100.0f;
    /// Minimum corner of the sprite's local bounds (no offset, no flips).
    Vector2f localBoundsMin;
};

/// Fills `geometry` from the sprite of a sprite renderer; false when the renderer has no sprite. Installed by
/// the sprite code; without it every sprite renderer counts as one without a sprite.
using SpriteGeometryQuery = bool (*)(Component& spriteRenderer, SpriteGeometry& geometry);
void SetSpriteGeometryQuery(SpriteGeometryQuery query);

/// Hands a rect transform to the scripts so that they reapply their driven properties. Installed by the
/// scripting runtime; called only while the manager context holds the scripting manager.
using ReapplyDrivenPropertiesCall = void (*)(RectTransform& transform);
void SetReapplyDrivenPropertiesCall(ReapplyDrivenPropertiesCall call);

class RectTransform : public Transform
{
    QUARN_DECLARE_CLASS(RectTransform, Transform)

public:
    RectTransform(MemoryLabel label, ObjectCreationMode mode);
    ~RectTransform() override;

    void AwakeAfterLoad(int32_t mode) override;
    /// Transform's reset, then the default anchors, anchored position, size delta and pivot (not the rect).
    void Reset() override;
    /// Beside a sprite renderer: sizes the rectangle (and places the pivot) after its sprite.
    void ResetFromContext() override;
    /// Change messages stay on whatever the mask: the class handles them itself.
    void NotificationMaskChanged(uint32_t mask) override;
    /// Mode 1 (removal) tells the whole subtree "OnRectTransformRemoved"; every mode reapplies driven values.
    void Deactivate(int32_t mode) override;

    // Properties.
    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    /// Each setter ignores a value approximately equal to the stored one, else stores it and updates.
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    /// The cached rect (own space, relative to the pivot); computed first when it is all zeros.
    Rectf GetRect();
    /// The rectangle in the parent's space from the parent's rect and the own properties.
    Rectf GetRectInParentSpace();
    /// The pivot's place in the parent's space; z is the current local z.
    Vector3f GetPivotPositionInParent();
    /// Recomputes the local position and the rect; returns kRectLocalPositionChanged | kRectDimensionsChanged.
    uint32_t UpdateRectAndPosition();
    /// Recomputes; on a rect change updates the child rect transforms and sends
    /// "OnRectTransformDimensionsChange".
    void UpdateRectTransform();
    void SendReapplyDrivenProperties();
    /// Takes x and y of a local position as the anchored position (unless approximately equal to it), without
    /// updating: used when a plain transform is merged into this one, which is placed when it awakens.
    void TakePositionAsAnchoredPosition(const Vector3f& localPosition);

    /// Re-parenting: the rect and world position before the change, and their restoration after it (only
    /// when the world pose is kept).
    void SaveRectForReparent(Vector3f& worldPosition, Rectf& rect);
    void RestoreRectAfterReparent(const Vector3f& worldPosition, const Rectf& rect);

    /// Driven properties are not tracked: no driver, no driven mask.
    Object* GetDrivenByObject() const { return nullptr; }
    void SetDrivenByObject(Object*) {}
    uint32_t GetDrivenProperties() const { return 0; }
    void SetDrivenProperties(uint32_t) {}

    /// |b - a| < max(1e-6 * max(|a|, |b|), 8e-5).
    static bool ApproximatelyEqual(float a, float b);

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Registers the handler of "OnTransformChanged" while the message table takes registrations.
    static void InitializeClass();

private:
    /// Stores a property and updates unless the new value is approximately the old one.
    void SetProperty(Vector2f& property, const Vector2f& value);
    /// The rect update of every child rect transform, descending only where a rect changed.
    void UpdateChildRects();
    /// Reaction to a change of the own transform (mask of TransformChangeMask bits).
    void OnTransformChanged(uint32_t mask);
    static void HandleTransformChanged(Object* receiver, int32_t messageID, MessageArgument* argument);
    /// The parent when it is a rect transform, else null.
    RectTransform* GetParentRectTransform() const;
    /// The parent rect transform's rect (computed first when it has not been), else all zeros.
    Rectf GetParentRect();
    /// GetRectInParentSpace and UpdateRectAndPosition with the parent's rect given.
    Rectf GetRectInParentSpaceIn(const Rectf& parentRect) const;
    uint32_t UpdateRectAndPositionIn(const Rectf& parentRect);

    Rectf m_Rect;
    Vector2f m_AnchorMin{0.5f, 0.5f};
    Vector2f m_AnchorMax{0.5f, 0.5f};
    Vector2f m_AnchoredPosition{0.0f, 0.0f};
    Vector2f m_SizeDelta{100.0f, 100.0f};
    Vector2f m_Pivot{0.5f, 0.5f};
};
} // namespace UI
} // namespace Quarn
