// Graphics.Blit: a full-screen quad drawn with a material pass from a source texture into a destination, and
// BlitCopy over the built-in "Hidden/BlitCopy" material.
#pragma once

#include "Runtime/Core/Math/Vector2f.h"

class Texture;
class RenderTexture;
namespace Quarn
{
class Material;
}

/// Binds `destination` (null: the back buffer) when asked, when the active target is multisampled or the device
/// wants it, sets "_MainTex" to `source` and draws one quad per pass (all of them for pass -1). An invalid pass
/// is logged and draws nothing.
void GraphicsBlit(Texture* source, RenderTexture* destination, Quarn::Material& material, int pass,
                  bool bindDestination, int mipOrFace, Vector2f scale = Vector2f{1.0f, 1.0f},
                  Vector2f offset = Vector2f{0.0f, 0.0f});
/// Copies `source` into `destination` with every pass of the copy material; without a source, copies the current
/// frame buffer's camera rectangle into the destination.
void BlitCopy(Texture* source, RenderTexture* destination);
/// The copy material, made on first use from the built-in copy shader; null (logged) while there is none.
Quarn::Material* GetBlitCopyMaterial();
/// Forgets the copy material (at shutdown).
void CleanupBlitCopyMaterial();
