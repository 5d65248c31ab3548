// Level 3's cutscene: the lever whose message starts the director's third sequence, the director with its
// actors, the objects the sequence hides and shows, and the two cue zones before the lever that turn the
// camera to the cage and, later, back to the player, whom that second cue restores.
#include <string>
#include <vector>

#include "Game/GameData.h"
#include "Game/Sequences/SequenceData.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/Levels/GameLevel3Parts.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"

namespace level3_cutscene
{
namespace Data = Game::Data;

constexpr float kLeverX = 44.0f;
/// The cue zones the player crosses on the way to the lever, and their delays from that crossing.
constexpr float kCueZoneX = 43.0f;
constexpr float kFocusDelay = 6.0f;
constexpr float kEndDelay = 11.0f;
/// The director's public steps, sent as messages.
constexpr char kStartMessage[] = "StartSequence3";
constexpr char kFocusMessage[] = "FocusNear";
constexpr char kEndMessage[] = "EndSequence";
/// The director's second actor cue plays this effect of its sound effects.
constexpr int kEffects = Data::kCutsceneEffect + 1;

/// The game's behaviour of class `className` on the game object, or null.
MonoBehaviour* BehaviourOn(Object* gameObject, const char* className)
{
    auto* go = static_cast<Quarn::GameObject*>(gameObject);
    for (int32_t i = 0; go != nullptr && i < go->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<MonoBehaviour*>(&go->GetComponentAtIndex(i));
            behaviour != nullptr && behaviour->GetScriptClassName() == className)
            return behaviour;
    return nullptr;
}

/// A drawn object of the scene, shown or hidden by the sequence.
Object* Prop(const Level3Kit& kit, const char* name, float x, float y, float size, bool shown)
{
    Object* prop = kit.level.MakeObject(name, x, y);
    kit.level.Scale(prop, size, size);
    kit.Draw(prop, kit.tile, 2);
    if (!shown)
        kit.level.KeepInactive(prop);
    return prop;
}
} // namespace level3_cutscene

bool AddLevel3Cutscene(const Level3Kit& kit, const Level3Camera& camera)
{
    namespace C = level3_cutscene;
    LevelBuilder& level = kit.level;

    Object* directorObject = level.MakeObject("Cutscene Director", C::kLeverX, 1.0f);
    kit.level.AddQuietSource(directorObject);
    MonoBehaviour* director = level.AddBehaviour(directorObject, "CutsceneDirector");
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, fader),
             C::BehaviourOn(level.Find(C::Data::kFaderName), "ScreenFader"));
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, player),
             C::BehaviourOn(camera.player, "KitCharacterController"));
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, followScript), camera.follow);
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, cameraZoom), camera.zoom);
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, controlsObject),
             level.MakeObject("Cutscene Controls", 0.0f, 0.0f));

    // The actor steps from behind the lever to its second spot as the screen is black; its animator takes the
    // second cue. The two others stand by.
    Object* actor = C::Prop(kit, "Cutscene Actor", C::kLeverX + 0.8f, 0.0f, 0.6f, true);
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, animatorA), level.AddComponent(actor, Animator::kClassID));
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, actor), LevelBuilder::TransformOf(actor));
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, spotA),
             LevelBuilder::TransformOf(level.MakeObject("Cutscene Spot A", C::kLeverX + 0.8f, 0.0f)));
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, spotB),
             LevelBuilder::TransformOf(level.MakeObject("Cutscene Spot B", C::kLeverX + 1.6f, 1.6f)));
    Object* extras = level.MakeObject("Cutscene Extras", C::kLeverX, 4.0f);
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, animatorB),
             level.AddComponent(level.MakeObject("Extra B", -0.5f, 0.0f, extras), Animator::kClassID));
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, animatorC),
             level.AddComponent(level.MakeObject("Extra C", 0.5f, 0.0f, extras), Animator::kClassID));
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, hideOnRaise), {});

    // The camera's two targets: the cage ahead, and the player again at the end.
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, focusNear),
             LevelBuilder::TransformOf(level.MakeObject("Cutscene Focus", C::kLeverX + 3.0f, 1.0f)));
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, focusFar), LevelBuilder::TransformOf(camera.player));

    // The curtains the sequence takes down as it starts, and the sign it shows later.
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, hideA),
             C::Prop(kit, "Curtain A", C::kLeverX - 0.6f, 2.4f, 0.5f, true));
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, hideB),
             C::Prop(kit, "Curtain B", C::kLeverX + 0.6f, 2.4f, 0.5f, true));
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, show5),
             C::Prop(kit, "Cutscene Sign", C::kLeverX + 1.6f, 2.6f, 0.8f, false));

    Object* effectsObject = level.MakeObject("Cutscene Effects", C::kLeverX, 0.0f);
    kit.level.AddQuietSource(effectsObject);
    MonoBehaviour* effects = level.AddBehaviour(effectsObject, "SoundEffects");
    SetField(level, effects, LEVEL_FIELD(SoundEffects, clips), std::vector<Object*>(C::kEffects, kit.chime));
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, soundEffects), effects);
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, clip2), kit.chime);
    SetField(level, director, LEVEL_FIELD(CutsceneDirector, clip5), kit.thud);

    // The lever starts the sequence: nothing else does.
    Object* leverObject = level.MakeObject("Cutscene Lever", C::kLeverX, 0.0f);
    kit.Box(leverObject, true);
    kit.level.AddQuietSource(leverObject, kit.click);
    Object* handle = level.MakeObject("Cutscene Lever Handle", 0.0f, -0.2f, leverObject);
    level.Scale(handle, 0.15f, 0.8f);
    kit.Draw(handle, kit.block, 0);
    MonoBehaviour* lever = level.AddBehaviour(leverObject, "Lever");
    SetField(level, lever, LEVEL_FIELD(Lever, handle), handle);
    SetField(level, lever, LEVEL_FIELD(Lever, targets), {directorObject});
    SetField(level, lever, LEVEL_FIELD(Lever, messages), {C::kStartMessage});
    SetField(level, lever, LEVEL_FIELD(Lever, usable), true);
    SetField(level, lever, LEVEL_FIELD(Lever, oneShot), true);

    // The cue zones: each sends the director its step once, a fixed time after the player crosses it.
    const auto cueZone = [&](const char* name, const char* message, float delay) {
        Object* zone = level.MakeObject(name, C::kCueZoneX, 0.5f);
        kit.Box(zone, true, 0.4f, 2.0f);
        MonoBehaviour* sending = level.AddBehaviour(zone, "DelayedMessages");
        SetField(level, sending, LEVEL_FIELD(DelayedMessages, targets), {directorObject});
        SetField(level, sending, LEVEL_FIELD(DelayedMessages, messages), {message});
        SetField(level, sending, LEVEL_FIELD(DelayedMessages, delay), delay);
        SetField(level, sending, LEVEL_FIELD(DelayedMessages, onceOnly), true);
    };
    cueZone("Cutscene Focus Cue", C::kFocusMessage, C::kFocusDelay);
    cueZone("Cutscene End Cue", C::kEndMessage, C::kEndDelay);
    return level.IsValid();
}
