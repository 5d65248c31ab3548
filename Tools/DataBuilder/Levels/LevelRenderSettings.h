// LevelRenderSettings: the render settings each game scene stores. Every scene keeps the ambient a scene
// without stored settings gets (the flat default sky colour, no sky material), but level 1, whose lamp room's
// GI bounces a trilight ambient in through its open sides, and level 3, which draws the night sky.
#pragma once

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Lighting/Settings/RenderSettings.h"

/// An ambient and sky of a scene.
struct LevelRenderLook
{
    /// The stored ambient mode: 0 from the sky (the flat sky colour without a sky material), 1 trilight, 3 flat.
    int ambientMode = 0;
    ColorRGBA sky = RenderSettings::kDefaultAmbientSky;
    ColorRGBA equator = RenderSettings::kDefaultAmbientEquator;
    ColorRGBA ground = RenderSettings::kDefaultAmbientGround;
    Quarn::Material* skybox = nullptr;
};

/// Level 1's trilight: a cool sky above, a dark brown ground below, around an equator of the flat ambient the
/// level had before; the ground is the equator's mirror of the sky in linear light, so that the ambient
/// harmonics of a sprite facing the camera (its normal along -z) are those of that flat colour.
LevelRenderLook Level1RenderLook();
/// Level 3's: `nightSky` as the sky material; the ambient flat in the default sky colour (the harmonics a
/// scene of the default settings without a sky material has), not taken from the sky.
LevelRenderLook Level3RenderLook(Quarn::Material* nightSky);
