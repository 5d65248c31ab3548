#include "Tools/DataBuilder/Levels/GamePlayer.h"

#include "Game/GameData.h"
#include "Game/Progress/ProgressData.h"
#include "Runtime/Audio/Core/Source/AudioSource.h"
#include "Runtime/Meshes/Renderer/Renderer.h"
#include "Runtime/Objects/Scene/GameObject.h"
#include "Runtime/Objects/Scene/HierarchyQueries.h"
#include "Runtime/Objects/Scene/Transform.h"
#include "Runtime/Physics2D/Core/Bodies/Rigidbody2D.h"
#include "Runtime/Physics2D/Core/Colliders/BoxCollider2D.h"
#include "Runtime/Scripting/Core/MonoBehaviour.h"
#include "Tools/DataBuilder/GameAudio.h"
#include "Tools/DataBuilder/Levels/LevelBuilder.h"
#include "Tools/DataBuilder/Levels/LevelFields.h"
#include "Tools/DataBuilder/Levels/LevelSprites.h"

namespace
{
/// The lower edge of the player's unit box, below its centre.
constexpr float kFeetY = -0.5f;

} // namespace

Object* AddGamePlayer(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites, Sprite* hero,
                      const GamePlayerOptions& options)
{
    namespace Data = Game::Data;
    Object* lock = level.MakeObject("Control Lock", 0.0f, 0.0f);
    SetField(level, level.AddBehaviour(lock, "ControlLock"), LEVEL_FIELD(ControlLock, locked), false);
    Object* player = level.MakeObject(Data::kPlayerName, options.x, 0.0f, nullptr, options.layer);
    if (auto* body = static_cast<Rigidbody2D*>(level.AddComponent(player, Rigidbody2D::kClassID)))
    {
        body->SetConstraints(Rigidbody2D::kFreezeRotation);
        // Shown between its last two steps, so the hero the camera follows moves evenly at any frame rate.
        body->SetInterpolation(Rigidbody2D::kInterpolate);
    }
    level.AddComponent(player, BoxCollider2D::kClassID);
    level.AddQuietSource(player);
    Object* groundCheck = level.MakeObject("Ground Check", 0.0f, -0.55f, player, options.layer);
    // One child draws the character, plays its animator and dips on landing. The sheet's frames are a unit
    // square with their pivot at the feet, so the child stands on the box's lower edge; the hero's picture,
    // without a sheet, is twice the box and centred.
    Sprite* frame = level.GetCharacterFrame();
    Object* sprite =
        level.MakeObject(Data::kAnimatedChildName, 0.0f, frame != nullptr ? kFeetY : 0.0f, player, options.layer);
    if (sprites != nullptr)
    {
        if (frame == nullptr)
            level.Scale(sprite, 0.5f, 0.5f);
        Object* renderer = sprites->AddRenderer(sprite, frame != nullptr ? frame : hero, options.pictureOrder);
        if (renderer != nullptr && options.castsShadows)
            static_cast<Renderer*>(renderer)->SetCastShadows(1);
    }
    if (options.spriteSource)
        level.AddQuietSource(sprite);
    level.AddCharacterAnimator(sprite);
    MonoBehaviour* controller = level.AddBehaviour(player, "KitCharacterController");
    SetField(level, controller, LEVEL_FIELD(KitCharacterController, controlLockObject), lock);
    SetField(level, controller, LEVEL_FIELD(KitCharacterController, spriteObject), sprite);
    SetField(level, controller, LEVEL_FIELD(KitCharacterController, groundCheck),
             LevelBuilder::TransformOf(groundCheck));
    SetField(level, controller, LEVEL_FIELD(KitCharacterController, groundCheckRadius), 0.1f);
    SetField(level, controller, LEVEL_FIELD(KitCharacterController, groundLayers), 1u);
    // Scaled to a level of unit boxes: a jump of about 8 units a second, a dip of a tenth of a unit.
    SetField(level, controller, LEVEL_FIELD(KitCharacterController, jumpForce), 400.0f);
    SetField(level, controller, LEVEL_FIELD(KitCharacterController, landingDip), 0.1f);
    if (audio != nullptr)
        SetField(level, controller, LEVEL_FIELD(KitCharacterController, jumpSound), audio->Find("Jump"));
    SetField(level, controller, LEVEL_FIELD(KitCharacterController, gestureSounds), {});
    return player;
}

void AddGameFader(LevelBuilder& level, LevelSprites* sprites)
{
    MonoBehaviour* fader =
        level.AddBehaviour(level.MakeObject(Game::Data::kFaderName, 0.0f, 0.0f), "ScreenFader");
    if (sprites != nullptr)
        SetField(level, fader, LEVEL_FIELD(ScreenFader, fadeTexture), sprites->GetFadeTexture());
}

AudioSource* AddGameMusic(LevelBuilder& level, const GameAudioClips* audio)
{
    Object* music = level.MakeObject(Game::Data::kMusicName, 0.0f, 0.0f);
    auto* source = static_cast<AudioSource*>(level.AddComponent(music, AudioSource::kClassID));
    if (source != nullptr)
    {
        if (audio != nullptr)
            source->SetClip(audio->Find("Music"));
        source->SetVolume(0.5f);
        source->SetLoop(true);
        source->SetPlayOnAwake(true);
    }
    return source;
}
