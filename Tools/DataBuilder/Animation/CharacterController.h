// CharacterController: the player character's animator controller — one layer whose state machine plays the
// character's five clips ("Idle"; "Run", a 1D blend tree over the speed from idle to run; "Jump", "Fall",
// "Land"), the parameters the character script sets, and the texts behind the constant's IDs. It goes to
// level0's shared assets beside the clips.
#pragma once

#include <cstdint>
#include <vector>

class AnimationClip;
class AnimatorController;
class SerializedFileWriter;

namespace CharacterControllerPlan
{
/// Path ID of the controller in the shared assets, after the clips.
inline constexpr int64_t kControllerPathID = 320;

/// Parameter names in the order of the controller's value description.
inline constexpr const char* kFacing = "Facing";
inline constexpr const char* kGrounded = "Grounded";
inline constexpr const char* kIndicator = "Indicator";
inline constexpr const char* kSelfPropelled = "SelfPropelled";
inline constexpr const char* kFrozen = "Frozen";
inline constexpr const char* kSpeed = "Speed";
inline constexpr const char* kVerticalSpeed = "VerticalSpeed";
inline constexpr const char* kLand = "Land";
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kGesture = "Gesture";
inline constexpr const char* kIdleA = "IdleA";
inline constexpr const char* kIdleB = "IdleB";

/// State names in state order.
inline constexpr const char* kStateNames[5] = {"Idle", "Run", "Jump", "Fall", "Land"};

/// CRC-32 of a name, the ID the constant stores.
uint32_t NameID(const char* name);
} // namespace CharacterControllerPlan

/// Fills `controller` (fresh, without a constant) to play `clips` ("idle", "run", "jump", "fall", "land" in that
/// order). False (logged) when memory runs out or the clips are not five.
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
    /// Adds the controller at its path ID; false when it could not be built.
    bool AddAsset(SerializedFileWriter& assets) const;

private:
    AnimatorController* m_Controller = nullptr;
    bool m_Valid = false;
};
