/*
 * Fills in the render looks of levels 1 and 3, changing only the members that differ from
 * LevelRenderLook's defaults.
 */
#include "Tools/DataBuilder/Levels/LevelRenderSettings.h"

#include "Runtime/Core/Math/SRGBCurve.h"

namespace levelrendersettings
{
/// 2 x equator - sky in linear light, back in gamma space.
float Mirror(float equator, float sky)
{
    // Makes the equator the linear average of sky and ground: linear 0.2 and 0.1 give 0.3. Nothing
    // clamps a sky brighter than twice the equator, which gives a negative value.
    return LinearToGammaSpace(2.0f * GammaToLinearSpace(equator) - GammaToLinearSpace(sky));
}
} // namespace levelrendersettings

LevelRenderLook Level1RenderLook()
{
    using levelrendersettings::Mirror;
    LevelRenderLook look;
    look.ambientMode = 1;
    look.equator = RenderSettings::kDefaultAmbientSky;
    look.sky = ColorRGBA{0.26f, 0.29f, 0.35f, 1.0f};
    look.ground = ColorRGBA{Mirror(look.equator.r, look.sky.r), Mirror(look.equator.g, look.sky.g),
                            Mirror(look.equator.b, look.sky.b), 1.0f};
    return look;
}

LevelRenderLook Level3RenderLook(Quarn::Material* nightSky)
{
    LevelRenderLook look;
    look.ambientMode = 3;
    look.skybox = nightSky;
    return look;
}
