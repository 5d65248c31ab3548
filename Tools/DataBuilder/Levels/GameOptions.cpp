#include "Tools/DataBuilder/Levels/GameOptions.h"

#include <iterator>
#include <string>
#include <vector>

#include "Game/GameData.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Tools/DataBuilder/Levels/CanvasObjects.h"
#include "Tools/DataBuilder/Levels/GameMenus.h"
#include "Tools/DataBuilder/Levels/GamePlayer.h"
#include "Tools/DataBuilder/Levels/GameUIEvents.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelLabels.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "Tools/DataBuilder/Levels/UIControlObjects.h"

namespace options_scene
{
namespace Data = Game::Data;
using namespace GameOptionsLayout;

constexpr int32_t kOptionsSortingOrder = 0;
constexpr int32_t kTitleFontSize = 44;
constexpr int32_t kMiddleCenter = 4;
constexpr float kMusicVolume = 0.5f;
constexpr float kSpeedMaximum = 10.0f;
constexpr float kSpeed = 5.0f;
constexpr const char* kLoudness[] = {"Quiet", "Normal", "Loud"};
constexpr size_t kNormal = 1;

/// The game's keys as the list shows them.
std::vector<std::string> KeyRows()
{
    return {"Left, Right: walk", "A, D: walk",   "Space, Up: jump", "E, Return: use", "P: pause",
            "Escape: menu",      "R: restart",   "Pad stick: walk", "Pad a: use",     "Pad b: back"};
}

/// A caption of the canvas at `centre`.
void AddCaption(LevelBuilder& level, Object* canvas, const UIControlLook& look, const char* name, const char* text,
                Vector2f centre, Vector2f size, int32_t fontSize)
{
    if (Object* element = MakeUIElement(level, name, CentredUIPlacement(centre, size), canvas))
        AddUIText(level, element, look.font, text, UITextStyle{fontSize, kMiddleCenter, look.text});
}

/// A scene trigger loading `scene` on an object of its own below `canvas`: what a button runs.
MonoBehaviour* AddSceneTrigger(LevelBuilder& level, Object* canvas, const char* name, const char* scene)
{
    MonoBehaviour* trigger = level.AddBehaviour(level.MakeUIObject(name, canvas), "SceneTrigger");
    SetField(level, trigger, LEVEL_FIELD(SceneTrigger, sceneName), scene);
    return trigger;
}
} // namespace options_scene

bool BuildGameOptions(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    using namespace options_scene;
    Object* cameraObject = AddMenuCamera(level, 0.0f, 0.0f, ColorRGBA{0.16f, 0.20f, 0.30f, 1.0f});
    AudioSource* music = AddGameMusic(level, audio);
    Object* canvas = AddScreenCanvas(level, "Options", kOptionsSortingOrder);
    if (canvas == nullptr)
        return false;
    UIControlLook look;
    look.font = sprites != nullptr ? LevelUILabelFont(*sprites) : nullptr;
    AddCaption(level, canvas, look, "Title", "Options", kTitleCentre, {400.0f, 60.0f}, kTitleFontSize);

    // The music's switch and its loudness, one of three.
    MonoBehaviour* musicToggle =
        MakeUIToggle(level, canvas, "Music", CentredUIPlacement(kMusicToggleCentre, kToggleSize), look, "Music", true);
    if (musicToggle != nullptr)
        level.AddListener(musicToggle, "m_OnToggled", music, "set_enabled", LevelListenerArgument::FromEvent());
    MonoBehaviour* group = level.AddBehaviour(level.MakeUIObject("Loudness", canvas), "ToggleGroup", kEngineUIImage,
                                              kEngineUINamespace);
    if (group != nullptr)
        level.Set(group, "m_AllowAllOff", false);
    for (size_t i = 0; i < std::size(kLoudness); ++i)
    {
        const Vector2f centre{kLoudnessCentre.x, kLoudnessCentre.y - kLoudnessStep * float(i)};
        MakeUIToggle(level, canvas, kLoudness[i], CentredUIPlacement(centre, kToggleSize), look, kLoudness[i], i == kNormal,
                     group);
    }

    // The sliders under their captions: the music's volume, and the speed in whole steps.
    AddCaption(level, canvas, look, "Music Volume Caption", "Music volume", kVolumeLabelCentre, {kSliderSize.x, 40.0f},
               look.fontSize);
    MonoBehaviour* volume = MakeUISlider(level, canvas, "Music Volume", CentredUIPlacement(kVolumeSliderCentre, kSliderSize),
                                         look, 0.0f, 1.0f, false, kMusicVolume);
    if (volume != nullptr)
        level.AddListener(volume, "m_OnValueChanged", music, "set_volume", LevelListenerArgument::FromEvent());
    AddCaption(level, canvas, look, "Speed Caption", "Speed", kSpeedLabelCentre, {kSliderSize.x, 40.0f}, look.fontSize);
    MakeUISlider(level, canvas, "Speed", CentredUIPlacement(kSpeedSliderCentre, kSliderSize), look, 0.0f, kSpeedMaximum,
                 true, kSpeed);

    // The keys' list.
    AddCaption(level, canvas, look, "Keys Caption", "Keys", kKeysLabelCentre, {kKeysSize.x, 40.0f}, look.fontSize);
    MakeUIScrollView(level, canvas, "Keys", CentredUIPlacement(kKeysCentre, kKeysSize), look, KeyRows(), kKeysRowHeight);

    // The places other controls take: the credits' picture, and the text fields with the drop-down list.
    MakeUIElement(level, "Credits Place", CentredUIPlacement(kCreditsCentre, kCreditsSize), canvas);
    MakeUIElement(level, "Entries Place", CentredUIPlacement(kEntriesCentre, kEntriesSize), canvas);

    // The way out: the level select, or back to the menu.
    MakeUIButton(level, canvas, "Level Select", CentredUIPlacement(kLevelSelectCentre, kButtonSize), look, "Level select",
                 AddSceneTrigger(level, canvas, "Level Select Trigger", Data::kLevelSelectScene), "LoadScene");
    MakeUIButton(level, canvas, "Back", CentredUIPlacement(kBackCentre, kButtonSize), look, "Back",
                 AddSceneTrigger(level, canvas, "Back Trigger", Data::kMenuScene), "LoadScene");

    // The event system starts on the music's toggle.
    MonoBehaviour* system = AddUIEventSystem(level, level.MakeObject("EventSystem", 0.0f, 0.0f), cameraObject);
    if (system != nullptr && musicToggle != nullptr)
        level.SetReference(system, "m_InitialSelection", musicToggle->GetGameObjectPtr());
    level.Finish();
    return level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
