// What the interactables share: the three sources of the action (the input kit's interact action, the engine
// button, the virtual-input button), the player test of trigger messages, the action claim, renderers
// switched on game objects, messages sent by name and the main camera's shake.
#pragma once

#include "ScriptingAPI/Core/TypedComponentLookup.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game
{
struct CameraShake;
struct InputKitPlayer;
} // namespace Game

namespace Game::UseZone
{
/// The kit player of that id (null when the kit has none).
QuarnEngine::Ref<InputKitPlayer> KitPlayer(int32_t id);
/// Whether the kit player's interact action was pressed this frame (a null player raises).
bool KitInteractPressed(QuarnEngine::Ref<InputKitPlayer> player);
/// Whether the engine's action button went down this frame.
bool EngineActionDown();
/// Whether the engine's use button went down this frame.
bool EngineUseDown();
/// Whether the virtual-input registry's action button went down this frame.
bool VirtualActionDown();

/// Whether the collider belongs to the player (by its game object's name).
bool IsPlayer(QuarnEngine::Ref<QuarnEngine::Collider2D> other);
/// Sets or clears the claim on the action that keeps the player's gesture back.
void ClaimAction(bool claimed);
/// Whether the game runs with the touch controls.
bool IsMobile();

/// The main camera's shake (null when there is none).
QuarnEngine::Ref<CameraShake> MainCameraShake();
/// Shakes through `shake` (a null one raises).
void Shake(QuarnEngine::Ref<CameraShake> shake, float duration, float amount, float decrease);

/// Switches the renderer of `object` (a null object or one without a renderer raises).
void SetRendererEnabled(QuarnEngine::Ref<QuarnEngine::GameObject> object, bool enabled);
/// Sends `message` without an argument to `target` (a null target raises).
void Send(QuarnEngine::Ref<QuarnEngine::GameObject> target, QuarnEngine::String* message);
/// The behaviour's own audio source (null when it has none).
QuarnEngine::Ref<QuarnEngine::AudioSource> OwnAudio(QuarnEngine::Ref<QuarnEngine::Component> self);
} // namespace Game::UseZone

/// `GAME_TEXT(kPlayerName)`: the data table's text of that name as a managed string, made once.
#define GAME_TEXT(name) (::QuarnEngine::ManagedText<::Game::Data::name>())
