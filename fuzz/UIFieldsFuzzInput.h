// The stored fields of the UI components read from arbitrary bytes: one selector byte choosing the class
// (bits 0-1: an image, a stencil mask over an image, or a layout element on an image; each with an image
// below it inside a rect mask) and the read (bits 2-3: streamed, byte-swapped, or layout-tolerant against
// the class's own layout in either byte order), then the stored fields. The component is read while its game
// object is inactive, as a scene load does, then woken and run through five canvas updates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace UIFieldsFuzz
{
/// Starts the runtime with the engine API and the classes' field layouts once per process.
void Start();
/// Reads `size` bytes into the selector's component and runs the updates; managed exceptions are the
/// scripts' logged failures.
void Run(uint8_t selector, const uint8_t* bytes, size_t size);
/// The fields of a component of the selector's class holding a few set values, as the streamed writer
/// stores them, in the byte order the selector reads; empty when they could not be written.
std::vector<uint8_t> SeedFields(uint8_t selector);
} // namespace UIFieldsFuzz
