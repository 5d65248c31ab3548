#include "Tools/DataBuilder/Levels/GameLevel1.h"

#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/GameHUD.h"
#include "Tools/DataBuilder/Levels/GameLevel1Mechanisms.h"
#include "Tools/DataBuilder/Levels/GamePlayer.h"
#include "Tools/DataBuilder/Levels/LampRoomScene.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelCamera.h"
#include "Tools/DataBuilder/Levels/LevelLights.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
/// The level's extent on x (the camera's bounds keep inside it).
constexpr float kLevel1CameraMinX = 0.0f;
constexpr float kLevel1CameraMaxX = 30.0f;
constexpr float kLevel1CameraMaxY = 3.0f;
/// This level's number among the game's levels.
constexpr int32_t kLevel1Number = 2;
} // namespace


bool BuildGameLevel1(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    Sprite* hero = sprites != nullptr ? sprites->Cut("Level 1 Hero", 1, 0, 0, 64, 64) : nullptr;

    // The player throws the sun's shadow onto the backdrop too.
    GamePlayerOptions playerOptions;
    playerOptions.castsShadows = true;
    Object* player = AddGamePlayer(level, audio, sprites, hero, playerOptions);

    // The main camera follows the player within the level; a dusk sky tells the level from level 0.
    // It follows up to the ledge of the exit and can shake.
    Object* cameraObject = AddLevelCamera(level, 4.0f, ColorRGBA{0.55f, 0.40f, 0.62f, 1.0f});
    AddLevelCameraFollow(level, cameraObject, player, {kLevel1CameraMinX, kLevel1CameraMaxX, 0.0f, kLevel1CameraMaxY});
    level.AddBehaviour(cameraObject, "CameraShake");

    // The fader over everything, the music and the level's progress record.
    AddGameFader(level, sprites);
    AddGameMusic(level, audio);
    level.Set(level.AddBehaviour(level.MakeObject("Level Progress", 0.0f, 0.0f), "LevelProgress"), "levelNumber",
              kLevel1Number);
    // Dusk: a warm sun low from the upper left, shining into the level's plane at 45 degrees.
    Light* sunLight = AddLevelDirectionalLight(
        level, "Sun", ColorRGBA{kLevel1SunColour[0], kLevel1SunColour[1], kLevel1SunColour[2], 1.0f},
        kLevel1SunIntensity, Vector3f{kLevel1SunDirection[0], kLevel1SunDirection[1], kLevel1SunDirection[2]});
    // The lamp room's walls keep the sun out, and realtime GI casts no shadows: the sun gives it no light.
    if (sunLight != nullptr)
    {
        sunLight->SetBounceIntensity(0.0f);
        // Its shadows fall down and to the right onto the backdrop behind the mechanisms.
        sunLight->SetShadowType(kLevel1SunShadowType);
        sunLight->SetShadowStrength(kLevel1SunShadowStrength);
    }
    const bool sun = sunLight != nullptr;
    const bool mechanisms = AddGameLevel1Mechanisms(level, audio, sprites) && sun;
    // The lamp's room, lit by realtime GI, in its own camera's box.
    const bool room = sprites == nullptr || AddLampRoom(level, *sprites, cameraObject, kLevel1LampX, kLevel1LampY);
    // The game's HUD over the level, its panels hidden.
    AddGameHUD(level, sprites);
    level.Finish();
    return mechanisms && room && level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
