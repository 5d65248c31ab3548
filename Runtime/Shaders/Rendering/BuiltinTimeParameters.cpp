/*
 * Computes time, delta and colour-space vectors and stores them by name in the current graphics
 * device's built-in table. SetBuiltinTimeParameters gathers the inputs, falling back to the time
 * manager and the active colour space for negative arguments, and passes them to
 * ComputeBuiltinTimeValues. That function depends on its arguments alone, so it can be used
 * without a device or a time manager.
 */
#include "Runtime/Shaders/Rendering/BuiltinTimeParameters.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Gfx/Builtins/BuiltinShaderParamNames.h"
#include "Runtime/Gfx/Core/Caps/GraphicsCaps.h"
#include "Runtime/Gfx/Core/Device/GfxDevice.h"
#include "Runtime/Gfx/Core/Device/GfxDeviceGlobals.h"
#include "Runtime/Player/Modules/ColorSpace.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr float kPi = 3.1415927f;

Vector4f V(float x, float y, float z, float w)
{
    return Vector4f{x, y, z, w};
}

float ClampDelta(float dt)
{
    // The lower bound keeps the reciprocals in deltaTime finite: a delta of 0 becomes 0.005 and
    // its reciprocal 200, while a one-second stall becomes 0.2 and 5.
    return std::clamp(dt, 0.005f, 0.2f);
}

void Store(BuiltinShaderParamValues& values, const char* name, const Vector4f& value)
{
    int index = -1;
    // A name the device's table does not know is skipped, leaving the table unchanged.
    if (FindBuiltinVector(name, &index))
        values.vectors[index] = value;
}
} // namespace

BuiltinTimeValues ComputeBuiltinTimeValues(float t, float dt, float smoothDt, bool linear)
{
    dt = ClampDelta(dt);
    smoothDt = ClampDelta(smoothDt);
    BuiltinTimeValues v;
    // Four speeds of the same clock: t = 10 gives (0.5, 10, 20, 30).
    v.time = V(t / 20.0f, t, t * 2.0f, t * 3.0f);
    v.sinTime = V(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    v.cosTime = V(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    // Wrapping keeps the values below pi however large the time grows. For t = 4, x is about 0.858
    // and y, from 8 less two whole turns of pi, about 1.717.
    v.piTime = V(std::fmod(t, kPi), std::fmod(t * 2.0f, kPi), std::fmod(t * 3.0f, kPi), std::fmod(t * 4.0f, kPi));
    v.deltaTime = V(dt, 1.0f / dt, smoothDt, 1.0f / smoothDt);
    const float grey = linear ? 0.21404114f : 0.5f;
    // The fourth component does not depend on the colour space, here and in colorSpaceDouble.
    v.colorSpaceGrey = V(grey, grey, grey, 0.5f);
    const float twice = linear ? 4.594794f : 2.0f;
    v.colorSpaceDouble = V(twice, twice, twice, 2.0f);
    const float specular = linear ? 0.04f : 0.2209163f;
    // The last component is what remains of one: 0.96 in linear space, about 0.779 in gamma.
    v.colorSpaceDielectricSpec = V(specular, specular, specular, 1.0f - specular);
    // The fourth component also tells the spaces apart, being 1 in linear and 0 in gamma.
    v.colorSpaceLuminance = linear ? V(0.039681915f, 0.45802179f, 0.0060965396f, 1.0f)
                                   : V(0.22f, 0.707f, 0.071f, 0.0f);
    return v;
}

void SetBuiltinTimeParameters(float time, int32_t colorSpace)
{
    const TimeManager* manager = GetTimeManager();
    if (time < 0.0f)
        time = manager != nullptr ? static_cast<float>(manager->GetCurTime()) : 0.0f;
    const float dt = manager != nullptr ? manager->GetDeltaTime() : 0.0f;
    const float smoothDt = manager != nullptr ? manager->GetActiveTime().smoothDeltaTime : 0.0f;
    if (colorSpace < 0)
        colorSpace = GetActiveColorSpace(GetGraphicsCaps().hasSRGBReadWrite);
    // Only 1 selects linear; every other value gets the gamma constants.
    const bool linear = colorSpace == 1;
    const BuiltinTimeValues v = ComputeBuiltinTimeValues(time, dt, smoothDt, linear);
    // Held by reference so that Store writes into the device's own table; a copy would lose the
    // updates.
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    Store(values, "_Time", v.time);
    Store(values, "_SinTime", v.sinTime);
    Store(values, "_CosTime", v.cosTime);
    Store(values, "_PiTime", v.piTime);
    Store(values, "quarn_DeltaTime", v.deltaTime);
    Store(values, "quarn_ColorSpaceGrey", v.colorSpaceGrey);
    Store(values, "quarn_ColorSpaceDouble", v.colorSpaceDouble);
    Store(values, "quarn_ColorSpaceLuminance", v.colorSpaceLuminance);
    Store(values, "quarn_ColorSpaceDielectricSpec", v.colorSpaceDielectricSpec);
}
