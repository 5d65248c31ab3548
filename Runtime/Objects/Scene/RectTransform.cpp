// RectTransform: construction, the component operations it overrides, the scripts' reapply call, the reset
// beside a sprite renderer, the transfer entry points and class registration.
#include "Runtime/Objects/Scene/RectTransform.h"

#include "Runtime/Objects/Registry/ClassTable.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/RectTransformTransfer.h"

namespace Quarn
{
namespace UI
{
namespace
{
/// ClassID of the sprite renderer, beside which a reset sizes the rectangle after the sprite.

SpriteGeometryQuery gSpriteGeometryQuery = nullptr;
ReapplyDrivenPropertiesCall gReapplyDrivenPropertiesCall = nullptr;
} // namespace

void SetSpriteGeometryQuery(SpriteGeometryQuery query)
{
    gSpriteGeometryQuery = query;
}

void SetReapplyDrivenPropertiesCall(ReapplyDrivenPropertiesCall call)
{
    gReapplyDrivenPropertiesCall = call;
}

RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode) : Transform(label, mode)
{
    Transform::NotificationMaskChanged(8u);
}

RectTransform::~RectTransform() = default;

void RectTransform::NotificationMaskChanged(uint32_t mask)
{
    Transform::NotificationMaskChanged(mask | 8u);
}

void RectTransform::AwakeAfterLoad(int32_t mode)
{
    Transform::AwakeAfterLoad(mode);
    UpdateRectTransform();
    SendReapplyDrivenProperties();
}

void RectTransform::Reset()
{
    Transform::Reset();
    m_AnchorMin = Vector2f{0.5f, 0.5f};
    m_AnchorMax = Vector2f{0.5f, 0.5f};
    m_AnchoredPosition = Vector2f{0.0f, 0.0f};
    m_SizeDelta = Vector2f{100.0f, 100.0f};
    m_Pivot = Vector2f{0.5f, 0.5f};
}

void RectTransform::ResetFromContext()
{
    if (m_GameObject == nullptr)
        return;
    Component* renderer = m_GameObject->FindComponentOfExactClass(ClassIDOf("SpriteRenderer"));
    if (renderer == nullptr)
        return;
    SpriteGeometry sprite;
    if (gSpriteGeometryQuery == nullptr || !gSpriteGeometryQuery(*renderer, sprite))
    {
        SetSizeDelta(Vector2f{1.0f, 1.0f});
        return;
    }
    // A sprite without a scale (0 pixels per unit) would divide by zero; it is sized like a missing one.
    if (sprite.pixelsToUnits == 0.0f)
    {
        SetSizeDelta(Vector2f{1.0f, 1.0f});
        return;
    }
    const Vector2f size{sprite.rect.width / sprite.pixelsToUnits, sprite.rect.height / sprite.pixelsToUnits};
    SetSizeDelta(size);
    if (size.x != 0.0f && size.y != 0.0f)
        SetPivot(Vector2f{-sprite.localBoundsMin.x / size.x, -sprite.localBoundsMin.y / size.y});
}

void RectTransform::Deactivate(int32_t mode)
{
    if (mode == 1)
    {
        MessageArgument none;
        SendNativeMessageRecursive(kOnRectTransformRemoved, none);
    }
    SendReapplyDrivenProperties();
}

void RectTransform::SendReapplyDrivenProperties()
{
    if (!HasManagerInSlot(kMonoManagerSlot) || gReapplyDrivenPropertiesCall == nullptr)
        return;
    gReapplyDrivenPropertiesCall(*this);
}

void RectTransform::InitializeClass()
{
    // Handlers are taken while the message table is being built; start-up creates it before this runs.
    if (GetMessageHandlerTable() == nullptr)
        return;
    AddComponentMessageHandler(kClassID, kOnTransformChanged, &RectTransform::HandleTransformChanged,
                               kOnTransformChanged.parameterKind);
}
} // namespace UI
} // namespace Quarn

QUARN_REGISTER_CLASS(Quarn::UI::RectTransform, RectTransform, &Quarn::UI::RectTransform::InitializeClass, nullptr,
                     nullptr)

QUARN_DEFINE_OBJECT_TRANSFERS(Quarn::UI::RectTransform)
