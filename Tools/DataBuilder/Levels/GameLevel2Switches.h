// Level 2's six-switch room on the far ground past the pool: a console whose use zone (x 32 to 34) sends
// "OpenFor" to the control panel, which shows the switch panel above it and takes the player's controls; the
// panel's cursor steps over the six switches with the arrow keys and "e" toggles them (each lighting its lamp);
// switches 1, 3 and 6 chime, and a second later the sliding door at x 37 opens, the door's bolt goes and the
// controls come back. The level's exit stands past the door (x 43) and leads to the menu.
#pragma once

class GameAudioClips;
class LevelBuilder;
class LevelSprites;

/// Adds the room and the exit to `level` (whose control lock it uses). False (logged) when something could
/// not be made.
bool AddLevel2SwitchRoom(LevelBuilder& level, const GameAudioClips* audio, LevelSprites* sprites);
