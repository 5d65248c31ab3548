#include "Tools/DataBuilder/Levels/GameLevel1Mechanisms.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "Game/GameData.h"
#include "Game/Interactables/InteractableData.h"
#include "Game/Progress/ProgressData.h"
#include "Runtime/Audio/Core/Clip/AudioClip.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Lighting/Lights/Light.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Meshes/Sprites/SpriteRenderer.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelLabels.h"
#include "Tools/DataBuilder/Levels/LevelLights.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"
#include "Tools/DataBuilder/Levels/LevelTiles.h"
#include "Tools/DataBuilder/Levels/ParticleEffects.h"

namespace Level1Mechanisms
{
namespace Data = Game::Data;

/// The art's 256-pixel atlas of 32-pixel tiles.
constexpr size_t kMechanismAtlas = 0;
/// The info board's label: 0.3 units a line, off-white.
constexpr float kLevel1BoardLabelSize = 0.08f;
constexpr uint32_t kLevel1BoardLabelColor = 0xFFE6F5FAu;

/// The level's pictures, cut from the atlas's tiles (by their index, eight a row) once per level.
struct MechanismArt
{
    Sprite* tile(int index, float inset = 0.0f) const
    {
        if (sprites == nullptr)
            return nullptr;
        const float x = float(index % 8) * 32.0f + inset, y = float(index / 8) * 32.0f + inset;
        return sprites->Cut(("Level 1 Tile " + std::to_string(index)).c_str(), kMechanismAtlas, x, y,
                            32.0f - 2.0f * inset, 32.0f - 2.0f * inset);
    }
    /// A 6-pixel bar of the tile, pivoted at its foot, for handles that turn about their base.
    Sprite* bar(int index) const
    {
        if (sprites == nullptr)
            return nullptr;
        const float x = float(index % 8) * 32.0f + 13.0f, y = float(index / 8) * 32.0f;
        return sprites->Cut(("Level 1 Bar " + std::to_string(index)).c_str(), kMechanismAtlas, x, y, 6.0f, 32.0f,
                            -16.0f);
    }
    LevelSprites* sprites = nullptr;
    Sprite* ground = nullptr;
    Sprite* lift = nullptr;
    Sprite* elevator = nullptr;
    Sprite* crumbling = nullptr;
    Sprite* door = nullptr;
    Sprite* shuttle = nullptr;
    Sprite* spikes = nullptr;
    Sprite* exit = nullptr;
    Sprite* post = nullptr;
    Sprite* signBoard = nullptr;
    Sprite* light = nullptr;
    Sprite* bulb = nullptr;
    Sprite* glow = nullptr;
    Sprite* prompt = nullptr;
    Sprite* leverHandle = nullptr;
    Sprite* rotaryHandle = nullptr;
    Sprite* knob = nullptr;
    Sprite* backdrop = nullptr;
    /// The lit sprite material the mechanisms draw with.
    Object* lit = nullptr;
    /// The backdrop's lit material, drawn in the opaque run so that it can receive the sun's shadows.
    Object* backdropLit = nullptr;
};

/// The renderer throws the lit sprites' shadows (its opaque texels) into the sun's shadow map.
void CastShadows(Object* renderer)
{
    if (renderer != nullptr)
        static_cast<Renderer*>(renderer)->SetCastShadows(1);
}

/// A picture on the object, stretched over `width` by `height` units by a child of that scale.
void Show(LevelBuilder& level, const MechanismArt& art, Object* on, Sprite* sprite, float width, float height,
          int16_t order = 0, const char* name = "Picture")
{
    if (art.sprites == nullptr)
        return;
    Object* picture = level.MakeObject(name, 0.0f, 0.0f, on);
    level.Scale(picture, width, height);
    CastShadows(art.sprites->AddRenderer(picture, sprite, order));
}

/// The wall behind the middle ground, from the ground's foot up past the lamp post's top along the whole walk:
/// the one surface that receives the sun's shadows.
void AddBackdrop(LevelBuilder& level, const MechanismArt& art)
{
    if (art.sprites == nullptr)
        return;
    Object* backdrop = level.MakeObject("Backdrop", kLevel1BackdropCentre[0], kLevel1BackdropCentre[1], nullptr, 0,
                                        kLevel1BackdropZ);
    // The tile's inner 28 of its 32 pixels make a sprite 0.875 units square.
    constexpr float kInnerTileUnits = 28.0f / 32.0f;
    level.Scale(backdrop, kLevel1BackdropSize[0] / kInnerTileUnits, kLevel1BackdropSize[1] / kInnerTileUnits);
    art.sprites->SetRendererMaterial(art.backdropLit);
    if (Object* renderer = art.sprites->AddRenderer(backdrop, art.backdrop, 0))
        static_cast<Renderer*>(renderer)->SetReceiveShadows(true);
    art.sprites->SetRendererMaterial(art.lit);
}

BoxCollider2D* AddBox(LevelBuilder& level, Object* on, float width, float height, bool trigger, float offsetY = 0.0f)
{
    auto* box = static_cast<BoxCollider2D*>(level.AddComponent(on, BoxCollider2D::kClassID));
    if (box == nullptr)
        return nullptr;
    box->SetSize(Vector2f{width, height});
    box->SetOffset(Vector2f{0.0f, offsetY});
    box->SetIsTrigger(trigger);
    return box;
}

/// A platform moved by its scripts' transform: a kinematic body with a solid box, unscaled (a rider parented
/// to it keeps its own scale).
Object* MakeMovingPlatform(LevelBuilder& level, const MechanismArt& art, Sprite* sprite, const char* name, float x,
                           float y, float width, Object* parent = nullptr)
{
    Object* platform = level.MakeObject(name, x, y, parent);
    if (auto* body = static_cast<Rigidbody2D*>(level.AddComponent(platform, Rigidbody2D::kClassID)))
    {
        body->SetIsKinematic(true);
        body->SetInterpolation(Rigidbody2D::kInterpolate);
    }
    AddBox(level, platform, width, 0.5f, false);
    Show(level, art, platform, sprite, width, 0.5f);
    return platform;
}

/// A trigger on top of a platform that parents the player to it while it stands there.
void AddRider(LevelBuilder& level, Object* platform, float width)
{
    Object* zone = level.MakeObject("Rider Zone", 0.0f, 0.45f, platform);
    AddBox(level, zone, width - 0.2f, 0.4f, true);
    SetField(level, level.AddBehaviour(zone, "PlatformRider"), LEVEL_FIELD(PlatformRider, platform), platform);
}

/// A static slab of `width` by 1 whose top is at `top`, from x `left`.
void AddGround(LevelBuilder& level, const MechanismArt& art, const char* name, float left, float width, float top)
{
    Object* slab = level.MakeObject(name, left + width * 0.5f, top - 0.5f);
    AddBox(level, slab, width, 1.0f, false);
    AddTileRow(level, art.sprites, slab, art.ground, width, 1.0f);
}

Object* Marker(LevelBuilder& level, const char* name, float x, float y, Object* parent = nullptr)
{
    return level.MakeObject(name, x, y, parent);
}

/// The start: an info sign (its panel hidden until the info button) and the button that lights the lamp.
void AddLampAndSign(LevelBuilder& level, const MechanismArt& art, Object* lock, AudioClip* click)
{
    Object* sign = level.MakeObject("Info Sign", -2.5f, 0.25f);
    AddBox(level, sign, 1.0f, 1.5f, true);
    Show(level, art, sign, art.post, 0.2f, 1.5f, 0, "Post");
    Object* board = level.MakeObject("Board", 0.0f, 0.6f, sign);
    Show(level, art, board, art.signBoard, 0.9f, 0.5f, 1);
    // The board's label, centred on it, drawn over it.
    if (art.sprites != nullptr)
        AddLevelLabel(level, *art.sprites, level.MakeObject("Board Label", 0.0f, 0.0f, board), "INFO",
                      LevelLabelStyle{kLevel1BoardLabelSize, 4, 1, kLevel1BoardLabelColor, 2});
    Object* panel = level.MakeObject("Sign Panel", 0.0f, 2.0f, sign);
    Show(level, art, panel, art.signBoard, 3.0f, 1.5f, 5);
    level.KeepInactive(panel);
    SetField(level, level.AddBehaviour(sign, "InfoSign"), LEVEL_FIELD(InfoSign, panel), panel);

    // The lamp on its post: the bulb's colour and the glow behind it show whether it is lit.
    Object* lamp = level.MakeObject("Lamp", kLevel1LampX, kLevel1LampY);
    level.AddQuietSource(lamp, click);
    // Motes drifting about the lamp, smaller the slower they go.
    ParticleEffect motes;
    motes.playOnAwake = true;
    motes.rate = 5.0f;
    motes.lifetime = 3.0f;
    motes.speed = 0.25f;
    motes.size = 0.12f;
    motes.color = ColorRGBA32{255, 240, 180, 255};
    motes.shape = kShapeSphere;
    motes.radius = 0.6f;
    motes.look = ParticleLook::kGlow;
    motes.fade = true;
    motes.fastSpeed = 0.5f;
    motes.slowSize = 0.4f;
    AddParticleEffect(level, art.sprites, level.MakeObject("Lamp Motes", 0.0f, 0.0f, lamp), motes);
    Object* lampPost = level.MakeObject("Lamp Post", 0.0f, -1.45f, lamp);
    Show(level, art, lampPost, art.post, 0.15f, 2.5f, 0, "Post");
    Object* bulb = level.MakeObject(Data::kLampBulbChild, 0.0f, 0.0f, lamp);
    level.Scale(bulb, 0.5f, 0.5f);
    Object* glow = level.MakeObject("Glow", 0.0f, 0.0f, lamp);
    level.Scale(glow, 1.3f, 1.3f);
    Object* glowRenderer = nullptr;
    if (art.sprites != nullptr)
    {
        // The bulb and its glow give light: they draw unlit.
        art.sprites->SetRendererMaterial(nullptr);
        if (auto* bulbRenderer = static_cast<SpriteRenderer*>(art.sprites->AddRenderer(bulb, art.bulb, 2)))
            bulbRenderer->SetColor(ColorRGBA{0.3f, 0.3f, 0.3f, 1.0f});
        if ((glowRenderer = art.sprites->AddRenderer(glow, art.glow, 1)) != nullptr)
            static_cast<Renderer*>(glowRenderer)->SetEnabled(false);
        art.sprites->SetRendererMaterial(art.lit);
    }
    const ColorRGBA lampColour{kLevel1LampLightColour[0], kLevel1LampLightColour[1], kLevel1LampLightColour[2], 1.0f};
    Light* lampLight = AddLevelPointLight(level, "Lamp Light", lamp, Vector3f{0.0f, 0.0f, kLevel1LampLightZ}, lampColour,
                                          kLevel1LampLightIntensity, kLevel1LampLightRange, kLevel1LampLightRenderMode);
    // Its room takes a little of its light, so that the ceiling panel's glow shows in the bounce.
    if (lampLight != nullptr)
        lampLight->SetBounceIntensity(kLevel1LampLightBounceIntensity);
    MonoBehaviour* light = level.AddBehaviour(lamp, "Lamp");
    SetField(level, light, LEVEL_FIELD(Lamp, glow), glowRenderer);
    SetField(level, light, LEVEL_FIELD(Lamp, offColour), ColorRGBA{0.3f, 0.3f, 0.3f, 1.0f});
    SetField(level, light, LEVEL_FIELD(Lamp, onColour), ColorRGBA{1.0f, 1.0f, 1.0f, 1.0f});
    // Lit for the rest of a walk through the level.
    SetField(level, light, LEVEL_FIELD(Lamp, autoOffDelay), 60.0f);

    // The action button below it, its prompt marker hidden while the player stands in its zone.
    Object* button = level.MakeObject("Lamp Button", 2.0f, 0.25f);
    AddBox(level, button, 0.8f, 1.5f, true);
    level.AddQuietSource(button, click);
    Show(level, art, button, art.light, 0.6f, 0.2f, 1, "Plate");
    Object* prompt = level.MakeObject("Prompt", 0.0f, 0.6f, button);
    level.Scale(prompt, 0.3f, 0.3f);
    if (art.sprites != nullptr)
        art.sprites->AddRenderer(prompt, art.prompt, 3);
    MonoBehaviour* action = level.AddBehaviour(button, "ActionInteractable");
    SetField(level, action, LEVEL_FIELD(ActionInteractable, target), lamp);
    SetField(level, action, LEVEL_FIELD(ActionInteractable, idleMarker), prompt);
    SetField(level, action, LEVEL_FIELD(ActionInteractable, controlLockObject), lock);
    SetField(level, action, LEVEL_FIELD(ActionInteractable, useSound), click);
    SetField(level, action, LEVEL_FIELD(ActionInteractable, zoneSound), click);
    SetField(level, action, LEVEL_FIELD(ActionInteractable, message), Data::kLampToggleMessage);
}

/// The lever at the first gap's edge, its tint, and the lift it calls from the far side; spikes below.
void AddLeverAndLift(LevelBuilder& level, const MechanismArt& art, AudioClip* click)
{
    Object* leverObject = level.MakeObject("Lever", 4.5f, 0.0f);
    AddBox(level, leverObject, 1.0f, 1.0f, true);
    level.AddQuietSource(leverObject, click);
    Object* handle = level.MakeObject("Lever Handle", 0.0f, -0.5f, leverObject);
    Show(level, art, handle, art.leverHandle, 1.0f, 0.9f, 0, "Bar");
    Object* tint = level.MakeObject("Lever Tint", 4.5f, 1.2f);
    level.Scale(tint, 0.4f, 0.4f);
    if (art.sprites != nullptr)
        CastShadows(art.sprites->AddRenderer(tint, art.light, 2));

    // The lift rests at marker A on the far side; called, it comes to B at the lever's edge, waits, and
    // carries the rider back across.
    Object* markerA = Marker(level, Data::kMarkerAChild, 9.0f, -0.77f);
    Object* markerB = Marker(level, Data::kMarkerBChild, 7.0f, -0.77f);
    Object* lift = MakeMovingPlatform(level, art, art.lift, "Lift", 9.0f, -0.77f, 2.0f);
    level.AddQuietSource(lift, click);
    AddRider(level, lift, 2.0f);

    MonoBehaviour* lever = level.AddBehaviour(leverObject, "Lever");
    SetField(level, lever, LEVEL_FIELD(Lever, handle), handle);
    SetField(level, lever, LEVEL_FIELD(Lever, targets), {lift});
    SetField(level, lever, LEVEL_FIELD(Lever, messages), {Data::kLiftCallMessage});
    SetField(level, lever, LEVEL_FIELD(Lever, usable), true);
    MonoBehaviour* tinted = level.AddBehaviour(tint, "LeverStateTint");
    SetField(level, tinted, LEVEL_FIELD(LeverStateTint, lever), lever);
    SetField(level, tinted, LEVEL_FIELD(LeverStateTint, usableColour), ColorRGBA{0.2f, 1.0f, 0.2f, 1.0f});
    SetField(level, tinted, LEVEL_FIELD(LeverStateTint, lockedColour), ColorRGBA{1.0f, 0.15f, 0.15f, 1.0f});

    MonoBehaviour* call = level.AddBehaviour(lift, "CallLift");
    SetField(level, call, LEVEL_FIELD(CallLift, markerA), LevelBuilder::TransformOf(markerA));
    SetField(level, call, LEVEL_FIELD(CallLift, markerB), LevelBuilder::TransformOf(markerB));
    SetField(level, call, LEVEL_FIELD(CallLift, lever), lever);
    SetField(level, call, LEVEL_FIELD(CallLift, speed), 2.0f);
    SetField(level, call, LEVEL_FIELD(CallLift, returnDelay), 8.0f);

    // Spikes at the gap's floor: a fall there respawns the player at the start.
    Object* spikes = level.MakeObject("Spikes", 8.0f, -3.25f);
    AddBox(level, spikes, 4.0f, 0.5f, true);
    level.AddQuietSource(spikes, click);
    Show(level, art, spikes, art.spikes, 4.0f, 0.5f);
    MonoBehaviour* death = level.AddBehaviour(spikes, "DeathTrigger");
    SetField(level, death, LEVEL_FIELD(DeathTrigger, respawnMode), true);
    SetField(level, death, LEVEL_FIELD(DeathTrigger, messages), {});
    SetField(level, death, LEVEL_FIELD(DeathTrigger, messageTargets), {});
}

/// The rotary lever on the far ground and the sliding door it opens; the shuttle above them.
void AddDoorAndShuttle(LevelBuilder& level, const MechanismArt& art, AudioClip* click, AudioClip* thud)
{
    // The door leaf stands 4 high on the ground (too high to jump) and slides up out of the way.
    Object* doorFrame = level.MakeObject("Sliding Door", 14.5f, 0.0f);
    level.AddQuietSource(doorFrame);
    Object* leaf = level.MakeObject(Data::kDoorChild, 0.0f, 1.5f, doorFrame);
    if (auto* body = static_cast<Rigidbody2D*>(level.AddComponent(leaf, Rigidbody2D::kClassID)))
        body->SetIsKinematic(true);
    AddBox(level, leaf, 0.8f, 4.0f, false);
    Show(level, art, leaf, art.door, 0.8f, 4.0f, 1);
    Object* closed = Marker(level, Data::kMarkerAChild, 0.0f, 1.5f, doorFrame);
    Object* open = Marker(level, Data::kMarkerBChild, 0.0f, 5.5f, doorFrame);
    MonoBehaviour* door = level.AddBehaviour(doorFrame, "SlidingDoor");
    SetField(level, door, LEVEL_FIELD(SlidingDoor, markerA), closed);
    SetField(level, door, LEVEL_FIELD(SlidingDoor, markerB), open);
    SetField(level, door, LEVEL_FIELD(SlidingDoor, moveSound), thud);

    Object* rotary = level.MakeObject("Rotary Lever", 12.0f, 0.0f);
    AddBox(level, rotary, 1.0f, 1.0f, true);
    level.AddQuietSource(rotary, click);
    Object* handle = level.MakeObject("Rotary Handle", 0.0f, -0.5f, rotary);
    Show(level, art, handle, art.rotaryHandle, 1.0f, 0.9f, 0, "Bar");
    // The knob beside it eases between its off and on points, showing the lever's state.
    Object* pointOff = Marker(level, "Knob Off", 11.4f, 0.0f);
    Object* pointOn = Marker(level, "Knob On", 11.4f, 0.8f);
    Object* knob = level.MakeObject("Knob", 11.4f, 0.0f);
    level.Scale(knob, 0.3f, 0.3f);
    if (art.sprites != nullptr)
        CastShadows(art.sprites->AddRenderer(knob, art.knob, 2));
    MonoBehaviour* turn = level.AddBehaviour(rotary, "RotaryLever");
    SetField(level, turn, LEVEL_FIELD(RotaryLever, handle), handle);
    SetField(level, turn, LEVEL_FIELD(RotaryLever, mover), knob);
    SetField(level, turn, LEVEL_FIELD(RotaryLever, pointOff), pointOff);
    SetField(level, turn, LEVEL_FIELD(RotaryLever, pointOn), pointOn);
    SetField(level, turn, LEVEL_FIELD(RotaryLever, target), doorFrame);
    SetField(level, turn, LEVEL_FIELD(RotaryLever, message), Data::kDoorToggleMessage);
    SetField(level, turn, LEVEL_FIELD(RotaryLever, ready), true);
    SetField(level, turn, LEVEL_FIELD(RotaryLever, oneShot), true);

    // The shuttle runs above the far ground on its timer, out of a jump's reach.
    Object* loop = level.MakeObject("Shuttle Loop", 13.0f, 3.2f);
    level.AddQuietSource(loop);
    Object* from = Marker(level, "Point A", 11.0f, 3.2f);
    Object* to = Marker(level, "Point B", 15.5f, 3.2f);
    Object* car = MakeMovingPlatform(level, art, art.shuttle, "Shuttle", 11.0f, 3.2f, 1.5f);
    MonoBehaviour* shuttle = level.AddBehaviour(loop, "ShuttleLoop");
    SetField(level, shuttle, LEVEL_FIELD(ShuttleLoop, mover), car);
    SetField(level, shuttle, LEVEL_FIELD(ShuttleLoop, pointA), from);
    SetField(level, shuttle, LEVEL_FIELD(ShuttleLoop, pointB), to);
    SetField(level, shuttle, LEVEL_FIELD(ShuttleLoop, speed), 2.0f);
    SetField(level, shuttle, LEVEL_FIELD(ShuttleLoop, loopDelay), 1.0f);
    SetField(level, shuttle, LEVEL_FIELD(ShuttleLoop, loopRate), 5.0f);
    SetField(level, shuttle, LEVEL_FIELD(ShuttleLoop, clips), thud != nullptr ? std::vector<Object*>{thud, thud} : std::vector<Object*>{});
}

/// The elevator from the far ground up to the ledge, the crumbling platform over the ledge's pit and the exit
/// beyond it; the fall pit far below catches what falls.
void AddElevatorAndFall(LevelBuilder& level, const MechanismArt& art, AudioClip* thud)
{
    // The elevator at the far ground's end: its platform waits at A, just below the ground, then climbs to B,
    // just above the ledge, and comes back on its timer.
    Object* elevator = level.MakeObject("Elevator", 23.0f, 0.0f);
    level.AddQuietSource(elevator);
    Marker(level, Data::kMarkerAChild, 0.0f, -0.85f, elevator);
    Marker(level, Data::kMarkerBChild, 0.0f, 2.27f, elevator);
    Object* platform = MakeMovingPlatform(level, art, art.elevator, Data::kElevatorPlatformChild, 0.0f, -0.85f, 2.0f, elevator);
    AddRider(level, platform, 2.0f);
    MonoBehaviour* lift = level.AddBehaviour(elevator, "TimedElevator");
    SetField(level, lift, LEVEL_FIELD(TimedElevator, speedToA), 1.5f);
    SetField(level, lift, LEVEL_FIELD(TimedElevator, speedToB), 1.5f);
    SetField(level, lift, LEVEL_FIELD(TimedElevator, firstDelay), 35.0f);
    SetField(level, lift, LEVEL_FIELD(TimedElevator, waitAfterLeavingA), 6.0f);
    SetField(level, lift, LEVEL_FIELD(TimedElevator, waitAfterLeavingB), 6.0f);
    SetField(level, lift, LEVEL_FIELD(TimedElevator, landDelay), 2.0f);
    SetField(level, lift, LEVEL_FIELD(TimedElevator, motorClip), thud);
    SetField(level, lift, LEVEL_FIELD(TimedElevator, landClip), thud);

    // The ledge, its pit bridged by the platform that shakes once stepped on and falls a while later.
    AddGround(level, art, "Ledge", 24.0f, 3.0f, 2.5f);
    Object* crumbling = MakeMovingPlatform(level, art, art.crumbling, "Falling Platform", 28.0f, 2.23f, 2.0f);
    // Its trigger above the solid box tells it the player stepped on.
    AddBox(level, crumbling, 1.8f, 0.4f, true, 0.45f);
    MonoBehaviour* fall = level.AddBehaviour(crumbling, "ShakeThenFall");
    SetField(level, fall, LEVEL_FIELD(ShakeThenFall, jitterRange), 0.04f);
    SetField(level, fall, LEVEL_FIELD(ShakeThenFall, jitterRate), 5.0f);
    SetField(level, fall, LEVEL_FIELD(ShakeThenFall, fallDelay), 5.0f);
    AddGround(level, art, "Far Ledge", 29.0f, 4.0f, 2.46f);

    Object* exitDoor = level.MakeObject("Level Exit", 32.0f, 3.46f);
    AddBox(level, exitDoor, 1.0f, 2.0f, true);
    Show(level, art, exitDoor, art.exit, 1.0f, 2.0f);
    MonoBehaviour* exit = level.AddBehaviour(exitDoor, "LevelExit");
    SetField(level, exit, LEVEL_FIELD(LevelExit, nextScene), Data::kMenuScene);
    SetField(level, exit, LEVEL_FIELD(LevelExit, targets), {});
    SetField(level, exit, LEVEL_FIELD(LevelExit, messages), {});

    Object* pit = level.MakeObject("Fall Pit", 14.0f, -10.0f);
    AddBox(level, pit, 60.0f, 1.0f, true);
    level.AddBehaviour(pit, "FallPit");
}
} // namespace Level1Mechanisms

bool AddGameLevel1Mechanisms(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites)
{
    using namespace Level1Mechanisms;
    Object* lock = level.Find("Control Lock");
    if (lock == nullptr)
        return false;
    MechanismArt art;
    art.sprites = sprites;
    if (sprites != nullptr)
    {
        art.ground = art.tile(6);
        art.lift = art.tile(15);
        art.elevator = art.tile(42);
        art.crumbling = art.tile(24);
        art.door = art.tile(28);
        art.shuttle = art.tile(22);
        art.spikes = art.tile(48);
        art.exit = art.tile(61);
        art.post = art.tile(45);
        art.signBoard = art.tile(43);
        art.light = art.tile(20, 2.0f);
        art.bulb = art.tile(54, 2.0f);
        art.glow = art.tile(27, 2.0f);
        art.prompt = art.tile(47, 2.0f);
        art.leverHandle = art.bar(7);
        art.rotaryHandle = art.bar(12);
        art.knob = art.tile(4, 2.0f);
        art.backdrop = art.tile(kLevel1BackdropTile, 2.0f);
        art.lit = sprites->MakeSpriteMaterial("Level 1 Lit Sprites", sprites->GetArtTexture(kMechanismAtlas),
                                              kLevel1FirstAssetPathID, "Sprites-Lit.shader");
        art.backdropLit = sprites->MakeSpriteMaterial("Level 1 Backdrop", sprites->GetArtTexture(kMechanismAtlas),
                                                      kLevel1FirstAssetPathID + 1, "Sprites-Lit.shader");
        if (art.backdropLit != nullptr)
            static_cast<Quarn::Material*>(art.backdropLit)->SetCustomRenderQueue(kLevel1BackdropQueue);
        sprites->SetRendererMaterial(art.lit);
    }
    AudioClip* click = audio != nullptr ? audio->Find("Coin") : nullptr;
    AudioClip* thud = audio != nullptr ? audio->Find("Thud") : nullptr;

    // The ground: the start to x = 6, the lift's gap and the far ground from 10 to 22. Each
    // surface the walk steps onto is 2 hundredths below the last, so the player's box never meets an edge
    // face on as it steps across.
    AddGround(level, art, "Ground", -6.0f, 12.0f, -0.5f);
    AddGround(level, art, "Far Ground", 10.0f, 12.0f, -0.54f);
    // A step on the far ground, 0.8 above it: higher than the box climbs, so only a jump takes the player on.
    AddGround(level, art, "Step", 18.0f, 1.0f, 0.26f);
    AddLampAndSign(level, art, lock, click);
    AddLeverAndLift(level, art, click);
    AddDoorAndShuttle(level, art, click, thud);
    AddElevatorAndFall(level, art, thud);
    AddBackdrop(level, art);
    level.MakeObject(Data::kRespawnPointNames[0], 0.0f, 0.0f);
    if (sprites != nullptr)
        sprites->SetRendererMaterial(nullptr);
    return level.IsValid() && (sprites == nullptr || (art.lit != nullptr && art.backdropLit != nullptr));
}
