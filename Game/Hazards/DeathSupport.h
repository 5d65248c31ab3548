// What the death scripts share: the death count in the preferences (stored + 1, saturated at the largest int,
// since the store is outside data), the hundred-deaths report, and the player's, fader's, camera's and
// respawn point's and animator's lookups.
#pragma once

#include <cstdint>

#include "Game/Game.h"
#include "ScriptingAPI/SDK/Script.h"

namespace Game::Deaths
{
/// The stored death count plus one, at most the largest int.
int32_t NextCount();
/// Stores the count and logs it after the count's prefix.
void StoreCount(int32_t count);
/// Reports the hundred-deaths achievement when `count` is 100 or more (a null reporter raises
/// System.NullReferenceException then).
void ReportHundredth(QuarnEngine::Ref<OnlineCenterAchievements> achievements, int32_t count);

/// The player's `KitCharacterController` (a missing player raises).
QuarnEngine::Ref<KitCharacterController> ControllerOf(QuarnEngine::Ref<QuarnEngine::GameObject> player);
/// The first object found under the respawn-point names; none logs the missing-point prefix and `self`'s name.
QuarnEngine::GameObject* FindRespawnPoint(QuarnEngine::Ref<QuarnEngine::MonoBehaviour> self);
/// The main camera's `CameraShake`; null without a main camera.
CameraShake* MainCameraShake();
/// The fader object's `ScreenFader` (a missing object or fader raises).
QuarnEngine::Ref<ScreenFader> FaderOf(QuarnEngine::Ref<QuarnEngine::GameObject> fader);
/// Puts the player at (x, y) of the point and its own z.
void MoveToPoint(QuarnEngine::Ref<QuarnEngine::GameObject> player, QuarnEngine::Ref<QuarnEngine::GameObject> point);
/// The Animator of the player's child of the animated-child name (a missing player or child raises).
QuarnEngine::Animator* PlayerAnimator(QuarnEngine::Ref<QuarnEngine::GameObject> player);
/// Whether the player's controller is frozen.
bool Frozen(QuarnEngine::GameObject* player);
void SetFrozen(QuarnEngine::GameObject* player, bool frozen);
} // namespace Game::Deaths
