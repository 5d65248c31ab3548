// Writes sub-program descriptions as binary shader data records, and records into the indexed blob the
// shader asset stores (before compression).
#pragma once

#include <cstdint>
#include <vector>

struct ParsedSubProgram;

/// Appends the record of `program`: its keywords by name (sorted), its code, the channel bindings (sources
/// not bound to any target go in the extra-source mask), the own parameters as group 0 and each constant
/// buffer as a group of its own, then textures, constant buffer bindings and buffers. Reserved words are 0.
void WriteBinarySubProgram(const ParsedSubProgram& program, std::vector<uint8_t>& out);

/// The blob of `records`: their count, the {offset, size} index, then each record at a multiple of 4.
std::vector<uint8_t> WriteBinaryShaderBlob(const std::vector<std::vector<uint8_t>>& records);
