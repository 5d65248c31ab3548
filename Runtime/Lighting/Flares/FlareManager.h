// FlareManager: every lens flare of the scene (from LensFlare components and lights with a flare) and every
// camera that draws flares. Per camera it keeps a brightness per flare that rises while the flare is on screen
// and unobstructed and falls otherwise; after a camera's scene it updates them and draws each flare element
// as a view-space quad with the built-in shader "Hidden/Internal-Flare".
#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Lighting/Settings/InternalShaderMaterial.h"
#include "Runtime/Serialize/Transfer/References/ObjectIdentity.h"

class Camera;
class Flare;
struct FlareElement;
class Texture;

/// One flare's screen state; slots are reused, never removed.
struct FlareSlot
{
    ColorRGBA color{0.0f, 0.0f, 0.0f, 0.0f};
    Vector3f position{0.0f, 0.0f, 0.0f}; ///< world position, or world direction for a directional flare
    InstanceID flare = kInstanceIDNone;
    uint32_t layerMask = 0xFFFFFFFFu;
    uint32_t ignoreLayers = 0xFFFFFFFFu;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    bool directional = false;
    bool used = true;
};

/// The vertex the flare quads are written with.
struct FlareVertex
{
    float x, y, z;
    uint8_t color[4];
    float u, v;
};
static_assert(sizeof(FlareVertex) == 24);

class FlareManager
{
public:
    /// The manager, made on first use.
    static FlareManager& Get();
    /// Destroys the manager when it exists (engine shutdown).
    static void Destroy();

    /// A free slot (or a new one), at brightness 0 for every camera.
    int AddFlare();
    void UpdateFlare(int index, Flare* flare, const Vector3f& position, bool directional, const ColorRGBA& color,
                     uint32_t layerMask, uint32_t ignoreLayers, float brightness, float fadeSpeed);
    /// Frees the slot; its values stay.
    void DeleteFlare(int index);
    /// The camera's brightnesses become one 0 per slot.
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);

    /// For the registry's current camera: the visibility update, then the draw of its visible flares.
    void RenderFlares();

    /// Raises or lowers the current camera's brightness of every used slot towards its target over `deltaTime`.
    void UpdateVisibility(Camera& camera, float deltaTime);

    const dynamic_array<FlareSlot>& GetSlots() const { return m_Flares; }
    /// The camera's brightness of a slot; -1 when the camera or slot is unknown.
    float GetCameraBrightness(const Camera& camera, int index) const;

    FlareManager();
    ~FlareManager();

    /// Elements of one flare that are drawn; the vertices of one frame's flares that fit one chunk.
    static constexpr size_t kMaxElementsPerFlare = 64;
    static constexpr uint32_t kMaxFlareVertices = 65532;

private:
    /// A flare of the frame's draw list with its view position and brightness.
    struct Drawn
    {
        const Flare* flare;
        Texture* texture;
        const FlareSlot* slot;
        Vector3f view;
        float brightness;
    };

    std::map<const Camera*, dynamic_array<float>> m_CameraBrightness;
    dynamic_array<FlareSlot> m_Flares{kMemRenderer};
    dynamic_array<Drawn> m_Drawn{kMemRenderer}; ///< kept between frames so that drawing does not allocate
    InternalShaderMaterial m_Material{"Hidden/Internal-Flare", "Internal-Flare.shader"};
};

/// Writes the 4 vertices of an element at view position `view` with brightness `brightness` and slot colour
/// `color`; `linear` converts the colour to linear space after packing.
struct FlareElement;
void WriteFlareElementVertices(const FlareElement& element, float brightness, const ColorRGBA& color, int32_t layout,
                               const Vector3f& view, float hx, float hy, bool linear, FlareVertex* out);

/// The camera hook of the lighting library: the flares after the scene of a camera with an enabled FlareLayer.
void RenderCameraFlares(Camera& camera);
