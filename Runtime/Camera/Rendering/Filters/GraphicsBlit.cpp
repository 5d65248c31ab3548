/*
 * Draws one full-screen quad per material pass from a source texture into a render target.
 * BlitCopy picks the route: with a source, or with neither source nor destination, it goes through
 * GraphicsBlit with the shared copy material; with only a destination it grabs the current frame
 * buffer instead. GraphicsBlit binds the target, lends the source to the material as "_MainTex",
 * draws under full-screen matrices and takes the texture away again. The copy material is one
 * global pointer, filled on first use and forgotten by the cleanup function.
 */
#include "Runtime/Camera/Rendering/Filters/GraphicsBlit.h"

#include "Runtime/Camera/Rendering/Camera.h"
#include "Runtime/Camera/Rendering/Filters/CameraImageFilters.h"
#include "Runtime/Camera/Rendering/RenderStateHelpers.h"
#include "Runtime/Camera/Rendering/RenderTargetUtilities.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

namespace graphicsblit
{
// Null until the first successful GetBlitCopyMaterial and again after the cleanup.
Quarn::Material* gCopyMaterial = nullptr;

FastPropertyName MainTexName()
{
    // The initialiser runs on the first call only; later calls return the same name.
    static FastPropertyName name = [] {
        FastPropertyName n;
        n.Init("_MainTex");
        return n;
    }();
    return name;
}

void DrawPass(GfxDevice& device, Quarn::Material& material, int pass, bool flip)
{
    // Without a pass context the pass can't be applied, so no quad is drawn.
    ShaderPassContext* context = GetGlobalPassContext();
    if (context == nullptr)
        return;
    const VertexChannelMap* channels = material.SetPass(pass, *context, 0);
    DrawBlitQuad(device, channels, flip, 1.0f, 1.0f);
}
} // namespace graphicsblit

// Only success is remembered: a call that finds no shader logs and returns null, and the next call
// looks the shader up again.
Quarn::Material* GetBlitCopyMaterial()
{
    using namespace graphicsblit;
    if (gCopyMaterial != nullptr)
        return gCopyMaterial;
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    auto* shader = resources != nullptr ? dynamic_cast<Shader*>(resources->GetResource(Shader::kClassID,
                                                                                       "Internal-BlitCopy.shader"))
                                        : nullptr;
    if (shader == nullptr)
    {
        ErrorString("Unable to use Blit. Shader is not yet initialized!");
        return nullptr;
    }
    gCopyMaterial = Quarn::Material::CreateMaterial(shader, 61);
    return gCopyMaterial;
}

// Only the pointer is dropped here, the material isn't destroyed; a later blit would create a new
// one.
void CleanupBlitCopyMaterial()
{
    graphicsblit::gCopyMaterial = nullptr;
}

void GraphicsBlit(Texture* source, RenderTexture* destination, Quarn::Material& material, int pass,
                  bool bindDestination, int mipOrFace, Vector2f scale, Vector2f offset)
{
    using namespace graphicsblit;
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    // Read before anything is bound, so the multisampling test is about the target that was active
    // when the blit was asked for, not about `destination`.
    RenderTexture* active = RenderTexture::GetActive(0);
    const bool multisampled = active != nullptr && active->GetAntiAliasing() > 1;
    if (multisampled || bindDestination)
    {
        // A negative value means the top mip; BlitCopy passes -1.
        const int mip = mipOrFace < 0 ? 0 : mipOrFace;
        const uint32_t flags = multisampled ? 2u : 0u;
        if (!BindImageFilterDestination(destination, mip, flags))
            RenderTexture::SetActive(destination, mip, -1, flags);
    }
    bool setMainTex = false;
    bool flip = false;
    if (source != nullptr)
    {
        // A material without the property still draws, just without the source; the flip below
        // follows the source either way.
        if (material.HasProperty(MainTexName()))
        {
            material.SetTexture(MainTexName(), source);
            material.SetTextureScaleAndOffset(MainTexName(), scale, offset);
            setMainTex = true;
        }
        flip = source->GetTexelSizeY() < 0.0f;
    }
    const int passCount = material.GetPassCount();
    // With 3 passes, -1 to 2 are accepted and 3 is logged. The bad case doesn't return early, so
    // the texture is still taken off the material below.
    if (pass < -1 || pass >= passCount)
        ErrorString(FormatString("Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d", pass,
                                 material.GetName(), passCount));
    else
    {
        // Declared in this block so that it spans the matrix setup and every pass drawn with it.
        SavedDeviceMatrices saved(device);
        SetupFullscreenOrthoMatrices(0, device, -1.0f, 100.0f);
        if (pass == -1)
            for (int p = 0; p < passCount; ++p)
                DrawPass(device, material, p, flip);
        else
            DrawPass(device, material, pass, flip);
    }
    // The material outlives the blit, so it must not go on referring to a source that may be a
    // temporary.
    if (setMainTex)
        material.SetTexture(MainTexName(), nullptr);
}

void BlitCopy(Texture* source, RenderTexture* destination)
{
    // False only for a null source with a real destination, the one case that reads the frame
    // buffer.
    if (source != nullptr || destination == nullptr)
    {
        Quarn::Material* material = GetBlitCopyMaterial();
        if (material != nullptr)
            GraphicsBlit(source, destination, *material, -1, true, -1);
        return;
    }
    // Without a current camera the grabbed area starts at 0,0 and has the destination's own size.
    int x = 0, y = 0, width = destination->GetWidth(), height = destination->GetHeight();
    if (const Camera* camera = GetCurrentCamera())
    {
        const RectInt rect = RoundRectToInt(camera->GetPixelRect());
        x = rect.x;
        y = rect.y;
        width = rect.width;
        height = rect.height;
    }
    destination->GrabPixels(x, y, width, height);
}
