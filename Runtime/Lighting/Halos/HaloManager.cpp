/*
 * Keeps one record per halo and draws the visible ones of the current camera as a single triangle
 * strip. Light code adds, updates and deletes records by handle; the camera registry calls
 * RenderAtQueue, which finds the camera and passes it to Render. Render moves each centre into
 * view space, drops the halos the camera cannot show, and has WriteHaloVertices fill a dynamic
 * vertex chunk. The manager is one global object that is registered with the camera registry from
 * its creation until just before its deletion.
 */
#include "Runtime/Lighting/Halos/HaloManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Lighting/Settings/InternalShaderMaterial.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"

namespace
{
HaloManager* gHaloManager = nullptr;

// HaloVertex stores these three in this order, 12 + 4 + 8 = 24 bytes, so the mask and the struct
// have to change together.
constexpr uint32_t kHaloChannels = 0x0Du; // position, colour, first texture coordinate
constexpr int32_t kHaloQueue = 3000;

VertexDeclaration* HaloDeclaration()
{
    return GetMeshVertexFormatManager().GetMeshVertexFormatForChannels(kHaloChannels)->GetVertexDeclaration(
        kHaloChannels, nullptr);
}
} // namespace

uint32_t HaloManager::AddHalo()
{
    HaloRecord record;
    // DeleteHalo keeps the order, so handles ascend and the last is the largest: after 1, 2 and 5
    // comes 6. Deleting the last record frees its number for the next halo, so a handle must not
    // be used after its DeleteHalo.
    record.handle = m_Halos.size() != 0 ? m_Halos[m_Halos.size() - 1].handle + 1 : 1;
    if (!m_Halos.push_back(record))
        return 0;
    return record.handle;
}

void HaloManager::UpdateHalo(uint32_t handle, const Vector3f& position, ColorRGBA32 color, uint32_t layerMask,
                             const Light*, float size)
{
    // A linear search; a handle with no record changes nothing.
    for (size_t i = 0; i < m_Halos.size(); ++i)
        if (m_Halos[i].handle == handle)
        {
            m_Halos[i].position = position;
            m_Halos[i].color = color;
            m_Halos[i].size = size;
            m_Halos[i].layerMask = layerMask;
            return;
        }
}

void HaloManager::DeleteHalo(uint32_t handle, const Light*)
{
    for (size_t i = 0; i < m_Halos.size(); ++i)
        if (m_Halos[i].handle == handle)
        {
            // Shifts the later records down one place, then drops the duplicate left at the end.
            // For the last record the range is empty and only the pop happens.
            std::copy(&m_Halos[i] + 1, m_Halos.data() + m_Halos.size(), &m_Halos[i]);
            m_Halos.pop_back();
            return;
        }
}

void WriteHaloVertices(const Vector3f& view, float size, ColorRGBA32 color, bool linear, HaloVertex* out)
{
    const float b = size;
    uint8_t c[4] = {color.r, color.g, color.b, color.a};
    if (view.z > -2.0f * b)
    {
        // Fades as the camera enters the halo: k runs from 1 at z = -b to 256 at z = -2b.
        const float fade = -255.0f * view.z / b - 255.0f + 0.5f;
        // At z = -1.5b, fade is 128 and k is 129, so a channel of 200 becomes 200 * 129 / 256 =
        // 100. The caller must keep z at or below -b, or k falls under 1.
        const int k = int(std::floor(fade)) + 1;
        for (uint8_t& channel : c)
            channel = uint8_t((int(channel) * k) / 256);
    }
    // Runs after the fade, so the fade scales the gamma values. Alpha is faded but not converted.
    if (linear)
        for (int i = 0; i < 3; ++i)
            c[i] = ColorRGBA32::FromFloatChannel(GammaToLinearSpace(float(c[i]) / 255.0f));
    auto vertex = [&](float x, float y, float z, float u, float v) {
        HaloVertex h;
        h.x = x, h.y = y, h.z = z;
        std::copy(c, c + 4, h.color);
        h.u = u, h.v = v;
        return h;
    };
    // View space looks along -z, so adding a third of the radius brings the centre nearer to the
    // camera than the ring.
    const HaloVertex centre = vertex(view.x, view.y, view.z + 0.333f * b, 0.5f, 0.5f);
    // Offsets in radii, then texture coordinates. The ninth point repeats the first to close the
    // disc.
    static const float kRing[9][4] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0}, {0, -1, 0.5f, 0}, {1, -1, 1, 0}, {1, 0, 1, 0.5f},
                                      {1, 1, 1, 1},     {0, 1, 0.5f, 1}, {-1, 1, 0, 1},   {-1, 0, 0, 0.5f}};
    int n = 0;
    // Alternating ring points with the centre gives 8 real triangles, with degenerate ones between
    // them. The doubled centre at both ends makes the joins to neighbouring halos degenerate too,
    // so all halos can share one strip. The total is 2 + 9 * 2 + 1 = 21 vertices, which must equal
    // kVerticesPerHalo.
    out[n++] = centre;
    out[n++] = centre;
    for (const auto& r : kRing)
    {
        out[n++] = vertex(view.x + r[0] * b, view.y + r[1] * b, view.z, r[2], r[3]);
        out[n++] = centre;
    }
    out[n++] = centre;
}

void HaloManager::RenderAtQueue(int32_t)
{
    if (m_Halos.size() == 0)
        return;
    if (const Camera* camera = PPtr<Camera>(GetCameraRegistry().GetCurrentCameraID()))
        Render(*camera);
}

uint32_t HaloManager::Render(const Camera& camera)
{
    m_LastBatchCount = 0;
    Quarn::Material* material = m_Halos.size() != 0 ? m_Material.Get() : nullptr;
    if (material == nullptr)
        return 0;
    const uint32_t cullingMask = camera.GetCullingMask();
    const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
    // Holds pointers into m_Halos, which adding or deleting a halo can invalidate, so the list is
    // rebuilt on each draw.
    m_Visible.clear();
    for (size_t i = 0; i < m_Halos.size(); ++i)
    {
        HaloRecord& record = m_Halos[i];
        record.viewPosition = worldToCamera.MultiplyPoint3(record.position);
        // Keeps halos whose centre lies at least one radius in front of the camera, which also
        // gives WriteHaloVertices its range. With size 2, z = -1.5 is dropped and z = -2 is kept
        // at its faintest.
        if (record.viewPosition.z <= -record.size && (record.layerMask & cullingMask) != 0)
            m_Visible.push_back(&record);
    }
    // A strip chunk reaches 65535 vertices with 16-bit indices; halos past that are not drawn this frame.
    const uint32_t count = std::min<uint32_t>(uint32_t(m_Visible.size()), 65535u / kVerticesPerHalo);
    if (count == 0)
        return 0;
    m_LastBatchCount = (count + kHalosPerBatch - 1) / kHalosPerBatch;
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // At the cap of 65535 / 21 = 3120 halos this is 65520 vertices.
    const uint32_t vertexCount = count * kVerticesPerHalo;
    if (vbo == nullptr || !vbo->AcquireChunk(sizeof(HaloVertex), vertexCount, 0, kPrimitiveTriangleStrip, chunk))
        return 0;
    const bool linear = GetCachedActiveColorSpace() == 1;
    auto* out = static_cast<HaloVertex*>(chunk.vertices);
    for (uint32_t i = 0; i < count; ++i, out += kVerticesPerHalo)
        WriteHaloVertices(m_Visible[i]->viewPosition, m_Visible[i]->size, m_Visible[i]->color, linear, out);
    vbo->CommitChunk(chunk, vertexCount, 0);

    // The vertices are already in view space, so view and world become identity for this draw.
    // Both are put back below even when SetPass gives no channels, because later draws would
    // otherwise use the identity.
    const Matrix4x4f savedView = device.GetViewMatrix(), savedWorld = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    ShaderPassContext local;
    ShaderPassContext* global = GetGlobalPassContext();
    if (const VertexChannelMap* channels =
            material->SetPass(0, global != nullptr ? *global : local, material->GetShader()->GetActiveSubShaderIndex()))
        vbo->SubmitChunk(chunk, *channels, kHaloChannels, HaloDeclaration());
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    return count;
}

HaloManager* GetHaloManager()
{
    return gHaloManager;
}

void CreateHaloManager()
{
    if (gHaloManager != nullptr)
        return;
    gHaloManager = new HaloManager();
    GetCameraRegistry().AddCustomDrawObject(gHaloManager, kHaloQueue);
}

void DestroyHaloManager()
{
    if (gHaloManager == nullptr)
        return;
    // Unregistered before the delete, so the registry is not left with a pointer to a dead object.
    GetCameraRegistry().RemoveCustomDrawObject(gHaloManager);
    delete gHaloManager;
    gHaloManager = nullptr;
}
