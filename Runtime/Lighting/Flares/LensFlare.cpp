/*
 * Mirrors the component's transform, asset and settings into one FlareManager slot.
 * RegisterWithManager takes the slot and UnregisterFromManager gives it back; in between,
 * m_FlareIndex differs from -1. During that time loading, SetFlare and transform messages all send
 * the whole state again through UpdateFlare.
 */
#include "Runtime/Lighting/Flares/LensFlare.h"

#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Lighting/Flares/Flare.h"
#include "Runtime/Lighting/Flares/FlareManager.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Scene/TransformOf.h"

namespace
{
constexpr TransferMetaFlags kLensFlareValueFlags = TransferMetaFlags(0x0800);

void HandleLensFlareTransformChanged(Object* receiver, int32_t, MessageArgument*)
{
    auto* flare = static_cast<LensFlare*>(receiver);
    // The message can also reach a component that holds no slot, for which there is nothing to
    // update.
    if (flare->GetFlareIndex() != -1)
        flare->UpdateFlare();
}
} // namespace

LensFlare::LensFlare(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

LensFlare::~LensFlare() = default;

void LensFlare::Reset()
{
    Behaviour::Reset();
    m_Color = ColorRGBA{1.0f, 1.0f, 1.0f, 0.0f};
    m_Brightness = 1.0f;
    m_FadeSpeed = 3.0f;
    // Bits 1 and 2: objects on these two layers do not hide the flare.
    m_IgnoreLayers.m_Bits = 6u;
    m_Directional = false;
}

void LensFlare::CheckConsistency()
{
    Behaviour::CheckConsistency();
    bool replaced = false;
    // Non-finite brightness and colour channels become 1, fade speed 3 and alpha 0. Finite values
    // pass as they are, negative ones included.
    for (float* value : {&m_Brightness, &m_FadeSpeed, &m_Color.r, &m_Color.g, &m_Color.b, &m_Color.a})
        if (!std::isfinite(*value))
        {
            *value = value == &m_Brightness || value == &m_FadeSpeed ? (value == &m_FadeSpeed ? 3.0f : 1.0f)
                     : value == &m_Color.a                          ? 0.0f
                                                                    : 1.0f;
            replaced = true;
        }
    // The flag stays set afterwards, so repeated checks of the same component do not fill the log.
    if (replaced && !m_ReportedNonFinite)
    {
        m_ReportedNonFinite = true;
        WarningStringObject("A lens flare value that is not a finite number took its initial value", GetInstanceID());
    }
}

void LensFlare::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    // Modes with bit 0 set leave the slot as it is; otherwise loaded values reach it here.
    if ((mode & 1) == 0 && m_FlareIndex != -1)
        UpdateFlare();
}

void LensFlare::RegisterWithManager()
{
    // The index has to be stored first, as UpdateFlare addresses the slot through it.
    m_FlareIndex = FlareManager::Get().AddFlare();
    UpdateFlare();
}

void LensFlare::UnregisterFromManager()
{
    if (m_FlareIndex != -1)
        FlareManager::Get().DeleteFlare(m_FlareIndex);
    // Without this, a later update would write into a slot that may belong to another flare by
    // then.
    m_FlareIndex = -1;
}

void LensFlare::SetFlare(Flare* flare)
{
    m_Flare = flare;
    if (m_FlareIndex != -1)
        UpdateFlare();
}

// Inline setters such as SetBrightness change the member alone; the slot sees the value with the
// next call of this method. A directional flare sends its rotated forward axis, (0, 0, 1) for an
// identity rotation, in place of a position. Without a game object the layer mask is 1, which is
// layer 0.
void LensFlare::UpdateFlare()
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    if (const Quarn::Transform* transform = Quarn::TransformOf(*this))
        position = m_Directional ? RotateVectorByQuat(transform->GetRotation(), Vector3f{0.0f, 0.0f, 1.0f})
                                 : transform->GetPosition();
    const auto* gameObject = GetGameObjectPtr();
    const uint32_t layerMask = gameObject != nullptr ? gameObject->GetLayerMask() : 1u;
    FlareManager::Get().UpdateFlare(m_FlareIndex, m_Flare, position, m_Directional, m_Color, layerMask,
                                    m_IgnoreLayers.m_Bits, m_Brightness, m_FadeSpeed);
}

template <class TransferFunction> void LensFlare::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Flare, "m_Flare", kLensFlareValueFlags);
    // Remapping concerns object references, and m_Flare is the only one here; the plain values are
    // left out.
    if constexpr (!TransferFunction::kIsRemapping)
    {
        transfer.Transfer(m_Color, "m_Color", kLensFlareValueFlags);
        transfer.Transfer(m_Brightness, "m_Brightness");
        transfer.Transfer(m_FadeSpeed, "m_FadeSpeed");
        transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers", TransferMetaFlags(0x400001));
        transfer.Transfer(m_Directional, "m_Directional");
        transfer.Align();
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(LensFlare)

void LensFlare::InitializeClass()
{
    if (IsMessageHandlerRegistrationOpen())
        AddComponentMessageHandler(kClassID, kOnTransformChanged, &HandleLensFlareTransformChanged,
                                   kOnTransformChanged.parameterKind);
}

QUARN_REGISTER_CLASS(LensFlare, LensFlare, &LensFlare::InitializeClass, nullptr, nullptr)
