// ReflectionProbes: the default reflection the scene's objects sample while no probe covers them (the render
// settings choose it); the black cube when none is set.
#pragma once

#include "Runtime/Gfx/Core/Device/GfxDeviceTypes.h"

class Cubemap;

class ReflectionProbes
{
public:
    /// The cube map and intensity of the default reflection; a null cube map falls back to the black cube.
    static void SetDefaultReflection(Cubemap* cubemap, float intensity);
    static TextureID GetDefaultReflectionTextureID();
    static float GetDefaultReflectionIntensity();
};
