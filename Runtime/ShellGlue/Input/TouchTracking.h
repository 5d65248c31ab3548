// Touch tracking: the engine's side of the shell's touches. Touches the views receive between frames are kept
// in a fixed table of 128 slots whose index is the touch's finger id; once per frame the table is published
// as touch records for the scripts, and a mouse is emulated from the records: the mouse-button keys, the
// mouse position and motion of the input manager and mouse events for the GUI queue. Main thread only.
#pragma once

#include <cstdint>

#include "Platform/Shell/Touches.h"

inline constexpr int32_t kMaxTouchSlots = 128;

/// The views' touch callbacks; all four record the changed touches, the phase coming from each touch.
void QuarnSendTouchesBegin(const ShellTouchSet& touches, const ShellTouchSet& all);
void QuarnSendTouchesEnded(const ShellTouchSet& touches, const ShellTouchSet& all);
void QuarnSendTouchesCancelled(const ShellTouchSet& touches, const ShellTouchSet& all);
void QuarnSendTouchesMoved(const ShellTouchSet& touches, const ShellTouchSet& all);
/// Records every touch of `changed`, then cancels ("Stale touch detected!") a live touch missing from `all`.
void QuarnProcessTouches(const ShellTouchSet& changed, const ShellTouchSet& all);

/// The main view (its bounds in points): touches of views registered with mode 1 are measured in it.
void QuarnSetTouchReferenceView(const void* view, float width, float height);
/// Mode 1: the view's touches are measured in the reference (main) view; mode 0: they are ignored; any other
/// mode: neither.
void QuarnSetViewTouchHandling(const void* view, int32_t mode);
void QuarnRemoveViewTouchHandling(const void* view);

/// At engine start with graphics: frame counter 1, every slot free.
void InitTouches();
void ResetTouches();
/// Once per frame before the player loop: publishes the frame's touches, then emulates the mouse.
void UpdateTouches();
void ShutdownTouches();
