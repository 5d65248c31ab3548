// PlayerLoop: one frame of the player: time, the fixed-step loop, the script managers, the module hooks,
// rendering of every display, present and end-of-frame housekeeping, in a fixed order. Main thread only.
#pragma once

/// One frame. A recursive call logs an error and returns without touching any state; a lost device that
/// cannot be restored skips the frame with a log line.
void PlayerLoop();
/// Renders every display (only display 0 on this platform); a lost device skips the drawing.
void RenderAllDisplays();
/// Presents the frame and zeroes the loop's totals.
void PresentFrame();

/// True after the render step drew a frame until it is presented.
bool IsFramePresentPending();
/// True after the first present.
bool WasFramePresentedOnce();
