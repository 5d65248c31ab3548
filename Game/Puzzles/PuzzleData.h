// The puzzles' names from the game's data: the tile board, the puzzle resetters, the switches, the dial grid,
// the drum lock, the numbered tiles and the lock panel.
#pragma once

namespace Game::Data
{
/// The rotating tile board: the panel child, the solved message, the log line and the tiles' turn.
inline constexpr const char kTilePanelChild[] = "Panel";
inline constexpr const char kTileBoardSolvedMessage[] = "Toggle";
/// What a level sends the tile board to open its panel.
inline constexpr const char kTileBoardOpenMessage[] = "Open";
inline constexpr const char kTileBoardSolvedLog[] = "Tile board solved";
inline constexpr const char kEndTurnStep[] = "EndTurn";
/// A tile's quarter-turn triggers, one for each orientation it turns from (1 to 4).
inline constexpr const char kTileTurn1Trigger[] = "Turn1";
inline constexpr const char kTileTurn2Trigger[] = "Turn2";
inline constexpr const char kTileTurn3Trigger[] = "Turn3";
inline constexpr const char kTileTurn4Trigger[] = "Turn4";
inline constexpr const char kSolveStep[] = "Solve";
/// The tiles the board needs upright to be solved.
inline constexpr int kTileBoardTileCount = 25;

/// The puzzle resetters: the names the nine rebuilt pieces carry (their prefabs' copies), the respawner's
/// piece child, the reset's log line and steps.
inline constexpr const char kResetPieceNames[9][16] = {"Piece1(Clone)", "Piece2(Clone)", "Piece3(Clone)",
                                                       "Piece4(Clone)", "Piece5(Clone)", "Piece6(Clone)",
                                                       "Piece7(Clone)", "Piece8(Clone)", "Piece9(Clone)"};
inline constexpr int kResetPasses = 100;
inline constexpr const char kRespawnPieceChild[] = "Piece";
/// The rider's riding pose, which a carrier's respawn clears.
inline constexpr const char kRidingBool[] = "Riding";
inline constexpr const char kPuzzleResetLog[] = "Puzzle pieces rebuilt";
inline constexpr const char kResetLevelStep[] = "ResetLevel";
inline constexpr const char kRebuildStep[] = "Rebuild";
inline constexpr const char kRespawnStep[] = "Respawn";
/// The tile cursor's log line when it closes the board.
inline constexpr const char kTileCursorBackLog[] = "Tile cursor closes the board";

/// The six switches' object names, switch 1 first, the step that finishes the solved panel, and the panel's log
/// line when it is closed.
inline constexpr const char kSwitchName1[] = "Switch 1";
inline constexpr const char kSwitchName2[] = "Switch 2";
inline constexpr const char kSwitchName3[] = "Switch 3";
inline constexpr const char kSwitchName4[] = "Switch 4";
inline constexpr const char kSwitchName5[] = "Switch 5";
inline constexpr const char kSwitchName6[] = "Switch 6";
inline constexpr const char kFinishStep[] = "Finish";
inline constexpr const char kPanelClosedText[] = "Switch panel closed";

/// The dial grid's message to its pins and the angles of its dials' six positions (degrees about z).
inline constexpr const char kPinStateMessage[] = "SetState";
inline constexpr float kDialAngles[6] = {0.0f, 60.0f, 120.0f, 180.0f, 240.0f, 300.0f};

/// The drum lock's tiles (drum A's five first) and its three drum buttons.
inline constexpr const char* const kDrumTileNames[15] = {"Tile 0",  "Tile 1",  "Tile 2",  "Tile 3",  "Tile 4",
                                                         "Tile 5",  "Tile 6",  "Tile 7",  "Tile 8",  "Tile 9",
                                                         "Tile 10", "Tile 11", "Tile 12", "Tile 13", "Tile 14"};
inline constexpr const char kDrumButtonA[] = "Drum A";
inline constexpr const char kDrumButtonB[] = "Drum B";
inline constexpr const char kDrumButtonC[] = "Drum C";

/// The numbered-tile puzzle: the message its tiles send with their names, its steps run by name, its log
/// lines, and the close-up zone's prompt log before the shown state.
inline constexpr const char kReceiveNumberMessage[] = "ReceiveNumber";
inline constexpr const char kResetPuzzleStep[] = "ResetPuzzle";
inline constexpr const char kDestroySelfStep[] = "DestroySelf";
inline constexpr const char kSequenceSolvedLog[] = "Number puzzle solved";
inline constexpr const char kShowSolvedLog[] = "Show solved ";
inline constexpr const char kTilesClosedLog[] = "Number panel closed";
inline constexpr const char kCloseUpPromptLog[] = "Close-up prompt ";
/// The lock panel: the two knob buttons' object names (knob A's first), the drum tiles' tag the wrap trigger
/// looks for, and the grid cursor's log line when it closes its panel.
inline constexpr const char kKnobButtonA[] = "Knob Button A";
inline constexpr const char kKnobButtonB[] = "Knob Button B";
inline constexpr const char kDrumTileTag[] = "DrumTile";
inline constexpr const char kGridCursorBackLog[] = "Grid cursor closes the panel";
inline constexpr const char kPanelCursorBackLog[] = "Panel cursor leaves the close-up";
/// The check button's right-colour line and its three scheduled steps.
inline constexpr const char kLockCheckRightLog[] = "Lock check: the drums read right";
inline constexpr const char kResetColourStep[] = "ResetColour";
inline constexpr const char kClosePanelStep[] = "ClosePanel";
inline constexpr const char kOpenDoorStep[] = "OpenDoor";
} // namespace Game::Data
