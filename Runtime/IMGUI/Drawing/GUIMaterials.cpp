// The GUI materials and the clip texture: made on first use, kept by instance ID for the program's life and
// made again only if their objects were unloaded.
#include "Runtime/IMGUI/Drawing/GUIMaterials.h"

#include <cstdint>

#include "Runtime/Loading/Resources/BuiltinResourceManager.h"
#include "Runtime/Objects/Registry/Object.h"
#include "Runtime/Objects/Registry/ObjectTypes.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"
#include "Runtime/Shaders/Core/Properties/ShaderPassContext.h"
#include "Runtime/Textures/Image/ImageView.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
/// The hide flags of the GUI's own objects: hidden and never saved.
constexpr uint32_t kGUIHideFlags = 61;
constexpr int kClipTextureSize = 16;

// The material is kept by instance ID rather than by pointer, so the lookup in Ensure notices when
// it has been unloaded and a new one is made, where a pointer would be left dangling.
struct GUIMaterialSlot
{
    const char* shader;
    InstanceID material = kInstanceIDNone;
};

GUIMaterialSlot gBlit{"Internal-GUITextureBlit.shader"};
GUIMaterialSlot gClip{"Internal-GUITextureClip.shader"};
GUIMaterialSlot gText{"Internal-GUITextureClipText.shader"};
InstanceID gClipTexture = kInstanceIDNone;

FastPropertyName ClipTextureName()
{
    // The lambda runs once, on the first call, so the name is initialised when first needed and
    // not during static start-up.
    static FastPropertyName name = []
    {
        FastPropertyName n;
        n.Init("_GUIClipTexture");
        return n;
    }();
    return name;
}

Texture2D* MakeClipTexture()
{
    auto* texture =
        static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        return nullptr;
    if (!texture->Reinitialize(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, 0, 1, 1, 0))
    {
        // A texture whose storage could not be set up is deleted here, since no ID of it has been
        // kept by which it could be found later.
        Object::DeleteObject(texture);
        return nullptr;
    }
    texture->SetName("QuarnGUIClip");
    texture->SetHideFlags(kGUIHideFlags);
    texture->SetFilterMode(0);
    texture->SetWrapMode(1);
    ImageView level;
    if (texture->GetWritableImageView(level, 0, 0))
        for (int y = 0; y < kClipTextureSize; ++y)
        {
            uint8_t* row = level.GetRowPtr(y);
            for (int x = 0; x < kClipTextureSize; ++x)
            {
                // With 16 texels a side, indices 0 and 15 are the border and get 0, while 1 to 14
                // get 255, which leaves an opaque square of 14 x 14.
                const bool border = x == 0 || y == 0 || x == kClipTextureSize - 1 || y == kClipTextureSize - 1;
                row[x] = border ? 0 : 255;
            }
        }
    // The upload has to follow the loop, as it is what hands the texels just written to the
    // device.
    texture->UploadToDevice(false);
    return texture;
}

Quarn::Material* Ensure(GUIMaterialSlot& slot)
{
    if (auto* material = dynamic_cast<Quarn::Material*>(Object::IDToPointer(slot.material)))
        return material;
    // Fetched before the shader is looked up, so the clip texture and its global exist even when
    // this call then fails for want of a shader.
    Texture2D* clip = GetGUIClipTexture();
    BuiltinResourceManager* resources = GetBuiltinResourceManagerPtr();
    auto* shader =
        resources != nullptr ? dynamic_cast<Shader*>(resources->GetResource(Shader::kClassID, slot.shader)) : nullptr;
    if (shader == nullptr)
        return nullptr;
    Quarn::Material* material = Quarn::Material::CreateMaterial(shader, kGUIHideFlags);
    if (material == nullptr)
        return nullptr;
    // The shaders declare the clip texture with a white default: the material's own value is the clip texture.
    if (clip != nullptr)
        material->SetTexture(ClipTextureName(), clip);
    // The slot is filled only once a material exists. Both failure returns above leave it as it
    // was, so the next call tries again.
    slot.material = material->GetInstanceID();
    return material;
}
} // namespace

Texture2D* GetGUIClipTexture()
{
    if (auto* texture = dynamic_cast<Texture2D*>(Object::IDToPointer(gClipTexture)))
        return texture;
    Texture2D* texture = MakeClipTexture();
    // A failed attempt stores the empty ID, so a later call tries again instead of looking up a
    // stale one.
    gClipTexture = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    // The global is set only when a texture has just been made. A call that finds the existing one
    // returns above without touching the pass context.
    if (texture != nullptr)
        if (ShaderPassContext* context = GetGlobalPassContext())
            context->SetTexture(ClipTextureName(), texture);
    return texture;
}

Quarn::Material* GetGUIBlitMaterial()
{
    return Ensure(gBlit);
}

Quarn::Material* GetGUIClipMaterial()
{
    return Ensure(gClip);
}

Quarn::Material* GetGUITextMaterial()
{
    return Ensure(gText);
}
