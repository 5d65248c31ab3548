// The internal calls of the managed GUI, Event, GUIUtility, style and clip classes.
#pragma once

/// Enters the "QuarnEngine.GUI::", "Event::", "GUIUtility::", "RectOffset::", "GUIStyleState::",
/// "GUIStyle::" and "GUIClip::" calls in the internal-call table.
void RegisterIMGUIBindings();
/// The "QuarnEngine.Event::" and "QuarnEngine.GUIUtility::" part of it.
void RegisterEventBindings();
/// The "QuarnEngine.RectOffset::" and "QuarnEngine.GUIStyleState::" part of it.
void RegisterStylePartBindings();
/// The "QuarnEngine.GUIStyle::" part of it: the record's settings, and its drawing and measuring.
void RegisterGUIStyleBindings();
void RegisterGUIStyleDrawBindings();
/// The "QuarnEngine.GUIClip::" part of it.
void RegisterGUIClipBindings();
/// Frees the record of the managed master event and leaves the event without one (it binds a new record on
/// its next use); the display states go back to records of their own.
void ReleaseMasterEventRecord();
