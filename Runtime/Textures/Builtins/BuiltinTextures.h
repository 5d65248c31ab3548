// The engine's built-in textures: plain colours, the normal-map default, lookup tables (attenuation, specular,
// grey ramp), the halo disc, random rotations, dither masks and the default texture of each dimension. Made
// once at start-up, filled by formula, bound as the device's built-in texture properties.
#pragma once

#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabel.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"
#include "Runtime/Shaders/Core/Properties/TexturePropertyValue.h"

class Texture2D;
class Texture3D;
class Cubemap;

/// Creates every built-in texture once (later calls return at once, unless the textures were destroyed since:
/// then they are made and bound again).
void InitializeBuiltinTextures();
bool AreBuiltinTexturesCreated();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
/// The soft disc a spot light without a cookie of its own projects.
Texture2D* GetSpotCookieTexture();
Cubemap* GetBlackCubeTexture();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();
/// The built-in texture of a name ("QuarnWhite" …); null when it does not exist.
class Texture* FindBuiltinTextureByName(const char* name);
/// The default texture of a dimension (0-5): 2D, 3D and cube have one; "any" is the 2D one.
TextureID GetDefaultTextureID(int dimension);
const TexturePropertyValue& GetDefaultTexturePropertyValue(int dimension);

/// New registered textures, reset and awoken with `awakeMode`; null when the class cannot be made.
Texture2D* CreateTexture2DObject(int32_t awakeMode, MemoryLabel label);
Texture3D* CreateTexture3DObject(int32_t awakeMode, MemoryLabel label);
Cubemap* CreateCubemapObject(int32_t awakeMode, MemoryLabel label);

/// The 256 bytes of the 16 stacked 4 x 4 dither blocks.
void FillDitherMask(uint8_t* bytes);
/// 1 / (1 + 25 d), faded linearly to 0 between d = 0.64 and 1, 0 beyond.
float ComputeLightAttenuation(float distanceSquared);
