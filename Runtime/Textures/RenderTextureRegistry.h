// The registries of live render textures: every one from construction to destruction (loaded ones at the
// front), by texture ID and by device surface while created. Only the render-texture code itself writes them.
#pragma once

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

class RenderTexture;
struct RenderSurfaceBase;

void RegisterRenderTexture(RenderTexture* texture);
/// Drops the texture and its ID and surface entries.
void UnregisterRenderTexture(RenderTexture* texture);
/// Moves the texture to the front of the list of all render textures.
void LinkRenderTextureAtFront(RenderTexture* texture);
/// Files the texture under its texture ID; Unmap drops the entry when it is the texture's.
void MapRenderTextureID(RenderTexture* texture, TextureID id);
void UnmapRenderTextureID(RenderTexture* texture, TextureID id);
void RegisterRenderTextureSurface(const RenderSurfaceBase* surface, RenderTexture* texture);
void UnregisterRenderTextureSurface(const RenderSurfaceBase* surface);
