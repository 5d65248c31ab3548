// The input of the settings fuzz target: one byte choosing the manager (even: InputManager, odd:
// PlayerSettings) and the reader (bit 1: the tolerant read against the writer's type tree), then the
// manager's stored bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Objects/Registry/Object.h"

namespace SettingsFuzz
{
/// A fresh manager of the selector's class (deleted by the caller); null when its class is missing.
Object* MakeManager(uint8_t selector);
/// The manager's stored bytes as the streamed writer makes them.
std::vector<uint8_t> WriteManager(Object& manager);
/// Reads `bytes` into `manager` with the selector's reader.
void ReadManager(Object& manager, uint8_t selector, const uint8_t* bytes, size_t size);
} // namespace SettingsFuzz
