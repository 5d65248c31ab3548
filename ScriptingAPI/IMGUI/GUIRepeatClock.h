// GUIRepeatClock: the local wall clock that held scrollbar arrows and trough presses repeat on. On the virtual
// display link the engine's time advances by ticks rather than with the machine's pace, and so does this clock
// (from the wall time it first read there), so that a press held for some ticks repeats as often on a loaded
// machine as on an idle one.
#pragma once

#include "Platform/Tollan/Library/DateTime.h"

namespace QuarnEngine
{
/// Now on the local wall clock; on the virtual display link, the wall time at the virtual clock's zero (fixed
/// at the first such reading) plus the virtual seconds since.
tollan::DateTimeValue GUIRepeatClockNow();
} // namespace QuarnEngine
