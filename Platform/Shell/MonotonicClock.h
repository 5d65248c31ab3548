// MonotonicClock: seconds since the first call, from a clock that never goes back. Tests install a clock of
// their own to drive the engine's time by hand.
#pragma once

/// Seconds (with sub-second precision) since the first call in this process; the first call answers 0. With
/// an installed source, that source's answer.
double GetMonotonicSeconds();

/// Makes GetMonotonicSeconds answer `source()`; null restores the system clock.
void SetMonotonicClockSource(double (*source)());
