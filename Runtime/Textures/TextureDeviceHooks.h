// What the texture subsystem installs in the layers below it: the device's reload of textures and render
// textures after a lost context, and the "_HDR" decode vectors property sheets write for a texture.
#pragma once

#include "Runtime/Core/Math/Vector4f.h"

/// Installs the device's reload hooks (render textures released, then every live texture uploaded again) and
/// the sheets' HDR decode hook; the sheets' other hooks are kept.
void InstallTextureDeviceHooks();
/// The decode vector of a texture's HDR encoding `kind`: linear-space values when `colorSpaceParam` is set
/// (the sheet passes the texture's colour-space flag only in linear space), else gamma-space ones.
Vector4f TextureHDRDecodeForSheet(int kind, int colorSpaceParam);
