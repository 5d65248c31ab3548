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
constexpr int32_t kEntryCaptionFontSize = 20;
constexpr int32_t kEntryFontSize = 24;
/// The text fields' entry kinds (a person's name, hidden digits) and the code's length.
constexpr int32_t kPersonName = 5;
constexpr int32_t kHiddenDigits = 8;
constexpr int32_t kCodeLength = 4;
/// The event trigger's click entries.
constexpr int32_t kClick = 4;

/// The game's keys as the list shows them.
std::vector<std::string> KeyRows()
{
    return {"Left, Right: walk", "A, D: walk",   "Space, Up: jump", "E, Return: use", "P: pause",
            "Escape: menu",      "R: restart",   "Pad stick: walk", "Pad a: use",     "Pad b: back"};
}

/// A caption of `parent` at `centre` in the look's text colour; the text, null when refused.
MonoBehaviour* AddCaption(LevelBuilder& level, Object* parent, const UIControlLook& look, const char* name, const char* text,
                          Vector2f centre, Vector2f size, int32_t fontSize)
{
    Object* element = MakeUIElement(level, name, CentredUIPlacement(centre, size), parent);
    return element != nullptr ? AddUIText(level, element, look.font, text, UITextStyle{fontSize, kMiddleCenter, look.text})
                              : nullptr;
}

/// A scene trigger loading `scene` on an object of its own below `canvas`: what a button runs.
MonoBehaviour* AddSceneTrigger(LevelBuilder& level, Object* canvas, const char* name, const char* scene)
{
    MonoBehaviour* trigger = level.AddBehaviour(level.MakeUIObject(name, canvas), "SceneTrigger");
    SetField(level, trigger, LEVEL_FIELD(SceneTrigger, sceneName), scene);
    return trigger;
}

/// The entry row `row` (0 at the top): its caption, and where its control sits.
UIPlacement AddEntryRow(LevelBuilder& level, Object* canvas, const UIControlLook& look, size_t row, const char* caption)
{
    const float down = kEntryStep * float(row);
    AddCaption(level, canvas, look, (std::string(caption) + " Caption").c_str(), caption,
               {kEntryCaptionCentre.x, kEntryCaptionCentre.y - down}, kEntryCaptionSize, kEntryCaptionFontSize);
    return CentredUIPlacement({kEntryCentre.x, kEntryCentre.y - down}, kEntrySize);
}

/// An event trigger on `gameObject` whose one click entry runs SetActive(`active`) of `target`.
void AddClickSetsActive(LevelBuilder& level, Object* gameObject, Object* target, bool active)
{
    MonoBehaviour* trigger = level.AddBehaviour(gameObject, "EventTrigger", kEngineUIImage, kEngineUINamespace);
    if (trigger == nullptr)
        return;
    level.AddRecords(trigger, "m_Delegates", 1);
    level.Set(trigger, "m_Delegates[0].eventKind", kClick);
    level.AddListener(trigger, "m_Delegates[0].response", target, "SetActive", LevelListenerArgument::Flag(active));
}

/// The text fields, their name's label and the levels' drop-down list.
void AddEntries(LevelBuilder& level, Object* canvas, const UIControlLook& controlLook)
{
    UIControlLook look = controlLook;
    look.fontSize = kEntryFontSize;
    MonoBehaviour* name = MakeUIInputField(level, canvas, "Name", AddEntryRow(level, canvas, look, 0, "Name"), look,
                                           "Your name", kPersonName, 0);
    UIControlLook nameLook = look;
    nameLook.text = look.mark;
    MonoBehaviour* nameLabel = AddCaption(level, canvas, nameLook, "Name Label", "", kNameLabelCentre, kNameLabelSize, look.fontSize);
    if (name != nullptr)
    {
        level.Set(name, "m_HideNativeInput", true);
        if (nameLabel != nullptr)
            level.AddListener(name, "m_OnEditEnded", nameLabel, "set_text", LevelListenerArgument::FromEvent());
    }
    MakeUIInputField(level, canvas, "Code", AddEntryRow(level, canvas, look, 1, "Code"), look, "", kHiddenDigits, kCodeLength);
    MakeUIDropdown(level, canvas, "Start At", AddEntryRow(level, canvas, look, 2, "Start at"), look,
                   {"Level 1", "Level 2", "Level 3", "Level 4"});
}

/// The credits' picture and its panel (made last, so drawn over everything): a click on the picture shows the
/// panel, a click on the panel hides it.
void AddCredits(LevelBuilder& level, Object* canvas, const UIControlLook& look)
{
    Object* picture = MakeUIElement(level, "Credits", CentredUIPlacement(kCreditsCentre, kCreditsSize), canvas);
    Object* panel = MakeUIElement(level, "Credits Panel", CentredUIPlacement(kCreditsPanelCentre, kCreditsPanelSize), canvas);
    if (picture == nullptr || panel == nullptr)
        return;
    AddUIImage(level, picture, look.mark);
    UIControlLook onPicture = look;
    onPicture.text = look.track;
    AddCaption(level, picture, onPicture, "Caption", "Credits", {0.0f, 0.0f}, kCreditsSize, look.fontSize);
    AddUIImage(level, panel, look.track);
    AddCaption(level, panel, look, "Text", "Credits\n\nMade with Quarn\nThanks for playing", {0.0f, 0.0f}, kCreditsPanelSize,
               look.fontSize);
    AddClickSetsActive(level, picture, panel, true);
    AddClickSetsActive(level, panel, panel, false);
    level.KeepInactive(panel);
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

    // The text fields with the drop-down list.
    AddEntries(level, canvas, look);

    // The way out: the level select, or back to the menu.
    MakeUIButton(level, canvas, "Level Select", CentredUIPlacement(kLevelSelectCentre, kButtonSize), look, "Level select",
                 AddSceneTrigger(level, canvas, "Level Select Trigger", Data::kLevelSelectScene), "LoadScene");
    MakeUIButton(level, canvas, "Back", CentredUIPlacement(kBackCentre, kButtonSize), look, "Back",
                 AddSceneTrigger(level, canvas, "Back Trigger", Data::kMenuScene), "LoadScene");

    AddCredits(level, canvas, look);

    // The event system starts on the music's toggle.
    MonoBehaviour* system = AddUIEventSystem(level, level.MakeObject("EventSystem", 0.0f, 0.0f), cameraObject);
    if (system != nullptr && musicToggle != nullptr)
        level.SetReference(system, "m_InitialSelection", musicToggle->GetGameObjectPtr());
    level.Finish();
    return level.IsValid() && (sprites == nullptr || sprites->IsValid());
}
