// A canvas of UI images built from arbitrary bytes (types, fills, borders, sprite and rect sizes, masks, rect
// masks and layout elements) and run through 30 canvas updates, for the fuzz target and its seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace UICanvasFuzz
{
/// Starts the runtime with the engine API once per process.
void Start();
/// Builds the canvas from `data` (zero once it runs out), runs the updates and destroys it again.
void Run(const uint8_t* data, size_t size);
/// The bytes of every value of the input as `bits`.
std::vector<uint8_t> EveryValueAs(uint32_t bits);
} // namespace UICanvasFuzz
