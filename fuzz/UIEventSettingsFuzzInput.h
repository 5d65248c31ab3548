// The stored settings of the UI event system's components read from arbitrary bytes, then run: one byte
// choosing the frames' input (bits 0-1: no key, a move key, the submit key or a pad's stick held; bit 2: a
// dragging touch), then the stored fields of an event system, a standalone input module, a 2D raycaster (the
// cast mask of the physics raycasters), a touch input module and an event trigger (its entries) one after the
// other, as the streamed writer stores them; the components then wake and run 20 frames of that input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Objects/Services/ScriptingTypes.h"

namespace UIEventSettingsFuzz
{
/// Starts the runtime with the engine API, the managers and the camera once per process.
void Start();
/// The five components' fields as the streamed writer stores them, from fresh components given the
/// settings of `settings` (0: their defaults; 1 and up: hostile ones).
std::vector<uint8_t> WriteSettings(int settings);
/// The number of settings WriteSettings knows.
int SettingsCount();
/// Reads `size` bytes into fresh components, wakes them and runs the selector's frames.
void Run(uint8_t selector, const uint8_t* bytes, size_t size);
} // namespace UIEventSettingsFuzz
