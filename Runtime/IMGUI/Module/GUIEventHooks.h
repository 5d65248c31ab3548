// The player-loop hooks of the immediate-mode GUI: the frame's queued input events go to the OnGUI behaviours
// front to back once a frame, after the fixed steps and before Update, and one repaint per display goes back to
// front after its cameras have rendered. Main thread only.
#pragma once

/// Sends each queued event (pointer moves excepted) to the OnGUI behaviours of its display; the events a
/// behaviour used leave the queue, the others stay for the rest of the frame.
void ProcessQueuedGUIEvents();
/// The display's repaint event, at the pointer position of its last queued event, over the whole screen.
void RepaintGUI(int displayIndex);
