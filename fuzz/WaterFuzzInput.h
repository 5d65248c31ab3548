// One 2D water with its shape builder, mesh and two floating bodies, every scene field of the builder and the
// water (and the handles, the bodies' shapes and the handle transforms' drifts) taken from arbitrary bytes, run
// for 120 fixed steps (fewer for a water of many thousand vertices), for the fuzz target and its seeds' sweep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace WaterFuzz
{
/// Starts the runtime, the game's image, the clocks and the 2D world once per process.
void Start();
/// Builds the water and the bodies, fills their fields from `data` (four bytes a value, zero once it runs
/// out), runs the steps and destroys them again; false when a body ends at a position that is not finite.
bool Run(const uint8_t* data, size_t size);
/// An input that builds a working water with the builder's and the water's own defaults, and bodies falling
/// into it: variant 0 polygon buoyancy and still water, 1 float buoyancy, random ripples, displacement and
/// drifting handle transforms, 2 polygon buoyancy, sine waves, a splash effect and the player tag, 3 float
/// buoyancy with a target volume. Start first.
std::vector<uint8_t> WorkingWater(int variant);
/// The bytes of one value repeated for every field.
std::vector<uint8_t> EveryFieldAs(uint32_t bits);
} // namespace WaterFuzz
