/*
 * Holds the table of flare slots and, for each registered camera, an array of brightnesses under
 * the same indices, and draws the lit flares as quads from one dynamic vertex chunk. Flare owners
 * take a slot with AddFlare and refill it with UpdateFlare. RenderCameraFlares starts the work of
 * a frame: RenderFlares fades the brightnesses through UpdateVisibility, collects a draw list,
 * writes the vertices and submits one index range per run of equal textures. The slot index is
 * what ties the tables together, so both grow in step and slots are freed by a flag instead of
 * being erased.
 */
#include "Runtime/Lighting/Flares/FlareManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Interface/CameraRegistry.h"
#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/SRGBCurve.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Lighting/Flares/Flare.h"
#include "Runtime/Lighting/Flares/FlareLayer.h"
#include "Runtime/Lighting/Settings/InternalShaderMaterial.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Meshes/Dynamic/DynamicVBO.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormat.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Player/Modules/ModuleInterfaces.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Texture.h"

namespace
{
FlareManager* gFlareManager = nullptr;

// FlareVertex has to keep to these channels: 12 bytes of position, 4 of colour and 8 of texture
// coordinate make up its 24.
constexpr uint32_t kFlareChannels = 0x0Du; // position, colour, first texture coordinate

uint8_t ToByte(float value)
{
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. The clamp keeps
    // brightness products above 1 within a byte.
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

/// The brightness towards which a slot fades for a camera at `cameraPosition`: 1 on screen and unobstructed.
float FlareTarget(const FlareSlot& slot, const Camera& camera, const Vector3f& cameraPosition)
{
    const Vector3f at = slot.directional ? cameraPosition + slot.position : slot.position;
    const Vector3f viewport = camera.WorldToViewportPoint(at);
    // Directional flares have no distance and pass the depth test; a local one has to lie nearer
    // than the far plane.
    const bool inDepth = slot.directional || viewport.z < camera.GetFar();
    // The comparisons are negated so that a coordinate that is not a number also gives 0.
    if (!inDepth || !(viewport.x > 0.0f && viewport.x < 1.0f) || !(viewport.y > 0.0f && viewport.y < 1.0f))
        return 0.0f;
    IRaycast* raycast = GetIRaycast();
    // With no raycast interface nothing can obstruct a flare, so being on screen is enough.
    if (raycast == nullptr)
        return 1.0f;
    // Ignored layers let the ray through. An ignoreLayers of 6 clears bits 1 and 2, leaving the
    // mask 0xFFFFFFF9.
    const uint32_t mask = ~slot.ignoreLayers;
    // The stored direction points away from the source, so the ray runs against it, for at most
    // 10000 units.
    if (slot.directional)
        return raycast->Raycast(cameraPosition, slot.position * -1.0f, mask, 10000.0f) ? 0.0f : 1.0f;
    const Vector3f toFlare = slot.position - cameraPosition;
    const float distance = Magnitude(toFlare);
    // A camera exactly at the flare has no ray direction; returning here avoids the division by
    // zero below.
    if (distance <= 0.0f)
        return 1.0f;
    // The ray ends at the flare, so objects behind it do not hide it.
    return raycast->Raycast(cameraPosition, toFlare / distance, mask, distance) ? 0.0f : 1.0f;
}

VertexDeclaration* FlareDeclaration()
{
    return GetMeshVertexFormatManager().GetMeshVertexFormatForChannels(kFlareChannels)->GetVertexDeclaration(
        kFlareChannels, nullptr);
}
} // namespace

FlareManager& FlareManager::Get()
{
    if (gFlareManager == nullptr)
        gFlareManager = new FlareManager();
    return *gFlareManager;
}

void FlareManager::Destroy()
{
    // Clearing the pointer lets a later Get make a new manager instead of returning a deleted one.
    delete gFlareManager;
    gFlareManager = nullptr;
}

FlareManager::FlareManager() = default;

// The material is an object of the object model, which destroys it with the others.
FlareManager::~FlareManager() = default;

// Returns the lowest freed index before growing the table: with slots 0 to 2 and slot 1 freed, the
// result is 1 and the size stays 3. A reused slot still carries its former owner's values, so
// UpdateFlare should follow at once.
int FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Flares.size(); ++i)
        if (!m_Flares[i].used)
        {
            m_Flares[i].used = true;
            // Starting from 0 makes the new flare fade in rather than take over the brightness of
            // the slot's last owner.
            for (auto& [camera, brightness] : m_CameraBrightness)
                brightness[i] = 0.0f;
            return int(i);
        }
    m_Flares.push_back(FlareSlot());
    // Every camera's array grows with the slot table; the reuse loop above indexes these arrays
    // without a bounds check.
    for (auto& [camera, brightness] : m_CameraBrightness)
        brightness.push_back(0.0f);
    return int(m_Flares.size()) - 1;
}

void FlareManager::UpdateFlare(int index, Flare* flare, const Vector3f& position, bool directional,
                               const ColorRGBA& color, uint32_t layerMask, uint32_t ignoreLayers, float brightness,
                               float fadeSpeed)
{
    // An index of -1, as held by a component without a slot, ends here without effect.
    if (index < 0 || size_t(index) >= m_Flares.size())
        return;
    FlareSlot& slot = m_Flares[size_t(index)];
    // An instance ID is kept instead of a pointer. RenderFlares resolves it each frame and passes
    // over the slot when it yields no flare.
    slot.flare = flare != nullptr ? flare->GetInstanceID() : kInstanceIDNone;
    slot.position = position;
    slot.directional = directional;
    slot.color = color;
    slot.layerMask = layerMask;
    slot.ignoreLayers = ignoreLayers;
    slot.brightness = brightness;
    slot.fadeSpeed = fadeSpeed;
}

void FlareManager::DeleteFlare(int index)
{
    // The slot stays in the table because other owners hold indices behind it.
    if (index >= 0 && size_t(index) < m_Flares.size())
        m_Flares[size_t(index)].used = false;
}

void FlareManager::AddCamera(Camera& camera)
{
    // try_emplace leaves an existing entry alone, so the clear below is what restarts a camera
    // that is added twice.
    auto it = m_CameraBrightness.try_emplace(&camera, kMemRenderer).first;
    dynamic_array<float>& brightness = it->second;
    brightness.clear();
    for (size_t i = 0; i < m_Flares.size(); ++i)
        brightness.push_back(0.0f);
}

void FlareManager::RemoveCamera(Camera& camera)
{
    m_CameraBrightness.erase(&camera);
}

float FlareManager::GetCameraBrightness(const Camera& camera, int index) const
{
    const auto it = m_CameraBrightness.find(&camera);
    if (it == m_CameraBrightness.end() || index < 0 || size_t(index) >= it->second.size())
        return -1.0f;
    return it->second[size_t(index)];
}

// Moves each used slot's brightness linearly, falling at half the speed it rises. With fadeSpeed 3
// and deltaTime 0.1 the step is 0.3: a flare coming into sight goes 0, 0.3, 0.6, 0.9, 1, and a
// hidden one loses 0.15 per call. The min and max stop it exactly at the target.
void FlareManager::UpdateVisibility(Camera& camera, float deltaTime)
{
    const auto it = m_CameraBrightness.find(&camera);
    if (it == m_CameraBrightness.end())
        return;
    dynamic_array<float>& brightness = it->second;
    const Vector3f cameraPosition = camera.GetPosition();
    for (size_t i = 0; i < m_Flares.size() && i < brightness.size(); ++i)
    {
        const FlareSlot& slot = m_Flares[i];
        if (!slot.used)
            continue;
        const float target = FlareTarget(slot, camera, cameraPosition);
        const float step = slot.fadeSpeed * deltaTime;
        float& b = brightness[i];
        if (target > b)
            b = std::min(b + step, 1.0f);
        else if (target < b)
            b = std::max(b - step * 0.5f, 0.0f);
    }
}

void WriteFlareElementVertices(const FlareElement& element, float brightness, const ColorRGBA& color, int32_t layout,
                               const Vector3f& view, float hx, float hy, bool linear, FlareVertex* out)
{
    // (cx, cy) is the unit direction from the view axis to the flare. Near the axis it has no
    // meaning, so (1, 0) stands in and the division is avoided.
    const float length = std::sqrt(view.x * view.x + view.y * view.y);
    const float cx = length > 1e-5f ? view.x / length : 1.0f;
    const float cy = length > 1e-5f ? view.y / length : 0.0f;
    const FlareImageRect r = GetFlareImageRect(layout, element.m_ImageIndex, hx, hy);
    // The half side is a percentage of the depth, which keeps the size on screen steady with
    // distance under perspective. Size 10 at view.z -20 gives -2; the sign is made up for by the
    // corner table.
    const float s = element.m_Size * view.z * (element.m_Zoom ? brightness / 100.0f : 1.0f / 100.0f);
    // A rotated element turns so that one corner points along (cx, cy). The factor 1.4, about the
    // square root of 2, keeps its corners as far from the centre as those of an unrotated one.
    const float e = element.m_Rotate ? 1.4f * s * cx : s;
    const float f = element.m_Rotate ? 1.4f * s * cy : s;
    // Position 0 puts the element on the flare, 1 on the view axis and 2 mirrored beyond it. With
    // view.x 4 and position 0.25 the centre lies at x = 3.
    const float along = 1.0f - element.m_Position;
    const Vector3f centre{along * view.x, along * view.y, view.z};
    const float g = LinearToGammaSpace(brightness);
    ColorRGBA c = element.m_Color;
    if (element.m_UseLightColor)
    {
        // An element in the light's colour without m_Fade keeps full colour for as long as the
        // flare is drawn; all others are dimmed by g.
        c = ColorRGBA{c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a};
        if (element.m_Fade)
            c = ColorRGBA{c.r * g, c.g * g, c.b * g, c.a * g};
    }
    else
        c = ColorRGBA{c.r * g, c.g * g, c.b * g, c.a * g};
    uint8_t bytes[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    // The loop stops before index 3, as alpha is not a colour channel and stays unconverted.
    if (linear)
        for (int k = 0; k < 3; ++k)
            bytes[k] = ToByte(GammaToLinearSpace(float(bytes[k]) / 255.0f));
    // With s = -2 and no rotation the corners are (2, 2), (-2, 2), (-2, -2) and (2, -2), so umax
    // falls on the right side and the image stands upright although s is negative.
    const float corners[4][4] = {{-e, -f, r.umax, 1.0f - r.vmin},
                                 {+f, -e, r.umin, 1.0f - r.vmin},
                                 {+e, +f, r.umin, 1.0f - r.vmax},
                                 {-f, +e, r.umax, 1.0f - r.vmax}};
    for (int k = 0; k < 4; ++k)
    {
        FlareVertex& v = out[k];
        v.x = centre.x + corners[k][0];
        v.y = centre.y + corners[k][1];
        v.z = centre.z;
        std::copy(bytes, bytes + 4, v.color);
        v.u = corners[k][2];
        v.v = corners[k][3];
    }
}

void FlareManager::RenderFlares()
{
    Quarn::Material* material = m_Material.Get();
    if (material == nullptr)
        return;
    // The brightness array has to exist already: a camera that was not added draws nothing.
    Camera* camera = PPtr<Camera>(GetCameraRegistry().GetCurrentCameraID());
    if (camera == nullptr || m_CameraBrightness.find(camera) == m_CameraBrightness.end())
        return;
    const float nearDistance = camera->GetNear();
    const TimeManager* time = GetTimeManager();
    // This has to come before the loop below, which reads the brightnesses it changes. Without a
    // time manager one whole second is assumed.
    UpdateVisibility(*camera, time != nullptr ? time->GetDeltaTime() : 1.0f);

    // The flares to draw, in slot order, with their view positions and brightness.
    dynamic_array<Drawn>& drawn = m_Drawn;
    drawn.clear();
    const dynamic_array<float>& brightness = m_CameraBrightness.find(camera)->second;
    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const RenderSettings* settings = GetRenderSettings();
    uint32_t vertexCount = 0;
    for (size_t i = 0; i < m_Flares.size() && i < brightness.size(); ++i)
    {
        const FlareSlot& slot = m_Flares[i];
        const float b = brightness[i];
        if (!slot.used || !(b > 0.0f))
            continue;
        const Flare* flare = PPtr<Flare>(slot.flare);
        Texture* texture = flare != nullptr ? flare->GetTexture() : nullptr;
        if (texture == nullptr || flare->GetElements().size() == 0)
            continue;
        // A direction is rotated but not translated, then set against its own sense at twice the
        // near distance. With near 0.3, view direction (0, 0, 1) becomes (0, 0, -0.6), just beyond
        // the near plane.
        const Vector3f view = slot.directional ? worldToCamera.MultiplyVector3(slot.position) * (-2.0f * nearDistance)
                                               : worldToCamera.MultiplyPoint3(slot.position);
        // The camera's fade times the slot's own brightness may exceed 1; ToByte limits the
        // colours later. Fog takes away its share, so a factor of 0.25 leaves 75 percent.
        float B = b * slot.brightness;
        if (flare->GetUseFog() && settings != nullptr)
            B *= 1.0f - settings->GetFogDensityFactor(view.z);
        // A record of the vertex chunk holds at most 64 elements; a flare draws its first 64.
        const uint32_t elements = uint32_t(std::min<size_t>(flare->GetElements().size(), kMaxElementsPerFlare));
        // The first flare that does not fit ends the list, and those in later slots are not drawn
        // this frame. The limit also keeps vertex numbers within the 16-bit indices used for
        // drawing.
        if (vertexCount + elements * 4 > kMaxFlareVertices)
            break;
        // The pointer into m_Flares holds because no slot is added before the list is used up.
        drawn.push_back(Drawn{flare, texture, &slot, view, B});
        vertexCount += elements * 4;
    }
    if (drawn.size() == 0)
        return;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (vbo == nullptr || !vbo->AcquireChunk(sizeof(FlareVertex), vertexCount, 0, kPrimitiveQuads, chunk))
        return;
    const bool linear = GetCachedActiveColorSpace() == 1;
    auto* out = static_cast<FlareVertex*>(chunk.vertices);
    for (size_t d = 0; d < drawn.size(); ++d)
    {
        const Drawn& item = drawn[d];
        const float hx = item.texture->GetTexelSizeX() * 0.5f, hy = item.texture->GetTexelSizeY() * 0.5f;
        const dynamic_array<FlareElement>& elements = item.flare->GetElements();
        // The same cap as in the vertex count above, so that the writes end exactly at the end of
        // the chunk.
        const size_t count = std::min<size_t>(elements.size(), kMaxElementsPerFlare);
        for (size_t k = 0; k < count; ++k, out += 4)
            WriteFlareElementVertices(elements[k], item.brightness, item.slot->color, item.flare->GetTextureLayout(),
                                      item.view, hx, hy, linear, out);
    }
    vbo->CommitChunk(chunk, vertexCount, 0);

    // These are copies, since the calls below replace the device's matrices. The vertices are
    // already in view space, so view and world become identity while drawing.
    const Matrix4x4f savedView = device.GetViewMatrix(), savedWorld = device.GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    ShaderPassContext local;
    ShaderPassContext* global = GetGlobalPassContext();
    ShaderPassContext& context = global != nullptr ? *global : local;
    static FastPropertyName flareTexture;
    if (flareTexture.index < 0)
        flareTexture.Init("_FlareTexture");
    VertexDeclaration* declaration = FlareDeclaration();
    const VertexChannelMap* channels = nullptr;
    const Texture* current = nullptr;
    uint32_t firstQuad = 0, pendingQuads = 0;
    // Submits the quads gathered since the last call as one range of the chunk, at 6 indices per
    // quad. With firstQuad 3 and 2 pending, the range starts at byte 36 and covers 12 indices.
    // firstQuad advances even when SetPass gave no channels, so later ranges still meet their own
    // vertices.
    auto flush = [&] {
        if (pendingQuads != 0 && channels != nullptr)
        {
            const DynamicVBODrawParams range{int32_t(sizeof(FlareVertex)), 0, int32_t(vertexCount),
                                             int32_t(firstQuad * 6 * sizeof(uint16_t)), int32_t(pendingQuads * 6)};
            vbo->SubmitChunk(chunk, *channels, kFlareChannels, declaration, &range);
        }
        firstQuad += pendingQuads;
        pendingQuads = 0;
    };
    for (size_t d = 0; d < drawn.size(); ++d)
    {
        const Drawn& item = drawn[d];
        if (item.texture != current)
        {
            // Pending quads must go out before the texture changes, or they would be drawn with
            // the next one. Slot order is kept, so textures A, B, A take three submits.
            flush();
            current = item.texture;
            context.properties.SetTexture(flareTexture, item.texture);
            channels = material->SetPass(0, context, material->GetShader()->GetActiveSubShaderIndex());
        }
        pendingQuads += uint32_t(std::min<size_t>(item.flare->GetElements().size(), kMaxElementsPerFlare));
    }
    // The last run is not followed by a texture change and needs its own flush.
    flush();
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

// The argument decides whether flares are drawn, while RenderFlares takes its camera from the
// registry; the caller therefore has to make `camera` the current one first.
void RenderCameraFlares(Camera& camera)
{
    const auto* gameObject = camera.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    const auto* layer = static_cast<const FlareLayer*>(gameObject->FindComponentDerivedFrom(FlareLayer::kClassID));
    if (layer == nullptr || !layer->GetEnabled())
        return;
    FlareManager::Get().RenderFlares();
}
