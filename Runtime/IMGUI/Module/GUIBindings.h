// The internal calls of the managed GUI, Event and GUIUtility classes.
#pragma once

/// Enters the "QuarnEngine.GUI::", "Event::", "GUIUtility::", "RectOffset::" and "GUIStyleState::" calls in
/// the internal-call table.
void RegisterIMGUIBindings();
/// The "QuarnEngine.Event::" and "QuarnEngine.GUIUtility::" part of it.
void RegisterEventBindings();
/// The "QuarnEngine.RectOffset::" and "QuarnEngine.GUIStyleState::" part of it.
void RegisterStylePartBindings();
/// Frees the record of the managed master event and leaves the event without one (it binds a new record on
/// its next use); the display states go back to records of their own.
void ReleaseMasterEventRecord();
