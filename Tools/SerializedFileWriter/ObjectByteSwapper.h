// ObjectByteSwapper: turns an object's little-endian stored bytes into big-endian ones by walking its
// type tree, so the writer can produce big-endian files from the engine's native-order transfer.
#pragma once

#include <cstdint>

class TypeTree;

/// Reverses every multi-byte value of the object data [bytes, bytes + size) laid out as `tree`. Alignment
/// counts from `basePosition`, the absolute position of `bytes` in the file. False when the data does not
/// match the tree.
bool SwapObjectBytesToBigEndian(const TypeTree& tree, uint8_t* bytes, uint64_t size, uint64_t basePosition);
