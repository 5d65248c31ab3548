// The player controllers' names from the game's data: the dipping child, the steps scheduled by name, the
// character's animator parameters and the states a landing trigger is reset in.
#pragma once

namespace Game::Data
{
/// The player's child that dips on landing and eases back: the animated child that draws the character (so its
/// picture dips), which the capture trap also takes as the caged sprite.
inline constexpr const char kDipChildName[] = "Sprite";
/// Steps the player controllers schedule by name.
inline constexpr const char kLoseJumpGraceStep[] = "LoseJumpGrace";
inline constexpr const char kEndGestureStep[] = "EndGesture";
inline constexpr const char kResetJumpStep[] = "ResetJump";
inline constexpr const char kReleaseActionClaimStep[] = "ReleaseActionClaim";

/// The player character's animator parameters, which the controllers set and the character's controller asset
/// declares.
inline constexpr const char kAnimatorFacing[] = "Facing";
inline constexpr const char kAnimatorGrounded[] = "Grounded";
inline constexpr const char kAnimatorIndicator[] = "Indicator";
inline constexpr const char kAnimatorSelfPropelled[] = "SelfPropelled";
inline constexpr const char kAnimatorFrozen[] = "Frozen";
inline constexpr const char kAnimatorSpeed[] = "Speed";
inline constexpr const char kAnimatorVerticalSpeed[] = "VerticalSpeed";
inline constexpr const char kAnimatorLand[] = "Land";
inline constexpr const char kAnimatorJump[] = "Jump";
inline constexpr const char kAnimatorGesture[] = "Gesture";
inline constexpr const char kAnimatorIdleA[] = "IdleA";
inline constexpr const char kAnimatorIdleB[] = "IdleB";
/// States of the character's controller (layer 0) in which a land trigger still set is reset: the landing
/// itself, and the idle and run a walk off a ledge lands in without passing the fall.
inline constexpr const char kLandingState1[] = "Land";
inline constexpr const char kLandingState2[] = "Idle";
inline constexpr const char kLandingState3[] = "Run";
} // namespace Game::Data
