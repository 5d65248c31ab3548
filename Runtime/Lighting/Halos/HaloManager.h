// HaloManager: the glowing discs around lights that draw a halo. One record per halo; the manager is a custom
// draw object of the camera registry at queue 3000, where it draws every visible halo of the current camera
// as view-space triangle strips in one draw with the built-in shader "Hidden/Internal-Halo".
#pragma once

#include <cstdint>

#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Lighting/Settings/InternalShaderMaterial.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

class Camera;
class Light;

/// One halo: where it is, its colour and radius.
struct HaloRecord
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f viewPosition{0.0f, 0.0f, 0.0f}; ///< in the current camera's view space, recomputed per draw
    ColorRGBA32 color{0, 0, 0, 255};
    float size = 1.0f;
    uint32_t handle = 0;
    uint32_t layerMask = 1;
};

/// The vertex the halo strips are written with.
struct HaloVertex
{
    float x, y, z;
    uint8_t color[4];
    float u, v;
};
static_assert(sizeof(HaloVertex) == 24);

class HaloManager : public CustomDrawObject
{
public:
    /// Vertices of one halo's strip, and halos per geometry batch.
    static constexpr uint32_t kVerticesPerHalo = 21;
    static constexpr uint32_t kHalosPerBatch = 64;

    HaloManager() = default;
    ~HaloManager() override = default;

    /// A new record; its handle is the last record's plus 1, or 1.
    uint32_t AddHalo();
    void UpdateHalo(uint32_t handle, const Vector3f& position, ColorRGBA32 color, uint32_t layerMask,
                    const Light* light, float size);
    /// Removes the record, keeping the others' order.
    void DeleteHalo(uint32_t handle, const Light* light);

    void RenderAtQueue(int32_t queue) override;
    /// Draws the halos visible to `camera`; answers the number of halos drawn.
    uint32_t Render(const Camera& camera);

    const dynamic_array<HaloRecord>& GetHalos() const { return m_Halos; }
    /// The number of geometry batches the last draw made.
    uint32_t GetLastBatchCount() const { return m_LastBatchCount; }

private:

    dynamic_array<HaloRecord> m_Halos{kMemRenderer};
    dynamic_array<const HaloRecord*> m_Visible{kMemRenderer}; ///< kept between frames so that drawing does not allocate
    InternalShaderMaterial m_Material{"Hidden/Internal-Halo", "Internal-Halo.shader"};
    uint32_t m_LastBatchCount = 0;
};

/// Writes the strip of a halo at view position `view` of radius `size`; `linear` converts the colour's red,
/// green and blue to linear space.
void WriteHaloVertices(const Vector3f& view, float size, ColorRGBA32 color, bool linear, HaloVertex* out);

/// The halo manager, made and registered with the camera registry by the lighting start-up; null before.
HaloManager* GetHaloManager();
void CreateHaloManager();
void DestroyHaloManager();
