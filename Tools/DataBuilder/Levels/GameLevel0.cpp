#include "Tools/DataBuilder/Levels/GameLevel0.h"

#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/GameHUD.h"
#include "Tools/DataBuilder/Levels/GameLevel0Progress.h"
#include "Tools/DataBuilder/Levels/GamePlayer.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelCamera.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelLabels.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "Tools/DataBuilder/Levels/LevelTiles.h"

namespace
{
/// The level's extent on x (the camera's bounds keep inside it): the view, 14.2 units wide, ends at the far
/// platform's end.
constexpr float kLevelCameraMinX = 0.0f;
constexpr float kLevelCameraMaxX = 9.1f;

/// The title: centred 2.4 units over the player's start, 0.6 units a line; its first line off-white.
constexpr float kTitleY = 2.4f;
constexpr float kTitleSize = 0.16f;
constexpr uint32_t kTitleColor = 0xFFECF4F8u;
constexpr const char* kTitle = "<b>Level 0</b>\n<color=#ffd23cff>Run and jump the gaps</color>";

/// Pictures of the game's art, by their index among its textures.
constexpr size_t kLevelAtlas = 0;
constexpr size_t kLevelHero = 1;
/// The clip the object's scripts play on its own audio source.
void GiveSourceClip(LevelBuilder& level, const char* name, const GameAudioClips* audio, const char* clipName)
{
    auto* object = static_cast<Quarn::GameObject*>(level.Find(name));
    auto* source = object != nullptr ? static_cast<AudioSource*>(object->FindComponentOfExactClass(AudioSource::kClassID)) : nullptr;
    if (source != nullptr && audio != nullptr)
        source->SetClip(audio->Find(clipName));
}
} // namespace

bool BuildGameLevel0(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    Sprite* tile = sprites != nullptr ? sprites->Cut("Level Ground Tile", kLevelAtlas, 192, 0, 32, 32) : nullptr;
    Sprite* hero = sprites != nullptr ? sprites->Cut("Level Hero", kLevelHero, 0, 0, 64, 64) : nullptr;
    // The ground, the near platform and the far platform, a gap too wide to walk across between each two.
    using namespace Level0Layout;
    AddTiledSlab(level, sprites, tile, "Ground", -6.0f, kGroundRight + 6.0f, -0.5f);
    AddTiledSlab(level, sprites, tile, "Near Platform", kNearLeft, kNearRight - kNearLeft, -0.5f);
    AddTiledSlab(level, sprites, tile, "Far Platform", kFarLeft, kFarRight - kFarLeft, -0.5f);
    // The pit's floor under both gaps, the spikes on it (GameLevel0Progress.cpp): a player who falls lies on
    // them in view.
    AddTiledSlab(level, sprites, tile, "Pit Floor", kGroundRight, kFarLeft - kGroundRight, kSpikesY - 0.25f);

    // The player: a unit box standing on the ground, its rotation frozen.
    Object* player = AddGamePlayer(level, audio, sprites, hero);

    // The level's title over the start: its name in bold, below it what to do, in the lamp's yellow.
    if (sprites != nullptr)
        AddLevelLabel(level, *sprites, level.MakeObject("Title", 0.0f, kTitleY), kTitle,
                      LevelLabelStyle{kTitleSize, 4, 1, kTitleColor, 0});

    // The main camera follows the player within the level and can shake.
    Object* cameraObject = AddLevelCamera(level, 4.0f, ColorRGBA{0.36f, 0.62f, 0.85f, 1.0f});
    AddLevelCameraFollow(level, cameraObject, player, {kLevelCameraMinX, kLevelCameraMaxX, 0.0f, 2.0f});
    level.AddBehaviour(cameraObject, "CameraShake");

    // The fader over everything, the sound effects, the music and the pause menu with its hidden panel.
    AddGameFader(level, sprites);
    Object* effects = level.MakeObject("Sound Effects", 0.0f, 0.0f);
    // Its effects are one-shots of its clips: the source itself plays nothing.
    level.AddQuietSource(effects);
    MonoBehaviour* effectClips = level.AddBehaviour(effects, "SoundEffects");
    SetField(level, effectClips, LEVEL_FIELD(SoundEffects, clips), audio != nullptr ? std::vector<Object*>{audio->Find("Jump")} : std::vector<Object*>{});
    AddGameMusic(level, audio);
    // The pause panel and the menu's panels are the HUD's, over everything; without art, hidden objects of the
    // pause object stand for them.
    const GameHUD hud = AddGameHUD(level, sprites);
    Object* pause = level.MakeObject("Pause Menu", 0.0f, 0.0f);
    Object* panel = hud.pausePanel;
    if (panel == nullptr)
    {
        panel = level.MakeObject("Pause Panel", 0.0f, 0.0f, pause);
        level.KeepInactive(panel);
    }
    SetField(level, level.AddBehaviour(pause, "PauseMenu"), LEVEL_FIELD(PauseMenu, pausePanel), panel);
    AddGameLevel0Progress(level, sprites, hud);
    // The death on the spikes thuds, the menu clicks.
    GiveSourceClip(level, "Spikes", audio, "Thud");
    GiveSourceClip(level, "Pause Menu", audio, "Coin");
    level.Finish();
    return level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
