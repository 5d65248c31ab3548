// Golden PNG images of the GL tests: a rendered RGBA8 image is compared with the PNG of the tests' data
// folder, each channel within a tolerance. With QUARN_UPDATE_GOLDENS=1 a missing golden is written (an
// existing one never is) and the comparison fails all the same, so no run with the variable set passes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Empty when the image (rows bottom-up, as GL reads them) matches the golden; else what differs.
std::string CompareWithGolden(const std::string& name, const std::vector<uint8_t>& rgba, int width, int height,
                              int tolerance);
