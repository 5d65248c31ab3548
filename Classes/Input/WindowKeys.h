// The window's keyboard: each key of the window sink's window that has a name in the engine's key-name table
// reaches the input manager's key state under that name, its downs and ups as they come (a held key stays held
// across frames; the system's repeats of it change nothing). Main thread.
#pragma once

/// Routes the window's keys to the key state.
void InstallWindowKeys();
/// Drops the window's keys again.
void RemoveWindowKeys();
