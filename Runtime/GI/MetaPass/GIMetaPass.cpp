/*
 * Draws a list of renderers into a temporary colour target and turns the pixels read back into the
 * caller's albedo or emission texels. Both public entry points go through RenderAndProcess, which
 * calls Render and then PostProcessGIImage; a Mode value says which image is wanted. Render takes
 * the target from a pool, puts the device into a flat unit-square projection, and has
 * DrawRenderers fill the target before reading it back and releasing it. Shader values reach the
 * draws through one ShaderPassContext, which SetGlobals must fill before a material's SetPass uses
 * it. The property names and the default material are shared between calls.
 */
#include "Runtime/GI/MetaPass/GIMetaPass.h"

#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Gfx/Core/Draw/DrawHelpers.h"
#include "Runtime/Gfx/Core/RenderTexture/TempRenderTexturePool.h"
#include "Runtime/GI/Inputs/GISceneLookups.h"
#include "Runtime/GI/MetaPass/GIMetaPostProcess.h"
#include "Runtime/GI/Settings/LightmapSettings.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/PPtr.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Image/ImageReference.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/RenderTexture.h"

namespace gimetapass
{
constexpr uint32_t kHideAndDontSave = 61;
constexpr uint32_t kClearAll = 7;
constexpr int kDefaultFormat = 7;
constexpr int kReadWriteDefault = 0;
constexpr int kReadWriteLinear = 1;

// Decides three things: the colour encoding asked of the target, the albedo part of the fragment
// control, and whether materials are filtered by their emission flags.
enum class Mode
{
    kAlbedo,
    kEmission,
};

struct Names
{
    FastPropertyName oneOverOutputBoost, maxOutputValue, useLinearSpace;
    // An index still at -1 means the built-in vector was not found; DrawRenderers tests for that
    // before it writes, since a negative index would land outside the vector array.
    int lightmapST = -1, dynamicLightmapST = -1;
    Names()
    {
        oneOverOutputBoost.Init("quarn_OneOverOutputBoost");
        maxOutputValue.Init("quarn_MaxOutputValue");
        useLinearSpace.Init("quarn_UseLinearSpace");
        FindBuiltinVector("quarn_LightmapST", &lightmapST);
        FindBuiltinVector("quarn_DynamicLightmapST", &dynamicLightmapST);
    }
};
Names gNames;

/// The material drawn for slots without a meta pass of their own: on "Standard", else the default shader.
Quarn::Material* DefaultMaterial()
{
    // Kept across calls as an object reference and not a raw pointer, so a reference that resolves
    // to null simply leads to a new material.
    static PPtr<Quarn::Material> material;
    if (Quarn::Material* existing = material)
        return existing;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Standard") : nullptr;
    if (shader == nullptr)
        shader = GetErrorShader();
    if (shader == nullptr)
        return nullptr;
    Quarn::Material* created = Quarn::Material::CreateMaterial(shader, kHideAndDontSave);
    material = created;
    return created;
}

// Writes the values shared by all draws of one pass into the context. They do not depend on the
// renderer, so one call ahead of the loop is enough.
void SetGlobals(ShaderPassContext& context, uint32_t flags, Mode mode)
{
    FastPropertyName vertexControl, fragmentControl;
    vertexControl.Init("quarn_MetaVertexControl");
    fragmentControl.Init("quarn_MetaFragmentControl");
    context.properties.SetVector(vertexControl, GIMetaVertexControl(flags), false);
    context.properties.SetVector(fragmentControl, GIMetaFragmentControl(flags, mode == Mode::kAlbedo), false);
    const LightmapSettings* settings = GetLightmapSettings();
    // The shader gets the reciprocal: a boost of 2 is passed as 0.5, and without lightmap settings
    // the value is 1.
    const float boost = settings != nullptr ? settings->GetGISettings().m_AlbedoBoost : 1.0f;
    context.properties.SetFloat(gNames.oneOverOutputBoost, 1.0f / boost, false);
    context.properties.SetFloat(gNames.maxOutputValue, 0.97f, false);
    context.properties.SetFloat(gNames.useLinearSpace, GetCachedActiveColorSpace() == 1 ? 1.0f : 0.0f, false);
}

// Draws each material slot of each entry once. Render may call this twice with the same arguments,
// so it must not change the entries or depend on what an earlier call drew.
void DrawRenderers(GfxDevice& device, ShaderPassContext& context, const GIMetaRendererEntry* entries, size_t count,
                   uint32_t flags, Mode mode)
{
    Quarn::Material* fallback = DefaultMaterial();
    const int32_t fallbackPass = FindMetaPassIndex(fallback);
    SetGlobals(context, flags, mode);
    for (size_t e = 0; e < count; ++e)
    {
        // Entries hold instance IDs, so the object may be gone or be of another type; such an
        // entry is skipped and the rest are still drawn.
        auto* renderer = dynamic_cast<MeshRenderer*>(Object::IDToPointer(InstanceID(entries[e].renderer)));
        Mesh* mesh = renderer != nullptr ? renderer->GetCachedMesh() : nullptr;
        if (mesh == nullptr || renderer->GetMaterialCount() == 0)
            continue;
        BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
        // Both vectors get the same placement, so a renderer lands in the same part of the target
        // whichever UV set the vertex control selects. They must be written before the slots are
        // drawn.
        if (gNames.lightmapST >= 0)
            builtins.vectors[gNames.lightmapST] = entries[e].lightmapST;
        if (gNames.dynamicLightmapST >= 0)
            builtins.vectors[gNames.dynamicLightmapST] = entries[e].lightmapST;
        for (int slot = 0; slot < renderer->GetMaterialCount(); ++slot)
        {
            auto* material = dynamic_cast<Quarn::Material*>(Object::IDToPointer(renderer->GetMaterialID(slot)));
            int32_t pass = FindMetaPassIndex(material);
            // A slot whose material has no meta pass borrows the default material together with
            // its pass index; the two must change together, because a pass index only means
            // something for its own material.
            if (pass < 0)
            {
                material = fallbackPass >= 0 ? fallback : nullptr;
                pass = fallbackPass;
            }
            if (material == nullptr)
            {
                // Only this slot is dropped. The message is printed per slot and per draw pass, so
                // one render can repeat it.
                ConsolePrintf("%s", "GI: material does not have Meta pass, and could not find default material. "
                                    "Object will not be affecting GI.\n");
                continue;
            }
            // Tested after the fallback was chosen, so for a borrowed slot the default material's
            // flags decide, not those of the slot's own material.
            if (mode == Mode::kEmission && !GIMetaDrawsEmissionOf(material->GetLightmapFlags(), flags))
                continue;
            const Shader* shader = material->GetShader();
            const VertexChannelMap* channels =
                material->SetPass(pass, context, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
            // SetPass may return no channel map, in which case there is nothing to bind the mesh
            // with and the slot is not drawn.
            if (channels != nullptr)
                DrawMeshSubset(*channels, *mesh, renderer->GetSubsetIndex(slot), renderer->GetAdditionalVertexStreams());
        }
    }
}

// Fills `image` with width x height texels in R, G, B, A byte order. False for an empty size, a
// failed allocation, no target or a failed readback.
bool Render(Mode mode, int32_t width, int32_t height, const GIMetaRendererEntry* entries, size_t count,
            uint32_t flags, dynamic_array<uint32_t>& image)
{
    if (width <= 0 || height <= 0 || !image.resize_uninitialized(size_t(width) * size_t(height)))
        return false;
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    // Emission asks for a linear target so that its values are not sRGB encoded; albedo leaves the
    // choice to the default.
    RenderTexture* target =
        pool != nullptr ? pool->Acquire(width, height, 0, kDefaultFormat, 0,
                                        mode == Mode::kEmission ? kReadWriteLinear : kReadWriteDefault, 1)
                        : nullptr;
    if (target == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    // Only a frame begun here is ended here; a caller already inside a frame keeps it open.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(target->GetSRGBReadWrite());
    RenderTexture::SetActive(target, 0, -1, 0);
    // Alpha must be cleared to 0, because the post-process takes alpha 0 as a texel that no
    // renderer covered.
    const float black[4] = {0, 0, 0, 0};
    device.Clear(kClearAll, black, 1.0f, 0);

    // Saved before anything is overridden, so that the caller's matrices can be put back after the
    // readback.
    const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(),
                     projection = device.GetProjectionMatrix();
    const bool inverted = device.GetInvertProjectionMatrix();
    device.SetInvertProjectionMatrix(false);
    Matrix4x4f ortho;
    // Maps the unit square onto the whole target: with identity view and world matrices, a
    // position of (0.5, 0.5) falls in its centre.
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    device.SetProjectionMatrix(ortho);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);

    ShaderPassContext* global = GetGlobalPassContext();
    ShaderPassContext local;
    // Without a global context a local one serves, and it has to outlive both draw passes. Values
    // set in the global context stay there after the render.
    ShaderPassContext& context = global != nullptr ? *global : local;
    DrawRenderers(device, context, entries, count, flags, mode);
    // Again as wireframe, so that thin triangles still cover their texels; a device that draws no wireframe
    // would only fill the same texels a second time.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(true);
    // Reading the state back shows whether the device accepted the request.
    if (device.GetWireframe())
        DrawRenderers(device, context, entries, count, flags, mode);
    device.SetWireframe(wireframe);

    ImageReference reference(width, height, width * 4, kTexFormatARGB32, reinterpret_cast<uint8_t*>(image.data()));
    const bool read = device.ReadbackImage(reference, 0, 0, width, height, 0, 0);

    device.SetWorldMatrix(world);
    device.SetViewMatrix(view);
    device.SetProjectionMatrix(projection);
    device.SetInvertProjectionMatrix(inverted);
    // The pool cannot be null here, since a target was obtained from it.
    pool->Release(target);
    if (beganFrame)
        device.EndFrame();
    // For example, the bytes 255, 10, 20, 30 become 10, 20, 30, 255.
    for (uint32_t& texel : image) // A, R, G, B bytes to R, G, B, A
    {
        uint8_t bytes[4];
        std::memcpy(bytes, &texel, 4);
        const uint8_t rgba[4] = {bytes[1], bytes[2], bytes[3], bytes[0]};
        std::memcpy(&texel, rgba, 4);
    }
    device.SetSRGBWrite(sRGBWrite);
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    return read;
}

bool RenderAndProcess(Mode mode, int32_t width, int32_t height, const GIMetaRendererEntry* entries, size_t count,
                      uint32_t* destination, int32_t downsamples, int32_t dilations, uint32_t flags,
                      bool postProcess, const uint32_t* charts)
{
    // Holds the full-size render; `destination` is written only by the post-process, so a failed
    // render leaves it untouched.
    dynamic_array<uint32_t> image(kMemTempAlloc);
    if (!Render(mode, width, height, entries, count, flags, image))
        return false;
    return PostProcessGIImage(image.data(), destination, width, height, downsamples, dilations, postProcess, charts);
}
} // namespace gimetapass

// Exactly one of x and y is 1: flags 9 give (1, 0, 0, 0), flags 1 give (0, 1, 0, 0).
Vector4f GIMetaVertexControl(uint32_t flags)
{
    return (flags & kGIMetaStaticLightmapUVs) != 0 ? Vector4f{1, 0, 0, 0} : Vector4f{0, 1, 0, 0};
}

// An albedo render switches albedo on whatever the flags say, and the emission bits add to it:
// flags 2 give (1, 1, 0, 0) for an albedo render and (0, 1, 0, 0) for an emission render.
Vector4f GIMetaFragmentControl(uint32_t flags, bool albedoRender)
{
    const float albedo = (flags & kGIMetaAlbedo) != 0 || albedoRender ? 1.0f : 0.0f;
    const float emission = (flags & (kGIMetaRealtimeEmission | kGIMetaBakedEmission)) != 0 ? 1.0f : 0.0f;
    return Vector4f{albedo, emission, 0, 0};
}

// The two arguments use different bit values: 2 is baked in the material flags but realtime in the
// render flags. Material flags 2 are therefore drawn with render flags 4 and not with 2, while
// material flags 6 are never drawn, as the black bit wins.
bool GIMetaDrawsEmissionOf(uint32_t materialFlags, uint32_t flags)
{
    if ((materialFlags & kMaterialEmissiveIsBlack) != 0)
        return false;
    return ((flags & kGIMetaRealtimeEmission) != 0 && (materialFlags & kMaterialRealtimeEmissive) != 0) ||
           ((flags & kGIMetaBakedEmission) != 0 && (materialFlags & kMaterialBakedEmissive) != 0);
}

bool RenderGIAlbedo(int32_t width, int32_t height, const GIMetaRendererEntry* entries, size_t count,
                    uint32_t* destination, int32_t downsamples, int32_t dilations, uint32_t flags,
                    bool postProcess, const uint32_t* charts)
{
    // Checked before Render, which uses the device without testing for it.
    if (!IsGfxDeviceCreated() || GetGfxDevice().GetRenderer() == kGfxRendererNone)
    {
        ErrorString("Error: Global Illumination requires a graphics device to render albedo.");
        return false;
    }
    return gimetapass::RenderAndProcess(gimetapass::Mode::kAlbedo, width, height, entries, count, destination,
                                        downsamples, dilations, flags, postProcess, charts);
}

bool RenderGIEmission(int32_t width, int32_t height, const GIMetaRendererEntry* entries, size_t count,
                      uint32_t* destination, int32_t downsamples, int32_t dilations, uint32_t flags,
                      bool postProcess, const uint32_t* charts)
{
    // Makes no device check of its own and relies on the one in RenderGIAlbedo.
    return gimetapass::RenderAndProcess(gimetapass::Mode::kEmission, width, height, entries, count, destination,
                                        downsamples, dilations, flags, postProcess, charts);
}
