// Light: the scene component of a light source. What rendering and GI read of it lives in a separately
// allocated, reference-counted SharedLightData block that the light copies before every change, so holders
// keep the values they took. Enabled lights of active game objects are linked in the global LightList.
#pragma once

#include <cstdint>

#include "Runtime/Camera/Rendering/Culling/LightTypes.h"
#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Meshes/CommandBuffers/CommandBufferEventLists.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Registry/PPtr.h"

class Texture;

/// A light's shadow settings ("ShadowSettings").
struct ShadowSettings
{
    static const char* GetTypeString() { return "ShadowSettings"; }

    int32_t m_Type = 0; ///< 0 no shadows; anything else casts shadows
    int32_t m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;

    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", 0x800);
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_NormalBias, "m_NormalBias");
        transfer.Transfer(m_NearPlane, "m_NearPlane");
    }
};

/// Lightmapping modes: exactly one bit.
enum LightmappingMode : int32_t
{
    kLightmappingMixed = 1,
    kLightmappingBaked = 2,
    kLightmappingRealtime = 4,
};

/// Everything rendering and GI read of a light; shared by reference count, copied on write.
struct SharedLightData : ThreadSharedObject
{
    InstanceID m_OwnerInstanceID = kInstanceIDNone;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    BitField m_CullingMask{0xFFFFFFFFu};
    int32_t m_Type = kLightPoint;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f; ///< full cone angle, degrees
    float m_CookieSize = 10.0f;
    float m_SpotCotangent = 3.7320507f;  ///< derived: cot(spot angle / 2)
    float m_SpotInverseCosine = 1.0352762f; ///< derived: 1 / cos(spot angle / 2)
    int32_t m_RenderMode = 0;
    int32_t m_Lightmapping = kLightmappingRealtime;
    bool m_HasCookie = false;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    PPtr<Object> m_Flare;
    PPtr<Texture> m_Cookie;
    ShadowSettings m_Shadows;
    ColorRGBA m_FinalColor{1.0f, 1.0f, 1.0f, 1.0f}; ///< derived: intensity x colour, rgb in linear space
    Matrix4x4f m_LocalToWorld; ///< position and rotation, no scale; identity at first
    Matrix4x4f m_WorldToLocal;
    /// The command buffers of the light's events 0-3 (around its shadow map and its screen-space shadows).
    CommandBufferEventLists<4> m_CommandBuffers;

    SharedLightData();
    /// A private copy of `other`, its own count at 1.
    SharedLightData(const SharedLightData& other);

    /// The settings' initial values (the derived ones recomputed).
    void Reset();
    /// Drops a cookie of the wrong kind (a point light's must be a cube map, no other's may be; a spot
    /// light's must be square, else the error is logged), then clamps type, lightmapping mode, range, spot
    /// angle, cookie size and the shadow biases and near plane. A value that is not a finite number first takes
    /// its Reset value; answers whether one did.
    bool CheckConsistency();
    /// Recomputes the derived values from the settings.
    void Precalc();
    /// Stores the transform's position and rotation (no scale) and the inverse.
    void SetTransformMatrices(const Matrix4x4f& localToWorldNoScale);
    /// Empties the four command-buffer lists.
    void ClearCommandBuffers() { m_CommandBuffers.Clear(); }

    Vector3f GetWorldPosition() const { return m_LocalToWorld.GetPosition(); }
    /// The local z axis.
    Vector3f GetForward() const { return {m_LocalToWorld.m_Data[8], m_LocalToWorld.m_Data[9], m_LocalToWorld.m_Data[10]}; }
};

class Light;

/// A light's links in the light list; the head's owner is null.
struct LightListNode
{
    LightListNode* previous = nullptr;
    LightListNode* next = nullptr;
    Light* owner = nullptr;
};

class Light : public Behaviour
{
    QUARN_DECLARE_CLASS(Light, Behaviour)

public:
    Light(MemoryLabel label, ObjectCreationMode mode);
    ~Light() override;

    static const char* GetTypeString() { return kClassName; }
    /// Version 6; the tolerant read upgrades older cookie sizes and intensities.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    void AwakeAfterLoad(int32_t mode) override;
    void ReleaseBeforeDestroy() override;
    void CheckConsistency() override;
    void Reset() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    /// Gives the light a private shared block when another holder has the current one.
    void UnshareLightData();
    /// Unshares and recomputes the derived values.
    void Precalc();
    /// The shared block; holders that outlive a change take a reference (AddRef) and release it with
    /// kMemVertexData.
    const SharedLightData& GetLightData() const { return *m_LightData; }
    SharedLightData* AcquireLightData() const
    {
        m_LightData->AddRef();
        return m_LightData;
    }

    int32_t GetType() const { return m_LightData->m_Type; }
    void SetType(int32_t type);
    ColorRGBA GetColor() const { return m_LightData->m_Color; }
    void SetColor(const ColorRGBA& color);
    float GetIntensity() const { return m_LightData->m_Intensity; }
    /// Clamped to 0..8.
    void SetIntensity(float intensity);
    float GetRange() const { return m_LightData->m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_LightData->m_SpotAngle; }
    void SetSpotAngle(float degrees);
    float GetCookieSize() const { return m_LightData->m_CookieSize; }
    int32_t GetShadowType() const { return m_LightData->m_Shadows.m_Type; }
    void SetShadowType(int32_t type);
    float GetShadowStrength() const { return m_LightData->m_Shadows.m_Strength; }
    /// How much of the light a shadow takes away, held to 0..1.
    void SetShadowStrength(float strength);
    int32_t GetRenderMode() const { return m_LightData->m_RenderMode; }
    /// 0 auto, 1 important (per pixel), 2 never per pixel.
    void SetRenderMode(int32_t mode);
    uint32_t GetCullingMask() const { return m_LightData->m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask);
    int32_t GetLightmapping() const { return m_LightData->m_Lightmapping; }
    void SetLightmapping(int32_t mode);
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }
    const Matrix4x4f& GetLocalToWorld() const { return m_LightData->m_LocalToWorld; }
    Vector3f GetWorldPosition() const { return m_LightData->GetWorldPosition(); }

    /// Adds, updates or removes the light's halo in the halo manager: a halo while `m_DrawHalo` is set and the
    /// light is enabled in an active game object, sized and coloured by the render settings' halo strength.
    void SetupHalo();
    /// The same for the light's flare in the flare manager while `m_Flare` is a flare asset.
    void SetupFlare();
    bool GetDrawHalo() const { return m_LightData->m_DrawHalo; }
    /// Sets `m_DrawHalo` and refreshes the halo.
    void SetDrawHalo(bool draw);
    /// Sets `m_Flare` and refreshes the flare.
    void SetFlare(Object* flare);
    uint32_t GetHaloHandle() const { return m_HaloHandle; }
    int32_t GetFlareHandle() const { return m_FlareHandle; }

    /// True while linked in the light list.
    bool IsInLightList() const { return m_ListNode.previous != nullptr; }
    /// The transform moved: new matrices while the light is a list member.
    void OnTransformChanged();

    /// Registers the transform-changed handler and the former field name.
    static void InitializeClass();

    /// Frees the animation binding.
    static void CleanupClass();

private:
    friend class LightList;
    friend class LightPropertyWriter;
    void StoreTransformMatrices();
    /// Deletes the halo and the flare the light holds.
    void RemoveHaloAndFlare();

    LightListNode m_ListNode; ///< both links null outside the list
    SharedLightData* m_LightData = nullptr;
    float m_BounceIntensity = 1.0f;
    uint32_t m_HaloHandle = 0;
    int32_t m_FlareHandle = -1;
    bool m_ReportedNonFinite = false; ///< the non-finite values message is logged once per light
};

/// The circular list of lights enabled in active game objects, in the order they were added. The head is a
/// bare pair of links; an empty list's links point at the head.
class LightList
{
public:
    /// Unlinks `light` if linked, then links it at the tail.
    static void Add(Light& light);
    /// Unlinks `light` when linked.
    static void Remove(Light& light);
    /// The number of lights in the list.
    static int Count();
    /// The head; walk from its next link until it comes round again.
    static const LightListNode& GetHead();

    /// `visit(light)` for each light, from the oldest; a visit may remove the light it is given.
    template <class Visit> static void ForEach(Visit&& visit)
    {
        const LightListNode* head = &GetHead();
        for (const LightListNode* node = head->next; node != head;)
        {
            const LightListNode* next = node->next;
            visit(*node->owner);
            node = next;
        }
    }
};

/// The light list's head (the list's owner, the render settings class, creates it at start-up).
const LightListNode& GetLightList();
