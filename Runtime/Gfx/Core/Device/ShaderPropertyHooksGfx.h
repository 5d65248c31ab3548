// Installs the device layer's answers to the property sheets' hooks: the active colour space and the real
// device's built-in vectors, matrices and textures, and the default texture of each dimension (filled by the
// texture module when it makes its built-in textures).
#pragma once

#include <cstdint>

/// Installed when the global device is created; callable again (idempotent).
void InstallGfxShaderPropertyHooks();

/// The texture ID an unset texture property of `dimension` (0-5) binds; 0 until set.
void SetGfxDefaultTextureID(int dimension, int32_t textureID);
int32_t GetGfxDefaultTextureID(int dimension);
