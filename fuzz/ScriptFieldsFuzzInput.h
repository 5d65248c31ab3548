// The input of the script-field fuzz target: one byte choosing the script class (bit 0: a behaviour with the
// fields of a typical script, or one with every value kind) and the read kind (bits 1-2: streamed,
// byte-swapped, or layout-tolerant against the class's own layout in either byte order), then the stored
// fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Objects/Services/ScriptingTypes.h"

namespace ScriptFieldsFuzz
{
/// Starts the runtime, the test images and the field transfers once per process.
void Start();
/// The script class of the selector.
ScriptingClassPtr ClassOf(uint8_t selector);
/// Whether the selector's read takes big-endian data.
bool ReadsBigEndian(uint8_t selector);
/// The instance's script fields as the streamed writer stores them, in the byte order the selector reads.
std::vector<uint8_t> WriteFields(uint8_t selector, ScriptingObjectPtr instance);
/// Reads `size` bytes into a fresh instance of the selector's class with the selector's read.
void ReadFields(uint8_t selector, const uint8_t* bytes, size_t size);
} // namespace ScriptFieldsFuzz
