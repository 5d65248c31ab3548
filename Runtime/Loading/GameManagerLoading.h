// Start-up loading of the global game managers from the managers file, and of the assets they need from
// its companion assets file. Both operations answer an error text, empty on success.
#pragma once

#include <cstdint>
#include <string>

/// Loads the managers of slots 0, 1, 10, 6, 11 and 19 (the ones needed before a graphics device exists) and
/// checks their classes; the first missing or mistyped one ends the load with its error text.
std::string LoadStartupGameManagers(const char* managersPath);

/// Loads the global managers of the slots selected by `slotMask` (bit s for slot s, slots 0-22; slots whose
/// class this build lacks are skipped), then the asset list of the assets file's preload data and the whole
/// assets file, and reserves the instance-ID ranges.
std::string LoadGameManagersAndPreloadData(const char* managersPath, const char* assetsPath, uint32_t slotMask);
