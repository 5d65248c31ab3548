// What the progress, hazard and menu scripts share: managed texts of the game's data, the preference keys
// read and written as ints (the store is outside data: a read value is taken as it is, sums are 64-bit and
// saturated), engine-object tests, scene loads by name and the achievements object's lookup.
#pragma once

#include <cstdint>

#include "Game/Game.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game::Store
{
/// A managed string of a game-data text.
QuarnEngine::String* Text(const char* text);
/// The preference key of collectible `n`: the prefix followed by n in decimal.
QuarnEngine::String* CollectibleKey(int32_t n);
/// The int under `key`, 0 when it is missing.
int32_t GetInt(const char* key);
void SetInt(const char* key, int32_t value);
/// The ints under collectible keys 1 ... 26 added as stored, in 64 bits, saturated to the int range.
int32_t CollectibleSum();
/// `value` clamped to the int range.
int32_t Saturate(int64_t value);

/// Whether the object's name is `name` (a null object raises System.NullReferenceException).
bool NameIs(QuarnEngine::Ref<QuarnEngine::Object> object, const char* name);

/// The game object of a component (a null component raises System.NullReferenceException).
QuarnEngine::Ref<QuarnEngine::GameObject> ObjectOf(QuarnEngine::Ref<QuarnEngine::Component> component);
/// Sets the object's active state (a null object raises System.NullReferenceException).
void SetActive(QuarnEngine::Ref<QuarnEngine::GameObject> object, bool active);
/// Sets the active state of a component's game object.
void SetActive(QuarnEngine::Component* component, bool active);
/// Plays a clip once at full volume on the object's own audio source (none: nothing plays).
void PlayOwnSound(QuarnEngine::Component* self);
/// Plays the object's own audio source, which must be there (none raises System.NullReferenceException).
void PlayRequiredSound(QuarnEngine::Component* self);

/// Loads the scene of that name alone (single mode).
void LoadScene(QuarnEngine::String* name);
/// The active scene's name.
QuarnEngine::String* ActiveSceneName();

/// The `OnlineCenterAchievements` of the achievements object: a missing object raises
/// System.NullReferenceException, a missing component logs `missingText` as an error and gives null.
OnlineCenterAchievements* FindAchievements(const char* missingText);
} // namespace Game::Store
