/*
 * Draws the sky material once per cube face into one pooled target, reads each face back to the
 * CPU and converts it into the caller's buffer. CaptureGISkybox checks the preconditions and makes
 * sure a device frame is open; Capture then does the work. SavedState brackets the drawing, so the
 * render target, matrices and shader values that the rest of the frame relies on come back
 * afterwards. The order of kFaces is the order of faces in the output.
 */
#include "Runtime/GI/Updates/GISkyboxCapture.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/BuiltinShaderParamValues.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/GI/Updates/GIEnvironment.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"
#include "Runtime/Lighting/Skybox/SkyboxMeshes.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"

namespace giskyboxcapture
{
constexpr int kFaceCount = 6;
constexpr int kHalfFormat = 2;
constexpr int kByteFormat = 0;
constexpr int kDepthBits = 16;
constexpr uint32_t kClearAll = 7;

/// Each face's view rows and the pass a six-sided sky draws for it.
struct Face
{
    // Right, up and backward axes in world space: view space looks down its negative z, so the
    // third row is the opposite of the face's direction, as (-1, 0, 0) for +X.
    Vector3f rows[3];
    int pass;
};
// The index here is also the face index given to ConvertGIEnvironmentFace, so the entries may not
// be reordered. The pass numbers follow another order: +Z is face 4 but pass 0.
const Face kFaces[kFaceCount] = {
    {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, 2}, // +X
    {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}, 3},   // -X
    {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, 4},   // +Y
    {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, 5},   // -Y
    {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, 0},  // +Z
    {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, 1},  // -Z
};

Matrix4x4f ViewOf(const Face& face)
{
    Matrix4x4f view;
    // Only the 3 x 3 part is replaced below; the translation stays zero, which keeps the eye at
    // the origin.
    view.SetIdentity();
    for (int row = 0; row < 3; ++row)
    {
        view.Get(row, 0) = face.rows[row].x;
        view.Get(row, 1) = face.rows[row].y;
        view.Get(row, 2) = face.rows[row].z;
    }
    return view;
}

/// The sky shaders' main light: the direction the named sun shines from, black.
void SetMainLight(GfxDevice& device, const RenderSettings& settings)
{
    const Vector3f direction = GISkyboxSunDirection(settings);
    int position = -1, color = -1;
    BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
    // A w of 0 marks a direction rather than a position. The index is used only when the name is
    // found.
    if (FindBuiltinVector("_WorldSpaceLightPos0", &position))
        builtins.vectors[position] = Vector4f{direction.x, direction.y, direction.z, 0.0f};
    if (FindBuiltinVector("_LightColor0", &color))
        builtins.vectors[color] = Vector4f{0, 0, 0, 0};
}

/// The device state a capture changes, put back when it ends.
struct SavedState
{
    explicit SavedState(GfxDevice& d)
        : device(d), target(RenderTexture::GetActive()), viewport(d.GetViewport()), world(d.GetWorldMatrix()),
          view(d.GetViewMatrix()), projection(d.GetProjectionMatrix()), invertProjection(d.GetInvertProjectionMatrix()),
          builtins(d.GetBuiltinParamValues())
    {
    }
    ~SavedState()
    {
        // Culling inversion is not among the saved values; it is set to off here.
        device.SetInvertCulling(false);
        RenderTexture::SetActive(target, 0, -1, 0);
        // Set after the target, so that a viewport changed by the target switch does not last.
        device.SetViewport(viewport);
        device.SetWorldMatrix(world);
        device.SetViewMatrix(view);
        device.SetProjectionMatrix(projection);
        device.SetInvertProjectionMatrix(invertProjection);
        // Restored last, so the saved table also replaces anything the matrix setters above may
        // have written into it. This undoes the two light vectors of SetMainLight.
        device.GetBuiltinParamValues() = builtins;
    }
    GfxDevice& device;
    RenderTexture* target;
    RectInt viewport;
    Matrix4x4f world, view, projection;
    bool invertProjection;
    BuiltinShaderParamValues builtins;
};

void DrawSky(Quarn::Material& material, const Face& face)
{
    // A pass count of exactly six is what marks a six-sided sky, with one pass per face; with any
    // other count the whole sky is drawn as a sphere and the view picks out the face.
    if (material.GetPassCount() == kFaceCount)
        DrawSkyboxCubeFace(&material, face.pass);
    else
        DrawSkyboxSphere(&material, material.GetShader());
}

/// Rows read back bottom first are turned top first unless targets need no vertical inversion.
template <typename Texel>
void FlipRows(std::vector<Texel>& image, int32_t resolution, size_t texelsPerPixel)
{
    const size_t row = size_t(resolution) * texelsPerPixel;
    // Swaps each row of the upper half with its mirror: at resolution 4, rows 0 and 3, then 1 and
    // 2. With an odd resolution the middle row stays where it is.
    for (int32_t y = 0; y < resolution / 2; ++y)
        std::swap_ranges(image.begin() + ptrdiff_t(size_t(y) * row), image.begin() + ptrdiff_t(size_t(y + 1) * row),
                         image.begin() + ptrdiff_t(size_t(resolution - 1 - y) * row));
}

bool Capture(GfxDevice& device, const RenderSettings& settings, Quarn::Material& material, int32_t r, float* out)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Half floats are preferred, since they keep sky values above 1; the byte format is the
    // fallback.
    const bool half = caps.renderTextureFormatSupported[kHalfFormat];
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* target = pool != nullptr ? pool->Acquire(r, r, kDepthBits, half ? kHalfFormat : kByteFormat, 0, 0, 1)
                                            : nullptr;
    if (target == nullptr)
        return false;
    const size_t texels = size_t(r) * size_t(r);
    // Only the buffer for the chosen format gets storage. It is reused for all faces, so each face
    // must be converted before the next readback.
    std::vector<float> floats(half ? texels * 4 : 0);
    std::vector<uint8_t> bytes(half ? 0 : texels * 4);
    const float intensity = settings.GetAmbientIntensity();
    const bool linear = GetCachedActiveColorSpace() == 1;
    bool read = true;
    {
        // This scope ends before the target goes back to the pool, so the earlier target is active
        // again by then.
        SavedState saved(device);
        RenderTexture::SetActive(target, 0, -1, 0);
        device.SetInvertCulling(true);
        Matrix4x4f projection;
        // A 90 degree square view covers exactly one cube face, so the six images meet at their
        // edges without gaps or overlap.
        projection.SetPerspective(90.0f, 1.0f, 0.1f, 10.0f);
        device.SetProjectionMatrix(projection);
        SetMainLight(device, settings);
        Matrix4x4f identity;
        identity.SetIdentity();
        const float clear[4] = {0, 0, 0, 0};
        for (int f = 0; f < kFaceCount && read; ++f)
        {
            device.SetViewMatrix(ViewOf(kFaces[f]));
            // Set again for each face, so a world matrix left by the previous sky draw cannot
            // carry over.
            device.SetWorldMatrix(identity);
            device.Clear(kClearAll, clear, 1.0f, 0);
            DrawSky(material, kFaces[f]);
            // The row stride is 16 bytes for four floats or 4 for four bytes: at resolution 64,
            // 1024 or 256. The image wraps the vector's memory, so the readback lands there.
            ImageReference image(r, r, r * (half ? 16 : 4), half ? kTexFormatARGBFloat : kTexFormatARGB32,
                                 half ? reinterpret_cast<uint8_t*>(floats.data()) : bytes.data());
            // A failure ends the loop and makes the result false; faces converted before it remain
            // in the output.
            read = device.ReadbackImage(image, 0, 0, r, r, 0, 0);
            if (!read)
                break;
            if (half)
            {
                if (!caps.usesOpenGLTextureCoords)
                    FlipRows(floats, r, 4);
                // The float path is told the colour space, because its texels are linear in a
                // linear project and must return to gamma before scaling.
                ConvertGIEnvironmentFace(floats.data(), r, f, intensity, linear, out);
            }
            else
            {
                if (!caps.usesOpenGLTextureCoords)
                    FlipRows(bytes, r, 4);
                // Bytes are taken as gamma values in either colour space.
                ConvertGIEnvironmentFace(bytes.data(), r, f, intensity, out);
            }
        }
    }
    pool->Release(target);
    return read;
}
} // namespace giskyboxcapture

Vector3f GISkyboxSunDirection(const RenderSettings& settings)
{
    const Vector3f down{0, 0, -1};
    Light* sun = settings.GetNamedSun();
    Quarn::GameObject* owner = sun != nullptr ? sun->GetGameObjectPtr() : nullptr;
    // Each link may be null, in which case the untransformed direction is returned.
    auto* transform = owner != nullptr ? static_cast<const Quarn::Transform*>(owner->FindTransform()) : nullptr;
    return transform != nullptr ? transform->TransformDirection(down) : down;
}

bool CaptureGISkybox(const RenderSettings& settings, int32_t resolution, float* out)
{
    using namespace giskyboxcapture;
    Quarn::Material* material = settings.GetSkyboxMaterial();
    if (out == nullptr || resolution <= 0 || material == nullptr || !IsGfxDeviceCreated() ||
        !GetGraphicsCaps().hasRenderTextures)
        return false;
    GfxDevice& device = GetGfxDevice();
    // Within a running frame the capture joins it and leaves ending it to whoever began it.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    bool captured = false;
    if (device.IsValidState())
        captured = Capture(device, settings, *material, resolution, out);
    // Reached on failure too, so a frame begun here is always closed.
    if (beganFrame)
        device.EndFrame();
    return captured;
}
