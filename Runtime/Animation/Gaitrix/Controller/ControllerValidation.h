// The one check of a loaded controller constant before it is evaluated: every index it holds stays inside the
// arrays it addresses, so the evaluation can index without checking.
#pragma once

#include <cstdint>

#include "Runtime/Animation/Gaitrix/Controller/ControllerConstant.h"

namespace gaitrix
{
/// True when every pointer that the evaluation follows is set and every index (state machine, default state,
/// destination, blend tree, child, clip below `clipCount`, parameter layout) and every 1D, 2D and direct data
/// size is in range; children come after their parent. Logs the first fault with `name`. Blend nodes whose
/// parameter is missing are reported once each as a warning and do not fail the check.
bool ValidateControllerConstant(const ControllerConstant& constant, uint32_t clipCount, const char* name);
} // namespace gaitrix
