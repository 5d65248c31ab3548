// The game's progress read from a preferences file: the bytes are the user-defaults file the player takes with
// "--defaults", opened as the standard store, and then the scripts that read the progress run over it: a
// level's start with its statistics screen, the progress menu's continue, the level select's start, the
// collectible count and a death. A managed exception out of any of them is a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace GameProgressFuzz
{
/// Starts the runtime with the engine API and the game's image once per process.
void Start();
/// Runs the scripts over the preferences file of these bytes; false when one of them raised.
bool Run(const uint8_t* data, size_t size);
/// Collects what the runs left for the collector (their texts hold native layouts); once, before the exit.
void Finish();
/// The text of a preferences file holding every progress key at `value`.
std::string PreferencesFile(int64_t value);
} // namespace GameProgressFuzz
