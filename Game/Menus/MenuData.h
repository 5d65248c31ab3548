// The menus' names from the game's data: the doors' and the level items' triggers, the menu texts and the door
// table.
#pragma once

namespace Game::Data
{
/// The animator triggers of a scene door opening, a level item chosen and a collectible taken.
inline constexpr const char kDoorOpenTrigger[] = "Open";
inline constexpr const char kChooseTrigger[] = "Choose";
inline constexpr const char kCollectTrigger[] = "Collect";

/// Menu texts: the restart key, and the menu's, doors' and exits' log lines.
inline constexpr const char kRestartKey[] = "r";
inline constexpr const char kQuitText[] = "menu: quit";
inline constexpr const char kQuitOptionFormat[] = "menu: quit selected {0}";
inline constexpr const char kDoorLoadPrefix[] = "door: loading ";
inline constexpr const char kSceneTriggerText[] = "scene trigger: loading";
inline constexpr const char kExitMismatchPrefix[] = "The targets and messages of the level exit differ in length: ";
/// The door table: object names "Door1" ... "Door21" lead to the levels, then the menu and the title doors.
inline constexpr const char kMenuDoorName[] = "DoorMenu";
inline constexpr const char kTitleDoorName[] = "DoorTitle";
inline constexpr const char kLevelDoorPrefix[] = "Door";
} // namespace Game::Data
