// The player-loop hooks of the immediate-mode GUI: the frame's queued input events go to the OnGUI behaviours
// front to back once a frame, after the fixed steps and before Update, and one repaint per display goes back to
// front after its cameras have rendered. Main thread only.
#pragma once

/// Sends each queued event of display 0 (pointer moves excepted) to the OnGUI behaviours, with its pointer
/// position; the events a behaviour used leave the queue, the others stay for the rest of the frame. The last
/// queued event is kept for the repaint's pointer position.
void ProcessQueuedGUIEvents();
/// The display's repaint event, at the pointer position of its last queued event, over the whole screen.
void RepaintGUI(int displayIndex);
/// Forgets the kept last event (the module's removal).
void ForgetLastGUIEvent();
