// The frame's input: what the shell runs before the player loop of each frame it draws. Main thread.
#pragma once

/// Publishes the touches of the frame and emulates the mouse; nothing while the player is paused.
void QuarnBeginFrameInput();
