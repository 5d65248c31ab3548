// The texture subsystem's hooks in the device layer and the property sheets.
#include "Runtime/Textures/TextureDeviceHooks.h"

#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Shaders/Core/Properties/ShaderPropertyHooks.h"
#include "Runtime/Textures/Image/PixelConversion.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture.h"

Vector4f TextureHDRDecodeForSheet(int kind, int colorSpaceParam)
{
    return GetTextureHDRDecodeValues(kind, colorSpaceParam != 0);
}

void InstallTextureDeviceHooks()
{
    // Static because its address is handed to the device layer, which may use it after this
    // function has returned.
    static const GfxDeviceReloadHooks reload{&Texture::ReloadLiveTexturesToDevice, &RenderTexture::ReleaseAll};
    SetGfxDeviceReloadHooks(&reload);
    // The current set is fetched, one entry replaced and the whole set installed again.
    ShaderPropertyHooks hooks = GetShaderPropertyHooks();
    hooks.textureHDRDecode = &TextureHDRDecodeForSheet;
    SetShaderPropertyHooks(&hooks);
}
