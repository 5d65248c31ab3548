// The monitor read-back of the test tree's player: the first frame's "MonitorRT", read back through
// Texture2D::ReadPixels as the monitor's camera starts the second frame, written as a PNG for the run test to
// compare with its golden image.
#pragma once

namespace PlayerChecks
{
/// With QUARN_MONITOR_PNG naming a file, reads the monitor back once into it and logs the outcome.
void InstallMonitorReadBack();
} // namespace PlayerChecks
