/*
 * Writes zero vectors over the device's built-in light colour, light position, vertex-light and
 * spherical-harmonics values, so a pass drawn without a light block does not keep what an earlier
 * draw left there. A name the lookup does not find is skipped.
 */
#include "Runtime/Lighting/Forward/ForwardLights.h"

#include <cstdio>

#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"

namespace
{
void ClearBuiltinVector(GfxDevice& device, const char* name)
{
    int index = -1;
    if (FindBuiltinVector(name, &index) && index >= 0)
        device.GetBuiltinParamValues().vectors[index] = Vector4f{};
}

void ClearVertexLightValues(GfxDevice& device)
{
    char name[40];
    for (int i = 0; i < 4; ++i)
    {
        // Gives quarn_LightColor0 to quarn_LightColor3: 17 characters and the terminator, well
        // within the 40 bytes.
        std::snprintf(name, sizeof(name), "quarn_LightColor%d", i);
        ClearBuiltinVector(device, name);
    }
    for (const char* packed : {"quarn_4LightPosX0", "quarn_4LightPosY0", "quarn_4LightPosZ0", "quarn_4LightAtten0"})
        ClearBuiltinVector(device, packed);
}
} // namespace

void SetupForwardBaseLights(ShaderPassContext&)
{
    GfxDevice& device = GetGfxDevice();
    ClearBuiltinVector(device, "_LightColor0");
    ClearBuiltinVector(device, "_WorldSpaceLightPos0");
    ClearVertexLightValues(device);
    for (const char* sh : {"quarn_SHAr", "quarn_SHAg", "quarn_SHAb", "quarn_SHBr", "quarn_SHBg", "quarn_SHBb", "quarn_SHC"})
        ClearBuiltinVector(device, sh);
}
