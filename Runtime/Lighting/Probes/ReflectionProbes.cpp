#include "Runtime/Lighting/Probes/ReflectionProbes.h"

#include "Runtime/Textures/Builtins/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"

namespace
{
TextureID gDefaultReflection = 0;
float gDefaultReflectionIntensity = 1.0f;
} // namespace

void ReflectionProbes::SetDefaultReflection(Cubemap* cubemap, float intensity)
{
    gDefaultReflection = cubemap != nullptr ? cubemap->GetTextureID() : GetBlackCubeTextureID();
    gDefaultReflectionIntensity = intensity;
}

TextureID ReflectionProbes::GetDefaultReflectionTextureID()
{
    return gDefaultReflection;
}

float ReflectionProbes::GetDefaultReflectionIntensity()
{
    return gDefaultReflectionIntensity;
}
