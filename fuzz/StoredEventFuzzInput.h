// The input of the stored-event fuzz target: one byte choosing the stored layout the bytes are read against
// (bit 0: the event behaviour's own, or the event's older form under its former field names), then the stored
// fields of the behaviour. The bytes are read with the layout-tolerant read into a fresh behaviour instance
// whose event is then invoked with 5.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace StoredEventFuzz
{
/// Starts the runtime, the engine API, the test image, a script manager over both and a live behaviour that
/// the example's listeners target, once per process.
void Start();
/// The example's stored fields in the selector's layout, with listeners of every mode on the live behaviour.
const std::vector<uint8_t>& ExampleBytes(uint8_t selector);
/// Reads `size` bytes with the selector's layout and invokes the event read; false when a listener raised.
bool ReadAndInvoke(uint8_t selector, const uint8_t* bytes, size_t size);
} // namespace StoredEventFuzz
