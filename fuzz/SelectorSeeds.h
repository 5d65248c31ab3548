// The seed files of fuzz targets whose input is one selector byte and then stored bytes: the whole record
// and its cuts (at every fourth byte unless told otherwise), each also read back once by the generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// Writes "s<selector>-<size>.seed" into `folder` for every `stride`-th size (every fourth by default) and the
/// whole record, calling `readBack` with each cut. False when a file could not be written.
bool WriteSelectorSeeds(const std::string& folder, uint8_t selector, const std::vector<uint8_t>& bytes,
                        const std::function<void(const uint8_t* bytes, size_t size)>& readBack, size_t stride = 4);
