// "QuarnEngine.Texture::", "Texture2D::" and "RenderTexture::" bindings. Every 2D texture binding but the
// creation and the white texture first checks that the pixels are readable, before any argument is looked at;
// the texture's own operations log and refuse bad blocks, mip levels and formats. No array is made larger
// than the texture could fill.
#include "Runtime/Scripting/Bindings/Rendering/TextureBindings.h"

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Scripting/Core/NativeOfWrapper.h"
#include "Runtime/Scripting/Core/CommonScriptingClasses.h"
#include "Runtime/Scripting/Core/ScriptingArrays.h"
#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

namespace TextureCalls
{
constexpr int32_t kColorSize = int32_t(sizeof(ColorRGBA));

/// The texture, raising the engine exception when its pixels are not kept readable.
Texture2D& Readable(ScriptingObjectPtr self)
{
    Texture2D& texture = *GetNativeOrThrow<Texture2D>(self);
    if (!texture.IsReadable())
        RaiseQuarnException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                            "can make the texture readable in the Texture Import Settings.",
                            texture.GetName());
    return texture;
}

int32_t Texture_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return GetNativeOrThrow<Texture>(texture)->GetDataWidth();
}

int32_t Texture_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return GetNativeOrThrow<Texture>(texture)->GetDataHeight();
}

int32_t RenderTexture_Internal_GetWidth(ScriptingObjectPtr texture)
{
    return GetNativeOrThrow<RenderTexture>(texture)->GetWidth();
}

int32_t RenderTexture_Internal_GetHeight(ScriptingObjectPtr texture)
{
    return GetNativeOrThrow<RenderTexture>(texture)->GetHeight();
}

/// The shape is checked by the texture before its storage is made; a texture that cannot take it is deleted.
void Internal_Create(ScriptingObjectPtr managed, int32_t width, int32_t height, int32_t format, ScriptingBool mipmap,
                     ScriptingBool linear, intptr_t nativeTexture)
{
    if (managed == nullptr)
        return;
    auto* texture =
        static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (texture == nullptr)
        RaiseQuarnException("Failed to create texture because of invalid parameters.");
    texture->Reset();
    if (!texture->Reinitialize(width, height, format, mipmap != 0 ? kTexture2DMipChain : 0, 1, -1, nativeTexture))
    {
        ::Object::DeleteObject(texture);
        RaiseQuarnException("Failed to create texture because of invalid parameters.");
    }
    texture->SetStoredColorSpace(linear != 0 ? 0 : 1);
    BindScriptingWrapper(managed, texture);
    texture->AwakeAfterLoad(4);
}

ScriptingObjectPtr get_whiteTexture()
{
    return TwinOf(GetWhiteTexture());
}

void INTERNAL_CALL_SetPixel(ScriptingObjectPtr self, int32_t x, int32_t y, const ColorRGBA* color)
{
    Texture2D& texture = Readable(self);
    texture.SetPixel(0, x, y, *CheckScriptingArgumentNotNull(color));
}

void INTERNAL_CALL_GetPixelBilinear(ScriptingObjectPtr self, float u, float v, ColorRGBA* result)
{
    Texture2D& texture = Readable(self);
    *CheckScriptingArgumentNotNull(result) = texture.GetPixelBilinear(0, u, v);
}

/// The texture reads only the array's length of colours and refuses a block larger than that.
void SetPixels(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t width, int32_t height, ScriptingArrayPtr colors,
               int32_t mip)
{
    Texture2D& texture = Readable(self);
    const int32_t count = GetScriptingArrayLength(colors);
    const auto* data =
        count > 0 ? static_cast<const ColorRGBA*>(GetScriptingArrayElementAddress(colors, 0, kColorSize)) : nullptr;
    texture.SetPixels(x, y, width, height, count, data, mip, 0);
}

ScriptingArrayPtr GetPixels(ScriptingObjectPtr self, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mip)
{
    const Texture2D& texture = Readable(self);
    ScriptingClassPtr colorClass = GetCommonScriptingClasses().color;
    // A block no level of the texture could hold is refused (logged) by the texture before it writes a pixel,
    // so no array is made for it.
    if (width < 0 || height < 0 ||
        int64_t(width) * height > int64_t(texture.GetDataWidth()) * int64_t(texture.GetDataHeight()))
    {
        texture.GetPixels(x, y, width, height, mip, nullptr, 0);
        return NewScriptingArray(colorClass, kColorSize, 0);
    }
    ScriptingArrayPtr array = NewScriptingArray(colorClass, kColorSize, int64_t(width) * height);
    if (array == nullptr || width == 0 || height == 0)
        return array;
    texture.GetPixels(x, y, width, height, mip, static_cast<ColorRGBA*>(GetScriptingArrayElementAddress(array, 0, kColorSize)),
                      0);
    return array;
}

void Apply(ScriptingObjectPtr self, ScriptingBool updateMipmaps, ScriptingBool makeNoLongerReadable)
{
    Readable(self).ApplyChanges(updateMipmaps != 0, makeNoLongerReadable != 0);
}

ScriptingBool Internal_ResizeWH(ScriptingObjectPtr self, int32_t width, int32_t height)
{
    Texture2D& texture = Readable(self);
    return texture.Resize(width, height, texture.GetTextureFormat(), texture.HasMipmaps()) ? 1 : 0;
}
} // namespace TextureCalls

void RegisterTextureBindings()
{
    using namespace TextureCalls;
    RegisterBinding("QuarnEngine.Texture::Internal_GetWidth", &Texture_Internal_GetWidth);
    RegisterBinding("QuarnEngine.Texture::Internal_GetHeight", &Texture_Internal_GetHeight);
    RegisterBinding("QuarnEngine.RenderTexture::Internal_GetWidth", &RenderTexture_Internal_GetWidth);
    RegisterBinding("QuarnEngine.RenderTexture::Internal_GetHeight", &RenderTexture_Internal_GetHeight);
    RegisterBinding("QuarnEngine.Texture2D::Internal_Create", &Internal_Create);
    RegisterBinding("QuarnEngine.Texture2D::get_whiteTexture", &get_whiteTexture);
    RegisterBinding("QuarnEngine.Texture2D::INTERNAL_CALL_SetPixel", &INTERNAL_CALL_SetPixel);
    RegisterBinding("QuarnEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear", &INTERNAL_CALL_GetPixelBilinear);
    RegisterBinding("QuarnEngine.Texture2D::SetPixels", &SetPixels);
    RegisterBinding("QuarnEngine.Texture2D::GetPixels", &GetPixels);
    RegisterBinding("QuarnEngine.Texture2D::Apply", &Apply);
    RegisterBinding("QuarnEngine.Texture2D::Internal_ResizeWH", &Internal_ResizeWH);
}
