// The monitor read-back of the test tree's player: the GL calls of the monitor camera's second render (into
// "MonitorRT"), counted up to the next camera's, then "MonitorRT" read back through Texture2D::ReadPixels and
// written as a PNG for the run test to compare with its golden image.
#pragma once

namespace PlayerChecks
{
/// With QUARN_MONITOR_PNG naming a file, counts the monitor's render and reads it back once into the file.
void InstallMonitorReadBack();
} // namespace PlayerChecks
