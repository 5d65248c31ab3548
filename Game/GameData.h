// The texts the game's behaviours take from the game's data rather than their code: object and button names,
// input actions, animator parameters, scheduled step names and log texts. The data builder's levels and
// controller use the same table, so a name is written once.
#pragma once

namespace Game::Data
{
/// The player character's game object.
inline constexpr const char kPlayerName[] = "Player";
/// The object holding the level's music source, found by name by the pause menu.
inline constexpr const char kMusicName[] = "Music";
/// The main camera's game object.
inline constexpr const char kMainCameraName[] = "Main Camera";

/// Input-kit actions: the steering and selection axis, interact, jump (the jump trigger's text) and pause.
inline constexpr const char kHorizontalAction[] = "Horizontal";
inline constexpr const char kInteractAction[] = "Interact";
inline constexpr const char kJumpAction[] = "Jump";
inline constexpr const char kPauseAction[] = "Pause";

/// Buttons and axes of the engine's input and of the virtual-input registry.
inline constexpr const char kHorizontalAxis[] = "Horizontal";
inline constexpr const char kActionButton[] = "Fire1";
inline constexpr const char kJumpButton[] = "Jump";
inline constexpr const char kPauseButton[] = "Cancel";

/// The virtual-input registry's refusals and duplicate-registration errors.
inline constexpr const char kDuplicateAxisText[] = "There is already a virtual axis named ";
inline constexpr const char kDuplicateButtonText[] = "There is already a virtual button named ";
inline constexpr const char kDuplicateTail[] = " registered.";
inline constexpr const char kDeviceBackendRefusal[] =
    "The device input back end answers from the engine's input and cannot be driven by virtual controls";
} // namespace Game::Data
