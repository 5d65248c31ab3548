// The game's levers, lifts and movers with their float and int fields taken from arbitrary bytes, run for 300
// frames under scripted presses, for the fuzz target and its seeds' sweep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GameMechanismFuzz
{
/// Starts the runtime, the game's image and the clocks once per process.
void Start();
/// Builds the mechanisms, fills their fields from `data` (four bytes a field, zero once it runs out), runs
/// the frames and destroys them again; false when a moved object ends at a position that is not finite.
bool Run(const uint8_t* data, size_t size);
/// The bytes of one field value repeated for every field.
std::vector<uint8_t> EveryFieldAs(uint32_t bits);
} // namespace GameMechanismFuzz
