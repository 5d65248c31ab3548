// MonotonicClock: seconds since the first call, from a clock that never goes back.
#pragma once

/// Seconds (with sub-second precision) since the first call in this process; the first call answers 0.
double GetMonotonicSeconds();
