// The stored fields of the UI components read from arbitrary bytes: one selector byte choosing the class (bits 0-4,
// modulo the class count: an image, a stencil mask over an image, a layout element, a raw image, a shadow, an outline,
// a horizontal, vertical or grid layout group, a content size fitter, an aspect ratio fitter, a slider, a scroll bar, a
// button, a toggle (in a group with another), a toggle group (of two), a bare selectable, an input field or a scroll
// view, each beside an image, with an image below it inside a rect mask, the raw image on that mask's object; or a
// canvas scaler or a graphic raycaster on the canvas) and the read (bits 5-6: streamed, byte-swapped, or layout-
// tolerant against the class's own layout in either byte order), then the stored fields. The component is read while
// its game object is inactive, as a scene load does, then woken and run through five canvas updates (the scaler
// scaling, the raycaster casting a pointer, the controls reporting their values at each); a control meanwhile gets a
// pointer's enter, press, release and click, a submit and the four moves, then exits and refuses interaction.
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
/// The number of classes the selector chooses among.
int ClassCount();
/// A seed selector's bit (ignored by the read): the seed holds hostile values (NaN, infinities, zero sizes
/// and ratios, counts of -1, enumerations out of range) rather than ordinary ones.
constexpr uint8_t kHostileSeed = 0x80;
/// The fields of a component of the selector's class holding a few set values, as the streamed writer
/// stores them, in the byte order the selector reads; empty when they could not be written.
std::vector<uint8_t> SeedFields(uint8_t selector);
} // namespace UIFieldsFuzz
