// The input of the GUI skin target: one selector byte whose bits 0-1 choose the read (streamed, byte-swapped, or
// layout-tolerant against the skin's own layout in either byte order), then a GUI skin's stored fields: its font,
// twenty style slots, the custom styles and the settings. The skin is read into a new skin asset, enabled (its
// style table built), activated, searched for every slot's name in another case, a custom name and a missing
// one, its settings read, and each style found measured with a caption, then destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GUISkinFuzz
{
/// Starts the runtime with the engine API, the immediate-mode GUI and the skin's field layout once per process.
void Start();
/// Reads `size` bytes into a new skin with the selector's read and uses it; managed exceptions are the
/// scripts' logged failures.
void Run(uint8_t selector, const uint8_t* bytes, size_t size);
/// A seed selector's bit (ignored by the read): the seed's skin holds hostile values (not-a-number settings and
/// sizes, font sizes -1 and 2^31 - 1, offsets of ±2^31, alignment and image position outside their codes, custom
/// styles named alike in two cases and after a slot, a null custom style).
constexpr uint8_t kHostileSeed = 0x80;
/// A new skin's fields (two custom styles) as the streamed writer stores them, in the byte order the selector
/// reads; empty when they could not be written.
std::vector<uint8_t> SeedFields(uint8_t selector);
} // namespace GUISkinFuzz
