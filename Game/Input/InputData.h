// The input scripts' names from the game's data: the input kit's actions, the engine's buttons and axes, and
// the virtual-input registry's refusals.
#pragma once

namespace Game::Data
{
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
