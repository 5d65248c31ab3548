// The remaining-time estimate of a download in progress, from the rate seen so far.
#pragma once

#include <cstdint>

/// Seconds until the rest of a download arrives at the rate seen since `startSeconds` (monotonic clock).
double EstimateRemainingDownloadSeconds(int64_t receivedBytes, int64_t totalBytes, double startSeconds);
