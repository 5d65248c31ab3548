#include "Runtime/Network/DownloadEstimate.h"

#include <algorithm>

#include "Platform/Shell/MonotonicClock.h"

double EstimateRemainingDownloadSeconds(int64_t receivedBytes, int64_t totalBytes, double startSeconds)
{
    const double remaining = double(std::max<int64_t>(totalBytes - receivedBytes, 0));
    // Nothing left to receive takes no time, even before any byte arrived (0 / 0 otherwise).
    if (remaining == 0.0)
        return 0.0;
    const double elapsed = std::max(GetMonotonicSeconds() - startSeconds, 0.1);
    const double rate = double(receivedBytes) / elapsed;
    return remaining / rate;
}
