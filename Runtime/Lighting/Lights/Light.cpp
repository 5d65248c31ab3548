/*
 * Holds a light's settings in a reference-counted block, derives from them the values rendering
 * reads, and links lights into a circular list. The setters share one path: unshare the block so
 * other holders keep the values they took, write the setting, then recompute the derived values
 * and refresh halo and flare. Loading, registering and transform changes also unshare first, and
 * may take new matrices from the transform. Serialization leaves out the derived values and the
 * matrices, so both are rebuilt after a read.
 */
#include "Runtime/Lighting/Lights/Light.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Lighting/Lights/LightPropertyBinding.h"
#include "Runtime/Objects/Behaviours/BehaviourTransfer.h"
#include "Runtime/Objects/Messages/MessageHandlerTable.h"
#include "Runtime/Objects/Messages/NativeMessages.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Objects/Scene/TransformOf.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Serialize/Transfer/Tolerant/RenamedFieldRegistry.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture.h"

namespace
{
constexpr float kDegreesToRadians = 0.017453292519943295f;

// Adapts the member function to the plain function the message table takes. The cast holds because
// InitializeClass registers this handler under Light's own class ID.
void HandleTransformChanged(Object* receiver, int32_t, MessageArgument*)
{
    static_cast<Light*>(receiver)->OnTransformChanged();
}

LightListNode& ListHead()
{
    // The head is linked to itself on the first call. An empty list then has no null ends, and Add
    // and Remove need no special case for the first or last light.
    static LightListNode head;
    if (head.next == nullptr)
        head.previous = head.next = &head;
    return head;
}
} // namespace

SharedLightData::SharedLightData() = default;

// The base is default-constructed instead of copied, so the new block does not inherit the other
// block's holders. A field added to the struct must be listed here as well, or it would fall back
// to its default each time a light unshares.
SharedLightData::SharedLightData(const SharedLightData& other)
    : ThreadSharedObject(), m_OwnerInstanceID(other.m_OwnerInstanceID), m_Color(other.m_Color),
      m_CullingMask(other.m_CullingMask), m_Type(other.m_Type), m_Intensity(other.m_Intensity),
      m_Range(other.m_Range), m_SpotAngle(other.m_SpotAngle), m_CookieSize(other.m_CookieSize),
      m_SpotCotangent(other.m_SpotCotangent), m_SpotInverseCosine(other.m_SpotInverseCosine),
      m_RenderMode(other.m_RenderMode), m_Lightmapping(other.m_Lightmapping), m_HasCookie(other.m_HasCookie),
      m_DrawHalo(other.m_DrawHalo), m_ActuallyLightmapped(other.m_ActuallyLightmapped), m_Flare(other.m_Flare),
      m_Cookie(other.m_Cookie), m_Shadows(other.m_Shadows), m_FinalColor(other.m_FinalColor),
      m_LocalToWorld(other.m_LocalToWorld), m_WorldToLocal(other.m_WorldToLocal),
      m_CommandBuffers(other.m_CommandBuffers)
{
}

// Leaves the owner ID, the matrices, the command buffers and m_ActuallyLightmapped as they are.
// Precalc comes last because it reads the colour, intensity, angle and cookie set before it.
void SharedLightData::Reset()
{
    m_Color = ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f};
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_Type = kLightPoint;
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_RenderMode = 0;
    m_Lightmapping = kLightmappingRealtime;
    m_DrawHalo = false;
    m_Flare = nullptr;
    m_Cookie = nullptr;
    m_Shadows = ShadowSettings{};
    Precalc();
}

namespace
{
/// `value` when finite, else `initial` (and `replaced` set).
void Finite(float& value, float initial, bool& replaced)
{
    if (!std::isfinite(value))
    {
        value = initial;
        replaced = true;
    }
}
} // namespace

bool SharedLightData::CheckConsistency()
{
    bool replaced = false;
    const ShadowSettings shadowDefaults;
    // Non-finite values are replaced before any clamping, because comparisons with NaN are false:
    // std::max(NaN, 0.0f) gives NaN back, so the limits below would let it through.
    Finite(m_Color.r, 1.0f, replaced);
    Finite(m_Color.g, 1.0f, replaced);
    Finite(m_Color.b, 1.0f, replaced);
    Finite(m_Color.a, 1.0f, replaced);
    Finite(m_Intensity, 1.0f, replaced);
    Finite(m_Range, 10.0f, replaced);
    Finite(m_SpotAngle, 30.0f, replaced);
    Finite(m_CookieSize, 10.0f, replaced);
    Finite(m_Shadows.m_Strength, shadowDefaults.m_Strength, replaced);
    Finite(m_Shadows.m_Bias, shadowDefaults.m_Bias, replaced);
    Finite(m_Shadows.m_NormalBias, shadowDefaults.m_NormalBias, replaced);
    Finite(m_Shadows.m_NearPlane, shadowDefaults.m_NearPlane, replaced);

    if (const Texture* cookie = m_Cookie)
    {
        const bool isCube = IsDerivedFromClassID(cookie->GetClassID(), Cubemap::kClassID);
        if ((m_Type == kLightPoint) != isCube)
            m_Cookie = nullptr;
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", m_OwnerInstanceID);
            m_Cookie = nullptr;
        }
    }
    m_Type = std::clamp(m_Type, int32_t(kLightSpot), int32_t(kLightArea));
    // Accepts just 1, 2 and 4. For 3, 3 & 2 is 2, so more than one bit is set; 8 is a single bit
    // but above the highest mode; a negative value becomes a huge unsigned one. All of these turn
    // into realtime.
    const uint32_t mode = uint32_t(m_Lightmapping);
    if (mode == 0 || (mode & (mode - 1)) != 0 || mode > uint32_t(kLightmappingRealtime))
        m_Lightmapping = kLightmappingRealtime;
    m_Range = std::max(m_Range, 0.0f);
    // Keeps the half angle within 0.5 to 89.5 degrees, where neither the sine nor the cosine that
    // Precalc divides by is zero.
    m_SpotAngle = std::max(std::min(m_SpotAngle, 179.0f), 1.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::min(std::max(m_Shadows.m_Bias, 0.0f), 10.0f);
    m_Shadows.m_NormalBias = std::min(std::max(m_Shadows.m_NormalBias, 0.0f), 3.0f);
    // The lower bound follows the range, which must already be clamped: range 5 gives 0.05, range
    // 10 and above give 0.1. With range 5, a near plane of 0.02 becomes 0.05 and one of 20 becomes
    // 10.
    const float nearBound = std::min(m_Range * 0.01f, 0.1f);
    m_Shadows.m_NearPlane = m_Shadows.m_NearPlane < nearBound ? nearBound : std::min(m_Shadows.m_NearPlane, 10.0f);
    return replaced;
}

void SharedLightData::Precalc()
{
    m_HasCookie = static_cast<Texture*>(m_Cookie) != nullptr;
    // The colour is scaled before the gamma curve: an intensity above 1 brightens along the curve's upper part.
    m_FinalColor = ColorRGBA{GammaToLinearSpace(m_Intensity * m_Color.r), GammaToLinearSpace(m_Intensity * m_Color.g),
                             GammaToLinearSpace(m_Intensity * m_Color.b), m_Intensity * m_Color.a};
    // The default angle of 30 degrees halves to 15, giving a cotangent of about 3.732 and an
    // inverse cosine of about 1.035, the same numbers the fields start with.
    const float half = m_SpotAngle * 0.5f * kDegreesToRadians;
    m_SpotCotangent = std::cos(half) / std::sin(half);
    m_SpotInverseCosine = 1.0f / std::cos(half);
}

void SharedLightData::SetTransformMatrices(const Matrix4x4f& localToWorldNoScale)
{
    m_LocalToWorld = localToWorldNoScale;
    // A matrix that cannot be inverted leaves the identity in m_WorldToLocal, so later reads still
    // find a usable matrix.
    if (!InvertMatrix4x4Affine(m_LocalToWorld, m_WorldToLocal))
        m_WorldToLocal.SetIdentity();
}

Light::Light(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_ListNode.owner = this;
    // The light is the one holder of its new block. Every release of it must name the same
    // kMemVertexData label used for this allocation.
    m_LightData = QUARN_NEW(SharedLightData, kMemVertexData)();
}

Light::~Light()
{
    LightList::Remove(*this);
    if (m_LightData != nullptr)
        m_LightData->Release(kMemVertexData);
}

// Must run before any write to the block. A count of 1 means this light is the sole holder and may
// write in place.
void Light::UnshareLightData()
{
    if (m_LightData->GetRefCount() == 1)
        return;
    // Copied before the release: once this light's reference is gone, the other holders could drop
    // theirs and destroy the block being read.
    SharedLightData* copy = QUARN_NEW(SharedLightData, kMemVertexData)(*m_LightData);
    m_LightData->Release(kMemVertexData);
    m_LightData = copy;
}

void Light::Precalc()
{
    UnshareLightData();
    m_LightData->Precalc();
    SetupHalo();
    SetupFlare();
}

// Writes without unsharing, so callers do that first. Without a transform the previous matrices
// stay.
void Light::StoreTransformMatrices()
{
    if (Quarn::Transform* transform = Quarn::TransformOf(*this))
        m_LightData->SetTransformMatrices(transform->GetLocalToWorldMatrixNoScale());
}

void Light::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    UnshareLightData();
    m_LightData->m_OwnerInstanceID = GetInstanceID();
    const Quarn::GameObject* gameObject = GetGameObjectPtr();
    // When this condition fails the old matrices remain; RegisterWithManager and
    // OnTransformChanged are the other places that renew them.
    if ((mode & 1) == 0 && GetEnabled() && gameObject != nullptr && gameObject->IsActive())
        StoreTransformMatrices();
    // Runs in every case, since a load fills in the settings but none of the values derived from
    // them.
    Precalc();
}

void Light::ReleaseBeforeDestroy()
{
    Behaviour::ReleaseBeforeDestroy();
    LightList::Remove(*this);
    m_LightData->ClearCommandBuffers();
}

void Light::CheckConsistency()
{
    UnshareLightData();
    // The check stands on the left of && so that it still repairs and clamps the values after the
    // warning has been given once.
    if (m_LightData->CheckConsistency() && !m_ReportedNonFinite)
    {
        m_ReportedNonFinite = true;
        WarningStringObject("A light value that is not a finite number took its initial value", GetInstanceID());
    }
}

void Light::Reset()
{
    Behaviour::Reset();
    UnshareLightData();
    m_LightData->Reset();
    m_BounceIntensity = 1.0f;
}

void Light::RegisterWithManager()
{
    UnshareLightData();
    // The matrices are stored before the light joins the list, so a walk of the list finds it at
    // its current position.
    StoreTransformMatrices();
    LightList::Add(*this);
    SetupHalo();
    SetupFlare();
}

void Light::UnregisterFromManager()
{
    LightList::Remove(*this);
    RemoveHaloAndFlare();
}

void Light::OnTransformChanged()
{
    // An inactive light can ignore the move because RegisterWithManager takes the matrices afresh.
    if (!GetIsActiveAndEnabled())
        return;
    UnshareLightData();
    StoreTransformMatrices();
    Precalc();
}

void Light::SetType(int32_t type)
{
    UnshareLightData();
    m_LightData->m_Type = type;
    Precalc();
}

void Light::SetRenderMode(int32_t mode)
{
    UnshareLightData();
    m_LightData->m_RenderMode = mode;
    Precalc();
}

void Light::SetCullingMask(uint32_t mask)
{
    UnshareLightData();
    m_LightData->m_CullingMask.m_Bits = mask;
    Precalc();
}

void Light::SetColor(const ColorRGBA& color)
{
    UnshareLightData();
    m_LightData->m_Color = color;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    UnshareLightData();
    m_LightData->m_Intensity = std::clamp(intensity, 0.0f, 8.0f);
    Precalc();
}

void Light::SetRange(float range)
{
    UnshareLightData();
    m_LightData->m_Range = range;
    Precalc();
}

void Light::SetSpotAngle(float degrees)
{
    UnshareLightData();
    m_LightData->m_SpotAngle = degrees;
    Precalc();
}

void Light::SetShadowType(int32_t type)
{
    UnshareLightData();
    m_LightData->m_Shadows.m_Type = type;
    Precalc();
}

void Light::SetShadowStrength(float strength)
{
    UnshareLightData();
    m_LightData->m_Shadows.m_Strength = std::clamp(strength, 0.0f, 1.0f);
    Precalc();
}

void Light::SetLightmapping(int32_t mode)
{
    UnshareLightData();
    m_LightData->m_Lightmapping = mode;
    Precalc();
}

template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(6);
    Behaviour::Transfer(transfer);
    // Reading and remapping write into the block, so it must be private first. Writing out leaves
    // the values alone and can use a block that others hold.
    if constexpr (TransferFunction::kIsReading || TransferFunction::kIsRemapping)
        UnshareLightData();
    SharedLightData& data = *m_LightData;
    // Remapping deals with object references, and the cookie and the flare are the two in this
    // block.
    if constexpr (TransferFunction::kIsRemapping)
    {
        transfer.Transfer(data.m_Cookie, "m_Cookie");
        transfer.Transfer(data.m_Flare, "m_Flare");
    }
    else
    {
        transfer.Transfer(data.m_Type, "m_Type", 0x800);
        transfer.Transfer(data.m_Color, "m_Color", 0x800);
        transfer.Transfer(data.m_Intensity, "m_Intensity");
        transfer.Transfer(data.m_Range, "m_Range", 0x800);
        transfer.Transfer(data.m_SpotAngle, "m_SpotAngle", 0x800);
        // Data of version 2 or older gets its cookie size from the spot angle, 30 degrees giving
        // 60, so the angle has to be transferred before this point.
        bool oldCookieSize = false;
        if constexpr (TransferFunction::kIsTolerantReading)
            oldCookieSize = transfer.IsVersionAtMost(2);
        if (oldCookieSize)
            data.m_CookieSize = data.m_SpotAngle * 2.0f;
        else
            transfer.Transfer(data.m_CookieSize, "m_CookieSize");
        transfer.Transfer(data.m_Shadows, "m_Shadows");
        transfer.Transfer(data.m_Cookie, "m_Cookie");
        transfer.Transfer(data.m_DrawHalo, "m_DrawHalo", 0x800);
        transfer.Transfer(data.m_ActuallyLightmapped, "m_ActuallyLightmapped", 0x800001);
        // Padding follows the two bools so that the next field starts aligned. Moving this call
        // changes the layout of the stored data.
        transfer.Align();
        transfer.Transfer(data.m_Flare, "m_Flare");
        transfer.Transfer(data.m_RenderMode, "m_RenderMode");
        transfer.Transfer(data.m_CullingMask, "m_CullingMask", 0x400001);
        transfer.Transfer(data.m_Lightmapping, "m_Lightmapping");
        transfer.Transfer(m_BounceIntensity, "m_BounceIntensity");
        if constexpr (TransferFunction::kIsTolerantReading)
        {
            // Older intensities were half as bright, and stored in gamma space under a linear colour space.
            if (transfer.IsVersionAtMost(5))
            {
                // Doubling comes before the curve, and the order matters because the curve is not
                // linear: 0.5 becomes 1 and stays 1, whereas converting first would give about
                // 1.47.
                data.m_Intensity *= 2.0f;
                if (GetCachedActiveColorSpace() == 1)
                    data.m_Intensity = LinearToGammaSpace(data.m_Intensity);
            }
        }
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(Light)

void Light::InitializeClass()
{
    if (IsMessageHandlerRegistrationOpen())
        AddComponentMessageHandler(kClassID, kOnTransformChanged, &HandleTransformChanged,
                                   kOnTransformChanged.parameterKind);
    // Data saved under the first name is read into the field of the second.
    RegisterRenamedField("Light", "m_IndirectIntensity", "m_BounceIntensity");
    CreateLightPropertyBinding();
}

void Light::CleanupClass()
{
    DestroyLightPropertyBinding();
}

QUARN_REGISTER_CLASS(Light, Light, &Light::InitializeClass, nullptr, &Light::CleanupClass)

void LightList::Add(Light& light)
{
    // Unlinking first means that adding a linked light moves it to the tail instead of tying its
    // node in twice: with A, B in the list, adding A gives B, A.
    Remove(light);
    LightListNode& head = ListHead();
    LightListNode& node = light.m_ListNode;
    node.previous = head.previous;
    node.next = &head;
    head.previous->next = &node;
    head.previous = &node;
}

void LightList::Remove(Light& light)
{
    LightListNode& node = light.m_ListNode;
    // A null previous link marks a node outside the list, so removing twice does nothing. Both
    // links are cleared below to keep that mark true.
    if (node.previous == nullptr)
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = node.next = nullptr;
}

int LightList::Count()
{
    int count = 0;
    // Walks the whole list on each call; no running count is kept.
    ForEach([&count](Light&) { ++count; });
    return count;
}

const LightListNode& LightList::GetHead()
{
    return ListHead();
}

const LightListNode& GetLightList()
{
    return ListHead();
}
