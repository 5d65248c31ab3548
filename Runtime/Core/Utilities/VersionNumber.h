// Packing of version texts such as "5.3.3f1" into comparable binary-coded decimal numbers.
#pragma once

#include <cstdint>

/// Packs major.minor.patch, a release letter and a build number as
/// major tens << 28 | major units << 24 | minor << 20 | patch << 16 | letter << 12 | build digits in the
/// low 12 bits. Letter codes (either case): d 2, a 4, b 6, f 8, r 8 (also when the text ends), p 10, other
/// letters 0. "5.3.3f1" gives 0x05338001; an empty or null text gives 0.
uint32_t VersionStringToNumber(const char* text);
