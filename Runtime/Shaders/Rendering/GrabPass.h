// Grab passes: the unnamed grab texture every unnamed grab pass grabs into again, and the named grab list
// whose textures are grabbed once per camera by the first pass using the name. Main thread only.
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Shaders/Core/FastPropertyName.h"

class RenderTexture;
struct ShaderPassContext;

namespace Lumenkit
{
class Pass;

struct NamedGrabTexture
{
    FastPropertyName name;
    RenderTexture* texture = nullptr; ///< null when the pool had none to give
};

/// "_GrabTexture", the property unnamed grabs are published under.
FastPropertyName GetGrabTexturePropertyName();

/// Runs a grab pass for the current camera: grabs (or reuses a named texture) and sets it in `context`'s
/// sheet. Nothing without a current camera.
void ApplyGrabPass(const Pass& pass, ShaderPassContext& context);

/// Returns the unnamed and every named grab texture to the temporary pool and empties the named list.
void ReleaseGrabPassTextures();
/// Forgets the grab textures without releasing them (they are already destroyed).
void ForgetGrabPassTextures();

/// The current unnamed grab texture, or null.
RenderTexture* GetUnnamedGrabTexture();
/// The named grab list in order of first use.
const dynamic_array<NamedGrabTexture>& GetNamedGrabTextures();
} // namespace Lumenkit
