// The registry of live render textures: every one from construction to destruction, and by texture ID once
// its surfaces carry one. Only the render-texture code itself writes it.
#pragma once

#include "Runtime/Gfx/Device/GfxDeviceTypes.h"

class RenderTexture;

void RegisterRenderTexture(RenderTexture* texture);
/// Drops the texture and its ID entry.
void UnregisterRenderTexture(RenderTexture* texture);
/// Files the texture under `texture ID` (its colour surface's).
void MapRenderTextureID(RenderTexture* texture, TextureID id);
