// CharacterController: the player character's animator controller — one layer whose state machine plays the
// character's six clips ("Idle"; "Run", a 1D blend tree over the speed from idle to run; "Jump", "Fall",
// "Land"; "Death", entered from any state on the death trigger and left to "Idle" on the revive trigger), the
// parameters the character and death scripts set, and the texts behind the constant's IDs. It goes to
// level0's shared assets beside the clips.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Hazards/HazardData.h"
#include "Game/Player/PlayerData.h"
#include "Game/Puzzles/PuzzleData.h"
#include "Game/Sequences/SequenceData.h"

class AnimationClip;
class AnimatorController;
class Object;
class SerializedFileWriter;

namespace CharacterControllerPlan
{
/// Path ID of the controller in the shared assets, after the clips.
inline constexpr int64_t kControllerPathID = 320;

/// Parameter names (the game's own table) in the order of the controller's value description.
inline constexpr const char* kFacing = Game::Data::kAnimatorFacing;
inline constexpr const char* kGrounded = Game::Data::kAnimatorGrounded;
inline constexpr const char* kIndicator = Game::Data::kAnimatorIndicator;
inline constexpr const char* kSelfPropelled = Game::Data::kAnimatorSelfPropelled;
inline constexpr const char* kFrozen = Game::Data::kAnimatorFrozen;
inline constexpr const char* kSpeed = Game::Data::kAnimatorSpeed;
inline constexpr const char* kVerticalSpeed = Game::Data::kAnimatorVerticalSpeed;
inline constexpr const char* kLand = Game::Data::kAnimatorLand;
inline constexpr const char* kJump = Game::Data::kAnimatorJump;
inline constexpr const char* kGesture = Game::Data::kAnimatorGesture;
inline constexpr const char* kIdleA = Game::Data::kAnimatorIdleA;
inline constexpr const char* kIdleB = Game::Data::kAnimatorIdleB;
/// The death scripts' triggers on the character: into the death state and out of it.
inline constexpr const char* kDeath = Game::Data::kDeathTrigger;
inline constexpr const char* kRevive = Game::Data::kReviveTrigger;
/// The capture trap's pose, which no state shows yet.
inline constexpr const char* kCaptured = Game::Data::kCapturedBool;
/// The cutscene director's pose, which no state shows yet.
inline constexpr const char* kPose = Game::Data::kPlayerPoseBool;
/// The riding pose a carrier's respawn clears, which no state shows yet.
inline constexpr const char* kRiding = Game::Data::kRidingBool;

/// State names in state order.
inline constexpr const char* kStateNames[6] = {"Idle", "Run", "Jump", "Fall", "Land", "Death"};

/// CRC-32 of a name, the ID the constant stores.
uint32_t NameID(const char* name);
} // namespace CharacterControllerPlan

/// Fills `controller` (fresh, without a constant) to play `clips` ("idle", "run", "jump", "fall", "land", "death"
/// in that order). False (logged) when memory runs out or the clips are not six.
bool BuildCharacterController(AnimatorController& controller, const std::vector<AnimationClip*>& clips);

/// The built controller, kept alive until the file it was added to is written.
class CharacterControllerObject
{
public:
    explicit CharacterControllerObject(const std::vector<AnimationClip*>& clips);
    ~CharacterControllerObject();
    CharacterControllerObject(const CharacterControllerObject&) = delete;
    CharacterControllerObject& operator=(const CharacterControllerObject&) = delete;

    AnimatorController* Get() const { return m_Controller; }
    /// Puts a state machine behaviour on `state` ("Run", say) of the controller's layer, after those it has.
    void AttachToState(const char* state, Object& behaviour);
    /// Adds the controller at its path ID; false when it could not be built.
    bool AddAsset(SerializedFileWriter& assets) const;

private:
    AnimatorController* m_Controller = nullptr;
    bool m_Valid = false;
};
