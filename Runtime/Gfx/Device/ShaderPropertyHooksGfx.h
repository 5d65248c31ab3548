// Installs the device layer's answers to the property sheets' hooks: the active colour space and the real
// device's built-in vectors, matrices and textures.
#pragma once

/// Installed when the global device is created; callable again (idempotent).
void InstallGfxShaderPropertyHooks();
